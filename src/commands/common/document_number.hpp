#pragma once
// Document numbers are built from the clock to the second ("SOB-260514093015",
// "PO-...", "CRV-..."), so two documents saved in the same second would share
// one. The insert is retried with "-2", "-3", ... appended while the unique
// number column refuses it; the caller's transaction (begun IMMEDIATE, so it
// holds the write lock) keeps the search and the insert together.
#include <sqlite3.h>

#include <string>
#include <string_view>

#include "database/connection.hpp"

namespace orvanta::docnum {

// Attempts are bounded so that a refusal that is not a same-second collision
// can never loop; 1000 documents of one kind in one second is far beyond use.
inline constexpr int kMaxAttempts = 1000;

// The n-th candidate: the base itself, then base-2, base-3, ...
inline std::string candidate(std::string_view base, int attempt) {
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
// moves on to the next candidate; any other failure propagates at once.
template <class Insert>
std::string insert_numbered(db::Database& db, std::string_view base, std::string_view unique_column, Insert&& insert) {
    const std::string refusal = "UNIQUE constraint failed: " + std::string(unique_column);
    for (int attempt = 1;; ++attempt) {
        std::string number = candidate(base, attempt);
        try {
            insert(number);
            return number;
        } catch (const db::DbError& e) {
            const bool collision = sqlite3_extended_errcode(db.handle()) == SQLITE_CONSTRAINT_UNIQUE &&
                                   std::string_view(e.what()) == refusal;
            if (!collision || attempt >= kMaxAttempts) throw;
        }
    }
}

}  // namespace orvanta::docnum
