#include "commands/master/master.hpp"
#include "database/connection.hpp"

namespace orvanta::master {

void ensure_master_indexes(db::Database& db) {
    // One item's batches in expiry order (entries end with the row id, so ties
    // come out by id): serves the stock of get_items, get_item_batches, the
    // cascade of delete_item and the earliest-expiry picks of a sale, each of
    // which would otherwise scan every batch.
    db.exec("CREATE INDEX IF NOT EXISTS idx_batches_item_expiry ON batches(item_id, expiry_date)");
}

}  // namespace orvanta::master
