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

#include "commands/list_window.hpp"
#include "commands/purchasing/records.hpp"

namespace orvanta::purchasing {

// List commands hand their rows one by one to a sink; get_* collects them.
template <class T>
using RowSink = std::function<void(const T&)>;

// ---- purchases ----
Purchase create_purchase_atomic(std::int64_t supplier_id, std::int64_t store_id,
                                const std::vector<PurchaseItemInput>& items);
// The registers and the vouchers are newest first (id descending): a window
// starts below `cursor_id`.
void each_purchase(const RowSink<PurchaseView>& sink, const ListWindow& window = {});
std::vector<PurchaseView> get_purchases();
// Removes the purchase with the batches it brought in, while they still hold
// every unit received and no other document names them.
bool delete_purchase(std::int64_t id);

// ---- returns ----
SalesReturn create_sales_return_atomic(const std::string& customer_name, std::optional<std::int64_t> salesman_id,
                                       std::int64_t store_id, const std::vector<SalesReturnItemInput>& items,
                                       const std::string& reason, std::optional<std::int64_t> invoice_id);
void each_sales_return(const RowSink<SalesReturnView>& sink, const ListWindow& window = {});
std::vector<SalesReturnView> get_sales_returns();

PurchaseReturn create_purchase_return_atomic(std::int64_t supplier_id, std::int64_t store_id,
                                             const std::vector<PurchaseReturnItemInput>& items,
                                             const std::string& reason);
void each_purchase_return(const RowSink<PurchaseReturnView>& sink, const ListWindow& window = {});
std::vector<PurchaseReturnView> get_purchase_returns();

// ---- vouchers ----
Voucher add_voucher(const std::string& voucher_type, const std::string& party_name, double amount,
                    const std::optional<std::string>& description);
void each_voucher(const RowSink<Voucher>& sink, const ListWindow& window = {});
std::vector<Voucher> get_vouchers();
Voucher toggle_voucher_posting(std::int64_t voucher_id);
bool delete_voucher(std::int64_t id);

// ---- books ----
// A book's rows are in order of (date text, source table: invoices before
// vouchers, source id) and answered newest first; their ids (positions from
// 1, oldest first) and running balances are those of that order. A window is
// the rows older than the cursor row (`before_date`, `before_table`,
// `before_id`: all three or none), at most `limit` of them; its positions and
// balances are those the whole book gives the same rows, and each row names
// its source table and id, the cursor of the next window.
struct BookWindow {
    std::optional<std::string> before_date;
    std::optional<std::string> before_table;  // "invoices" or "vouchers"
    std::optional<std::int64_t> before_id;
    std::optional<std::int64_t> limit;

    bool whole() const { return !before_date && !before_table && !before_id && !limit; }
};
// Cash memos and vouchers of a date range ("%Y-%m-%d", inclusive; absent
// bounds are the first and last day of the current local year).
std::vector<CashBookEntry> get_cash_book(const std::optional<std::string>& date_from,
                                         const std::optional<std::string>& date_to, const BookWindow& window = {});
// Invoices and vouchers of one party (trimmed name, matched whole, ignoring
// ASCII case), or of every party when the name is absent or blank.
std::vector<LedgerEntry> get_party_ledger(const std::optional<std::string>& party_name, const BookWindow& window = {});

}  // namespace orvanta::purchasing
