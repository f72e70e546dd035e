/*
 * Checks how toggle_suspicious_status picks the row to flag or clear, what it writes to
 * audit_logs, and how get_suspicious_entities and get_alerts_summary then report the flags. The
 * fixture plants customers, suppliers, salesmen and invoices whose codes, names and numbers
 * collide with the ids of other rows, so a lookup in the wrong order touches a visible neighbour.
 * The tests read the flags back with plain SQL or through the two reading commands.
 */
#include <regex>

#include "commands/compliance/compliance_fixture.hpp"

using orvanta::testing::ComplianceDb;

namespace {

// Holds the colliding rows and the helpers that read or reset flags directly in the tables,
// without going through the command under test.
class SuspiciousTest : public ComplianceDb {
protected:
    void SetUp() override {
        // The base set-up must come first, since the inserts below need its database.
        ComplianceDb::SetUp();
        // Numeric codes and numbers beside ids of the same value, and two
        // suppliers of one name.
        sql("INSERT INTO customers (id, code, name) VALUES (1, 'C-001', 'City Pharmacy'), (2, '1', 'Shadow');"
            "INSERT INTO suppliers (id, name) VALUES (1, 'Getz'), (2, 'Abbott'), (3, 'Abbott');"
            "INSERT INTO salesmen (id, name) VALUES (7, 'Ali'), (8, '7'), (9, 'Bilal');");
        // The invoices get ids 1, 2 and 3 in this order, so the one numbered "2" has id 3, while
        // id 2 belongs to SOB-2. Reordering these lines would change what the cases below prove.
        invoice("SOB-1", "City Pharmacy", 100);
        invoice("SOB-2", "Shadow", 200);
        invoice("2", "Walk-in", 300);
    }
    // "name=flag" of the flagged rows of a table, by id.
    std::string flagged(const std::string& table, const std::string& key = "name") {
        // Table and key are spliced into the statement, so they must be plain identifiers. A NULL
        // reason is shown as the word NULL, which keeps it apart from an empty one: "Ali:NULL;"
        // against "Ali:;".
        std::string out;
        auto s = conn().prepare("SELECT " + key + ", COALESCE(suspicious_reason, 'NULL') FROM " + table +
                                " WHERE is_suspicious = 1 ORDER BY id");
        while (s.step()) out += s.get_text(0) + ":" + s.get_text(1) + ";";
        return out;
    }
    // Every row of the four tables flagged (1, with `reason`) or cleared.
    void set_all(int flag, const std::string& reason) {
        // The reason is placed between quotes as it stands, so it must not contain an apostrophe.
        for (const char* table : {"customers", "suppliers", "salesmen", "invoices"})
            sql(std::string("UPDATE ") + table + " SET is_suspicious = " + std::to_string(flag) +
                ", suspicious_reason = '" + reason + "'");
    }
    // Clearing leaves an empty reason, not NULL.
    void clear_all() { set_all(0, ""); }
};

}  // namespace

