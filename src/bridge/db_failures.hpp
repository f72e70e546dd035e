/*
 * Builds the message strings for failed database steps from a caught DbError. Each step pairs one
 * prefix constant with one small function, and those functions share db::prefixed for the joining,
 * so wording changes belong in the constants. Which function fits is up to the caller, since
 * nothing here inspects the kind of error.
 */
#pragma once
// Page-facing texts of failed database steps: the display text alone, or a
// fixed prefix naming the step followed by it.
#include <string>
#include <string_view>

#include "database/connection.hpp"

namespace orvanta::db_failures {

// Each prefix ends in a colon and a space because the error text follows directly.
inline constexpr std::string_view kDummyItemLine = "Failed to record dummy invoice item line: ";
inline constexpr std::string_view kAmlVaultSave = "Failed saving AML vault record: ";
inline constexpr std::string_view kTransaction = "Transaction failure: ";
inline constexpr std::string_view kPurchaseBatch = "Failed to add purchase batch: ";
inline constexpr std::string_view kPurchaseItemLine = "Failed to record purchase item line: ";
inline constexpr std::string_view kRestockBatch = "Failed to restock returned batch: ";
inline constexpr std::string_view kReturnItemLine = "Failed to record return item line: ";
inline constexpr std::string_view kBatchNotFound = "Batch not found: ";
inline constexpr std::string_view kReturnBatchDeduct = "Failed to deduct purchase return batch: ";
inline constexpr std::string_view kPurchaseReturnItemLine = "Failed to record purchase return item line: ";
inline constexpr std::string_view kProductSku = "Failed to create product SKU: ";

// Returns an owned string, so the text stays valid after the exception is gone.
inline std::string db_error_text(const db::DbError& e) { return e.what(); }

inline std::string dummy_item_line_error(const db::DbError& e) { return db::prefixed(kDummyItemLine, e); }
inline std::string aml_vault_save_error(const db::DbError& e) { return db::prefixed(kAmlVaultSave, e); }
inline std::string transaction_error(const db::DbError& e) { return db::prefixed(kTransaction, e); }
inline std::string purchase_batch_error(const db::DbError& e) { return db::prefixed(kPurchaseBatch, e); }
inline std::string purchase_item_line_error(const db::DbError& e) { return db::prefixed(kPurchaseItemLine, e); }
inline std::string restock_batch_error(const db::DbError& e) { return db::prefixed(kRestockBatch, e); }
inline std::string return_item_line_error(const db::DbError& e) { return db::prefixed(kReturnItemLine, e); }
// The prefix is applied to whatever error is passed, not just to a missing row: an error reading
// "disk I/O error" becomes "Batch not found: disk I/O error".
inline std::string batch_not_found_error(const db::DbError& e) { return db::prefixed(kBatchNotFound, e); }
inline std::string return_batch_deduct_error(const db::DbError& e) { return db::prefixed(kReturnBatchDeduct, e); }
inline std::string purchase_return_item_line_error(const db::DbError& e) {
    return db::prefixed(kPurchaseReturnItemLine, e);
}
inline std::string product_sku_error(const db::DbError& e) { return db::prefixed(kProductSku, e); }

}  // namespace orvanta::db_failures
