#pragma once
// Earliest-expiry-first stock deduction: the one way a sale lowers stock.
#include <cstdint>
#include <string_view>
#include <vector>

#include "database/connection.hpp"

namespace orvanta::db {

struct StockAllocation {
    std::int64_t batch_id = 0;
    std::int64_t quantity = 0;  // units taken from that batch
};

// Takes `quantity` units of one item from its batches in one store, earliest
// expiry first and, within one expiry date, lowest batch id first. Batches
// that hold nothing, or whose expiry date is before `today` ("%Y-%m-%d",
// the local date), are never drawn: expired medicine is not dispatched.
// Runs on the caller's connection inside the caller's transaction, which
// owns the rollback; it begins and ends nothing itself.
//
// A quantity below 1 answers an empty list. Fails with DbError carrying the
// whole failure text: "INSUFFICIENT STOCK: Item ID {} lacks {} requested
// units in Store ID {}." (counting only unexpired units; no batch changed),
// "Failed to update batch stock: " + the engine's text, or the engine's text
// alone when the batches cannot be read.
std::vector<StockAllocation> deduct_stock_fefo(Database& db, std::int64_t item_id, std::int64_t store_id,
                                               std::int64_t quantity, std::string_view today);

// Puts back into their batches the units an invoice still has out with the
// customer: per item, the units its lines took less the units sales returns
// against the invoice already brought back (a return may have named another
// batch of the item), given to the lines' batches in line order, never more
// to a line's batch than that line took. Lines without a batch took none.
// Answers the units put back. Runs inside the caller's transaction; throws
// DbError with the engine's text.
std::int64_t return_invoice_stock(Database& db, std::int64_t invoice_id);

}  // namespace orvanta::db
