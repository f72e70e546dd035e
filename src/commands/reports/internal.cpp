#include "commands/reports/internal.hpp"

#include <chrono>

namespace orvanta::reports::detail {

namespace {

bool valid_utf8(const unsigned char* s, int n) {
    int i = 0;
    while (i < n) {
        unsigned char c = s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > n) return false;
        std::uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

}  // namespace

bool read(const db::Statement& st, int col, std::int64_t& out) {
    if (sqlite3_column_type(st.handle(), col) != SQLITE_INTEGER) return false;
    out = sqlite3_column_int64(st.handle(), col);
    return true;
}

bool read(const db::Statement& st, int col, double& out) {
    const int type = sqlite3_column_type(st.handle(), col);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return false;
    out = sqlite3_column_double(st.handle(), col);
    return true;
}

bool read(const db::Statement& st, int col, std::string& out) {
    if (sqlite3_column_type(st.handle(), col) != SQLITE_TEXT) return false;
    const unsigned char* p = sqlite3_column_text(st.handle(), col);
    const int n = sqlite3_column_bytes(st.handle(), col);
    if (!p || !valid_utf8(p, n)) return false;
    out.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
    return true;
}

std::int64_t count_or_zero(db::Database& db, const char* sql) {
    try {
        db::Statement s = db.prepare(sql);
        std::int64_t v = 0;
        if (!s.step() || !read(s, 0, v)) return 0;
        return v;
    } catch (const db::DbError&) {
        return 0;
    }
}

double number_or_zero(db::Database& db, const char* sql) {
    try {
        db::Statement s = db.prepare(sql);
        double v = 0.0;
        if (!s.step() || !read(s, 0, v)) return 0.0;
        return v;
    } catch (const db::DbError&) {
        return 0.0;
    }
}

const char* weekday_abbrev(int wday) {
    static constexpr const char* kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return wday >= 0 && wday <= 6 ? kNames[wday] : "";
}

const char* weekday_name(int wday) {
    static constexpr const char* kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
    return wday >= 0 && wday <= 6 ? kNames[wday] : "";
}

std::optional<Ymd> parse_ymd(const std::string& text) {
    // Four-digit year, one or two digits of month and day, nothing around.
    auto digits = [&](std::size_t& pos, std::size_t min, std::size_t max, int& value) {
        std::size_t start = pos;
        value = 0;
        while (pos < text.size() && pos - start < max && text[pos] >= '0' && text[pos] <= '9')
            value = value * 10 + (text[pos++] - '0');
        return pos - start >= min;
    };
    std::size_t pos = 0;
    int y = 0, m = 0, d = 0;
    if (!digits(pos, 4, 4, y) || pos >= text.size() || text[pos++] != '-') return std::nullopt;
    if (!digits(pos, 1, 2, m) || pos >= text.size() || text[pos++] != '-') return std::nullopt;
    if (!digits(pos, 1, 2, d) || pos != text.size()) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                          std::chrono::day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return std::nullopt;
    return Ymd{y, m, d};
}

std::int64_t days_from_civil(int year, int month, int day) {
    const std::chrono::sys_days days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                                     std::chrono::day{static_cast<unsigned>(day)}};
    return days.time_since_epoch().count();
}

int weekday(int year, int month, int day) {
    const std::chrono::sys_days days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                                     std::chrono::day{static_cast<unsigned>(day)}};
    return static_cast<int>(std::chrono::weekday{days}.c_encoding());
}

}  // namespace orvanta::reports::detail

namespace orvanta::reports::detail {

std::unordered_map<std::int64_t, ItemSales> item_sales(db::Database& db) {
    // All lines per item in one pass over the item index, then the few lines
    // of dummy memos taken back out: filtering every line by its invoice
    // would cost a lookup per line.
    std::unordered_map<std::int64_t, ItemSales> sales;
    db::Statement all = db.prepare(
        "SELECT item_id, SUM(quantity), SUM(total_price), COUNT(*) FROM invoice_items "
        "WHERE item_id IS NOT NULL GROUP BY item_id");
    each_row(all, [&](const db::Statement& s) {
        std::int64_t id = 0;
        ItemSales t;
        if (read(s, 0, id) && read(s, 1, t.quantity) && read(s, 2, t.revenue) && read(s, 3, t.lines)) sales[id] = t;
    });
    db::Statement dummy = db.prepare(
        "SELECT ii.item_id, SUM(ii.quantity), SUM(ii.total_price), COUNT(*) FROM invoices inv "
        "JOIN invoice_items ii ON ii.invoice_id = inv.id WHERE COALESCE(inv.is_dummy, 0) <> 0 "
        "AND ii.item_id IS NOT NULL GROUP BY ii.item_id");
    each_row(dummy, [&](const db::Statement& s) {
        std::int64_t id = 0;
        ItemSales t;
        if (!read(s, 0, id) || !read(s, 1, t.quantity) || !read(s, 2, t.revenue) || !read(s, 3, t.lines)) return;
        auto it = sales.find(id);
        if (it == sales.end()) return;
        ItemSales& left = it->second;
        left.lines -= t.lines;
        if (left.lines <= 0) {
            left = ItemSales{};
        } else {
            left.quantity -= t.quantity;
            left.revenue -= t.revenue;
        }
    });
    return sales;
}

}  // namespace orvanta::reports::detail

namespace orvanta::reports::detail {

PostedVouchers posted_vouchers(db::Database& db) {
    PostedVouchers v;
    try {
        db::Statement s = db.prepare(
            "SELECT voucher_type, COALESCE(SUM(amount), 0.0) FROM vouchers WHERE status = 'POSTED' AND "
            "voucher_type IN ('CRV', 'CPV', 'BRV', 'BPV') GROUP BY voucher_type");
        while (s.step()) {
            std::string type;
            double sum = 0.0;
            if (!read(s, 0, type) || !read(s, 1, sum)) continue;
            if (type == "CRV") v.crv = sum;
            else if (type == "CPV") v.cpv = sum;
            else if (type == "BRV") v.brv = sum;
            else if (type == "BPV") v.bpv = sum;
        }
    } catch (const db::DbError&) {
        return PostedVouchers{};
    }
    return v;
}

}  // namespace orvanta::reports::detail

#include <ctime>

namespace orvanta::reports::detail {

std::string utc_start_of_local_day(int year, int month, int day) {
    ::tzset();  // the zone may have changed since the last reading
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_isdst = -1;
    const std::time_t t = ::mktime(&tm);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return buf;
}

}  // namespace orvanta::reports::detail
