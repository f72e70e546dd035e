#include <regex>

#include "commands/compliance/compliance_fixture.hpp"

using orvanta::testing::ComplianceDb;

namespace {

class SuspiciousTest : public ComplianceDb {
protected:
    void SetUp() override {
        ComplianceDb::SetUp();
        sql("INSERT INTO customers (id, code, name) VALUES (1, 'C-001', 'City Pharmacy'), (2, '1', 'Shadow');"
            "INSERT INTO suppliers (id, name) VALUES (1, 'Getz'), (2, 'Abbott');"
            "INSERT INTO salesmen (id, name) VALUES (7, 'Ali'), (8, '7'), (9, 'Bilal');");
        invoice("SOB-1", "City Pharmacy", 100);
        invoice("SOB-2", "Shadow", 200);
    }
    // "name=flag" of the flagged rows of a table, by id.
    std::string flagged(const std::string& table, const std::string& key = "name") {
        std::string out;
        auto s = conn().prepare("SELECT " + key + ", COALESCE(suspicious_reason, 'NULL') FROM " + table +
                                " WHERE is_suspicious = 1 ORDER BY id");
        while (s.step()) out += s.get_text(0) + ":" + s.get_text(1) + ";";
        return out;
    }
    void clear_all() {
        sql("UPDATE customers SET is_suspicious = 0; UPDATE suppliers SET is_suspicious = 0;"
            "UPDATE salesmen SET is_suspicious = 0; UPDATE invoices SET is_suspicious = 0;");
    }
};

}  // namespace

TEST_F(SuspiciousTest, EachEntityTypeAndAlias) {
    struct {
        const char* type;
        const char* id;
        const char* table;
        const char* key;
        const char* expected;
    } cases[] = {
        {"CUSTOMER", "C-001", "customers", "name", "City Pharmacy:r;"},
        {"customer", "2", "customers", "name", "Shadow:r;"},               // by id
        {"STORE", "1", "customers", "name", "City Pharmacy:r;Shadow:r;"},  // id 1 and code '1'
        {"SUPPLIER", "2", "suppliers", "name", "Abbott:r;"},
        {"Vendor", "Getz", "suppliers", "name", "Getz:r;"},
        {"INVOICE", "SOB-2", "invoices", "invoice_number", "SOB-2:r;"},
        {"bill", "1", "invoices", "invoice_number", "SOB-1:r;"},
        {"SALESMAN", "7", "salesmen", "name", "Ali:r;7:r;"},  // id 7 and the salesman named "7"
        {"salesman", "Bilal", "salesmen", "name", "Bilal:r;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.id);
        clear_all();
        EXPECT_EQ(ok("toggle_suspicious_status",
                     {{"entityType", c.type}, {"entityId", c.id}, {"isSuspicious", true}, {"reason", "r"}}),
                  true);
        EXPECT_EQ(flagged(c.table, c.key), c.expected);
        EXPECT_EQ(scalar_text("SELECT entity_type || '|' || entity_id || '|' || action || '|' || new_values || '|' || "
                              "modified_by || '|' || notes || '|' || COALESCE(old_values, 'NULL') FROM audit_logs "
                              "ORDER BY id DESC LIMIT 1"),
                  std::string(c.type) + "|" + c.id + "|FLAGGED_SUSPICIOUS|is_suspicious: 1|ADMIN|r|NULL");
    }
}

TEST_F(SuspiciousTest, ClearingAndUnknownTypes) {
    ok("toggle_suspicious_status", {{"entityType", "CUSTOMER"}, {"entityId", "C-001"}, {"isSuspicious", true}});
    EXPECT_EQ(flagged("customers"), "City Pharmacy:NULL;");
    ok("toggle_suspicious_status",
       {{"entityType", "CUSTOMER"}, {"entityId", "C-001"}, {"isSuspicious", false}, {"reason", "paid up"}});
    EXPECT_EQ(scalar_text("SELECT is_suspicious || suspicious_reason FROM customers WHERE id = 1"), "0paid up");
    ok("toggle_suspicious_status", {{"entityType", "CUSTOMER"}, {"entityId", "C-001"}, {"isSuspicious", false}});
    EXPECT_EQ(scalar_text("SELECT suspicious_reason FROM customers WHERE id = 1"), "<NULL>");
    EXPECT_EQ(scalar_text("SELECT action || new_values FROM audit_logs ORDER BY id DESC LIMIT 1"),
              "CLEARED_SUSPICIOUSis_suspicious: 0");

    // No match still succeeds and still writes its audit row.
    const auto logs = scalar_i64("SELECT COUNT(*) FROM audit_logs");
    EXPECT_EQ(ok("toggle_suspicious_status", {{"entityType", "INVOICE"}, {"entityId", "nope"}, {"isSuspicious", true}}),
              true);
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs"), logs + 1);

    Reply r =
        call("toggle_suspicious_status", {{"entityType", "customer "}, {"entityId", "1"}, {"isSuspicious", true}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Unknown entity type: customer ");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs"), logs + 1);

    EXPECT_EQ(
        call("toggle_suspicious_status", {{"entityType", "CUSTOMER"}, {"entityId", "1"}, {"isSuspicious", 1}}).text,
        "invalid args `isSuspicious` for command `toggle_suspicious_status`: invalid type: integer `1`, "
        "expected a boolean");
}

TEST_F(SuspiciousTest, FailedAuditInsertKeepsTheFlag) {
    sql("DROP TABLE audit_logs");
    EXPECT_EQ(ok("toggle_suspicious_status", {{"entityType", "SALESMAN"}, {"entityId", "Ali"}, {"isSuspicious", true}}),
              true);
    EXPECT_EQ(flagged("salesmen"), "Ali:NULL;");
}

TEST_F(SuspiciousTest, ListsCustomersThenSalesmenThenInvoices) {
    EXPECT_TRUE(ok("get_suspicious_entities").empty());
    sql("UPDATE suppliers SET is_suspicious = 1;"
        "UPDATE invoices SET is_suspicious = 1, suspicious_reason = 'LOCKED' WHERE invoice_number = 'SOB-2';"
        "UPDATE salesmen SET is_suspicious = 1 WHERE id = 9;"
        "UPDATE customers SET is_suspicious = 1, suspicious_reason = 'bounce' WHERE id = 1;");
    auto list = ok("get_suspicious_entities");
    ASSERT_EQ(list.size(), 3u);  // the flagged suppliers are not listed
    EXPECT_EQ(list[0]["entity_type"], "CUSTOMER");
    EXPECT_EQ(list[0]["entity_id"], "C-001");
    EXPECT_EQ(list[0]["suspicious_reason"], "bounce");
    EXPECT_EQ(list[1]["entity_type"], "SALESMAN");
    EXPECT_EQ(list[1]["entity_id"], "9");
    EXPECT_EQ(list[1]["name"], "Bilal");
    EXPECT_TRUE(list[1]["suspicious_reason"].is_null());
    EXPECT_TRUE(std::regex_match(list[1]["updated_at"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
        << list[1]["updated_at"];
    EXPECT_EQ(list[2]["entity_type"], "INVOICE");
    EXPECT_EQ(list[2]["entity_id"], "SOB-2");
    EXPECT_EQ(list[2]["name"], "Shadow");
    EXPECT_EQ(list[2]["is_suspicious"], 1);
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
