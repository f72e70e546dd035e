/*
 * Computes one customer's risk profile from five single-figure queries over invoices and sales
 * returns, then derives two flags and an alert message from the results. The queries share one
 * connection, one read state and one trimmed name. Dummy invoices and the returns against them are
 * left out throughout, so the return ratio compares like with like.
 */
#include "commands/compliance/compliance.hpp"
#include "commands/counted_returns.hpp"
#include "commands/party_names.hpp"
#include "util/text.hpp"

namespace orvanta::compliance {

namespace {

constexpr const char* kHighReturnRisk = "HIGH RETURN RISK: Store has frequent return claims!";
constexpr const char* kPendingBalance = "OUTSTANDING BILL OVERDUE: Pending balance on khata!";
constexpr const char* kGoodStanding = "ACCOUNT IN GOOD STANDING";

// One aggregate by customer name, the name compared as the party ledger
// compares it (ORVANTA_SAME_PARTY on ?1). A failing read fails the profile with the
// engine's text, so the operator never sees a clean profile built on zeros.
db::Statement single_row(db::Database& db, const char* sql, const std::string& name) {
    // The statement is already on its row when it is returned, so callers read column 0 at once.
    // An aggregate without GROUP BY yields exactly one row even when nothing matches, so an
    // unknown customer gives zeros and not a missing row.
    db::Statement s = db.prepare(sql);
    s.bind(1, name).step_row();
    return s;
}

}  // namespace

CustomerRiskProfile get_customer_risk_profile(const std::string& customer_name) {
    db::Database db = db::open_database();
    // Held across all five queries, because the ratio below divides a figure of one by a figure of
    // another. It is declared after the connection and so is destroyed before it.
    db::ReadState one_state(db);
    CustomerRiskProfile p;
    // The profile echoes the name as it was sent; only the trimmed copy is used for matching.
    p.customer_name = customer_name;
    const std::string name = text::trim_ws(customer_name);  // as the ledger reads what is typed
    // An invoice whose is_dummy is null counts as a real one.
    p.total_invoices = single_row(db,
                                  "SELECT COUNT(*) FROM invoices WHERE " ORVANTA_SAME_PARTY(
                                      "customer_name", "?1") " AND COALESCE(is_dummy, 0) = 0",
                                  name)
                           .get_i64(0);
    // SUM over no rows is null, so COALESCE turns it into 0.0 before it is read as a number.
    p.total_amount_billed = single_row(db,
                                       "SELECT COALESCE(SUM(net_amount), 0.0) FROM invoices WHERE " ORVANTA_SAME_PARTY(
                                           "customer_name", "?1") " AND COALESCE(is_dummy, 0) = 0",
                                       name)
                                .get_f64(0);
    // The alias sr in the FROM clause must match the one handed to the macro, whose subquery
    // refers to the outer row by it.
    p.total_returns_count = single_row(db,
                                       "SELECT COUNT(*) FROM sales_returns sr WHERE " ORVANTA_SAME_PARTY(
                                           "customer_name", "?1") " AND " ORVANTA_COUNTED_RETURN("sr"),
                                       name)
                                .get_i64(0);
    p.total_returns_amount =
        single_row(db,
                   "SELECT COALESCE(SUM(total_amount), 0.0) FROM sales_returns sr WHERE " ORVANTA_SAME_PARTY(
                       "customer_name", "?1") " AND " ORVANTA_COUNTED_RETURN("sr"),
                   name)
            .get_f64(0);
    // A due below half a paisa (bounds::kLeastDue) is rounding, not a debt.
    p.pending_outstanding_balance =
        single_row(db,
                   "SELECT COALESCE(SUM(CASE WHEN due_balance >= 0.005 THEN due_balance ELSE 0.0 END), 0.0) "
                   "FROM invoices WHERE " ORVANTA_SAME_PARTY("customer_name", "?1") " AND COALESCE(is_dummy, 0) = 0",
                   name)
            .get_f64(0);

    // Two counted returns are enough whatever their value; otherwise the returned share must
    // exceed 15%. With 1000 billed, one return of 160 gives 0.16 and raises the flag, while 150
    // gives 0.15 and does not. The test for a positive billed total comes first to keep the
    // division from a zero divisor.
    p.is_high_return_risk = p.total_returns_count >= 2 ||
                            (p.total_amount_billed > 0.0 && p.total_returns_amount / p.total_amount_billed > 0.15);
    // Dues are filtered per invoice before they are summed, so a negative balance does not offset
    // a debt: dues of 200 and -50 give 200. Whatever is left above zero is therefore a real due.
    p.has_pending_balance = p.pending_outstanding_balance > 0.0;
    if (p.is_high_return_risk && p.has_pending_balance)
        p.risk_alert_message = std::string(kHighReturnRisk) + " | " + kPendingBalance;
    else if (p.is_high_return_risk) p.risk_alert_message = kHighReturnRisk;
    else if (p.has_pending_balance) p.risk_alert_message = kPendingBalance;
    else p.risk_alert_message = kGoodStanding;
    return p;
}

}  // namespace orvanta::compliance
