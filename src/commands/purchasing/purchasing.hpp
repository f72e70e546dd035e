#pragma once
// Purchases, sales and purchase returns, vouchers, the cash book and the
// party ledger. Each body opens its own connection; failures are thrown as
// CommandError (validation and prefixed database texts) or db::DbError (the
// engine's text alone).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/purchasing/records.hpp"

namespace orvanta::purchasing {

// List commands hand their rows one by one to a sink; get_* collects them.
template <class T>
using RowSink = std::function<void(const T&)>;

// ---- purchases ----
Purchase create_purchase_atomic(std::int64_t supplier_id, std::int64_t store_id,
                                const std::vector<PurchaseItemInput>& items);
void each_purchase(const RowSink<PurchaseView>& sink);
std::vector<PurchaseView> get_purchases();
// Removes the purchase with the batches it brought in, while they still hold
// every unit received and no other document names them.
bool delete_purchase(std::int64_t id);

// ---- returns ----
SalesReturn create_sales_return_atomic(const std::string& customer_name, std::optional<std::int64_t> salesman_id,
                                       std::int64_t store_id, const std::vector<SalesReturnItemInput>& items,
                                       const std::string& reason, std::optional<std::int64_t> invoice_id);
void each_sales_return(const RowSink<SalesReturnView>& sink);
std::vector<SalesReturnView> get_sales_returns();

PurchaseReturn create_purchase_return_atomic(std::int64_t supplier_id, std::int64_t store_id,
                                             const std::vector<PurchaseReturnItemInput>& items,
                                             const std::string& reason);
void each_purchase_return(const RowSink<PurchaseReturnView>& sink);
std::vector<PurchaseReturnView> get_purchase_returns();

// ---- vouchers ----
Voucher add_voucher(const std::string& voucher_type, const std::string& party_name, double amount,
                    const std::optional<std::string>& description);
void each_voucher(const RowSink<Voucher>& sink);
std::vector<Voucher> get_vouchers();
Voucher toggle_voucher_posting(std::int64_t voucher_id);
bool delete_voucher(std::int64_t id);

// ---- books ----
// Cash memos and vouchers of a date range ("%Y-%m-%d", inclusive; absent
// bounds are the first and last day of the current local year).
std::vector<CashBookEntry> get_cash_book(const std::optional<std::string>& date_from,
                                         const std::optional<std::string>& date_to);
// Invoices and vouchers of one party (trimmed name, matched whole, ignoring
// ASCII case), or of every party when the name is absent or blank.
std::vector<LedgerEntry> get_party_ledger(const std::optional<std::string>& party_name);

}  // namespace orvanta::purchasing
