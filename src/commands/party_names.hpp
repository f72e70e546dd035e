#pragma once
// When a name stored on a document names a party: the party ledger's rule,
// the whole name without regard to ASCII case. Whatever decides that a
// document belongs to a party uses it, so that no party is found by one
// reading and missed by another. The indexes on invoices.customer_name and
// vouchers.party_name are built with the same collation.

// A condition: the text `column` names the party `name` (string literals: a
// column, or a parameter such as "?1").
#define ORVANTA_SAME_PARTY(column, name) column " = " name " COLLATE NOCASE"
