#pragma once
// One summary figure read by one statement, for the dashboard, the alert
// bar, the analytics and the compliance summary.
#include <cstdint>

#include "database/connection.hpp"

namespace orvanta::figures {

// 0 when the statement gives no row or a value of another type. A statement
// that cannot be prepared or stepped throws, so the summary fails with the
// engine's text instead of showing a zeroed part.
inline std::int64_t count_of(db::Database& db, const char* sql) {
    db::Statement s = db.prepare(sql);
    std::int64_t v = 0;
    if (!s.step() || !s.read(0, v)) return 0;
    return v;
}

inline double number_of(db::Database& db, const char* sql) {
    db::Statement s = db.prepare(sql);
    double v = 0.0;
    if (!s.step() || !s.read(0, v)) return 0.0;
    return v;
}

}  // namespace orvanta::figures
