#include "commands/master/internal.hpp"
#include "commands/master/master.hpp"
#include "commands/references.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"

namespace orvanta::master {

Store add_store(const std::string& raw_name, const std::string& location, const std::string& store_type,
                const std::optional<std::string>& drug_license, const std::optional<std::string>& license_expiry) {
    const std::string name = text::trim_ws(raw_name);
    if (name.empty()) throw CommandError("INVALID_NAME: Store name cannot be empty.");
    text::require_field(name, text::Field::Name, "INVALID_NAME", "Store name");
    text::require_field(location, text::Field::Long, "INVALID_ADDRESS", "Location");
    text::require_field(store_type, text::Field::Code, "INVALID_CODE", "Store type");
    text::require_optional_field(drug_license, text::Field::Code, "INVALID_CODE", "Drug licence");
    detail::require_date(license_expiry, "License expiry");

    Store s;
    s.name = name;
    s.location = location;
    s.store_type = store_type;
    s.drug_license = drug_license.value_or("DSL-WH-2026-BRK");
    s.license_expiry = license_expiry.value_or("2027-12-31");
    s.is_active = 1;

    db::Database db = db::open_database();
    db::with_prefix("Failed to create store: ", [&] {
        auto st = db.prepare(
            "INSERT INTO stores (name, location, store_type, drug_license, license_expiry, is_active) "
            "VALUES (?1, ?2, ?3, ?4, ?5, 1)");
        st.bind(1, s.name).bind(2, s.location).bind(3, s.store_type).bind(4, s.drug_license).bind(5, s.license_expiry);
        st.run();
    });
    s.id = db.last_insert_rowid();
    return s;
}

void each_store(const RowSink<Store>& sink) {
    db::Database db = db::open_database();
    auto st = db.prepare(
        "SELECT id, name, location, store_type, drug_license, license_expiry, COALESCE(is_active, 1) "
        "FROM stores ORDER BY id ASC");
    db::each_row<Store>(
        st,
        [](const db::Statement& r, Store& s) {
            if (!(r.read(0, s.id) && r.read(1, s.name) && r.read(2, s.location) && r.read(3, s.store_type)))
                return false;
            // The licence fields and the flag read leniently: a value of another
            // type shows as null instead of dropping the store.
            if (!r.read(4, s.drug_license)) s.drug_license.reset();
            if (!r.read(5, s.license_expiry)) s.license_expiry.reset();
            if (!r.read(6, s.is_active)) s.is_active.reset();
            return true;
        },
        sink);
}

namespace {

// Every row whose foreign key names a store.
constexpr references::Use kStoreUses[] = {
    {"stock batches", "SELECT 1 FROM batches WHERE store_id = ?1 LIMIT 1"},
    {"invoices", "SELECT 1 FROM invoices WHERE store_id = ?1 LIMIT 1"},
    {"purchases", "SELECT 1 FROM purchases WHERE store_id = ?1 LIMIT 1"},
    {"sales returns", "SELECT 1 FROM sales_returns WHERE store_id = ?1 LIMIT 1"},
    {"purchase returns", "SELECT 1 FROM purchase_returns WHERE store_id = ?1 LIMIT 1"},
};

}  // namespace

bool delete_store(std::int64_t id) {
    db::Database db = db::open_database();
    db::with_prefix("Failed to delete store: ", [&] {
        references::delete_unless_in_use(db, "stores", id,
                                         "SELECT 'store ' || COALESCE(name, '#' || id) FROM stores WHERE id = ?1",
                                         kStoreUses, "STORE_IN_USE");
    });
    return true;
}

}  // namespace orvanta::master
