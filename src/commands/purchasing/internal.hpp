#pragma once
// Helpers shared by the purchasing bodies.
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/party_names.hpp"
#include "database/connection.hpp"
#include "util/time.hpp"

namespace orvanta::purchasing::detail {

// The reads of the cash book (?1, ?2: the first and last day) and of the
// party ledger (?1: the party), shared with the benchmark that runs them bare.
//
// The date filter of both cash-book reads: the range on the stored text lets
// an index on created_at find the rows; date() then keeps exactly the rows
// whose date part lies within the bounds.
#define ORVANTA_CASH_BOOK_RANGE \
    "created_at >= date(?1) AND created_at < date(?2, '+1 day') AND date(created_at) BETWEEN date(?1) AND date(?2)"
#define ORVANTA_CASH_MEMO_COLUMNS \
    "SELECT created_at, 'CASH_MEMO', invoice_number, customer_name, 'Cash Sales Memo Settlement', net_amount, 0.0"
#define ORVANTA_CASH_MEMO_FROM \
    " FROM invoices WHERE payment_method = 'CASH' AND " ORVANTA_CASH_BOOK_RANGE " AND COALESCE(is_dummy, 0) = 0"
#define ORVANTA_CASH_VOUCHER_COLUMNS                                                                      \
    "SELECT created_at, voucher_type, voucher_number, party_name, "                                       \
    "COALESCE(description, 'Day Book Voucher Transaction'), "                                             \
    "CASE WHEN voucher_type IN ('CRV', 'CASH_RECEIPT', 'BRV', 'BANK_RECEIPT') THEN amount ELSE 0.0 END, " \
    "CASE WHEN voucher_type IN ('CPV', 'CASH_PAYMENT', 'BPV', 'BANK_PAYMENT') THEN amount ELSE 0.0 END"
#define ORVANTA_CASH_VOUCHER_FROM " FROM vouchers WHERE " ORVANTA_CASH_BOOK_RANGE
// Each read ends with the row's id: rows of the same date run in id order
// (invoices first), whichever index the engine reads them through.
inline constexpr const char* kCashMemosSql = ORVANTA_CASH_MEMO_COLUMNS ", id" ORVANTA_CASH_MEMO_FROM;
inline constexpr const char* kCashVouchersSql = ORVANTA_CASH_VOUCHER_COLUMNS ", id" ORVANTA_CASH_VOUCHER_FROM;

// A party is one name, matched as ORVANTA_SAME_PARTY says. A sale paid to
// within half a paisa of its net is settled: its credit is the net.
#define ORVANTA_LEDGER_INVOICE_COLUMNS                                                                             \
    "SELECT created_at, 'SALE_INVOICE', invoice_number, 'Sale Cash/Credit Memo - ' || customer_name, net_amount, " \
    "CASE WHEN payment_method = 'CASH' THEN net_amount "                                                           \
    "WHEN net_amount - COALESCE(paid_amount, 0.0) > 0.0 AND net_amount - COALESCE(paid_amount, 0.0) < 0.005 "      \
    "THEN net_amount "                                                                                             \
    "ELSE COALESCE(paid_amount, 0.0) END"
#define ORVANTA_LEDGER_INVOICE_FROM " FROM invoices WHERE COALESCE(is_dummy, 0) = 0"
#define ORVANTA_LEDGER_VOUCHER_COLUMNS                                                                          \
    "SELECT created_at, 'VOUCHER_' || voucher_type, voucher_number, "                                           \
    "COALESCE(description, 'Khata Voucher Settlement') || ' [' || party_name || ']', "                          \
    "CASE WHEN instr(voucher_type, 'RECEIPT') > 0 OR voucher_type IN ('CRV', 'BRV') THEN 0.0 ELSE amount END, " \
    "CASE WHEN instr(voucher_type, 'RECEIPT') > 0 OR voucher_type IN ('CRV', 'BRV') THEN amount ELSE 0.0 END"
#define ORVANTA_LEDGER_PARTY_INVOICE_FROM ORVANTA_LEDGER_INVOICE_FROM " AND " ORVANTA_SAME_PARTY("customer_name", "?1")
#define ORVANTA_LEDGER_PARTY_VOUCHER_FROM " FROM vouchers WHERE " ORVANTA_SAME_PARTY("party_name", "?1")
inline constexpr const char* kLedgerInvoicesSql = ORVANTA_LEDGER_INVOICE_COLUMNS ", id" ORVANTA_LEDGER_INVOICE_FROM;
inline constexpr const char* kLedgerPartyInvoicesSql =
    ORVANTA_LEDGER_INVOICE_COLUMNS ", id" ORVANTA_LEDGER_PARTY_INVOICE_FROM;
inline constexpr const char* kLedgerVouchersSql = ORVANTA_LEDGER_VOUCHER_COLUMNS ", id FROM vouchers";
inline constexpr const char* kLedgerPartyVouchersSql =
    ORVANTA_LEDGER_VOUCHER_COLUMNS ", id" ORVANTA_LEDGER_PARTY_VOUCHER_FROM;

// The two reads of a book (invoices first, then vouchers) split into their
// columns and their table with its filter (always ending in a WHERE clause),
// so that a window can add its cursor, its order and the source id.
struct BookArm {
    const char* columns;
    const char* from_where;
};
struct BookArms {
    BookArm invoices, vouchers;
};
inline constexpr BookArms kCashBookArms{{ORVANTA_CASH_MEMO_COLUMNS, ORVANTA_CASH_MEMO_FROM},
                                        {ORVANTA_CASH_VOUCHER_COLUMNS, ORVANTA_CASH_VOUCHER_FROM}};
inline constexpr BookArms kLedgerArms{{ORVANTA_LEDGER_INVOICE_COLUMNS, ORVANTA_LEDGER_INVOICE_FROM},
                                      {ORVANTA_LEDGER_VOUCHER_COLUMNS, " FROM vouchers WHERE 1"}};
inline constexpr BookArms kLedgerPartyArms{{ORVANTA_LEDGER_INVOICE_COLUMNS, ORVANTA_LEDGER_PARTY_INVOICE_FROM},
                                           {ORVANTA_LEDGER_VOUCHER_COLUMNS, ORVANTA_LEDGER_PARTY_VOUCHER_FROM}};
#undef ORVANTA_CASH_BOOK_RANGE
#undef ORVANTA_CASH_MEMO_COLUMNS
#undef ORVANTA_CASH_MEMO_FROM
#undef ORVANTA_CASH_VOUCHER_COLUMNS
#undef ORVANTA_CASH_VOUCHER_FROM
#undef ORVANTA_LEDGER_INVOICE_COLUMNS
#undef ORVANTA_LEDGER_INVOICE_FROM
#undef ORVANTA_LEDGER_VOUCHER_COLUMNS
#undef ORVANTA_LEDGER_PARTY_INVOICE_FROM
#undef ORVANTA_LEDGER_PARTY_VOUCHER_FROM

// The register lists, shared with the benchmark that runs them bare.
// Each head takes " WHERE <row> < ?1" to start below an id.
#define ORVANTA_PURCHASES_HEAD                                                                                       \
    "SELECT p.id, COALESCE(p.purchase_number, 'GRN-' || p.id), p.supplier_id, COALESCE(s.name, 'Direct Supplier'), " \
    "p.store_id, COALESCE(st.name, 'Main Warehouse'), p.total_amount, p.created_at, "                                \
    "(SELECT COUNT(*) FROM purchase_items WHERE purchase_id = p.id) "                                                \
    "FROM purchases p LEFT JOIN suppliers s ON s.id = p.supplier_id LEFT JOIN stores st ON st.id = p.store_id"
#define ORVANTA_SALES_RETURNS_HEAD                                                                                \
    "SELECT r.id, COALESCE(r.return_number, 'SR-' || r.id), r.invoice_id, i.invoice_number, NULL, "               \
    "COALESCE(r.customer_name, 'Direct Customer'), r.total_amount, COALESCE(r.reason, 'Customer Return Claim'), " \
    "r.created_at FROM sales_returns r LEFT JOIN invoices i ON i.id = r.invoice_id"
#define ORVANTA_PURCHASE_RETURNS_HEAD                                                                              \
    "SELECT r.id, COALESCE(r.return_number, 'PR-' || r.id), r.supplier_id, COALESCE(s.name, 'Direct Principal'), " \
    "r.total_amount, COALESCE(r.reason, 'Expiry / Damage Debit Claim'), r.created_at "                             \
    "FROM purchase_returns r LEFT JOIN suppliers s ON s.id = r.supplier_id"
inline constexpr const char* kPurchasesHead = ORVANTA_PURCHASES_HEAD;
inline constexpr const char* kPurchasesSql = ORVANTA_PURCHASES_HEAD " ORDER BY p.id DESC";
inline constexpr const char* kSalesReturnsHead = ORVANTA_SALES_RETURNS_HEAD;
inline constexpr const char* kSalesReturnsSql = ORVANTA_SALES_RETURNS_HEAD " ORDER BY r.id DESC";
inline constexpr const char* kPurchaseReturnsHead = ORVANTA_PURCHASE_RETURNS_HEAD;
inline constexpr const char* kPurchaseReturnsSql = ORVANTA_PURCHASE_RETURNS_HEAD " ORDER BY r.id DESC";
#undef ORVANTA_PURCHASES_HEAD
#undef ORVANTA_SALES_RETURNS_HEAD
#undef ORVANTA_PURCHASE_RETURNS_HEAD

// The nineteen columns every voucher read takes; a row written before the
// AML and bucket columns existed reads their defaults (?1: the current year).
#define ORVANTA_VOUCHER_COLUMNS                                                                                      \
    "SELECT id, voucher_number, voucher_type, party_name, amount, description, status, created_at, "                 \
    "COALESCE(is_dummy, 0), COALESCE(is_flagged_aml, 0), COALESCE(aml_risk_score, 0.0), COALESCE(aml_flags, ''), "   \
    "COALESCE(integrity_hash, ''), COALESCE(created_hour, 0), COALESCE(created_day, 1), COALESCE(created_week, 1), " \
    "COALESCE(created_month, 1), COALESCE(created_quarter, 1), COALESCE(created_year, ?1) FROM vouchers"
inline constexpr const char* kVoucherColumns = ORVANTA_VOUCHER_COLUMNS;
inline constexpr const char* kVouchersSql = ORVANTA_VOUCHER_COLUMNS " ORDER BY id DESC";
#undef ORVANTA_VOUCHER_COLUMNS

// "%Y%m%d%H%M%S" of a civil time: the clock part of every document number.
std::string number_clock(const timeutil::CivilTime& t);

// "INVALID_QTY: Line {n} quantity must be 1 to 1,000,000,000." unless in range.
void require_line_quantity(std::int64_t quantity, std::size_t line);
// "INVALID_PRICE: Line {n} {what} must be ..." unless finite, 0 to 10^12.
void require_line_price(double price, std::size_t line, std::string_view what);

// Refuses a line whose batch exists but holds another item or lies in another
// store; a batch id that names no batch is left to the caller's own path.
void require_batch_of(db::Database& db, std::int64_t batch_id, std::int64_t item_id, std::int64_t store_id,
                      std::size_t line);

}  // namespace orvanta::purchasing::detail
