#include "commands/purchasing/internal.hpp"

#include <cstdio>

#include "util/bounds.hpp"
#include "util/errors.hpp"

namespace orvanta::purchasing::detail {

std::string number_clock(const timeutil::CivilTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

void require_line_quantity(std::int64_t quantity, std::size_t line) {
    if (!bounds::quantity_ok(quantity))
        throw CommandError("INVALID_QTY: Line " + std::to_string(line) +
                           " quantity must be a whole number from 1 to 1,000,000,000.");
}

void require_line_price(double price, std::size_t line, std::string_view what) {
    if (!bounds::amount_ok(price))
        throw CommandError("INVALID_PRICE: Line " + std::to_string(line) + " " + std::string(what) +
                           " must be a finite amount from 0 to 1,000,000,000,000.");
}

namespace {

bool on_file(db::Database& db, const char* query, std::int64_t id) {
    auto st = db.prepare(query);
    st.bind(1, id);
    return st.step();
}

[[noreturn]] void gone(const char* code, const std::string& what, const char* choose) {
    throw CommandError(std::string(code) + ": The " + what + " is no longer on file. Choose the " + choose +
                       " again; nothing was saved.");
}

}  // namespace

void require_supplier_on_file(db::Database& db, std::int64_t supplier_id) {
    if (!on_file(db, "SELECT 1 FROM suppliers WHERE id = ?1", supplier_id))
        gone("INVALID_SUPPLIER", "supplier SUP-" + std::to_string(supplier_id), "supplier");
}

void require_store_on_file(db::Database& db, std::int64_t store_id) {
    if (!on_file(db, "SELECT 1 FROM stores WHERE id = ?1", store_id))
        gone("INVALID_STORE", "store #" + std::to_string(store_id), "store");
}

void require_item_on_file(db::Database& db, std::int64_t item_id, std::size_t line) {
    if (!on_file(db, "SELECT 1 FROM items WHERE id = ?1", item_id))
        gone("INVALID_ITEM", "product of line " + std::to_string(line) + " (item #" + std::to_string(item_id) + ")",
             "product");
}

void require_batch_on_file(db::Database& db, std::int64_t batch_id, std::size_t line) {
    if (!on_file(db, "SELECT 1 FROM batches WHERE id = ?1", batch_id))
        gone("INVALID_BATCH", "batch of line " + std::to_string(line) + " (batch #" + std::to_string(batch_id) + ")",
             "batch");
}

void require_batch_of(db::Database& db, std::int64_t batch_id, std::int64_t item_id, std::int64_t store_id,
                      std::size_t line) {
    auto st = db.prepare("SELECT item_id, store_id FROM batches WHERE id = ?1");
    st.bind(1, batch_id);
    if (!st.step()) return;
    const bool same_item =
        !st.is_null(0) && sqlite3_column_type(st.handle(), 0) == SQLITE_INTEGER && st.get_i64(0) == item_id;
    const bool same_store =
        !st.is_null(1) && sqlite3_column_type(st.handle(), 1) == SQLITE_INTEGER && st.get_i64(1) == store_id;
    if (!same_item || !same_store)
        throw CommandError("INVALID_BATCH: Line " + std::to_string(line) + " names batch " + std::to_string(batch_id) +
                           ", which is not a batch of item " + std::to_string(item_id) + " in store " +
                           std::to_string(store_id) + ".");
}

}  // namespace orvanta::purchasing::detail
