#pragma once
// Records of purchases, returns, vouchers, the cash book and the party
// ledger, with the argument records of the purchase documents. Absent values
// are empty optionals.
#include <cstdint>
#include <optional>
#include <string>

#include "commands/sales/records.hpp"  // ReturnItemInput

namespace orvanta {

// One received line of a purchase.
struct PurchaseItemInput {
    std::int64_t item_id = 0;
    std::string batch_number;
    std::string expiry_date;
    std::int64_t quantity = 0;
    double purchase_price = 0.0;
};

// One returned line of a purchase return: the units leave `batch_id`.
using PurchaseReturnItemInput = ReturnItemInput;

struct Purchase {
    std::int64_t id = 0;
    std::string purchase_number;
    std::int64_t supplier_id = 0;
    std::int64_t store_id = 0;
    double total_amount = 0.0;
    std::string status;
    std::string created_at;
};

struct PurchaseView {
    std::int64_t id = 0;
    std::string purchase_number;
    std::int64_t supplier_id = 0;
    std::string supplier_name;
    std::int64_t store_id = 0;
    std::string store_name;
    double total_amount = 0.0;
    std::string created_at;
    std::int64_t item_count = 0;
};

struct SalesReturn {
    std::int64_t id = 0;
    std::string return_number;
    std::optional<std::int64_t> invoice_id;
    std::string customer_name;
    std::optional<std::int64_t> salesman_id;
    std::int64_t store_id = 0;
    double total_amount = 0.0;
    std::string reason;
    std::string created_at;
};

struct SalesReturnView {
    std::int64_t id = 0;
    std::string return_number;
    std::optional<std::int64_t> invoice_id;
    std::optional<std::string> invoice_number;
    std::optional<std::int64_t> customer_id;  // returns keep the customer by name only
    std::string customer_name;
    double total_amount = 0.0;
    std::string reason;
    std::string created_at;
};

struct PurchaseReturn {
    std::int64_t id = 0;
    std::string return_number;
    std::int64_t supplier_id = 0;
    std::int64_t store_id = 0;
    double total_amount = 0.0;
    std::string reason;
    std::string created_at;
};

struct PurchaseReturnView {
    std::int64_t id = 0;
    std::string return_number;
    std::int64_t supplier_id = 0;
    std::string supplier_name;
    double total_amount = 0.0;
    std::string reason;
    std::string created_at;
};

struct Voucher : ScreenedDocument {
    std::int64_t id = 0;
    std::string voucher_number;
    std::string voucher_type;
    std::string party_name;
    double amount = 0.0;
    std::string description;
    std::string status;
    std::string created_at;
    std::int64_t is_dummy = 0;
};

// One line of the cash book, with the running balance in date order.
struct CashBookEntry {
    std::int64_t id = 0;
    std::string date;
    std::string voucher_type;
    std::string ref_no;
    std::string party_name;
    std::string description;
    double debit = 0.0;
    double credit = 0.0;
    double balance = 0.0;
    // Set in a window only: "invoices" or "vouchers", and the row's id there.
    const char* source_table = nullptr;
    std::int64_t source_id = 0;
};

// One line of a party ledger, with the running balance in date order.
struct LedgerEntry {
    std::int64_t id = 0;
    std::string date;
    std::string type;
    std::string ref_no;
    std::string description;
    double debit = 0.0;
    double credit = 0.0;
    double balance = 0.0;
    // Set in a window only: "invoices" or "vouchers", and the row's id there.
    const char* source_table = nullptr;
    std::int64_t source_id = 0;
};

}  // namespace orvanta
