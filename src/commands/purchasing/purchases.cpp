// Purchase receipts: each received line becomes a batch of its own in the
// purchase's store; deleting a purchase takes back those batches while they
// are untouched.
#include <string>
#include <vector>

#include "commands/audit/audit.hpp"
#include "commands/db_failures.hpp"
#include "commands/master/master.hpp"
#include "commands/purchasing/internal.hpp"
#include "commands/purchasing/purchasing.hpp"
#include "commands/references.hpp"
#include "database/document_number.hpp"
#include "security/integrity_digest.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace orvanta::purchasing {

namespace {

bool read_purchase_view(const db::Statement& st, PurchaseView& r) {
    return st.read(0, r.id) && st.read(1, r.purchase_number) && st.read(2, r.supplier_id) &&
           st.read(3, r.supplier_name) && st.read(4, r.store_id) && st.read(5, r.store_name) &&
           st.read(6, r.total_amount) && st.read(7, r.created_at) && st.read(8, r.item_count);
}

void validate_lines(const std::vector<PurchaseItemInput>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& line = items[i];
        detail::require_line_quantity(line.quantity, i + 1);
        detail::require_line_price(line.purchase_price, i + 1, "purchase price");
        const std::string number = text::to_upper(text::trim_ws(line.batch_number));
        if (number.size() > text::kMaxCodeBytes || !text::field_chars_ok(number, text::Field::Code))
            throw CommandError("INVALID_BATCH: Line " + std::to_string(i + 1) +
                               " batch number must be at most 64 bytes, without control or direction-override "
                               "characters.");
        // The expiry orders earliest-expiry-first sales and the stock lists;
        // a text that is no date would sort wrongly or drop the batch from them.
        if (!master::is_calendar_date(line.expiry_date))
            throw CommandError("INVALID_DATE: Line " + std::to_string(i + 1) +
                               " expiry date must be a real date in the form YYYY-MM-DD.");
        if (!master::is_expiry_date(line.expiry_date))
            throw CommandError("INVALID_DATE: Line " + std::to_string(i + 1) +
                               " expiry date must fall in the years 1900 to 2200.");
    }
}

}  // namespace

