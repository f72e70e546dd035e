#pragma once
// Document numbers are built from the clock to the second ("SOB-260514093015",
// "PO-...", "CRV-..."), so two documents saved in the same second would share
// one. The insert is retried with "-2", "-3", ... appended while the unique
// number column refuses it; the caller's transaction (begun IMMEDIATE, so it
// holds the write lock) keeps the retries and the insert together.
#include <sqlite3.h>

#include <string>
#include <string_view>

#include "database/connection.hpp"

namespace orvanta::db {

// Attempts are bounded so that a refusal that is not a same-second collision
// can never loop; 1000 documents of one kind in one second is far beyond use.
inline constexpr int kMaxNumberAttempts = 1000;

// The n-th candidate (n from 1): the base itself, then base-2, base-3, ...
inline std::string numbered_candidate(std::string_view base, int attempt) {
    std::string number(base);
    if (attempt > 1) {
        number += '-';
        number += std::to_string(attempt);
    }
    return number;
}

// Runs `insert(number)` for base, base-2, base-3, ... until it succeeds and
// answers the number that was stored. `unique_column` is the qualified
// column ("invoices.invoice_number"): only a UNIQUE refusal of that column
// moves on to the next candidate; any other failure propagates at once as the
// DbError `insert` threw (the caller adds its step's prefix).
template <class Insert>
std::string insert_numbered(Database& db, std::string_view base, std::string_view unique_column, Insert&& insert) {
    const std::string refusal = "UNIQUE constraint failed: " + std::string(unique_column);
    for (int attempt = 1;; ++attempt) {
        std::string number = numbered_candidate(base, attempt);
        try {
            insert(static_cast<const std::string&>(number));
            return number;
        } catch (const DbError& e) {
            const bool collision = sqlite3_extended_errcode(db.handle()) == SQLITE_CONSTRAINT_UNIQUE &&
                                   std::string_view(e.what()) == refusal;
            if (!collision || attempt >= kMaxNumberAttempts) throw;
        }
    }
}

}  // namespace orvanta::db