// A flag touches the one row the clerk chose: a customer's code (an
// invoice's number) before an id of the same value, a supplier's or
// salesman's id before a name; a name that several rows carry names none.
TEST_F(SuspiciousTest, EachEntityTypeAndAlias) {
    // One call of the command and the state it must leave. Example: clearing CUSTOMER "1" starts
    // with both customers flagged "old"; code '1' is Shadow, so Shadow is cleared and "City
    // Pharmacy:old;" remains.
    struct {
        // Sent as written: letter case does not matter, STORE reaches customers, vendor reaches
        // suppliers and bill reaches invoices.
        const char* type;
        const char* id;
        bool flag;  // false: every row starts flagged ("old") and this one is cleared
        const char* table;
        // Column that names the rows in flagged(); invoices use their number.
        const char* key;
        // The full list of rows still flagged in the table, so a second row touched by mistake
        // fails the case as well.
        const char* expected;
        const char* refusal;  // empty: answered true
    } cases[] = {
        {"CUSTOMER", "C-001", true, "customers", "name", "City Pharmacy:r;", ""},
        {"customer", "2", true, "customers", "name", "Shadow:r;", ""},  // by id: no customer is coded '2'
        {"STORE", "1", true, "customers", "name", "Shadow:r;", ""},     // code '1', not the customer with id 1
        {"CUSTOMER", "1", false, "customers", "name", "City Pharmacy:old;", ""},
        {"SUPPLIER", "2", true, "suppliers", "name", "Abbott:r;", ""},  // id 2 alone, not its namesake
        {"Vendor", "Getz", true, "suppliers", "name", "Getz:r;", ""},
        {"SUPPLIER", "Abbott", true, "suppliers", "name", "",
         "AMBIGUOUS_NAME: More than one supplier is named \"Abbott\"; flag one by its id."},
        {"vendor", "Abbott", false, "suppliers", "name", "Getz:old;Abbott:old;Abbott:old;",
         "AMBIGUOUS_NAME: More than one supplier is named \"Abbott\"; flag one by its id."},
        {"INVOICE", "SOB-2", true, "invoices", "invoice_number", "SOB-2:r;", ""},
        {"bill", "1", true, "invoices", "invoice_number", "SOB-1:r;", ""},  // by id: no invoice is numbered '1'
        {"INVOICE", "2", true, "invoices", "invoice_number", "2:r;", ""},   // number '2', not the invoice with id 2
        {"INVOICE", "2", false, "invoices", "invoice_number", "SOB-1:old;SOB-2:old;", ""},
        {"SALESMAN", "7", true, "salesmen", "name", "Ali:r;", ""},  // id 7, not the salesman named "7"
        {"SALESMAN", "7", false, "salesmen", "name", "7:old;Bilal:old;", ""},
        {"salesman", "Bilal", true, "salesmen", "name", "Bilal:r;", ""},
        // Only a plain integer is an id: these name no row.
        {"CUSTOMER", "02", true, "customers", "name", "", ""},
        {"SUPPLIER", "2.0", true, "suppliers", "name", "", ""},
        {"SALESMAN", " 7", true, "salesmen", "name", "", ""},
        {"INVOICE", "3.0", true, "invoices", "invoice_number", "", ""},
        {"INVOICE", "+3", true, "invoices", "invoice_number", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.id + (c.flag ? " flag" : " clear"));
        // The cases share one database, so each starts from a known state for all four tables.
        if (c.flag) clear_all();
        else set_all(1, "old");
        const auto logs = scalar_i64("SELECT COUNT(*) FROM audit_logs");
        json args = {{"entityType", c.type}, {"entityId", c.id}, {"isSuspicious", c.flag}};
        // Clearing cases send no reason, and their audit notes are expected to be NULL.
        if (c.flag) args["reason"] = "r";
        // True when the refusal text is not empty.
        if (*c.refusal) {
            // A refused name must leave no audit row behind; the flags are checked after the
            // branch, for both outcomes.
            EXPECT_EQ(fail("toggle_suspicious_status", args), c.refusal);
            EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs"), logs);
        } else {
            // An id that matches nothing, such as "02", also answers true and is logged like the
            // rest.
            EXPECT_EQ(ok("toggle_suspicious_status", args), true);
            // The log keeps the type and id as the caller sent them, not the row found: flagging
            // STORE "1" logs "STORE|1", not CUSTOMER or the customer's name. old_values stays
            // NULL.
            EXPECT_EQ(scalar_text("SELECT entity_type || '|' || entity_id || '|' || action || '|' || new_values || "
                                  "'|' || modified_by || '|' || COALESCE(notes, 'NULL') || '|' || "
                                  "COALESCE(old_values, 'NULL') FROM audit_logs ORDER BY id DESC LIMIT 1"),
                      std::string(c.type) + "|" + c.id +
                          (c.flag ? "|FLAGGED_SUSPICIOUS|is_suspicious: 1|ADMIN|r|NULL"
                                  : "|CLEARED_SUSPICIOUS|is_suspicious: 0|ADMIN|NULL|NULL"));
        }
        EXPECT_EQ(flagged(c.table, c.key), c.expected);
    }
}

// The alert bar's count and the suspicious list show the chosen rows alone.
TEST_F(SuspiciousTest, TheCountAndTheListHoldOnlyTheChosenRows) {
    // Code '1' is Shadow, although City Pharmacy has id 1; below, number '2' is the Walk-in
    // invoice, although SOB-2 has id 2. Matching on both code and id would give a count of 4
    // instead of 2.
    ok("toggle_suspicious_status",
       {{"entityType", "CUSTOMER"}, {"entityId", "1"}, {"isSuspicious", true}, {"reason", "Cheque bounce"}});
    ok("toggle_suspicious_status", {{"entityType", "INVOICE"}, {"entityId", "2"}, {"isSuspicious", true}});
    EXPECT_EQ(ok("get_alerts_summary")["suspicious_entities_count"], 2);
    json listed = json::array();
    for (const json& e : ok("get_suspicious_entities"))
        listed.push_back(e["entity_type"].get<std::string>() + " " + e["entity_id"].get<std::string>() + " " +
                         e["name"].get<std::string>());
    // A braced list of two plain strings becomes a JSON array; nlohmann would build an object only
    // if the elements were themselves key and value pairs.
    EXPECT_EQ(listed, json({"CUSTOMER 1 Shadow", "INVOICE 2 Walk-in"}));
}

