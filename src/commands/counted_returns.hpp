#pragma once
// Which sales returns count in a figure. A return against an invoice locked
// as a dummy (or against a dummy memo) is left out of every figure that
// leaves the invoice out: the lock gave back what the invoice still had out,
// so together they sold nothing and moved nothing. Returns against no
// invoice, or against a real one, count.

// A condition on the sales_returns row named `alias` (a string literal).
#define ORVANTA_COUNTED_RETURN(alias) \
    "NOT EXISTS (SELECT 1 FROM invoices x WHERE x.id = " alias ".invoice_id AND COALESCE(x.is_dummy, 0) <> 0)"
