#pragma once
// Prefixes of failed database steps shared by more than one command: the
// page sees the prefix followed by the engine's display text
// (db::with_prefix).
#include <string_view>

namespace orvanta::db_failures {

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

}  // namespace orvanta::db_failures
