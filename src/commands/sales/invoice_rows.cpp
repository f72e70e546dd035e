#include "commands/sales/invoice_rows.hpp"

#include <string_view>

namespace orvanta::sales {

namespace {

bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        std::uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
        else return false;
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

bool get_i64(sqlite3_stmt* st, int col, std::int64_t& out) {
    if (sqlite3_column_type(st, col) != SQLITE_INTEGER) return false;
    out = sqlite3_column_int64(st, col);
    return true;
}

bool get_f64(sqlite3_stmt* st, int col, double& out) {
    const int t = sqlite3_column_type(st, col);
    if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) return false;
    out = t == SQLITE_INTEGER ? static_cast<double>(sqlite3_column_int64(st, col)) : sqlite3_column_double(st, col);
    return true;
}

bool get_text(sqlite3_stmt* st, int col, std::string& out) {
    if (sqlite3_column_type(st, col) != SQLITE_TEXT) return false;
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    std::string_view v(p, static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
    if (!valid_utf8(v)) return false;
    out.assign(v);
    return true;
}

bool get_opt_i64(sqlite3_stmt* st, int col, std::optional<std::int64_t>& out) {
    if (sqlite3_column_type(st, col) == SQLITE_NULL) {
        out.reset();
        return true;
    }
    std::int64_t v = 0;
    if (!get_i64(st, col, v)) return false;
    out = v;
    return true;
}

bool get_opt_text(sqlite3_stmt* st, int col, std::optional<std::string>& out) {
    if (sqlite3_column_type(st, col) == SQLITE_NULL) {
        out.reset();
        return true;
    }
    if (!out) out.emplace();
    return get_text(st, col, *out);
}

// Lenient fields: a value of the kind is taken, anything else is absent.
void lenient_f64(sqlite3_stmt* st, int col, std::optional<double>& out) {
    double v = 0.0;
    if (get_f64(st, col, v)) out = v;
    else out.reset();
}
void lenient_i64(sqlite3_stmt* st, int col, std::optional<std::int64_t>& out) {
    std::int64_t v = 0;
    if (get_i64(st, col, v)) out = v;
    else out.reset();
}
void lenient_text(sqlite3_stmt* st, int col, std::optional<std::string>& out) {
    if (!out) out.emplace();
    if (!get_text(st, col, *out)) out.reset();
}

}  // namespace

bool read_invoice_row(sqlite3_stmt* st, Invoice& r) {
    if (!(get_i64(st, 0, r.id) && get_text(st, 1, r.invoice_number) && get_text(st, 2, r.customer_name) &&
          get_opt_i64(st, 3, r.salesman_id) && get_opt_i64(st, 4, r.booker_id) && get_i64(st, 5, r.store_id) &&
          get_f64(st, 6, r.total_amount) && get_f64(st, 7, r.tax_amount) && get_f64(st, 8, r.discount_amount) &&
          get_f64(st, 9, r.net_amount) && get_i64(st, 10, r.created_by) && get_text(st, 11, r.created_at) &&
          get_i64(st, 12, r.is_posted) && get_i64(st, 13, r.is_printed) && get_i64(st, 14, r.is_suspicious) &&
          get_opt_text(st, 15, r.suspicious_reason) && get_text(st, 16, r.payment_method) &&
          get_f64(st, 17, r.paid_amount) && get_f64(st, 18, r.due_balance) && get_i64(st, 19, r.is_dummy) &&
          get_i64(st, 20, r.is_voided) && get_i64(st, 21, r.is_flagged_aml) && get_f64(st, 22, r.aml_risk_score)))
        return false;
    if (!r.aml_flags) r.aml_flags.emplace();
    if (!r.integrity_hash) r.integrity_hash.emplace();
    if (!(get_text(st, 23, *r.aml_flags) && get_text(st, 24, *r.integrity_hash) && get_i64(st, 25, r.created_hour) &&
          get_i64(st, 26, r.created_day) && get_i64(st, 27, r.created_week) && get_i64(st, 28, r.created_month) &&
          get_i64(st, 29, r.created_quarter) && get_i64(st, 30, r.created_year)))
        return false;
    lenient_f64(st, 31, r.further_tax_amount);
    lenient_f64(st, 32, r.advance_tax_amount);
    lenient_f64(st, 33, r.further_tax_rate);
    lenient_f64(st, 34, r.advance_tax_rate);
    lenient_text(st, 35, r.customer_cnic);
    lenient_text(st, 36, r.customer_ntn);
    lenient_text(st, 37, r.customer_ntc);
    lenient_text(st, 38, r.customer_dsl);
    lenient_i64(st, 39, r.is_filer);
    return true;
}

bool read_invoice_item_row(sqlite3_stmt* st, InvoiceItemRow& r) {
    return get_i64(st, 0, r.id) && get_i64(st, 1, r.item_id) && get_text(st, 2, r.item_name) &&
           get_text(st, 3, r.sku) && get_opt_i64(st, 4, r.batch_id) && get_text(st, 5, r.batch_number) &&
           get_text(st, 6, r.expiry_date) && get_i64(st, 7, r.quantity) && get_i64(st, 8, r.bonus_quantity) &&
           get_f64(st, 9, r.unit_price) && get_f64(st, 10, r.disc1_rate) && get_f64(st, 11, r.disc2_rate) &&
           get_f64(st, 12, r.total_price);
}

}  // namespace orvanta::sales