TEST_F(SuspiciousTest, ClearingAndUnknownTypes) {
    ok("toggle_suspicious_status", {{"entityType", "CUSTOMER"}, {"entityId", "C-001"}, {"isSuspicious", true}});
    // Flagging without a reason stores NULL.
    EXPECT_EQ(flagged("customers"), "City Pharmacy:NULL;");
    ok("toggle_suspicious_status",
       {{"entityType", "CUSTOMER"}, {"entityId", "C-001"}, {"isSuspicious", false}, {"reason", "paid up"}});
    // A reason given while clearing is stored too, so the text may outlive the flag: flag 0 and
    // "paid up" join to "0paid up".
    EXPECT_EQ(scalar_text("SELECT is_suspicious || suspicious_reason FROM customers WHERE id = 1"), "0paid up");
    ok("toggle_suspicious_status", {{"entityType", "CUSTOMER"}, {"entityId", "C-001"}, {"isSuspicious", false}});
    // Clearing again without a reason wipes the stored text. scalar_text shows a NULL as "<NULL>".
    EXPECT_EQ(scalar_text("SELECT suspicious_reason FROM customers WHERE id = 1"), "<NULL>");
    EXPECT_EQ(scalar_text("SELECT action || new_values FROM audit_logs ORDER BY id DESC LIMIT 1"),
              "CLEARED_SUSPICIOUSis_suspicious: 0");

    // No match still succeeds and still writes its audit row.
    const auto logs = scalar_i64("SELECT COUNT(*) FROM audit_logs");
    EXPECT_EQ(ok("toggle_suspicious_status", {{"entityType", "INVOICE"}, {"entityId", "nope"}, {"isSuspicious", true}}),
              true);
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs"), logs + 1);

    // The trailing space is not trimmed, so the type is unknown, and the refusal comes without an
    // audit row.
    Reply r =
        call("toggle_suspicious_status", {{"entityType", "customer "}, {"entityId", "1"}, {"isSuspicious", true}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Unknown entity type: customer ");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs"), logs + 1);

    // The number 1 is not accepted for true.
    EXPECT_EQ(
        call("toggle_suspicious_status", {{"entityType", "CUSTOMER"}, {"entityId", "1"}, {"isSuspicious", 1}}).text,
        "invalid args `isSuspicious` for command `toggle_suspicious_status`: invalid type: integer `1`, "
        "expected a boolean");
}

TEST_F(SuspiciousTest, FailedAuditInsertKeepsTheFlag) {
    sql("DROP TABLE audit_logs");
    // The flag does not depend on its log entry: with audit_logs gone the command still answers
    // true and the row stays flagged.
    EXPECT_EQ(ok("toggle_suspicious_status", {{"entityType", "SALESMAN"}, {"entityId", "Ali"}, {"isSuspicious", true}}),
              true);
    EXPECT_EQ(flagged("salesmen"), "Ali:NULL;");
}

TEST_F(SuspiciousTest, ListsCustomersThenSalesmenThenInvoices) {
    EXPECT_TRUE(ok("get_suspicious_entities").empty());
    // The flags are set in a different order from the one expected in the list, so the list cannot
    // simply follow the order of the updates.
    sql("UPDATE suppliers SET is_suspicious = 1;"
        "UPDATE invoices SET is_suspicious = 1, suspicious_reason = 'LOCKED' WHERE invoice_number = 'SOB-2';"
        "UPDATE salesmen SET is_suspicious = 1 WHERE id = 9;"
        "UPDATE customers SET is_suspicious = 1, suspicious_reason = 'bounce' WHERE id = 1;");
    auto list = ok("get_suspicious_entities");
    ASSERT_EQ(list.size(), 3u);  // the flagged suppliers are not listed
    EXPECT_EQ(list[0]["entity_type"], "CUSTOMER");
    // Customers are listed by code, salesmen by their id as text and invoices by number.
    EXPECT_EQ(list[0]["entity_id"], "C-001");
    EXPECT_EQ(list[0]["suspicious_reason"], "bounce");
    EXPECT_EQ(list[1]["entity_type"], "SALESMAN");
    EXPECT_EQ(list[1]["entity_id"], "9");
    EXPECT_EQ(list[1]["name"], "Bilal");
    // A missing reason comes out as JSON null, not as an empty string.
    EXPECT_TRUE(list[1]["suspicious_reason"].is_null());
    // The salesman's time is in UTC with a "+00:00" offset and a fraction of none, three, six or
    // nine digits.
    EXPECT_TRUE(std::regex_match(list[1]["updated_at"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
        << list[1]["updated_at"];
    EXPECT_EQ(list[2]["entity_type"], "INVOICE");
    EXPECT_EQ(list[2]["entity_id"], "SOB-2");
    EXPECT_EQ(list[2]["name"], "Shadow");
    EXPECT_EQ(list[2]["is_suspicious"], 1);
    // For an invoice the field carries its created_at exactly as stored.
    EXPECT_EQ(list[2]["updated_at"], scalar_text("SELECT created_at FROM invoices WHERE invoice_number = 'SOB-2'"));
    // Key order of the record.
    EXPECT_EQ(
        call("get_suspicious_entities")
            .text.rfind(
                "[{\"entity_type\":\"CUSTOMER\",\"entity_id\":\"C-001\",\"name\":\"City Pharmacy\",\"is_suspicious\":1,"
                "\"suspicious_reason\":\"bounce\",\"updated_at\":\"",
                0),
        0u);
}
