// Sales returns put units back into named batches; purchase returns take
// them out of named batches, never below zero.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "commands/db_failures.hpp"
#include "commands/purchasing/internal.hpp"
#include "commands/purchasing/purchasing.hpp"
#include "commands/references.hpp"
#include "database/document_number.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace orvanta::purchasing {

namespace {

bool read_sales_return_view(const db::Statement& st, SalesReturnView& r) {
    return st.read(0, r.id) && st.read(1, r.return_number) && st.read(2, r.invoice_id) &&
           st.read(3, r.invoice_number) && st.read(4, r.customer_id) && st.read(5, r.customer_name) &&
           st.read(6, r.total_amount) && st.read(7, r.reason) && st.read(8, r.created_at);
}

bool read_purchase_return_view(const db::Statement& st, PurchaseReturnView& r) {
    return st.read(0, r.id) && st.read(1, r.return_number) && st.read(2, r.supplier_id) &&
           st.read(3, r.supplier_name) && st.read(4, r.total_amount) && st.read(5, r.reason) &&
           st.read(6, r.created_at);
}

template <class Line>
void validate_lines(const std::vector<Line>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        detail::require_line_quantity(items[i].quantity, i + 1);
        detail::require_line_price(items[i].unit_price, i + 1, "unit price");
    }
}

// The store and every line's product and batch are still on file.
template <class Line>
void require_on_file(db::Database& db, std::int64_t store_id, const std::vector<Line>& items) {
    references::require_store_on_file(db, store_id);
    for (std::size_t i = 0; i < items.size(); ++i) {
        references::require_item_on_file(db, items[i].item_id, i + 1);
        references::require_batch_on_file(db, items[i].batch_id, i + 1);
    }
}

// The two statements every return line runs: move its units on the named
// batch and record the line at its own total.
class ReturnLineWriter {
public:
    ReturnLineWriter(db::Database& db, const char* move_sql, std::string_view move_failure, const char* record_table,
                     std::string_view record_failure)
        : move_failure_(move_failure),
          record_failure_(record_failure),
          move_(db::with_prefix(move_failure, [&] { return db.prepare(move_sql); })),
          record_(db::with_prefix(record_failure, [&] {
              return db.prepare(std::string("INSERT INTO ") + record_table +
                                " (return_id, item_id, batch_id, quantity, unit_price, total_price) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
          })) {}

    template <class Line>
    void write(std::int64_t return_id, const Line& line) {
        db::with_prefix(move_failure_, [&] {
            move_.reset();
            move_.bind(1, line.quantity).bind(2, line.batch_id);
            move_.run();
        });
        db::with_prefix(record_failure_, [&] {
            record_.reset();
            record_.bind(1, return_id).bind(2, line.item_id).bind(3, line.batch_id).bind(4, line.quantity);
            record_.bind(5, line.unit_price).bind(6, static_cast<double>(line.quantity) * line.unit_price);
            record_.run();
        });
    }

private:
    std::string_view move_failure_;
    std::string_view record_failure_;
    db::Statement move_;
    db::Statement record_;
};

// What a sale still has out with the customer, item by item: the units its
// lines took from stock less the units earlier returns brought back. A dummy
// memo took none, and an invoice locked as a dummy gave back what it still
// had out when it was locked, so neither has anything left to return.
class InvoiceAllowance {
public:
    InvoiceAllowance(db::Database& db, std::int64_t invoice_id) {
        auto num = db.prepare("SELECT invoice_number, COALESCE(is_dummy, 0) FROM invoices WHERE id = ?1");
        num.bind(1, invoice_id);
        std::int64_t dummy = 0;
        const bool found = num.step();
        if (!found || !num.read(0, number_)) number_ = "#" + std::to_string(invoice_id);
        if (found && (!num.read(1, dummy) || dummy != 0)) return;

        auto taken = db.prepare(
            "SELECT item_id, SUM(quantity) FROM invoice_items WHERE invoice_id = ?1 AND batch_id IS NOT NULL "
            "GROUP BY item_id");
        taken.bind(1, invoice_id);
        while (taken.step())
            if (!taken.is_null(0) && !taken.is_null(1)) left_[taken.get_i64(0)] += taken.get_i64(1);

        auto returned = db.prepare(
            "SELECT ri.item_id, SUM(ri.quantity) FROM sales_return_items ri "
            "JOIN sales_returns r ON r.id = ri.return_id WHERE r.invoice_id = ?1 GROUP BY ri.item_id");
        returned.bind(1, invoice_id);
        while (returned.step())
            if (!returned.is_null(0) && !returned.is_null(1)) left_[returned.get_i64(0)] -= returned.get_i64(1);
    }

