#pragma once
// Write transactions of the sales commands begin IMMEDIATE: the write lock is
// taken at BEGIN, so a second terminal's sale waits out the busy timeout
// instead of failing at its first write.
#include <sqlite3.h>

#include "database/connection.hpp"

namespace orvanta::sales {

class ImmediateTransaction {
public:
    explicit ImmediateTransaction(db::Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }
    ~ImmediateTransaction() {
        if (!done_ && !sqlite3_get_autocommit(db_.handle()))
            sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ImmediateTransaction(const ImmediateTransaction&) = delete;
    ImmediateTransaction& operator=(const ImmediateTransaction&) = delete;
    void commit() {
        db_.exec("COMMIT");
        done_ = true;
    }

private:
    db::Database& db_;
    bool done_ = false;
};

}  // namespace orvanta::sales
