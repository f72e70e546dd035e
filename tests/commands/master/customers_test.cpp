#include <optional>
#include <regex>

#include "support/command_test.hpp"

namespace orvanta::testing {
namespace {

using nlohmann::json;

class CustomerTest : public CommandTest {};

TEST_F(CustomerTest, AddStoresTrimmedValuesDefaultsAndAuditRow) {
    json c = ok("add_customer", json{{"name", "  Shifa Pharmacy \u3000"}, {"phone", " 0300 "}, {"town", ""}});
    EXPECT_EQ(c["code"], "CUST-001");
    EXPECT_EQ(c["name"], "Shifa Pharmacy");
    EXPECT_EQ(c["phone"], " 0300 ");  // stored as received
    EXPECT_EQ(c["town"], "");         // an empty text is not replaced by the default
    EXPECT_EQ(c["route"], "R-01");
    EXPECT_EQ(c["credit_limit"], 50000.0);
    EXPECT_EQ(c["license_expiry"], "2027-12-31");
    EXPECT_EQ(c["is_filer"], 1);
    EXPECT_EQ(c["is_suspicious"], 0);
    EXPECT_TRUE(c["address"].is_null());
    EXPECT_TRUE(c["suspicious_reason"].is_null());
    EXPECT_TRUE(std::regex_match(c["created_at"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
        << c["created_at"];

    json list = ok("get_customers");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["id"], c["id"]);
    EXPECT_EQ(list[0]["town"], "");
    EXPECT_TRUE(
        std::regex_match(list[0]["created_at"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));

    EXPECT_EQ(scalar_text("SELECT entity_type || '|' || entity_id || '|' || action || '|' || new_values || '|' || "
                          "modified_by || '|' || notes || '|' || COALESCE(old_values, 'NULL') FROM audit_logs"),
              "CUSTOMER|CUST-001|CREATE|Shifa Pharmacy|ADMIN|Created Customer Profile|NULL");
}

TEST_F(CustomerTest, JsonFormKeepsEveryKeyInOrder) {
    std::string text = ok_text("add_customer", R"({"name":"A","code":"C-1","creditLimit":1500})");
    const std::string expected_prefix = R"({"id":1,"code":"C-1","name":"A","phone":null,"address":null,"created_at":")";
    EXPECT_EQ(text.substr(0, expected_prefix.size()), expected_prefix);
    const auto tail = text.substr(text.find("\"is_suspicious\""));
    EXPECT_EQ(tail, R"("is_suspicious":0,"suspicious_reason":null,"credit_limit":1500.0,"drug_license":null,)"
                    R"("license_expiry":"2027-12-31","ntn_strn":null,"town":"Central","route":"R-01","cnic":null,)"
                    R"("ntc_no":null,"is_filer":1})");
}

TEST_F(CustomerTest, NameBoundsCountBytesAndRefuseBeforeWriting) {
    struct Case {
        std::string name;
        bool accepted;
    };
    const std::string two_byte = "\u00e9";  // é: two bytes in UTF-8
    std::string sixty_one;
    for (int i = 0; i < 61; ++i) sixty_one += two_byte;
    const Case cases[] = {
        {"", false},
        {" \t\n\u00a0\u2003 ", false},
        {std::string(120, 'a'), true},
        {"  " + std::string(120, 'b') + "  ", true},
        {std::string(121, 'a'), false},
        {sixty_one, false},
    };
    for (const auto& c : cases) {
        Reply r = dispatch_text("add_customer", json{{"name", c.name}}.dump());
        EXPECT_EQ(r.ok, c.accepted) << c.name.size() << " bytes: " << r.text;
        if (!c.accepted) {
            EXPECT_EQ(r.text, "INVALID_NAME: Customer name must be 1\u2013120 characters.");
        }
    }
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM customers"), 2);
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs WHERE entity_type = 'CUSTOMER'"), 2);
}

TEST_F(CustomerTest, SuppliedCodeIsTrimmedBlankCodeIsGeneratedDuplicateRefused) {
    EXPECT_EQ(ok("add_customer", json{{"name", "A"}, {"code", "  26-05-0001 "}})["code"], "26-05-0001");
    EXPECT_EQ(ok("add_customer", json{{"name", "B"}, {"code", "   "}})["code"], "CUST-001");
    EXPECT_EQ(fail("add_customer", json{{"name", "C"}, {"code", "26-05-0001"}}),
              "CODE_TAKEN: Another customer already has the code \"26-05-0001\". Choose another code; nothing was "
              "saved.");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM customers"), 2);
}

// A code another customer holds is refused by name, whatever its family and
// however it was sent; nothing is stored, and the next proposal is free.
TEST_F(CustomerTest, ATakenCodeIsRefusedByName) {
    ok("add_customer", json{{"name", "A"}, {"code", "26-05-0007"}});
    ok("add_customer", json{{"name", "B"}});  // CUST-001
    ok("add_customer", json{{"name", "C"}, {"code", "C-1"}});
    struct Case {
        const char* sent;
        const char* named;
    };
    const Case cases[] = {
        {"26-05-0007", "26-05-0007"},     // a proposal two windows were offered
        {" CUST-001\u00a0", "CUST-001"},  // trimmed before the check
        {"C-1", "C-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        EXPECT_EQ(fail("add_customer", json{{"name", "Second"}, {"code", c.sent}}),
                  std::string("CODE_TAKEN: Another customer already has the code \"") + c.named +
                      "\". Choose another code; nothing was saved.");
    }
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM customers"), 3);
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs"), 3);
    EXPECT_EQ(ok("get_next_customer_code"), "26-05-0008");
}

// The reply names the customer just stored: the id the list shows for its
// code, on a file that already holds customers, for the first code of each
// family too (its sequence row is written in the same step).
TEST_F(CustomerTest, TheAnsweredIdIsTheStoredCustomers) {
    for (const char* code : {"1", "X-2", "X-3"}) ok("add_customer", json{{"name", "Earlier"}, {"code", code}});
    struct Case {
        const char* family;
        json sent;
    };
    const Case cases[] = {
        {"generated CUST-", {{"name", "Alpha"}}},
        {"proposed 26-05-", {{"name", "Gamma"}, {"code", "26-05-0007"}}},
        {"no family", {{"name", "Beta"}, {"code", "B-9"}}},
        {"generated CUST- again", {{"name", "Delta"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const json added = ok("add_customer", c.sent);
        std::optional<json> listed_id;
        for (const json& row : ok("get_customers"))
            if (row["code"] == added["code"]) listed_id = row["id"];
        ASSERT_TRUE(listed_id.has_value()) << added["code"];
        EXPECT_EQ(added["id"], *listed_id);
    }
    // A script deleting by the answered id deletes that customer and no other.
    const json last = ok("add_customer", json{{"name", "Omega"}, {"code", "26-05-0100"}});
    ok("delete_customer", json{{"id", last["id"]}});
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM customers WHERE code = '26-05-0100'"), 0);
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM customers"), 7);
}

// A file from a build that kept no code_sequences: the table is seeded once,
// as it is made, from every customer code the file has recorded (stored
// customers and the audit rows of deleted ones), so no code returns.
TEST_F(CustomerTest, AFileWithoutSequencesIsSeededFromItsCodesAndAudit) {
    struct Case {
        const char* what;
        const char* setup;  // SQL on a file with no customer yet
        const char* next_generated;
        const char* next_proposed;
    };
    const Case cases[] = {
        {"an empty file", "", "CUST-001", "26-05-0001"},
        {"a deleted, flagged customer above the stored ones",
         "INSERT INTO customers (code, name) VALUES ('CUST-002', 'Kept');"
         "INSERT INTO audit_logs (entity_type, entity_id, action) VALUES ('CUSTOMER', 'CUST-002', 'CREATE'),"
         " ('CUSTOMER', 'CUST-003', 'CREATE'), ('CUSTOMER', 'CUST-003', 'FLAGGED_SUSPICIOUS')",
         "CUST-004", "26-05-0001"},
        {"a proposal once stored, deleted since",
         "INSERT INTO customers (code, name) VALUES ('26-05-0004', 'Kept');"
         "INSERT INTO audit_logs (entity_type, entity_id, action) VALUES ('CUSTOMER', '26-05-0009', 'CREATE')",
         "CUST-001", "26-05-0010"},
        {"audit rows of other records and other texts do not count",
         "INSERT INTO audit_logs (entity_type, entity_id, action) VALUES ('INVOICE', 'CUST-050', 'CREATE'),"
         " ('SALESMAN', '26-05-0050', 'CREATE'), ('CUSTOMER', 'CUST-05x', 'CREATE'),"
         " ('CUSTOMER', 'CUST-99999999999999999999', 'CREATE'), ('CUSTOMER', 7, 'CREATE')",
         "CUST-001", "26-05-0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql("DELETE FROM customers; DELETE FROM audit_logs; DROP TABLE code_sequences");
        if (*c.setup) sql(c.setup);
        const auto err = db::init_database();
        ASSERT_FALSE(err.has_value()) << *err;
        EXPECT_EQ(ok("get_next_customer_code"), c.next_proposed);
        const json added = ok("add_customer", json{{"name", "New"}});
        EXPECT_EQ(added["code"], c.next_generated);
        // The new customer's history is its own creation alone.
        const json history = ok("get_audit_history", json{{"entityType", "CUSTOMER"}, {"entityId", added["code"]}});
        EXPECT_EQ(history.size(), 1u);
    }
}

// The seed is taken once: a later start keeps the marks the table holds and
// adds none from audit rows written since.
TEST_F(CustomerTest, SequencesAreSeededOnlyWhenTheTableIsMade) {
    ok("add_customer", json{{"name", "A"}});  // CUST-001
    sql("INSERT INTO audit_logs (entity_type, entity_id, action) VALUES ('CUSTOMER', 'CUST-040', 'NOTE')");
    const auto err = db::init_database();
    ASSERT_FALSE(err.has_value()) << *err;
    EXPECT_EQ(ok("add_customer", json{{"name", "B"}})["code"], "CUST-002");
}

// Generated and proposed codes follow the highest number of their own format,
// so deletes never bring back a code that is still stored.
TEST_F(CustomerTest, GeneratedCodesFollowHighestNumberAfterDeletes) {
    for (const char* n : {"A", "B", "C"}) ok("add_customer", json{{"name", n}});
    ok("delete_customer", R"({"id":1})");  // CUST-001 goes; CUST-002 and CUST-003 stay
    EXPECT_EQ(ok("add_customer", json{{"name", "D"}})["code"], "CUST-004");
    ok("add_customer", json{{"name", "E"}, {"code", "CUST-0999"}});
    EXPECT_EQ(ok("add_customer", json{{"name", "F"}})["code"], "CUST-1000");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM customers"), 5);
}

// A code once issued is never issued again, not even after its customer is
// deleted: a new customer would otherwise take over the old one's flag and
// AML history. Each step deletes the customer holding the highest number of
// its family, then saves a new customer.
TEST_F(CustomerTest, ADeletedCodeIsNeverIssuedAgain) {
    struct Step {
        const char* what;
        json kept;         // the customer saved and then deleted
        const char* next;  // the code of the next customer saved without one, or the next proposal
        bool proposal;
    };
    const Step steps[] = {
        {"a generated code", {{"name", "B"}}, "CUST-003", false},
        {"a code of the family sent by the clerk", {{"name", "C"}, {"code", "CUST-0010"}}, "CUST-011", false},
        {"a proposal sent back", {{"name", "D"}, {"code", "26-05-0001"}}, "26-05-0002", true},
    };
    ok("add_customer", json{{"name", "A"}});  // CUST-001 stays
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const json gone = ok("add_customer", s.kept);
        ok("delete_customer", json{{"id", gone["id"]}});
        if (s.proposal) EXPECT_EQ(ok("get_next_customer_code"), s.next);
        else EXPECT_EQ(ok("add_customer", json{{"name", "New"}})["code"], s.next);
    }
}

TEST_F(CustomerTest, NextCustomerCodeProposals) {
    struct Step {
        const char* setup;  // SQL run before asking, may be empty
        const char* expected;
    };
    const Step steps[] = {
        {"", "26-05-0001"},
        {"INSERT INTO customers (code, name) VALUES ('26-05-0007', 'a'), ('26-05-0003', 'b')", "26-05-0008"},
        // Other formats and non-numbers do not count.
        {"INSERT INTO customers (code, name) VALUES ('CUST-050', 'c'), ('26-05-12A', 'd'), ('26-05-', 'e'),"
         " ('26-05--9', 'f'), ('26-05-99999999999999999999', 'g'), ('26-06-0100', 'h')",
         "26-05-0008"},
        {"DELETE FROM customers WHERE code IN ('26-05-0003', 'CUST-050')", "26-05-0008"},
        {"INSERT INTO customers (code, name) VALUES ('26-05-12345', 'i')", "26-05-12346"},
        {"DELETE FROM customers", "26-05-0001"},
    };
    for (const auto& s : steps) {
        if (*s.setup) sql(s.setup);
        EXPECT_EQ(ok("get_next_customer_code").get<std::string>(), s.expected) << s.setup;
    }
    // The proposal is never stored or reserved.
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM customers"), 0);
}

// The stored CUST- codes and the proposed 26-05- codes are separate families:
// a proposal is stored only when it is sent back as `code`.
TEST_F(CustomerTest, GeneratedAndProposedCodesAreSeparateFamilies) {
    for (const char* n : {"A", "B", "C"}) ok("add_customer", json{{"name", n}});
    EXPECT_EQ(ok("get_next_customer_code"), "26-05-0001");
    EXPECT_EQ(ok("add_customer", json{{"name", "D"}})["code"], "CUST-004");
    const std::string proposal = ok("get_next_customer_code").get<std::string>();
    EXPECT_EQ(ok("add_customer", json{{"name", "E"}, {"code", proposal}})["code"], "26-05-0001");
    EXPECT_EQ(ok("get_next_customer_code"), "26-05-0002");
    EXPECT_EQ(ok("add_customer", json{{"name", "F"}})["code"], "CUST-005");
}

TEST_F(CustomerTest, LicenceExpiryMustBeARealDate) {
    struct Case {
        const char* expiry;
        bool accepted;
    };
    const Case cases[] = {
        {"2028-02-29", true},   {"2029-12-31", true},  {"2027", false},       {"20271231", false},
        {"2027-02-29", false},  {"2027-13-01", false}, {"2027-00-10", false}, {"2027-04-31", false},
        {"27-12-31", false},    {"2027-1-01", false},  {"", false},           {" 2027-12-31", false},
        {"2027-12-31x", false}, {"2027/12/31", false}, {"0000-01-01", false}, {"1900-02-29", false},
        {"2000-02-29", true},
    };
    int stored = 0;
    for (const auto& c : cases) {
        Reply r = dispatch_text("add_customer", json{{"name", "X"}, {"licenseExpiry", c.expiry}}.dump());
        EXPECT_EQ(r.ok, c.accepted) << c.expiry << ": " << r.text;
        if (c.accepted) {
            ++stored;
        } else {
            EXPECT_EQ(r.text, "INVALID_DATE: License expiry must be a real date in the form YYYY-MM-DD.");
        }
    }
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM customers"), stored);
    // Every stored customer stays listed.
    EXPECT_EQ(ok("get_customers").size(), static_cast<size_t>(stored));
}

TEST_F(CustomerTest, ListLeavesOutRowsThatDoNotReadAndKeepsTheRest) {
    sql("INSERT INTO customers (code, name, is_filer, is_suspicious, credit_limit) VALUES ('A', 'ok', NULL, NULL, 7);"
        "INSERT INTO customers (code, name, license_expiry) VALUES ('B', 'numeric expiry', 2027);"
        "INSERT INTO customers (code, name, is_filer) VALUES ('C', 'text filer', 'yes');"
        "INSERT INTO customers (code, name, credit_limit) VALUES ('D', 'text limit', 'lots');"
        "INSERT INTO customers (code, name, credit_limit) VALUES ('E', 'no limit', NULL);");
    json list = ok("get_customers");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["code"], "A");
    EXPECT_EQ(list[0]["is_filer"], 1);
    EXPECT_EQ(list[0]["is_suspicious"], 0);
    EXPECT_EQ(ok_text("get_customers").find(R"("credit_limit":7.0)") != std::string::npos, true);
    EXPECT_EQ(list[1]["code"], "E");
    EXPECT_TRUE(list[1]["credit_limit"].is_null());
}

TEST_F(CustomerTest, DeleteAnswersTrueWhetherOrNotARowMatched) {
    json c = ok("add_customer", json{{"name", "A"}});
    EXPECT_EQ(ok_text("delete_customer", json{{"id", c["id"]}}.dump()), "true");
    EXPECT_EQ(ok_text("delete_customer", R"({"id":424242})"), "true");
    EXPECT_EQ(ok("get_customers").size(), 0u);
    // The audit row of the deleted customer stays.
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs WHERE entity_id = 'CUST-001'"), 1);
}

TEST_F(CustomerTest, FailedAuditInsertDoesNotFailTheCommand) {
    sql("DROP TABLE audit_logs");
    json c = ok("add_customer", json{{"name", "A"}});
    EXPECT_EQ(c["code"], "CUST-001");
    EXPECT_EQ(ok("get_customers").size(), 1u);
}

TEST_F(CustomerTest, ArgumentsAreDecodedBeforeTheBodyRuns) {
    EXPECT_EQ(fail("add_customer", R"({"name":null})"),
              "invalid args `name` for command `add_customer`: invalid type: null, expected a string");
    EXPECT_EQ(fail("add_customer", R"({"name":5,"creditLimit":"x"})"),
              "invalid args `name` for command `add_customer`: invalid type: integer `5`, expected a string");
    EXPECT_EQ(fail("add_customer", R"({"name":"A","isFiler":1.0})"),
              "invalid args `isFiler` for command `add_customer`: invalid type: floating point `1.0`, expected i64");
    EXPECT_EQ(fail("delete_customer", "{}"),
              "invalid args `id` for command `delete_customer`: command delete_customer missing required key id");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM customers"), 0);
}

}  // namespace
}  // namespace orvanta::testing