    // Takes `quantity` of `item_id` off what is left, or refuses the line.
    void take(std::int64_t item_id, std::int64_t quantity, std::size_t line) {
        std::int64_t& left = left_[item_id];
        if (quantity > left)
            throw CommandError("INVALID_QTY: Line " + std::to_string(line) + " returns " + std::to_string(quantity) +
                               " units of item " + std::to_string(item_id) + ", but invoice " + number_ + " has " +
                               std::to_string(left < 0 ? 0 : left) + " left to return.");
        left -= quantity;
    }

private:
    std::string number_;
    std::map<std::int64_t, std::int64_t> left_;
};

}  // namespace

SalesReturn create_sales_return_atomic(const std::string& customer_name, std::optional<std::int64_t> salesman_id,
                                       std::int64_t store_id, const std::vector<SalesReturnItemInput>& items,
                                       const std::string& reason, std::optional<std::int64_t> invoice_id) {
    if (items.empty()) throw CommandError("CANNOT SAVE EMPTY RETURN: Add at least 1 return item.");
    validate_lines(items);
    text::require_field(customer_name, text::Field::Name, "INVALID_NAME", "Customer name");
    text::require_field(reason, text::Field::Long, "INVALID_REASON", "Reason");
    // Stored trimmed, as the ledger trims the party's name it is asked for.
    const std::string customer = text::trim_ws(customer_name);

    db::Database db = db::open_database();
    db::Transaction tx(db, db::Begin::Immediate);
    if (salesman_id) references::require_salesman_on_file(db, *salesman_id);
    if (invoice_id) references::require_invoice_on_file(db, *invoice_id);
    require_on_file(db, store_id, items);

    SalesReturn r;
    r.invoice_id = invoice_id;
    r.customer_name = customer;
    r.salesman_id = salesman_id;
    r.store_id = store_id;
    r.reason = reason;
    for (const auto& line : items) r.total_amount += static_cast<double>(line.quantity) * line.unit_price;

    const std::string base = "SR-" + detail::number_clock(timeutil::utc_now());
    r.return_number = db::with_prefix("Failed to record sales return: ", [&] {
        auto st = db.prepare(
            "INSERT INTO sales_returns (return_number, invoice_id, customer_name, salesman_id, store_id, "
            "total_amount, reason) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        return db::insert_numbered(db, base, "sales_returns.return_number", [&](const std::string& number) {
            st.reset();
            st.bind(1, number).bind(2, invoice_id).bind(3, customer).bind(4, salesman_id).bind(5, store_id);
            st.bind(6, r.total_amount).bind(7, reason);
            st.run();
        });
    });
    r.id = db.last_insert_rowid();

    std::optional<InvoiceAllowance> allowance;
    if (invoice_id) allowance.emplace(db, *invoice_id);

    ReturnLineWriter lines(db, "UPDATE batches SET quantity = quantity + ?1 WHERE id = ?2", db_failures::kRestockBatch,
                           "sales_return_items", db_failures::kReturnItemLine);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& line = items[i];
        detail::require_batch_of(db, line.batch_id, line.item_id, store_id, i + 1);
        if (allowance) allowance->take(line.item_id, line.quantity, i + 1);
        lines.write(r.id, line);
    }

    db::with_prefix(db_failures::kTransaction, [&] { tx.commit(); });
    r.created_at = timeutil::rfc3339_utc_now();
    return r;
}

