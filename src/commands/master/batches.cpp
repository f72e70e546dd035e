#include "bridge/failure.hpp"
#include "commands/master/internal.hpp"
#include "commands/master/master.hpp"

namespace orvanta::master {

namespace {

StockRow read_stock_row(const db::Statement& r) {
    StockRow s;
    s.id = r.get_i64(0);
    s.item_id = r.get_i64(1);
    s.item_name = r.get_text(2);
    s.item_sku = r.get_text(3);
    s.store_id = r.get_i64(4);
    s.batch_number = r.get_text(5);
    s.expiry_date = r.get_text(6);
    s.quantity = r.get_i64(7);
    s.purchase_price = r.get_f64(8);
    return s;
}

}  // namespace

Batch add_batch(const NewBatch& in) {
    const std::string number = detail::upper(detail::trim(in.batch_number));
    if (number.empty() || number.size() > 64)
        throw CommandError("INVALID_BATCH: Batch number must be 1\u201364 characters.");
    if (in.quantity < 1) throw CommandError("INVALID_QTY: Batch quantity must be positive.");
    if (!(in.purchase_price >= 0.0)) throw CommandError("INVALID_PRICE: Purchase price cannot be negative.");
    // A digit-only expiry would be stored as a number and drop the batch from
    // both stock lists while sales still draw from it.
    detail::require_date(in.expiry_date, "Expiry date");

    db::Database db = db::open_database();
    Batch b;
    b.item_id = in.item_id;
    b.store_id = in.store_id.value_or(1);
    b.batch_number = number;
    b.expiry_date = in.expiry_date;
    b.quantity = in.quantity;
    b.purchase_price = in.purchase_price;
    try {
        auto st = db.prepare(
            "INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        st.bind(1, b.item_id).bind(2, b.store_id).bind(3, b.batch_number).bind(4, b.expiry_date);
        st.bind(5, b.quantity).bind(6, b.purchase_price);
        st.run();
    } catch (const db::DbError& e) {
        throw CommandError(db::prefixed("Failed to create batch: ", e));
    }
    b.id = db.last_insert_rowid();

    detail::write_audit_row(db, "BATCH", b.batch_number,
                            "Qty: " + std::to_string(b.quantity) + ", Expiry: " + b.expiry_date,
                            "Inward Stock Batch Created");
    return b;
}

std::vector<StockRow> get_batches() {
    db::Database db = db::open_database();
    auto st = db.prepare(detail::kBatchesSql);
    return detail::read_list<StockRow>(st, read_stock_row);
}

std::vector<StockRow> get_item_batches(std::int64_t item_id) {
    db::Database db = db::open_database();
    auto st = db.prepare(detail::kItemBatchesSql);
    st.bind(1, item_id);
    return detail::read_list<StockRow>(st, read_stock_row);
}

}  // namespace orvanta::master
