#include <limits>

#include "commands/master/internal.hpp"
#include "commands/master/master.hpp"
#include "commands/references.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"

namespace orvanta::master {

Supplier add_supplier(const std::string& raw_name, const std::optional<std::string>& contact) {
    const std::string name = text::trim_ws(raw_name);
    if (name.empty() || name.size() > 120)
        throw CommandError("INVALID_NAME: Supplier name must be 1\u2013120 characters.");
    text::require_field(name, text::Field::Name, "INVALID_NAME", "Supplier name", 120);
    text::require_optional_field(contact, text::Field::Name, "INVALID_CONTACT", "Contact");

    db::Database db = db::open_database();
    db::with_prefix("Failed to create supplier: ", [&] {
        auto st = db.prepare("INSERT INTO suppliers (name, contact) VALUES (?1, ?2)");
        st.bind(1, name).bind(2, contact);
        st.run();
    });
    Supplier s;
    s.id = db.last_insert_rowid();
    s.name = name;
    s.contact = contact;
    return s;
}

void each_supplier(const RowSink<Supplier>& sink) {
    db::Database db = db::open_database();
    auto st = db.prepare(detail::kSuppliersSql);
    db::each_row<Supplier>(
        st,
        [](const db::Statement& r, Supplier& s) {
            return r.read(0, s.id) && r.read(1, s.name) && r.read(2, s.contact) && r.read(3, s.is_suspicious) &&
                   r.read(4, s.suspicious_reason);
        },
        sink);
}

namespace {

// Every row whose foreign key names a supplier.
constexpr references::Use kSupplierUses[] = {
    {"products", "SELECT 1 FROM items WHERE supplier_id = ?1 LIMIT 1"},
    {"purchases", "SELECT 1 FROM purchases WHERE supplier_id = ?1 LIMIT 1"},
    {"purchase returns", "SELECT 1 FROM purchase_returns WHERE supplier_id = ?1 LIMIT 1"},
};

}  // namespace

bool delete_supplier(std::int64_t id) {
    db::Database db = db::open_database();
    db::with_prefix("Failed to delete supplier: ", [&] {
        // Named as the purchase pages show a supplier: its name and SUP- code.
        references::delete_unless_in_use(
            db, "suppliers", id,
            "SELECT 'supplier ' || COALESCE(name, '#' || id) || ' (SUP-' || id || ')' FROM suppliers WHERE id = ?1",
            kSupplierUses, "SUPPLIER_IN_USE");
    });
    return true;
}

std::string get_next_vendor_code() {
    db::Database db = db::open_database();
    // Suppliers store no code: the number follows the highest supplier id, so
    // it does not fall back onto an earlier proposal after a delete.
    std::int64_t n = 1;
    try {
        auto st = db.prepare("SELECT COALESCE(MAX(id), 0) FROM suppliers");
        if (st.step()) {
            const std::int64_t top = st.get_i64(0);
            if (top >= 0 && top < std::numeric_limits<std::int64_t>::max()) n = top + 1;
        }
    } catch (const db::DbError&) {
        n = 1;
    }
    return "01-04-" + detail::zero_pad(n, 4);
}

SkuRange vendor_sku_range(std::int64_t vendor_id) {
    const auto id = static_cast<std::uint64_t>(vendor_id);
    if (id - 1 < 3) {
        static constexpr SkuRange fixed[] = {{1101, 1150}, {2001, 2050}, {51, 100}};
        return fixed[id - 1];
    }
    // Wrapping signed arithmetic, done unsigned to stay defined.
    const std::uint64_t first = id * 1000u + 1u;
    return {static_cast<std::int64_t>(first), static_cast<std::int64_t>(first + 49u)};
}

std::string get_next_vendor_sku(std::int64_t vendor_id) {
    db::Database db = db::open_database();
    const SkuRange range = vendor_sku_range(vendor_id);
    // SKUs are unique over all items, so a proposal is checked against every
    // item, not only this supplier's: one held elsewhere would fail on insert.
    auto st = db.prepare("SELECT 1 FROM items WHERE sku = ?1 LIMIT 1");
    auto candidate = static_cast<std::uint64_t>(range.first);
    for (;;) {
        const std::string text = std::to_string(static_cast<std::int64_t>(candidate));
        st.reset();
        st.bind(1, text);
        bool taken = false;
        try {
            taken = st.step();
        } catch (const db::DbError&) {
            taken = false;
        }
        if (!taken) return text;
        ++candidate;  // past the block's end the search simply goes on
    }
}

}  // namespace orvanta::master
