/*
 * Turns the current row of an invoice or invoice line query into its record, by column position
 * alone. The indices must therefore stay in step with kInvoiceSelect and kInvoiceItemSelect.
 */
#include "commands/sales/invoice_rows.hpp"

namespace orvanta::sales {

namespace {

// Lenient fields: a value of the kind is taken, anything else is absent and
// the row is still read.
template <class T>
void lenient(const db::Statement& st, int col, std::optional<T>& out) {
    // A value left from the row before is overwritten in place rather than built anew.
    if (!out) out.emplace();
    // The reset also clears what a reused record held, so one customer's number cannot show up on
    // the next invoice.
    if (st.is_null(col) || !st.read(col, *out)) out.reset();
}

}  // namespace

// Columns 0 to 30 must all convert, while 31 to 39 may fail singly. On false the record is partly
// overwritten and must not be used.
bool read_invoice_row(const db::Statement& st, Invoice& r) {
    // aml_flags and integrity_hash are always present once read.
    if (!r.aml_flags) r.aml_flags.emplace();
    if (!r.integrity_hash) r.integrity_hash.emplace();
    // Swapping two columns of one type, such as 7 (tax) and 8 (discount), would still read without
    // an error.
    if (!(st.read(0, r.id) && st.read(1, r.invoice_number) && st.read(2, r.customer_name) &&
          st.read(3, r.salesman_id) && st.read(4, r.booker_id) && st.read(5, r.store_id) &&
          st.read(6, r.total_amount) && st.read(7, r.tax_amount) && st.read(8, r.discount_amount) &&
          st.read(9, r.net_amount) && st.read(10, r.created_by) && st.read(11, r.created_at) &&
          st.read(12, r.is_posted) && st.read(13, r.is_printed) && st.read(14, r.is_suspicious) &&
          st.read(15, r.suspicious_reason) && st.read(16, r.payment_method) && st.read(17, r.paid_amount) &&
          st.read(18, r.due_balance) && st.read(19, r.is_dummy) && st.read(20, r.is_voided) &&
          st.read(21, r.is_flagged_aml) && st.read(22, r.aml_risk_score) && st.read(23, *r.aml_flags) &&
          st.read(24, *r.integrity_hash) && st.read(25, r.created_hour) && st.read(26, r.created_day) &&
          st.read(27, r.created_week) && st.read(28, r.created_month) && st.read(29, r.created_quarter) &&
          st.read(30, r.created_year)))
        return false;
    // The query turns NULL into 0.0 here, so these four end up absent only when the stored value
    // does not convert.
    lenient(st, 31, r.further_tax_amount);
    lenient(st, 32, r.advance_tax_amount);
    lenient(st, 33, r.further_tax_rate);
    lenient(st, 34, r.advance_tax_rate);
    // These four have no COALESCE: NULL stays absent.
    lenient(st, 35, r.customer_cnic);
    lenient(st, 36, r.customer_ntn);
    lenient(st, 37, r.customer_ntc);
    lenient(st, 38, r.customer_dsl);
    lenient(st, 39, r.is_filer);
    return true;
}

// No column is lenient here, but a line whose item or batch row is gone still reads, since the
// query supplies texts such as 'Unknown Item'.
bool read_invoice_item_row(const db::Statement& st, InvoiceItemRow& r) {
    return st.read(0, r.id) && st.read(1, r.item_id) && st.read(2, r.item_name) && st.read(3, r.sku) &&
           st.read(4, r.batch_id) && st.read(5, r.batch_number) && st.read(6, r.expiry_date) &&
           st.read(7, r.quantity) && st.read(8, r.bonus_quantity) && st.read(9, r.unit_price) &&
           st.read(10, r.disc1_rate) && st.read(11, r.disc2_rate) && st.read(12, r.total_price);
}

}  // namespace orvanta::sales