void each_sales_return(const RowSink<SalesReturnView>& sink, const ListWindow& window) {
    db::Database db = db::open_database();
    if (window.whole()) {
        auto st = db.prepare(detail::kSalesReturnsSql);
        db::each_row<SalesReturnView>(st, read_sales_return_view, sink);
        return;
    }
    auto st = db.prepare(std::string(detail::kSalesReturnsHead) + (window.cursor_id ? " WHERE r.id < ?1" : "") +
                         " ORDER BY r.id DESC");
    if (window.cursor_id) st.bind(1, *window.cursor_id);
    each_window_row<SalesReturnView>(st, read_sales_return_view, sink, window.limit);
}

std::vector<SalesReturnView> get_sales_returns() {
    std::vector<SalesReturnView> out;
    each_sales_return([&](const SalesReturnView& r) { out.push_back(r); });
    return out;
}

PurchaseReturn create_purchase_return_atomic(std::int64_t supplier_id, std::int64_t store_id,
                                             const std::vector<PurchaseReturnItemInput>& items,
                                             const std::string& reason) {
    if (items.empty()) throw CommandError("CANNOT SAVE EMPTY RETURN: Add at least 1 item.");
    validate_lines(items);
    text::require_field(reason, text::Field::Long, "INVALID_REASON", "Reason");

    db::Database db = db::open_database();
    db::Transaction tx(db, db::Begin::Immediate);
    references::require_supplier_on_file(db, supplier_id);
    require_on_file(db, store_id, items);

    PurchaseReturn r;
    r.supplier_id = supplier_id;
    r.store_id = store_id;
    r.reason = reason;
    for (const auto& line : items) r.total_amount += static_cast<double>(line.quantity) * line.unit_price;

    const std::string base = "PR-" + detail::number_clock(timeutil::utc_now());
    r.return_number = db::with_prefix("Failed to record purchase return: ", [&] {
        auto st = db.prepare(
            "INSERT INTO purchase_returns (return_number, supplier_id, store_id, total_amount, reason) "
            "VALUES (?1, ?2, ?3, ?4, ?5)");
        return db::insert_numbered(db, base, "purchase_returns.return_number", [&](const std::string& number) {
            st.reset();
            st.bind(1, number).bind(2, supplier_id).bind(3, store_id).bind(4, r.total_amount).bind(5, reason);
            st.run();
        });
    });
    r.id = db.last_insert_rowid();

    auto stock = db::with_prefix(db_failures::kBatchNotFound,
                                 [&] { return db.prepare("SELECT quantity FROM batches WHERE id = ?1"); });
    ReturnLineWriter lines(db, "UPDATE batches SET quantity = quantity - ?1 WHERE id = ?2",
                           db_failures::kReturnBatchDeduct, "purchase_return_items",
                           db_failures::kPurchaseReturnItemLine);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& line = items[i];
        const std::int64_t available = db::with_prefix(db_failures::kBatchNotFound, [&] {
            stock.reset();
            stock.bind(1, line.batch_id);
            stock.step_row();
            return stock.get_i64(0);
        });
        detail::require_batch_of(db, line.batch_id, line.item_id, store_id, i + 1);
        if (available < line.quantity)
            throw CommandError("INSUFFICIENT BATCH STOCK: Available " + std::to_string(available) + ", returning " +
                               std::to_string(line.quantity) + ".");
        lines.write(r.id, line);
    }

    db::with_prefix(db_failures::kTransaction, [&] { tx.commit(); });
    r.created_at = timeutil::rfc3339_utc_now();
    return r;
}

void each_purchase_return(const RowSink<PurchaseReturnView>& sink, const ListWindow& window) {
    db::Database db = db::open_database();
    if (window.whole()) {
        auto st = db.prepare(detail::kPurchaseReturnsSql);
        db::each_row<PurchaseReturnView>(st, read_purchase_return_view, sink);
        return;
    }
    auto st = db.prepare(std::string(detail::kPurchaseReturnsHead) + (window.cursor_id ? " WHERE r.id < ?1" : "") +
                         " ORDER BY r.id DESC");
    if (window.cursor_id) st.bind(1, *window.cursor_id);
    each_window_row<PurchaseReturnView>(st, read_purchase_return_view, sink, window.limit);
}

std::vector<PurchaseReturnView> get_purchase_returns() {
    std::vector<PurchaseReturnView> out;
    each_purchase_return([&](const PurchaseReturnView& r) { out.push_back(r); });
    return out;
}

}  // namespace orvanta::purchasing
