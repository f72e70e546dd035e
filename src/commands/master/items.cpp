#include "bridge/failure.hpp"
#include "commands/master/internal.hpp"
#include "commands/master/master.hpp"

namespace orvanta::master {

Item add_item(const NewItem& in) {
    const std::string name = detail::trim(in.name);
    const std::string sku = detail::upper(detail::trim(in.sku));
    const std::string unit = detail::trim(in.unit);
    if (name.empty() || name.size() > 120)
        throw CommandError("INVALID_NAME: Product name must be 1\u2013120 characters.");
    if (sku.empty() || sku.size() > 64) throw CommandError("INVALID_SKU: SKU must be 1\u201364 characters.");
    if (unit.empty() || unit.size() > 32) throw CommandError("INVALID_UNIT: Unit must be 1\u201332 characters.");
    if (!(in.base_price >= 0.0)) throw CommandError("INVALID_PRICE: Base price cannot be negative.");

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
    try {
        auto st = db.prepare(
            "INSERT INTO items (name, sku, unit, supplier_id, base_price, generic_name, strength, trade_price, "
            "retail_price) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        st.bind(1, it.name).bind(2, it.sku).bind(3, it.unit).bind(4, it.supplier_id).bind(5, it.base_price);
        st.bind(6, it.generic_name).bind(7, it.strength).bind(8, it.trade_price).bind(9, it.retail_price);
        st.run();
    } catch (const db::DbError& e) {
        throw CommandError(db::prefixed("Failed to create product SKU: ", e));
    }
    it.id = db.last_insert_rowid();

    detail::write_audit_row(db, "ITEM", it.sku,
                            "Name: " + it.name + ", TP: " + detail::fixed2(it.trade_price) +
                                ", RP: " + detail::fixed2(it.retail_price),
                            "Created Product SKU");
    return it;
}

std::vector<Item> get_items() {
    db::Database db = db::open_database();
    auto st = db.prepare(detail::kItemsSql);
    return detail::read_list<Item>(st, [](const db::Statement& r) {
        Item it;
        it.id = r.get_i64(0);
        it.name = r.get_text(1);
        it.sku = r.get_text(2);
        it.unit = r.get_text(3);
        it.supplier_id = r.get_opt_i64(4);
        it.base_price = r.get_f64(5);
        it.total_stock = r.get_i64(6);
        it.generic_name = r.get_opt_text(7);
        it.strength = r.get_opt_text(8);
        it.trade_price = r.get_f64(9);
        it.retail_price = r.get_f64(10);
        return it;
    });
}

bool delete_item(std::int64_t id) {
    db::Database db = db::open_database();
    try {
        auto st = db.prepare("DELETE FROM items WHERE id = ?1");
        st.bind(1, id);
        st.run();
    } catch (const db::DbError& e) {
        throw CommandError(db::prefixed("Failed to delete product item: ", e));
    }
    return true;
}

}  // namespace orvanta::master
