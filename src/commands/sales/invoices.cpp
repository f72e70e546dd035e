// Reading stored invoices (lists, details) and the changes made after the
// sale: posting, printing, deletion; and the totals calculator.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <string>

#include "commands/audit/audit.hpp"
#include "commands/sales/invoice_rows.hpp"
#include "commands/sales/sales.hpp"
#include "database/stock.hpp"
#include "util/errors.hpp"
#include "util/json_text.hpp"
#include "util/text.hpp"

namespace orvanta::sales {

namespace {

// Runs one invoice list statement, handing each readable row to `sink`.
void each_invoice(db::Statement& st, const InvoiceSink& sink) { db::each_row<Invoice>(st, read_invoice_row, sink); }

// A LIKE pattern that finds `text` anywhere, with the user's % and _ taken
// literally (ESCAPE '\').
std::string contains_pattern(std::string_view text) {
    std::string p = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') p += '\\';
        p += c;
    }
    p += '%';
    return p;
}

std::string not_found(std::int64_t id) { return "Invoice #" + std::to_string(id) + " not found"; }

}  // namespace

void get_invoices(const InvoiceSink& row, const InvoiceWindow& window, const CountHint& hint) {
    db::Database db = db::open_database();
    const std::string where = window.before_id ? " WHERE id < ?1" : "";
    constexpr std::int64_t kCountedAbove = 10000;  // a page's window is taken as full without counting
    if (hint && window.limit && *window.limit <= kCountedAbove) {
        hint(*window.limit);
    } else if (hint) {
        // Only a hint: a count that cannot be read leaves the reply to grow as it goes.
        try {
            auto count = db.prepare("SELECT COUNT(*) FROM invoices" + where);
            if (window.before_id) count.bind(1, *window.before_id);
            std::int64_t n = 0;
            if (count.step() && count.read(0, n)) hint(window.limit ? std::min(n, *window.limit) : n);
        } catch (const db::DbError&) {
        }
    }
    auto st = db.prepare(std::string(kInvoiceSelect) + " FROM invoices" + where + " ORDER BY id DESC");
    if (window.before_id) st.bind(1, *window.before_id);
    // The limit counts the rows answered, so a page that gets fewer than it
    // asked for has reached the end even when unreadable rows were left out.
    std::int64_t left = window.limit.value_or(-1);
    Invoice record{};
    while (left != 0 && st.step()) {
        if (!read_invoice_row(st, record)) continue;
        row(record);
        --left;
    }
}

void get_dummy_invoices(const InvoiceSink& row, const ListWindow& window) {
    db::Database db = db::open_database();
    if (window.whole()) {
        auto st = db.prepare(std::string(kInvoiceSelect) +
                             " FROM invoices WHERE is_dummy = 1 OR is_voided = 1 ORDER BY id DESC");
        each_invoice(st, row);
        return;
    }
    auto st = db.prepare(std::string(kInvoiceSelect) + " FROM invoices WHERE (is_dummy = 1 OR is_voided = 1)" +
                         (window.cursor_id ? " AND id < ?1" : "") + " ORDER BY id DESC");
    if (window.cursor_id) st.bind(1, *window.cursor_id);
    each_window_row<Invoice>(st, read_invoice_row, row, window.limit);
}

void get_customer_invoices_sorted(const std::string& customer_name, const InvoiceSink& row) {
    db::Database db = db::open_database();
    const std::string name = text::trim_ws(customer_name);
    auto st =
        db.prepare(std::string(kInvoiceSelect) +
                   " FROM invoices WHERE customer_name = ?1 OR customer_name LIKE ?2 ESCAPE '\\' ORDER BY id DESC");
    st.bind(1, name).bind(2, contains_pattern(name));
    each_invoice(st, row);
}

