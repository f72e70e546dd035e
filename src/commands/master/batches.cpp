#include "commands/master/internal.hpp"
#include "commands/master/master.hpp"
#include "commands/references.hpp"
#include "util/bounds.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"

namespace orvanta::master {

namespace {

bool read_stock_row(const db::Statement& r, StockRow& s) {
    return r.read(0, s.id) && r.read(1, s.item_id) && r.read(2, s.item_name) && r.read(3, s.item_sku) &&
           r.read(4, s.store_id) && r.read(5, s.batch_number) && r.read(6, s.expiry_date) && r.read(7, s.quantity) &&
           r.read(8, s.purchase_price);
}

}  // namespace

Batch add_batch(const NewBatch& in) {
    const std::string number = text::to_upper(text::trim_ws(in.batch_number));
    if (number.empty() || number.size() > 64)
        throw CommandError("INVALID_BATCH: Batch number must be 1\u201364 characters.");
    text::require_field(number, text::Field::Code, "INVALID_BATCH", "Batch number");
    if (in.quantity < 1) throw CommandError("INVALID_QTY: Batch quantity must be positive.");
    // Bounded so that the stock of an item (a sum over its batches) cannot
    // overflow and fail every list that shows it.
    if (!bounds::quantity_ok(in.quantity))
        throw CommandError("INVALID_QTY: Batch quantity must be a whole number from 1 to 1,000,000,000.");
    if (!(in.purchase_price >= 0.0)) throw CommandError("INVALID_PRICE: Purchase price cannot be negative.");
    if (!bounds::amount_ok(in.purchase_price))
        throw CommandError("INVALID_PRICE: Purchase price must be an amount from 0 to 1,000,000,000,000.");
    // A digit-only expiry would be stored as a number and drop the batch from
    // both stock lists while sales still draw from it.
    detail::require_expiry_date(in.expiry_date, "Expiry date");

    db::Database db = db::open_database();
    db::Transaction tx =
        db::with_prefix("Failed to create batch: ", [&] { return db::Transaction(db, db::Begin::Immediate); });
    Batch b;
    b.item_id = in.item_id;
    b.store_id = in.store_id.value_or(1);
    b.batch_number = number;
    b.expiry_date = in.expiry_date;
    b.quantity = in.quantity;
    b.purchase_price = in.purchase_price;
    db::with_prefix("Failed to create batch: ", [&] {
        references::require_item_on_file(db, b.item_id);
        references::require_store_on_file(db, b.store_id);
        auto st = db.prepare(
            "INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        st.bind(1, b.item_id).bind(2, b.store_id).bind(3, b.batch_number).bind(4, b.expiry_date);
        st.bind(5, b.quantity).bind(6, b.purchase_price);
        st.run();
    });
    b.id = db.last_insert_rowid();

    detail::write_create_audit(db, "BATCH", b.batch_number,
                               "Qty: " + std::to_string(b.quantity) + ", Expiry: " + b.expiry_date,
                               "Inward Stock Batch Created");
    db::with_prefix("Failed to create batch: ", [&] { tx.commit(); });
    return b;
}

void each_batch(const RowSink<StockRow>& sink, const CountHint& hint, const ListWindow& window) {
    db::Database db = db::open_database();
    if (window.whole()) {
        auto st = db.prepare(detail::kBatchesSql);
        detail::count_hint(db, "SELECT COUNT(*) FROM batches", hint);
        db::each_row<StockRow>(st, read_stock_row, sink);
        return;
    }
    const bool cursor = window.cursor_key && window.cursor_id;
    if (cursor) require_expiry_cursor(db, *window.cursor_key, *window.cursor_id);
    auto st = db.prepare(std::string(detail::kBatchesHead) + (cursor ? " WHERE (b.expiry_date, b.id) > (?1, ?2)" : "") +
                         detail::kBatchesOrder);
    if (cursor) st.bind(1, *window.cursor_key).bind(2, *window.cursor_id);
    detail::window_hint(db, "SELECT COUNT(*) FROM batches", hint, window.limit);
    each_window_row<StockRow>(st, read_stock_row, sink, window.limit);
}

void each_item_batch(std::int64_t item_id, const RowSink<StockRow>& sink, bool include_empty) {
    db::Database db = db::open_database();
    auto st = db.prepare(include_empty ? detail::kItemAllBatchesSql : detail::kItemBatchesSql);
    st.bind(1, item_id);
    db::each_row<StockRow>(st, read_stock_row, sink);
}

}  // namespace orvanta::master
