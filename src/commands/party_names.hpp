#pragma once
// How a typed party name picks out the party's documents: the name without
// the white space around it equals the stored name whole, ASCII letters in
// either case (the engine's NOCASE; other letters as written). The party
// ledger and the party's invoice list both go by it, so a statement lists
// exactly the sales its ledger counts; the indexes on invoices.customer_name
// and vouchers.party_name are built in the same collation.
#include <string>
#include <string_view>

#include "util/text.hpp"

// The condition on the name column `column` (a string literal), with ?1 the
// name as `party_name` gives it.
#define ORVANTA_PARTY_NAMED(column) column " = ?1 COLLATE NOCASE"

namespace orvanta {

// The typed name as it is compared; empty names no party.
inline std::string named_party(std::string_view typed) { return text::trim_ws(typed); }

}  // namespace orvanta
