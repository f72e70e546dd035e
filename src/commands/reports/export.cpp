#include <algorithm>
#include <charconv>
#include <cmath>

#include "commands/day_range.hpp"
#include "commands/reports/internal.hpp"
#include "commands/reports/reports.hpp"
#include "util/huge_pages.hpp"
#include "util/text.hpp"

namespace orvanta::reports {

namespace {

// A spreadsheet runs a cell that begins with one of these as a formula.
bool formula_start(std::string_view text) {
    return !text.empty() &&
           (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' || text[0] == '\t' || text[0] == '\r');
}

// A cell of the pipe layout, which has no quoting: a "|" or a line break
// (LF, CR, NEL, U+2028, U+2029) in the text would start another cell or
// another row, so each becomes a blank.
template <class Text>
void append_plain(Text& out, std::string_view text) {
    if (formula_start(text)) out += '\'';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '|' || c == '\n' || c == '\r') {
            out += ' ';
        } else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\x85') {
            out += ' ';
            ++i;
        } else if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
                   (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            out += ' ';
            i += 2;
        } else {
            out += c;
        }
    }
}

// RFC 4180: enclosed in double quotes, inner quotes doubled.
template <class Text>
void append_quoted(Text& out, std::string_view text) {
    out += '"';
    if (formula_start(text)) out += '\'';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// The first 10 characters of the timestamp, never cutting a character.
std::string_view date_part(std::string_view created) {
    std::size_t n = std::min<std::size_t>(created.size(), 10);
    while (n > 0 && n < created.size() && (static_cast<unsigned char>(created[n]) & 0xC0) == 0x80) --n;
    return created.substr(0, n);
}

// Two decimals after a point, whatever the process locale: the window runs
// under the user's, where a decimal comma would split the figure into two
// cells.
template <class Text>
void append_money(Text& out, double value) {
    char buf[400];  // room for the largest double in fixed notation
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    out.append(buf, static_cast<std::size_t>(res.ptr - buf));
}

// One sold line as the export reads it.
struct ExportLine {
    std::string number, created, customer, sku, product;
    std::int64_t qty = 0;
    double rate = 0.0, total = 0.0;
};

bool read_line(const db::Statement& s, ExportLine& l) {
    return s.read(0, l.number) && s.read(1, l.created) && s.read(2, l.customer) && s.read(3, l.sku) &&
           s.read(4, l.product) && s.read(5, l.qty) && s.read(6, l.rate) && s.read(7, l.total) &&
           std::isfinite(l.rate) && std::isfinite(l.total);
}

// The lines of the real invoices with ids lo..hi dated within ?1..?2, in
// invoice then line order, written into `out`.
void export_slice(db::Database& db, bool pipe, const std::string& from, const std::string& to, std::int64_t lo,
                  std::int64_t hi, memory::LargeString& out) {
    // The invoices are walked in id order (NOT INDEXED keeps the engine on the
    // id range) and each joined to its lines in their order, so the order
    // asked for needs no sort.
    db::Statement st = db.prepare(
        "SELECT inv.invoice_number, inv.created_at, inv.customer_name, i.sku, i.name, ii.quantity, ii.unit_price, "
        "ii.total_price FROM invoices inv NOT INDEXED CROSS JOIN invoice_items ii ON ii.invoice_id = inv.id "
        "CROSS JOIN items i ON ii.item_id = i.id WHERE inv.id BETWEEN ?3 AND ?4 AND inv.created_at BETWEEN ?1 AND ?2 "
        "AND COALESCE(inv.is_dummy, 0) = 0 ORDER BY inv.id ASC, ii.id ASC");
    st.bind(1, from).bind(2, to).bind(3, lo).bind(4, hi);
    db::each_row<ExportLine>(st, read_line, [&](const ExportLine& l) {
        // The two layouts differ only in separator, quoting and the date
        // (SAS keeps the day alone).
        const char sep = pipe ? '|' : ',';
        const auto cell = [&](std::string_view v) { pipe ? append_plain(out, v) : append_quoted(out, v); };
        cell(l.number);
        out += sep;
        cell(pipe ? date_part(l.created) : std::string_view(l.created));
        out += sep;
        cell(l.customer);
        out += sep;
        cell(l.sku);
        out += sep;
        cell(l.product);
        out += sep;
        char qty[24];
        out.append(qty, static_cast<std::size_t>(std::to_chars(qty, qty + sizeof qty, l.qty).ptr - qty));
        out += sep;
        append_money(out, l.rate);
        out += sep;
        append_money(out, l.total);
        out += '\n';
    });
}

constexpr int kSlices = 8;

}  // namespace

std::string export_ims_sas_data(const std::string& export_type, const std::string& date_from,
                                const std::string& date_to) {
    const bool pipe = text::to_upper(export_type) == "SAS";
    const DayRange days = require_day_range(date_from, date_to);
    // The bounds compare as text with the stored UTC timestamps, both ends
    // included.
    const std::string from = ymd_text(days.from) + " 00:00:00";
    const std::string to = ymd_text(days.to) + " 23:59:59";
    std::string out = pipe ? "INVOICE_NO|DATE|CUSTOMER|SKU|PRODUCT|QTY|RATE|TOTAL\n"
                           : "\"InvoiceNo\",\"Date\",\"Customer\",\"SKU\",\"Product\",\"Qty\",\"Rate\",\"Total\"\n";

    // The ids of the invoices dated within the range, cut into slices that
    // are read at once and written each into its own text, joined in order;
    // the last slice runs on past the highest id.
    db::Database own = db::open_database();
    detail::OneState state(own, kSlices);
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    {
        db::Statement st = own.prepare("SELECT MIN(id), MAX(id) FROM invoices WHERE created_at BETWEEN ?1 AND ?2");
        st.bind(1, from).bind(2, to);
        ranges = detail::open_id_ranges(st, kSlices);
    }
    // Each slice's text runs to megabytes: held in memory that prefers huge pages.
    std::vector<memory::LargeString> texts(ranges.size());
    std::vector<detail::Task> tasks;
    for (std::size_t i = 0; i < ranges.size(); ++i)
        tasks.push_back([&, i](db::Database& db) {
            export_slice(db, pipe, from, to, ranges[i].first, ranges[i].second, texts[i]);
        });
    state.run_together(tasks);
    std::size_t size = out.size();
    for (const auto& t : texts) size += t.size();
    out.reserve(size);
    memory::prefer_huge_pages(out.data(), out.capacity());
    for (const auto& t : texts) out.append(t.data(), t.size());
    return out;
}

}  // namespace orvanta::reports