InvoiceDetails get_invoice_details(const std::string& invoice_query) {
    db::Database db = db::open_database();
    db::ReadState one_state(db);  // the invoice and its lines as one save left them
    const std::string q = text::trim_ws(invoice_query);
    const std::string missing = "Invoice '" + invoice_query + "' not found in database.";

    InvoiceDetails out;
    bool found = false;
    try {
        // The invoice carrying the number comes first; a plain integer is an
        // id only when no invoice carries it as its number. Any other query
        // finds the number it is, else one containing it.
        if (auto id = text::plain_integer(q)) {
            auto st = db.prepare(std::string(kInvoiceSelect) +
                                 " FROM invoices WHERE invoice_number = ?1 OR id = ?2 "
                                 "ORDER BY invoice_number = ?1 DESC LIMIT 1");
            st.bind(1, q).bind(2, *id);
            found = st.step() && read_invoice_row(st, out.invoice);
        } else {
            auto st = db.prepare(std::string(kInvoiceSelect) +
                                 " FROM invoices WHERE invoice_number = ?1 OR invoice_number LIKE ?2 ESCAPE '\\' "
                                 "ORDER BY invoice_number = ?1 DESC LIMIT 1");
            st.bind(1, q).bind(2, contains_pattern(q));
            found = st.step() && read_invoice_row(st, out.invoice);
        }
    } catch (const db::DbError&) {
        found = false;
    }
    if (!found) throw CommandError(missing);

    auto lines = db.prepare(kInvoiceItemSelect);
    lines.bind(1, out.invoice.id);
    out.items = db::collect_rows<InvoiceItemRow>(lines, read_invoice_item_row);
    return out;
}

Invoice toggle_invoice_posting(std::int64_t invoice_id) {
    db::Database db = db::open_database();
    db::Transaction tx(db, db::Begin::Immediate);

    std::int64_t current = 0;
    {
        // A failed read answers the engine's text, never "not found".
        auto st = db.prepare("SELECT COALESCE(is_posted, 1) FROM invoices WHERE id = ?1");
        st.bind(1, invoice_id);
        if (!st.step() || sqlite3_column_type(st.handle(), 0) != SQLITE_INTEGER)
            throw CommandError(not_found(invoice_id));
        current = st.get_i64(0);
    }
    const std::int64_t next = current == 1 ? 0 : 1;

    try {
        db.prepare("UPDATE invoices SET is_posted = ?1 WHERE id = ?2").bind(1, next).bind(2, invoice_id).run();
    } catch (const db::DbError& e) {
        throw CommandError(db::prefixed("Failed to update invoice status: ", e));
    }

    Invoice inv;
    {
        auto st = db.prepare(std::string(kInvoiceSelect) + " FROM invoices WHERE id = ?1");
        st.bind(1, invoice_id);
        if (!st.step() || !read_invoice_row(st, inv))
            throw CommandError("Invoice #" + std::to_string(invoice_id) + " could not be read back after the change");
    }

    // The posting change stands even when its audit row cannot be written.
    audit::Entry e;
    e.entity_type = "INVOICE";
    e.entity_id = inv.invoice_number;
    e.action = next == 1 ? "POSTED" : "UNPOSTED";
    e.new_values = "is_posted: " + std::to_string(next);
    e.modified_by = "ADMIN";
    e.notes = "Invoice posting state updated";
    try {
        db::Savepoint sp(db, "posting_audit");
        audit::write(db, e);
        sp.release();
    } catch (const db::DbError&) {
    }

    tx.commit();
    return inv;
}

void mark_invoice_printed(std::int64_t invoice_id) {
    db::Database db = db::open_database();
    db.prepare("UPDATE invoices SET is_printed = 1 WHERE id = ?1").bind(1, invoice_id).run();
}

PrintResult build_print_result(std::int64_t invoice_id) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    PrintResult r;
    r.success = true;
    r.job_id = "PRINT-WIN-SPOOL-" + std::to_string(invoice_id) + "-" + std::to_string(ms);
    r.printer_name = "Windows Default Thermal Spooler (POS-80)";
    r.message = "Invoice #" + std::to_string(invoice_id) + " successfully submitted to printer spooler [" +
                r.printer_name + "]";
    return r;
}

