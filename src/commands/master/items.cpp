#include "commands/db_failures.hpp"
#include "commands/master/internal.hpp"
#include "commands/master/master.hpp"
#include "commands/references.hpp"
#include "util/bounds.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"

namespace orvanta::master {

Item add_item(const NewItem& in) {
    const std::string name = text::trim_ws(in.name);
    const std::string sku = text::to_upper(text::trim_ws(in.sku));
    const std::string unit = text::trim_ws(in.unit);
    if (name.empty() || name.size() > 120)
        throw CommandError("INVALID_NAME: Product name must be 1\u2013120 characters.");
    if (sku.empty() || sku.size() > 64) throw CommandError("INVALID_SKU: SKU must be 1\u201364 characters.");
    if (unit.empty() || unit.size() > 32) throw CommandError("INVALID_UNIT: Unit must be 1\u201332 characters.");
    using text::Field;
    text::require_field(name, Field::Name, "INVALID_NAME", "Product name", 120);
    text::require_field(sku, Field::Code, "INVALID_SKU", "SKU");
    text::require_field(unit, Field::Code, "INVALID_UNIT", "Unit", 32);
    text::require_optional_field(in.generic_name, Field::Name, "INVALID_NAME", "Generic name");
    text::require_optional_field(in.strength, Field::Code, "INVALID_CODE", "Strength");
    if (!(in.base_price >= 0.0)) throw CommandError("INVALID_PRICE: Base price cannot be negative.");
    // Above the bound the default retail price (base × 1.15) could overflow to
    // infinity, which is stored and then answered as null.
    if (!bounds::amount_ok(in.base_price))
        throw CommandError("INVALID_PRICE: Base price must be an amount from 0 to 1,000,000,000,000.");
    // Trade and retail prices may be negative (stored as given), never beyond the bound in size.
    auto within_bound = [](const std::optional<double>& v) { return !v || bounds::signed_amount_ok(*v); };
    if (!within_bound(in.trade_price))
        throw CommandError(
            "INVALID_PRICE: Trade price must be an amount from -1,000,000,000,000 to 1,000,000,000,000.");
    if (!within_bound(in.retail_price))
        throw CommandError(
            "INVALID_PRICE: Retail price must be an amount from -1,000,000,000,000 to 1,000,000,000,000.");

    Item it;
    it.name = name;
    it.sku = sku;
    it.unit = unit;
    it.supplier_id = in.supplier_id;
    it.base_price = in.base_price;
    it.generic_name = in.generic_name;
    it.strength = in.strength;
    it.trade_price = in.trade_price.value_or(in.base_price);
    it.retail_price = in.retail_price ? *in.retail_price : in.base_price * 1.15;
    it.total_stock = 0;

    db::Database db = db::open_database();
    db::Transaction tx =
        db::with_prefix(db_failures::kProductSku, [&] { return db::Transaction(db, db::Begin::Immediate); });
    db::with_prefix(db_failures::kProductSku, [&] {
        if (it.supplier_id) references::require_supplier_on_file(db, *it.supplier_id);
        auto st = db.prepare(
            "INSERT INTO items (name, sku, unit, supplier_id, base_price, generic_name, strength, trade_price, "
            "retail_price) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        st.bind(1, it.name).bind(2, it.sku).bind(3, it.unit).bind(4, it.supplier_id).bind(5, it.base_price);
        st.bind(6, it.generic_name).bind(7, it.strength).bind(8, it.trade_price).bind(9, it.retail_price);
        st.run();
    });
    it.id = db.last_insert_rowid();

    detail::write_create_audit(
        db, "ITEM", it.sku,
        "Name: " + it.name + ", TP: " + detail::fixed2(it.trade_price) + ", RP: " + detail::fixed2(it.retail_price),
        "Created Product SKU");
    db::with_prefix(db_failures::kProductSku, [&] { tx.commit(); });
    return it;
}

void each_item(const RowSink<Item>& sink, const CountHint& hint, const ListWindow& window) {
    db::Database db = db::open_database();
    const auto read = [](const db::Statement& r, Item& it) {
        return r.read(0, it.id) && r.read(1, it.name) && r.read(2, it.sku) && r.read(3, it.unit) &&
               r.read(4, it.supplier_id) && r.read(5, it.base_price) && r.read(6, it.total_stock) &&
               r.read(7, it.generic_name) && r.read(8, it.strength) && r.read(9, it.trade_price) &&
               r.read(10, it.retail_price);
    };
    if (window.whole()) {
        auto st = db.prepare(detail::kItemsSql);
        detail::count_hint(db, "SELECT COUNT(*) FROM items", hint);
        db::each_row<Item>(st, read, sink);
        return;
    }
    auto st = db.prepare(std::string(detail::kItemsHead) + (window.cursor_id ? " WHERE i.id > ?1" : "") +
                         detail::kItemsOrder);
    if (window.cursor_id) st.bind(1, *window.cursor_id);
    detail::window_hint(db, "SELECT COUNT(*) FROM items", hint, window.limit);
    each_window_row<Item>(st, read, sink, window.limit);
}

namespace {

// Every line whose foreign keys name a product, or one of its batches (the
// delete takes its batches along, so a line naming one of them holds it too).
#define ORVANTA_NAMES_ITEM(lines) \
    "SELECT 1 FROM " lines " WHERE item_id = ?1 OR batch_id IN (SELECT id FROM batches WHERE item_id = ?1) LIMIT 1"
constexpr references::Use kItemUses[] = {
    {"invoices", ORVANTA_NAMES_ITEM("invoice_items")},
    {"purchases", "SELECT 1 FROM purchase_items WHERE item_id = ?1 LIMIT 1"},
    {"sales returns", ORVANTA_NAMES_ITEM("sales_return_items")},
    {"purchase returns", ORVANTA_NAMES_ITEM("purchase_return_items")},
};
#undef ORVANTA_NAMES_ITEM

}  // namespace

bool delete_item(std::int64_t id) {
    db::Database db = db::open_database();
    db::with_prefix("Failed to delete product item: ", [&] {
        // Its batches that no line names go with it (ON DELETE CASCADE).
        references::delete_unless_in_use(
            db, "items", id,
            "SELECT 'product ' || COALESCE(name, '#' || id) || ' (SKU ' || COALESCE(sku, '') || ')' FROM items "
            "WHERE id = ?1",
            kItemUses, "ITEM_IN_USE");
    });
    return true;
}

}  // namespace orvanta::master
