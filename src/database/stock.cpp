/*
 * Moves stock between batches and invoices: one function draws units for a sale, the other puts
 * back what an invoice still has out. Each reads all it needs into memory first and only then
 * updates `batches`, one statement per batch or line. Neither undoes its own updates when one
 * fails; the exception leaves that to the caller's transaction.
 */
#include "database/stock.hpp"

#include <algorithm>
#include <map>
#include <string>

namespace orvanta::db {

std::vector<StockAllocation> deduct_stock_fefo(Database& db, std::int64_t item_id, std::int64_t store_id,
                                               std::int64_t quantity, std::string_view today) {
    std::vector<StockAllocation> taken;
    if (quantity < 1) return taken;

    // Every allocation is read before anything is written, so a shortfall
    // leaves all batches as they were.
    std::int64_t remaining = quantity;
    {
        // Dates in year-month-day form sort as text in calendar order, so a plain comparison is
        // enough. A batch that expires on `today` is still drawn; one with a NULL expiry date
        // fails the comparison and is passed over.
        Statement st = db.prepare(
            "SELECT id, quantity FROM batches WHERE item_id = ?1 AND store_id = ?2 AND quantity > 0 "
            "AND expiry_date >= ?3 ORDER BY expiry_date ASC, id ASC");
        st.bind(1, item_id).bind(2, store_id).bind(3, today);
        while (remaining > 0 && st.step()) {
            const std::int64_t batch = st.get_i64(0);
            const std::int64_t on_hand = st.get_i64(1);
            // For 10 units from batches holding 4, 3 and 8, the takes are 4, 3 and 3; the last
            // batch keeps 5 and the loop ends.
            const std::int64_t take = std::min(on_hand, remaining);
            taken.push_back({batch, take});
            remaining -= take;
        }
    }
    if (remaining > 0)
        throw DbError("INSUFFICIENT STOCK: Item ID " + std::to_string(item_id) + " lacks " + std::to_string(remaining) +
                      " requested units in Store ID " + std::to_string(store_id) + ".");

    Statement upd = db.prepare("UPDATE batches SET quantity = quantity - ?1 WHERE id = ?2");
    for (const StockAllocation& a : taken) {
        try {
            // A statement that has run must be reset before new values can be bound to it.
            upd.reset();
            upd.bind(1, a.quantity).bind(2, a.batch_id);
            upd.run();
        } catch (const DbError& e) {
            throw DbError(prefixed("Failed to update batch stock: ", e));
        }
    }
    return taken;
}

// Nothing here records that the units went back, so a second call over the same rows would add
// them again.
std::int64_t return_invoice_stock(Database& db, std::int64_t invoice_id) {
    struct Line {
        std::int64_t item_id, batch_id, quantity;
    };
    std::vector<Line> lines;
    std::map<std::int64_t, std::int64_t> out;  // item -> units still with the customer
    {
        Statement st = db.prepare(
            // A line without an item (not written by the sale) matches no return.
            "SELECT COALESCE(item_id, 0), batch_id, quantity FROM invoice_items "
            "WHERE invoice_id = ?1 AND batch_id IS NOT NULL AND quantity > 0 ORDER BY id");
        st.bind(1, invoice_id);
        while (st.step()) {
            lines.push_back({st.get_i64(0), st.get_i64(1), st.get_i64(2)});
            // Several lines may sell one item from different batches, so their units are summed
            // per item.
            out[lines.back().item_id] += lines.back().quantity;
        }
    }
    if (lines.empty()) return 0;
    {
        Statement st = db.prepare(
            "SELECT ri.item_id, SUM(ri.quantity) FROM sales_return_items ri "
            "JOIN sales_returns r ON r.id = ri.return_id WHERE r.invoice_id = ?1 GROUP BY ri.item_id");
        st.bind(1, invoice_id);
        while (st.step())
            if (!st.is_null(0) && !st.is_null(1)) {
                auto it = out.find(st.get_i64(0));
                // A return for an item that no kept line sold is ignored.
                if (it != out.end()) it->second -= st.get_i64(1);
            }
    }
    std::int64_t total = 0;
    Statement upd = db.prepare("UPDATE batches SET quantity = quantity + ?1 WHERE id = ?2");
    for (const Line& l : lines) {
        // A reference, so each line lowers what later lines of the item may give back. With lines
        // of 5 and 3 units and 4 returned, 4 are left: the first batch gets 4, the second none.
        std::int64_t& left = out[l.item_id];
        const std::int64_t back = std::min(left, l.quantity);
        // Also covers returns that exceed the lines, where the count is negative.
        if (back <= 0) continue;
        left -= back;
        upd.reset();
        upd.bind(1, back).bind(2, l.batch_id);
        upd.run();
        total += back;
    }
    return total;
}

}  // namespace orvanta::db
