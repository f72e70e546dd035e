#include "commands/master/master.hpp"
#include "database/connection.hpp"

namespace orvanta::master {

void ensure_master_indexes(db::Database& db) {
    (void)db;
}

}  // namespace orvanta::master
