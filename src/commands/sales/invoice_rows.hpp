#pragma once
// The one column list through which every read of an invoices row goes, the
// line query of the invoice details, and the strict readers that turn a row
// into its record.
#include "commands/sales/records.hpp"
#include "database/connection.hpp"

namespace orvanta::sales {

// SELECT and the forty expressions of an Invoice, in field order; each query
// appends its own FROM invoices, WHERE, ORDER BY and LIMIT.
inline constexpr const char* kInvoiceSelect =
    "SELECT id, invoice_number, customer_name, salesman_id, booker_id, store_id, total_amount, tax_amount, "
    "discount_amount, net_amount, created_by, created_at, COALESCE(is_posted, 1), COALESCE(is_printed, 0), "
    "COALESCE(is_suspicious, 0), suspicious_reason, COALESCE(payment_method, 'CASH'), COALESCE(paid_amount, 0.0), "
    "COALESCE(due_balance, 0.0), COALESCE(is_dummy, 0), COALESCE(is_voided, 0), COALESCE(is_flagged_aml, 0), "
    "COALESCE(aml_risk_score, 0.0), COALESCE(aml_flags, ''), COALESCE(integrity_hash, ''), "
    "COALESCE(created_hour, 0), COALESCE(created_day, 1), COALESCE(created_week, 1), COALESCE(created_month, 1), "
    "COALESCE(created_quarter, 1), COALESCE(created_year, 2026), COALESCE(further_tax_amount, 0.0), "
    "COALESCE(advance_tax_amount, 0.0), COALESCE(further_tax_rate, 0.0), COALESCE(advance_tax_rate, 0.0), "
    "customer_cnic, customer_ntn, customer_ntc, customer_dsl, COALESCE(is_filer, 1)";

// The stored lines of one invoice (?1 = its id) with their item and batch names.
inline constexpr const char* kInvoiceItemSelect =
    "SELECT ii.id, ii.item_id, COALESCE(i.name, 'Unknown Item'), COALESCE(i.sku, 'N/A'), ii.batch_id, "
    "COALESCE(b.batch_number, 'DEFAULT-BATCH'), COALESCE(b.expiry_date, 'N/A'), ii.quantity, "
    "COALESCE(ii.bonus_quantity, 0), ii.unit_price, COALESCE(ii.disc1_rate, 0.0), COALESCE(ii.disc2_rate, 0.0), "
    "ii.total_price FROM invoice_items ii LEFT JOIN items i ON ii.item_id = i.id "
    "LEFT JOIN batches b ON ii.batch_id = b.id WHERE ii.invoice_id = ?1";

// Fill `out` from the current row; false when a value does not convert (the
// row is then left out). `out` may be reused between rows.
bool read_invoice_row(const db::Statement& st, Invoice& out);
bool read_invoice_item_row(const db::Statement& st, InvoiceItemRow& out);

}  // namespace orvanta::sales