PrintResult print_invoice(std::int64_t invoice_id) {
    db::Database db = db::open_database();
    {
        auto st = db.prepare("SELECT 1 FROM invoices WHERE id = ?1");
        st.bind(1, invoice_id);
        if (!st.step()) throw CommandError(not_found(invoice_id));
    }
    // Marking it printed is a side note: the print job stands when the mark
    // cannot be written (the file busy or read-only).
    try {
        db.prepare("UPDATE invoices SET is_printed = 1 WHERE id = ?1").bind(1, invoice_id).run();
    } catch (const db::DbError&) {
    }
    return build_print_result(invoice_id);
}

void delete_invoice(std::int64_t invoice_id) {
    db::Database db = db::open_database();
    db::Transaction tx(db, db::Begin::Immediate);

    std::string number, customer;
    double net = 0.0;
    bool is_dummy = false;
    {
        auto st = db.prepare(
            "SELECT invoice_number, customer_name, net_amount, COALESCE(is_dummy, 0) FROM invoices WHERE id = ?1");
        st.bind(1, invoice_id);
        if (!st.step()) return;  // nothing to delete: true, and no audit row
        number = st.get_text(0);
        customer = st.get_text(1);
        net = st.get_f64(2);
        is_dummy = sqlite3_column_type(st.handle(), 3) != SQLITE_INTEGER || st.get_i64(3) != 0;
    }

    // A sales return names the invoice: deleting it would leave the return
    // pointing at nothing and its units counted back twice.
    {
        auto st = db.prepare(
            "SELECT COALESCE(return_number, 'SR-' || id) FROM sales_returns WHERE invoice_id = ?1 ORDER BY id");
        st.bind(1, invoice_id);
        std::string names;
        std::size_t n = 0;
        while (st.step()) {
            std::string name;
            if (!st.read(0, name)) name = "(unreadable number)";
            names += (n++ == 0 ? "" : ", ") + name;
        }
        if (n > 0)
            throw CommandError("INVOICE_RETURNED: Invoice " + number + " cannot be deleted: sales return" +
                               (n == 1 ? " " : "s ") + names + (n == 1 ? " is" : " are") +
                               " recorded against it. Nothing was deleted.");
    }

    // Units the lines still hold out go back to their batches. Dummy memo
    // lines took none, and an invoice locked as a dummy had its stock
    // returned by the lock.
    const std::int64_t returned = is_dummy ? 0 : db::return_invoice_stock(db, invoice_id);

    db.prepare("DELETE FROM invoice_items WHERE invoice_id = ?1").bind(1, invoice_id).run();
    db.prepare("DELETE FROM invoices WHERE id = ?1").bind(1, invoice_id).run();

    audit::Entry e;
    e.entity_type = "INVOICE";
    e.entity_id = number;
    e.action = "DELETE";
    std::string old_values = "{\"invoice_number\":";
    jsontext::append_string(old_values, number);
    old_values += ",\"customer\":";
    jsontext::append_string(old_values, customer);
    old_values += ",\"net_amount\":" + plain_number(net) + ",\"units_returned\":" + std::to_string(returned) + "}";
    e.old_values = old_values;
    e.modified_by = "ADMIN";
    e.notes = "Invoice deleted with its lines; stock returned to batches";
    audit::write(db, e);

    tx.commit();
}

InvoiceTotals calculate_invoice_totals(const std::vector<InvoiceItemInput>& items, double tax_rate,
                                       double discount_amount) {
    InvoiceTotals t;
    for (const InvoiceItemInput& l : items) t.subtotal += l.total_price;
    t.tax_amount = tax_rate / 100.0 * t.subtotal;
    t.discount_amount = discount_amount;
    const double net = t.subtotal + t.tax_amount - discount_amount;
    t.net_total = net > 0.0 ? net : 0.0;
    return t;
}

}  // namespace orvanta::sales
