// Reading stored invoices back, and the changes made after the sale.
#include "commands/sales/sales_fixture.hpp"

namespace orvanta::testing {
namespace {

using sales::SaleRequest;

// Sets up invoices in two ways: bare rows for reading, listing and flag changes, and real sales
// from the sale function where lines, batches and stock matter. A bare row has no lines and took
// no stock, so the deletion test does not use it.
class Invoices : public SalesDb {
protected:
    // A bare invoices row; `cols`/`vals` add columns.
    std::int64_t invoice(const std::string& number, const std::string& customer, const std::string& cols = "",
                         const std::string& vals = "") {
        // Store, creator and amounts are fixed; columns not named here, such as is_posted, get the
        // table's defaults. The extra columns and values each start with a comma.
        sql("INSERT INTO invoices (invoice_number, customer_name, store_id, created_by, total_amount, tax_amount, "
            "discount_amount, net_amount" +
            cols + ") VALUES ('" + number + "', '" + customer + "', 1, 1, 100, 0, 0, 100" + vals + ")");
        return conn().last_insert_rowid();
    }
    // The order of the reply is kept, so comparing the result checks the sorting as well as the
    // selection.
    std::vector<std::string> numbers(const nlohmann::json& list) {
        std::vector<std::string> out;
        for (const auto& r : list) out.push_back(r["invoice_number"]);
        return out;
    }
};

// Six rows go in and three come back. SOB-2 drops out for its NULL creator, SOB-4 for a posted
// flag that is not a whole number, and the last row for a byte that cannot occur in UTF-8. One
// unreadable row does not fail the list.
TEST_F(Invoices, ListsReadDefaultsAndLeaveOutRowsThatDoNotConvert) {
    invoice("SOB-1", "Green Leaf");
    // There is no WHERE, so this has to run while SOB-1 is the only row; after the later inserts
    // it would blank their columns too.
    sql("UPDATE invoices SET is_posted = NULL, payment_method = NULL, created_year = NULL, is_filer = NULL, "
        "aml_flags = NULL, integrity_hash = NULL, further_tax_amount = 'abc', created_hour = NULL, "
        "created_week = NULL");
    invoice("SOB-2", "Green Leaf Pharmacy");
    sql("UPDATE invoices SET created_by = NULL WHERE invoice_number = 'SOB-2'");
    invoice("SOB-3", "new green leaf", ", is_dummy, is_voided", ", 0, 1");
    invoice("SOB-4", "Other", ", is_posted", ", 1.5");
    invoice("DUM-5", "Green_Leaf", ", is_dummy", ", 1");
    sql("INSERT INTO invoices (invoice_number, customer_name, store_id, created_by, total_amount, tax_amount, "
        "discount_amount, net_amount) VALUES (CAST(X'5342FF' AS TEXT), 'Bad', 1, 1, 1, 0, 0, 1)");

    const auto all = ok("get_invoices");
    // Newest first, with dummy and voided invoices included.
    EXPECT_EQ(numbers(all), (std::vector<std::string>{"DUM-5", "SOB-3", "SOB-1"}));
    EXPECT_EQ(ok("get_recent_invoices"), all);
    // The list is newest first, so the last entry is SOB-1, the row whose columns were set to NULL
    // above.
    const auto& first = all.back();
    EXPECT_EQ(first["is_posted"], 1);
    EXPECT_EQ(first["payment_method"], "CASH");
    EXPECT_EQ(first["created_year"], 2026);
    EXPECT_EQ(first["created_hour"], 0);
    EXPECT_EQ(first["created_week"], 1);
    EXPECT_EQ(first["is_filer"], 1);
    EXPECT_EQ(first["aml_flags"], "");
    EXPECT_EQ(first["integrity_hash"], "");
    EXPECT_TRUE(first["further_tax_amount"].is_null());  // lenient: the text is left absent
    EXPECT_EQ(first["advance_tax_amount"], 0.0);
    EXPECT_TRUE(first["customer_cnic"].is_null());
    EXPECT_TRUE(first["salesman_id"].is_null());
    EXPECT_EQ(first["total_amount"], 100.0);

    // SOB-3 is listed although its is_dummy is 0: being voided is enough.
    EXPECT_EQ(numbers(ok("get_dummy_invoices")), (std::vector<std::string>{"DUM-5", "SOB-3"}));

    // Exact name or containing it, ASCII case ignored; the user's % and _
    // are taken literally.
    EXPECT_EQ(numbers(ok("get_customer_invoices_sorted", {{"customerName", "  Green Leaf  "}})),
              (std::vector<std::string>{"SOB-3", "SOB-1"}));
    // Read as a wildcard, the underscore would also match the space in "Green Leaf" and bring in
    // SOB-1 and SOB-3.
    EXPECT_EQ(numbers(ok("get_customer_invoices_sorted", {{"customerName", "Green_Leaf"}})),
              (std::vector<std::string>{"DUM-5"}));
    // No stored name holds a percent sign, so the list is empty; as a wildcard it would return
    // every readable row.
    EXPECT_EQ(numbers(ok("get_customer_invoices_sorted", {{"customerName", "%"}})), std::vector<std::string>{});
    // After trimming, nothing is left to search for, and that matches all three readable rows
    // instead of none.
    EXPECT_EQ(ok("get_customer_invoices_sorted", {{"customerName", "   "}}).size(), 3u);
}

TEST_F(Invoices, APageCanAskForAWindowOfTheNewestFirstList) {
    // In a new table the ids run from 1 to 6 in step with the numbers, which lets the cases below
    // use an id and a number interchangeably.
    for (int i = 1; i <= 6; ++i) invoice("SOB-" + std::to_string(i), "Green Leaf");
    sql("UPDATE invoices SET created_by = NULL WHERE invoice_number = 'SOB-5'");  // unreadable: left out

    using Numbers = std::vector<std::string>;
    // beforeId is exclusive: 4 starts the window at SOB-3, and 1 gives an empty list, not an
    // error. With beforeId 5 and limit 2 the rows are SOB-4 and SOB-3. A null argument counts as
    // one that was not given.
    const struct {
        nlohmann::json args;
        Numbers want;
    } cases[] = {
        {nlohmann::json::object(), {"SOB-6", "SOB-4", "SOB-3", "SOB-2", "SOB-1"}},
        {{{"limit", 2}}, {"SOB-6", "SOB-4"}},  // the limit counts the rows answered
        {{{"beforeId", 4}}, {"SOB-3", "SOB-2", "SOB-1"}},
        {{{"beforeId", 5}, {"limit", 2}}, {"SOB-4", "SOB-3"}},
        {{{"beforeId", 1}}, {}},
        {{{"beforeId", 100}, {"limit", 100000}}, {"SOB-6", "SOB-4", "SOB-3", "SOB-2", "SOB-1"}},
        {{{"beforeId", nullptr}, {"limit", nullptr}}, {"SOB-6", "SOB-4", "SOB-3", "SOB-2", "SOB-1"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numbers(ok("get_invoices", c.args)), c.want) << c.args.dump();
        EXPECT_EQ(ok_text("get_recent_invoices", c.args), ok_text("get_invoices", c.args)) << c.args.dump();
    }
    // Without arguments the whole list, word for word as one window of everything.
    EXPECT_EQ(ok_text("get_invoices"), ok_text("get_invoices", {{"beforeId", 7}, {"limit", 6}}));

    // A limit below 1 is refused outright; it neither yields an empty list nor means "no limit".
    for (const nlohmann::json& bad : {nlohmann::json{{"limit", 0}}, nlohmann::json{{"limit", -1}}})
        EXPECT_EQ(fail("get_invoices", bad),
                  "invalid args `limit` for command `get_invoices`: expected a count of 1 or more");
    EXPECT_TRUE(fail("get_recent_invoices", {{"beforeId", "x"}}).starts_with("invalid args `beforeId`"));
}

TEST_F(Invoices, DetailsFindByIdOrNumberAndReadTheLines) {
    const auto a = item("A1");
    const auto b = batch(a, "2026-12-31", 50, 1, "LOT-9");
    // The fillers take ids 1 to 41, so the sale below becomes invoice 42. Their numbers end at
    // SOB-X40, so none of them contains "42" and the query can only succeed by id.
    for (int i = 0; i < 41; ++i) invoice("SOB-X" + std::to_string(i), "Filler");
    Invoice sold = sales::create_invoice_atomic(request({line(a, 3, 10.0, 1)}), noon());
    SaleRequest dummy = request({line(a, 2, 10.0)});
    // Both sales carry the same time, and only the DUM prefix keeps their numbers apart.
    dummy.is_dummy = 1;
    sales::create_invoice_atomic(dummy, noon());
    // The queries below have 42 written into them, so a shift in the ids shows up here first.
    EXPECT_EQ(sold.id, 42);

    const auto by_id = ok("get_invoice_details", {{"invoiceQuery", " 42 "}});
    EXPECT_EQ(by_id["invoice"]["invoice_number"], "SOB-260514120000");
    ASSERT_EQ(by_id["items"].size(), 1u);
    const auto& l = by_id["items"][0];
    EXPECT_EQ(l["batch_id"], b);
    EXPECT_EQ(l["batch_number"], "LOT-9");
    EXPECT_EQ(l["item_name"], "Item A1");
    // The stored quantity includes the bonus: 3 sold and 1 free make 4, while the total charges
    // only for the 3, 3 * 10.0 = 30.0.
    EXPECT_EQ(l["quantity"], 4);
    EXPECT_EQ(l["bonus_quantity"], 1);
    EXPECT_EQ(l["total_price"], 30.0);

    // Part of a number, in any ASCII case; dummy lines carry no batch.
    const auto dum = ok("get_invoice_details", {{"invoiceQuery", "dum-2605"}});
    EXPECT_EQ(dum["invoice"]["invoice_number"], "DUM-260514120000");
    ASSERT_EQ(dum["items"].size(), 1u);
    EXPECT_TRUE(dum["items"][0]["batch_id"].is_null());
    EXPECT_EQ(dum["items"][0]["batch_number"], "DEFAULT-BATCH");
    EXPECT_EQ(dum["items"][0]["expiry_date"], "N/A");

    // A number is never searched inside invoice numbers.
    const Reply r = call("get_invoice_details", {{"invoiceQuery", " 2605 "}});
    // The digits 2605 occur in both invoice numbers, yet neither is returned. The message repeats
    // the query with its blanks, although the lookup at " 42 " ignored them.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Invoice ' 2605 ' not found in database.");

    // A line whose item vanished (written with foreign keys off).
    sql("PRAGMA foreign_keys = OFF; UPDATE invoice_items SET item_id = 999 WHERE invoice_id = 42; "
        "PRAGMA foreign_keys = ON");
    const auto gone = ok("get_invoice_details", {{"invoiceQuery", "42"}});
    EXPECT_EQ(gone["items"][0]["item_name"], "Unknown Item");
    EXPECT_EQ(gone["items"][0]["sku"], "N/A");
    EXPECT_EQ(gone["items"][0]["item_id"], 999);
}

// A query is an invoice's number before it is an id: the exact number first,
// an id only when no invoice carries the number and the query is written as
// a plain integer.
TEST_F(Invoices, DetailsFindTheNumberBeforeTheId) {
    // The order of these three inserts fixes the ids that the cases rely on.
    invoice("SOB-12", "A");  // id 1
    invoice("SOB-1", "B");   // id 2
    invoice("2", "C");       // id 3
    // A null second value means the query must find nothing. "02", "3.0" and "+3" would all reach
    // an existing invoice if they were converted loosely to a number, so they show that only the
    // plain written form counts as an id.
    const std::pair<const char*, const char*> cases[] = {
        {"2", "2"},                             // the number, not the invoice with id 2
        {"1", "SOB-12"},                        // no invoice is numbered "1": the id
        {"3", "2"},                             // by id
        {"SOB-1", "SOB-1"},                     // the exact number before one containing it
        {"sob-12", "SOB-12"}, {"02", nullptr},  // not an id, and no number holds it
        {"3.0", nullptr},     {"+3", nullptr},
    };
    for (const auto& [query, number] : cases) {
        SCOPED_TRACE(query);
        const Reply r = call("get_invoice_details", {{"invoiceQuery", query}});
        if (!number) {
            EXPECT_EQ(r.text, std::string("Invoice '") + query + "' not found in database.");
            continue;
        }
        // A failed lookup answers with plain text, which the parser below would throw on, so the
        // test stops here with that text as its message.
        ASSERT_TRUE(r.ok) << r.text;
        EXPECT_EQ(nlohmann::json::parse(r.text)["invoice"]["invoice_number"], number);
    }
}

TEST_F(Invoices, PostingToggleWritesOneAuditRowPerChange) {
    const auto id = invoice("SOB-7", "A");
    const auto null_id = invoice("SOB-8", "B");
    sql("UPDATE invoices SET is_posted = NULL WHERE id = " + std::to_string(null_id));
    const auto two_id = invoice("SOB-9", "C", ", is_posted", ", 2");

    // The bare row relies on the table's default, which is posted, so the first toggle turns it
    // off.
    EXPECT_EQ(ok("toggle_invoice_posting", {{"invoiceId", id}})["is_posted"], 0);
    EXPECT_EQ(ok("toggle_invoice_posting", {{"invoiceId", id}})["is_posted"], 1);
    // NULL is treated as posted and goes to 0, matching the list, which shows a NULL flag as 1.
    EXPECT_EQ(ok("toggle_invoice_posting", {{"invoiceId", null_id}})["is_posted"], 0);
    // A stored 2 does not count as posted, so the toggle brings it to 1.
    EXPECT_EQ(ok("toggle_invoice_posting", {{"invoiceId", two_id}})["is_posted"], 1);
    // The inner query sorts by id before the rows are joined, so the text shows the two toggles of
    // SOB-7 in order. Each audit row names the state after the change, not the one before it.
    EXPECT_EQ(scalar_text("SELECT group_concat(action || ':' || new_values || ':' || modified_by, ';') FROM "
                          "(SELECT * FROM audit_logs WHERE entity_id = 'SOB-7' ORDER BY id)"),
              "UNPOSTED:is_posted: 0:ADMIN;POSTED:is_posted: 1:ADMIN");

    const Reply missing = call("toggle_invoice_posting", {{"invoiceId", 999}});
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.text, "Invoice #999 not found");

    // A failing audit insert leaves the change standing.
    sql("CREATE TRIGGER audit_down BEFORE INSERT ON audit_logs BEGIN SELECT RAISE(ABORT, 'audit down'); END");
    EXPECT_EQ(ok("toggle_invoice_posting", {{"invoiceId", id}})["is_posted"], 0);
    // Read from the table, since the reply alone would not show that the update outlived the
    // failed audit insert.
    EXPECT_EQ(scalar_i64("SELECT is_posted FROM invoices WHERE id = " + std::to_string(id)), 0);
}

TEST_F(Invoices, PrintingMarksTheInvoiceAndRefusesAMissingOne) {
    const auto id = invoice("SOB-7", "A");
    const auto res = ok("print_invoice", {{"invoiceId", id}});
    EXPECT_EQ(res["success"], true);
    const std::string job = res["job_id"];
    const std::string prefix = "PRINT-WIN-SPOOL-" + std::to_string(id) + "-";
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // It has to hold before the length below means anything.
    ASSERT_EQ(job.rfind(prefix, 0), 0u);
    EXPECT_EQ(job.size(), prefix.size() + 13);
    EXPECT_EQ(res["printer_name"], "Windows Default Thermal Spooler (POS-80)");
    EXPECT_EQ(res["message"],
              "Invoice #" + std::to_string(id) +
                  " successfully submitted to printer spooler [Windows Default Thermal Spooler (POS-80)]");
    EXPECT_EQ(scalar_i64("SELECT is_printed FROM invoices WHERE id = " + std::to_string(id)), 1);

    const Reply missing = call("print_invoice", {{"invoiceId", 555}});
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.text, "Invoice #555 not found");
    // Unlike printing, the plain mark command answers true for an id that has no invoice.
    EXPECT_EQ(ok("mark_invoice_printed", {{"invoiceId", 555}}), true);
    // The result is built from the id alone, without looking for an invoice; the minus sign of -3
    // follows the separator, hence the double hyphen.
    EXPECT_EQ(sales::build_print_result(-3).job_id.rfind("PRINT-WIN-SPOOL--3-", 0), 0u);