Purchase create_purchase_atomic(std::int64_t supplier_id, std::int64_t store_id,
                                const std::vector<PurchaseItemInput>& items) {
    if (items.empty()) throw CommandError("CANNOT SAVE EMPTY PURCHASE ORDER: Add at least 1 item.");
    validate_lines(items);

    db::Database db = db::open_database();
    db::Transaction tx(db, db::Begin::Immediate);
    references::require_supplier_on_file(db, supplier_id);
    references::require_store_on_file(db, store_id);
    for (std::size_t i = 0; i < items.size(); ++i) references::require_item_on_file(db, items[i].item_id, i + 1);

    Purchase p;
    p.supplier_id = supplier_id;
    p.store_id = store_id;
    p.status = "RECEIVED";
    for (const auto& line : items) p.total_amount += static_cast<double>(line.quantity) * line.purchase_price;

    const std::string base = "PO-" + detail::number_clock(timeutil::utc_now());
    p.purchase_number = db::with_prefix("Failed to record purchase order: ", [&] {
        auto st = db.prepare(
            "INSERT INTO purchases (purchase_number, supplier_id, store_id, total_amount, status) "
            "VALUES (?1, ?2, ?3, ?4, 'RECEIVED')");
        return db::insert_numbered(db, base, "purchases.purchase_number", [&](const std::string& number) {
            st.reset();
            st.bind(1, number).bind(2, supplier_id).bind(3, store_id).bind(4, p.total_amount);
            st.run();
        });
    });
    p.id = db.last_insert_rowid();

    auto batch_st = db::with_prefix(db_failures::kPurchaseBatch, [&] {
        return db.prepare(
            "INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    });
    auto line_st = db::with_prefix(db_failures::kPurchaseItemLine, [&] {
        return db.prepare(
            "INSERT INTO purchase_items (purchase_id, item_id, batch_number, expiry_date, quantity, purchase_price, "
            "total_price, batch_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    });
    for (const auto& line : items) {
        const std::string number = text::to_upper(text::trim_ws(line.batch_number));
        db::with_prefix(db_failures::kPurchaseBatch, [&] {
            batch_st.reset();
            batch_st.bind(1, line.item_id).bind(2, store_id).bind(3, number).bind(4, line.expiry_date);
            batch_st.bind(5, line.quantity).bind(6, line.purchase_price);
            batch_st.run();
        });
        // The line keeps the id of the batch it created, so that deleting the
        // purchase can find exactly that batch again.
        const std::int64_t batch_id = db.last_insert_rowid();
        db::with_prefix(db_failures::kPurchaseItemLine, [&] {
            line_st.reset();
            line_st.bind(1, p.id).bind(2, line.item_id).bind(3, number).bind(4, line.expiry_date);
            line_st.bind(5, line.quantity).bind(6, line.purchase_price);
            line_st.bind(7, static_cast<double>(line.quantity) * line.purchase_price).bind(8, batch_id);
            line_st.run();
        });
    }

    db::with_prefix(db_failures::kTransaction, [&] { tx.commit(); });
    p.created_at = timeutil::rfc3339_utc_now();
    return p;
}

void each_purchase(const RowSink<PurchaseView>& sink, const ListWindow& window) {
    db::Database db = db::open_database();
    if (window.whole()) {
        auto st = db.prepare(detail::kPurchasesSql);
        db::each_row<PurchaseView>(st, read_purchase_view, sink);
        return;
    }
    auto st = db.prepare(std::string(detail::kPurchasesHead) + (window.cursor_id ? " WHERE p.id < ?1" : "") +
                         " ORDER BY p.id DESC");
    if (window.cursor_id) st.bind(1, *window.cursor_id);
    each_window_row<PurchaseView>(st, read_purchase_view, sink, window.limit);
}

std::vector<PurchaseView> get_purchases() {
    std::vector<PurchaseView> out;
    each_purchase([&](const PurchaseView& r) { out.push_back(r); });
    return out;
}

bool delete_purchase(std::int64_t id) {
    db::Database db = db::open_database();
    db::Transaction tx(db, db::Begin::Immediate);

    std::string number;
    std::string summary;
    {
        auto st = db.prepare(
            "SELECT COALESCE(purchase_number, 'GRN-' || id), supplier_id, store_id, total_amount "
            "FROM purchases WHERE id = ?1");
        st.bind(1, id);
        if (!st.step()) return true;  // nothing to delete
        if (!st.read(0, number)) number = "GRN-" + std::to_string(id);
        std::optional<std::int64_t> supplier, store;
        double total = 0.0;
        st.read(1, supplier);
        st.read(2, store);
        st.read(3, total);
        summary = "Supplier " + (supplier ? std::to_string(*supplier) : std::string("none")) + ", Store " +
                  (store ? std::to_string(*store) : std::string("none")) + ", Rs. " + security::format_fixed(total, 2);
    }

    // The batches this purchase brought in. A batch goes with the purchase
    // only while it still holds every unit received and no sale or return
    // names it; otherwise its stock has moved on and the purchase stays.
    // Lines saved before lines kept their batch have no batch to take back.
    std::vector<std::int64_t> batches;
    std::int64_t line_count = 0;
    {
        auto st = db.prepare(
            "SELECT pi.batch_id, pi.quantity, b.id, b.quantity, b.batch_number, "
            "EXISTS (SELECT 1 FROM invoice_items WHERE batch_id = pi.batch_id) "
            "OR EXISTS (SELECT 1 FROM sales_return_items WHERE batch_id = pi.batch_id) "
            "OR EXISTS (SELECT 1 FROM purchase_return_items WHERE batch_id = pi.batch_id) "
            "FROM purchase_items pi LEFT JOIN batches b ON b.id = pi.batch_id "
            "WHERE pi.purchase_id = ?1 ORDER BY pi.id");
        st.bind(1, id);
        while (st.step()) {
            ++line_count;
            if (st.is_null(0) || st.is_null(2)) continue;
            const std::int64_t batch_id = st.get_i64(2);
            const std::int64_t received = st.get_i64(1);
            const std::int64_t held = st.get_i64(3);
            std::string batch_number;
            if (!st.read(4, batch_number)) batch_number = "#" + std::to_string(batch_id);
            if (held != received)
                throw CommandError("PURCHASE_STOCK_MOVED: Purchase " + number + " cannot be deleted: batch " +
                                   batch_number + " holds " + std::to_string(held) + " of the " +
                                   std::to_string(received) + " units received. Nothing was deleted.");
            if (st.get_i64(5) != 0)
                throw CommandError("PURCHASE_STOCK_MOVED: Purchase " + number + " cannot be deleted: batch " +
                                   batch_number + " has been sold from or returned against. Nothing was deleted.");
            batches.push_back(batch_id);
        }
    }

    db.prepare("DELETE FROM purchase_items WHERE purchase_id = ?1").bind(1, id).run();
    {
        auto st = db.prepare("DELETE FROM batches WHERE id = ?1");
        for (std::int64_t batch_id : batches) {
            st.reset();
            st.bind(1, batch_id).run();
        }
    }
    db.prepare("DELETE FROM purchases WHERE id = ?1").bind(1, id).run();

    audit::Entry entry;
    entry.entity_type = "PURCHASE";
    entry.entity_id = number;
    entry.action = "DELETE";
    entry.old_values = summary + ", " + std::to_string(line_count) + " lines";
    entry.new_values = "Removed with " + std::to_string(batches.size()) + " untouched batches";
    entry.modified_by = "ADMIN";
    entry.notes = "Purchase deleted";
    audit::write(db, entry);

    tx.commit();
    return true;
}

}  // namespace orvanta::purchasing
