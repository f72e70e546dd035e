#pragma once
// Families of generated codes (a prefix followed by digits, such as a
// customer's CUST-007) and the table that keeps the highest number ever
// stored in each, so that a code once issued is never issued again.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta::db {

class Database;

// The customer code families the host issues: CUST- when a customer is saved
// without a code, 26-05- as the proposal the form offers.
inline constexpr std::string_view kGeneratedCustomerCodes = "CUST-";
inline constexpr std::string_view kProposedCustomerCodes = "26-05-";

// The number of a code of the family `prefix` (digits only after it,
// fitting in 64 bits), or nothing.
std::optional<std::int64_t> code_number(std::string_view code, std::string_view prefix);

// The code_sequences row of the family `prefix` of `table`.`column`.
std::string sequence_family(std::string_view table, std::string_view column, std::string_view prefix);

// Fills code_sequences on a file that had no such table: each customer code
// family starts at the highest number the file has recorded, in a stored
// customer's code or in an audit row of a customer (a deleted customer's
// code lives on there). Runs once, inside the transaction that creates the
// table; a failing read or write throws DbError.
void seed_code_sequences(Database& db);

}  // namespace orvanta::db