    // Only the mark failing (a file that takes no writes) still prints.
    const auto other = invoice("SOB-8", "A");
    // The trigger blocks every update of an invoice row but no reads, so the invoice can still be
    // found while its mark fails.
    sql("CREATE TRIGGER no_marks BEFORE UPDATE ON invoices BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    const auto printed = ok("print_invoice", {{"invoiceId", other}});
    EXPECT_EQ(printed["success"], true);
    EXPECT_EQ(printed["message"], "Invoice #" + std::to_string(other) +
                                      " successfully submitted to printer spooler [Windows Default Thermal Spooler "
                                      "(POS-80)]");
    EXPECT_EQ(scalar_i64("SELECT is_printed FROM invoices WHERE id = " + std::to_string(other)), 0);
    // A missing invoice is still refused while the trigger is in place, so a failed mark is
    // tolerated but a failed lookup is not.
    EXPECT_EQ(call("print_invoice", {{"invoiceId", 555}}).text, "Invoice #555 not found");
}

// The two batches hold 5 and 20 units, and after each deletion the stock must be back at exactly
// 25. The steps build on one another: the audit count of 3 near the end covers the plain sale, the
// locked sale and the memo.
TEST_F(Invoices, DeletionReturnsHeldStockOnceEvenAfterADummyLock) {
    const auto a = item("A1");
    const auto b1 = batch(a, "2026-06-30", 5);
    const auto b2 = batch(a, "2026-09-30", 20);

    // Plain deletion gives the 12 units back and records itself.
    const Invoice plain = sales::create_invoice_atomic(request({line(a, 10, 5.0, 2)}), noon());
    // The sale takes 10 plus 2 bonus units, more than the first batch holds, so it spans both
    // batches: 25 - 12 = 13.
    EXPECT_EQ(stock_of(b1) + stock_of(b2), 13);
    EXPECT_EQ(ok("delete_invoice", {{"id", plain.id}}), true);
    // The batches are checked one by one because the right sum could also come from units returned
    // to the wrong batch.
    EXPECT_EQ(stock_of(b1), 5);
    EXPECT_EQ(stock_of(b2), 20);
    EXPECT_EQ(count("invoice_items"), 0);
    EXPECT_EQ(count("audit_logs", "entity_id = '" + plain.invoice_number + "' AND action = 'DELETE'"), 1);

    // Locked as a dummy first: the lock returned the units, deletion adds none.
    const Invoice locked =
        sales::create_invoice_atomic(request({line(a, 10, 5.0, 2)}), noon() + std::chrono::seconds(1));
    ok("flag_dummy_invoice", {{"invoiceId", locked.id}, {"reason", "test lock"}});
    // All 25 units are back before the deletion; returning the 12 a second time would make 37.
    EXPECT_EQ(stock_of(b1) + stock_of(b2), 25);
    ok("delete_invoice", {{"id", locked.id}});
    EXPECT_EQ(stock_of(b1), 5);
    EXPECT_EQ(stock_of(b2), 20);

    // A dummy memo took nothing and gives nothing back.
    SaleRequest d = request({line(a, 3, 5.0)});
    d.is_dummy = 1;
    const Invoice memo = sales::create_invoice_atomic(d, noon());
    ok("delete_invoice", {{"id", memo.id}});
    // The memo was for 3 units; giving them back would make 28.
    EXPECT_EQ(stock_of(b1) + stock_of(b2), 25);

    EXPECT_EQ(ok("delete_invoice", {{"id", 4242}}), true);
    // Deleting the unknown id 4242 answered true but left no audit row, so the count stays at the
    // three real deletions.
    EXPECT_EQ(count("audit_logs", "action = 'DELETE'"), 3);

    // A sales return naming the invoice: a refusal that names the return;
    // the invoice, its lines, the stock and the audit trail stay as they were.
    const Invoice kept = sales::create_invoice_atomic(request({line(a, 4, 5.0)}), noon() + std::chrono::seconds(2));
    // Only the return's own row is written and no stock is moved, so any change in stock
    // afterwards would come from the refused deletion.
    auto returned = [&](const std::string& number) {
        sql("INSERT INTO sales_returns (return_number, invoice_id, customer_name, store_id, total_amount, reason) "
            "VALUES ('" +
            number + "', " + std::to_string(kept.id) + ", 'City Pharmacy', 1, 10, 'x')");
    };
    returned("SR-1");
    EXPECT_EQ(fail("delete_invoice", {{"id", kept.id}}),
              "INVOICE_RETURNED: Invoice " + kept.invoice_number +
                  " cannot be deleted: sales return SR-1 is recorded against it. Nothing was deleted.");
    // A second return switches the message to the plural and lists both numbers.
    returned("SR-2");
    EXPECT_EQ(fail("delete_invoice", {{"id", kept.id}}),
              "INVOICE_RETURNED: Invoice " + kept.invoice_number +
                  " cannot be deleted: sales returns SR-1, SR-2 are recorded against it. Nothing was deleted.");
    EXPECT_EQ(count("invoices", "id = " + std::to_string(kept.id)), 1);
    EXPECT_EQ(count("invoice_items", "invoice_id = " + std::to_string(kept.id)), 1);
    // The kept sale took 4 of the 5 units in the batch that expires first, and 1 is left because
    // the refusals returned nothing.
    EXPECT_EQ(stock_of(b1), 1);
    EXPECT_EQ(count("audit_logs", "action = 'DELETE'"), 3);
}

TEST_F(Invoices, TotalsCalculator) {
    struct Case {
        std::vector<double> totals;
        double rate, discount;
        double subtotal, tax, net;
    };
    // The rate is a percentage of the subtotal: 150 at 18 gives 27 tax, and 150 + 27 - 10 = 167. A
    // discount of 500 on 100 stops the net at 0 instead of -400. A negative rate is carried
    // through as it is: 100 at -10 gives tax -10 and net 90.
    const Case cases[] = {
        {{100, 50}, 18, 10, 150, 27, 167},
        {{100}, 0, 500, 100, 0, 0},
        {{}, 18, 0, 0, 0, 0},
        {{100}, -10, 0, 100, -10, 90},
    };
    for (const Case& c : cases) {
        nlohmann::json items = nlohmann::json::array();
        // With a quantity of 1 the unit price equals the line total, so the expected subtotal is
        // simply the sum of the listed values.
        for (double t : c.totals)
            items.push_back({{"item_id", 1}, {"quantity", 1}, {"unit_price", t}, {"total_price", t}});
        const auto r =
            ok("calculate_invoice_totals", {{"items", items}, {"taxRate", c.rate}, {"discountAmount", c.discount}});
        EXPECT_DOUBLE_EQ(r["subtotal"].get<double>(), c.subtotal);
        EXPECT_DOUBLE_EQ(r["tax_amount"].get<double>(), c.tax);
        // The discount comes back as entered, 500 in the second case, even where the net has been
        // held at 0.
        EXPECT_DOUBLE_EQ(r["discount_amount"].get<double>(), c.discount);
        EXPECT_DOUBLE_EQ(r["net_total"].get<double>(), c.net);
    }
}

}  // namespace
}  // namespace orvanta::testing
