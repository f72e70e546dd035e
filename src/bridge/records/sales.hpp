/*
 * Writes invoices, their lines, their totals and the outcome of a print job as JSON objects into
 * the caller's string. The calls to field() are chained, since each one answers the writer again,
 * and end() closes the object once the chain is done. InvoiceDetails nests the other shapes, so a
 * change to the invoice or line form also reaches the details reply. Money and tax figures are
 * copied as held.
 */
#pragma once
// JSON forms of the sales records: every key always present, in
// declaration order, absent values as null.
#include <string>

#include "bridge/json_writer.hpp"
#include "commands/sales/records.hpp"

namespace orvanta {

// Rates and amounts of the further and advance tax are sent side by side and are not checked
// against each other. The created_hour to created_year members are also independent of created_at
// here.
inline void write_json(std::string& out, const Invoice& r) {
    json::ObjectWriter w(out);
    // The chain runs from top to bottom, so the place of a call decides the place of its key in
    // the object.
    w.field("id", r.id)
        .field("invoice_number", r.invoice_number)
        .field("customer_name", r.customer_name)
        .field("salesman_id", r.salesman_id)
        .field("booker_id", r.booker_id)
        .field("store_id", r.store_id)
        .field("total_amount", r.total_amount)
        .field("tax_amount", r.tax_amount)
        .field("discount_amount", r.discount_amount)
        .field("net_amount", r.net_amount)
        .field("created_by", r.created_by)
        .field("created_at", r.created_at)
        .field("is_posted", r.is_posted)
        .field("is_printed", r.is_printed)
        .field("is_suspicious", r.is_suspicious)
        .field("suspicious_reason", r.suspicious_reason)
        .field("payment_method", r.payment_method)
        .field("paid_amount", r.paid_amount)
        .field("due_balance", r.due_balance)
        .field("is_dummy", r.is_dummy)
        .field("is_voided", r.is_voided)
        .field("is_flagged_aml", r.is_flagged_aml)
        .field("aml_risk_score", r.aml_risk_score)
        .field("aml_flags", r.aml_flags)
        .field("integrity_hash", r.integrity_hash)
        .field("created_hour", r.created_hour)
        .field("created_day", r.created_day)
        .field("created_week", r.created_week)
        .field("created_month", r.created_month)
        .field("created_quarter", r.created_quarter)
        .field("created_year", r.created_year)
        .field("further_tax_amount", r.further_tax_amount)
        .field("advance_tax_amount", r.advance_tax_amount)
        .field("further_tax_rate", r.further_tax_rate)
        .field("advance_tax_rate", r.advance_tax_rate)
        .field("customer_cnic", r.customer_cnic)
        .field("customer_ntn", r.customer_ntn)
        .field("customer_ntc", r.customer_ntc)
        .field("customer_dsl", r.customer_dsl)
        .field("is_filer", r.is_filer);
    w.end();
}

// quantity and bonus_quantity stay separate: 10 sold with 2 free goes out as 10 and 2, never as
// 12. total_price is not recalculated from the unit price and the two discount rates.
inline void write_json(std::string& out, const InvoiceItemRow& r) {
    json::ObjectWriter w(out);
    w.field("id", r.id)
        .field("item_id", r.item_id)
        .field("item_name", r.item_name)
        .field("sku", r.sku)
        .field("batch_id", r.batch_id)
        .field("batch_number", r.batch_number)
        .field("expiry_date", r.expiry_date)
        .field("quantity", r.quantity)
        .field("bonus_quantity", r.bonus_quantity)
        .field("unit_price", r.unit_price)
        .field("disc1_rate", r.disc1_rate)
        .field("disc2_rate", r.disc2_rate)
        .field("total_price", r.total_price);
    w.end();
}

// The invoice becomes a nested object and the lines a list beside it, not keys merged into one
// level.
inline void write_json(std::string& out, const InvoiceDetails& r) {
    json::ObjectWriter w(out);
    w.field("invoice", r.invoice).field("items", r.items);
    w.end();
}

// Two names differ from those in Invoice: the sums are under subtotal and net_total here, but
// total_amount and net_amount there.
inline void write_json(std::string& out, const InvoiceTotals& r) {
    json::ObjectWriter w(out);
    w.field("subtotal", r.subtotal)
        .field("tax_amount", r.tax_amount)
        .field("discount_amount", r.discount_amount)
        .field("net_total", r.net_total);
    w.end();
}

// A failed print has the same keys as a successful one, so the reader must test success before
// using job_id.
inline void write_json(std::string& out, const PrintResult& r) {
    json::ObjectWriter w(out);
    w.field("success", r.success)
        .field("job_id", r.job_id)
        .field("printer_name", r.printer_name)
        .field("message", r.message);
    w.end();
}

}  // namespace orvanta
