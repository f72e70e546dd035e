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
