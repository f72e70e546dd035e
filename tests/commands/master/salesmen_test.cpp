#include "support/command_test.hpp"

namespace orvanta::testing {
namespace {

using nlohmann::json;

class SalesmanTest : public CommandTest {};

TEST_F(SalesmanTest, AddTrimsNameKeepsPhoneAndRate) {
    EXPECT_EQ(ok_text("add_salesman", R"({"name":"  Imran  ","phone":" 0300 ","commissionRate":2.5})"),
              R"({"id":1,"name":"Imran","phone":" 0300 ","commission_rate":2.5,"is_suspicious":0,)"
              R"("suspicious_reason":null})");
    EXPECT_EQ(ok_text("add_salesman", R"({"name":"Imran"})"),
              R"({"id":2,"name":"Imran","phone":null,"commission_rate":0.0,"is_suspicious":0,)"
              R"("suspicious_reason":null})");
    EXPECT_EQ(ok("add_salesman", R"({"name":"Neg","commissionRate":-1.25})")["commission_rate"], -1.25);
    json list = ok("get_salesmen");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["commission_rate"], 2.5);
    EXPECT_EQ(list[1]["commission_rate"], 0.0);
    EXPECT_EQ(list[2]["commission_rate"], -1.25);
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs WHERE entity_type = 'SALESMAN'"), 0);
}

TEST_F(SalesmanTest, NameBounds) {
    const std::string message = "INVALID_NAME: Salesman name must be 1\u2013120 characters.";
    EXPECT_EQ(fail("add_salesman", R"({"name":""})"), message);
    EXPECT_EQ(fail("add_salesman", json{{"name", std::string(121, 's')}}), message);
    ok("add_salesman", json{{"name", std::string(120, 's')}});
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM salesmen"), 1);
}

TEST_F(SalesmanTest, NullRateIsListedAsZeroOtherBadRowsAreLeftOut) {
    sql("INSERT INTO salesmen (name, commission_rate, is_suspicious) VALUES ('null rate', NULL, NULL);"
        "INSERT INTO salesmen (name, commission_rate) VALUES ('int rate', 3);"
        "INSERT INTO salesmen (name, commission_rate) VALUES ('text rate', 'high');"
        "INSERT INTO salesmen (name, phone) VALUES ('blob phone', x'00');");
    EXPECT_EQ(ok_text("get_salesmen"),
              R"([{"id":1,"name":"null rate","phone":null,"commission_rate":0.0,"is_suspicious":0,)"
              R"("suspicious_reason":null},{"id":2,"name":"int rate","phone":null,"commission_rate":3.0,)"
              R"("is_suspicious":0,"suspicious_reason":null}])");
}

TEST_F(SalesmanTest, DeleteIsRefusedWhileAnInvoiceOrSalesReturnNamesTheSalesman) {
    for (const char* n : {"A", "B", "C"}) ok("add_salesman", json{{"name", n}});
    sql("INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, net_amount,"
        " salesman_id) VALUES ('SOB-1', 'x', 1, 0, 0, 1, 1);"
        "INSERT INTO sales_returns (return_number, customer_name, salesman_id, store_id, total_amount, reason)"
        " VALUES ('SR-1', 'x', 2, 1, 1, 'r');");
    EXPECT_EQ(fail("delete_salesman", R"({"id":1})"),
              "SALESMAN_IN_USE: The salesman A is still named by invoices, so the salesman cannot be deleted; nothing "
              "was deleted.");
    EXPECT_EQ(fail("delete_salesman", R"({"id":2})"),
              "SALESMAN_IN_USE: The salesman B is still named by sales returns, so the salesman cannot be deleted; "
              "nothing was deleted.");
    EXPECT_EQ(ok_text("delete_salesman", R"({"id":3})"), "true");
    EXPECT_EQ(ok_text("delete_salesman", R"({"id":3})"), "true");
    EXPECT_EQ(ok("get_salesmen").size(), 2u);
}

TEST_F(SalesmanTest, BookersAreListedInIdOrder) {
    EXPECT_EQ(ok_text("get_bookers"), "[]");
    sql("INSERT INTO bookers (id, name, phone) VALUES (3, 'Zaid', NULL), (1, 'Asad', '0311');"
        "INSERT INTO bookers (id, name) VALUES (2, x'41');");  // a blob name is left out
    EXPECT_EQ(ok_text("get_bookers"), R"([{"id":1,"name":"Asad","phone":"0311"},{"id":3,"name":"Zaid","phone":null}])");
}

TEST_F(SalesmanTest, ArgumentsAreDecodedBeforeTheBodyRuns) {
    EXPECT_EQ(fail("add_salesman", R"({"name":"A","commissionRate":"2.5"})"),
              "invalid args `commissionRate` for command `add_salesman`: invalid type: string \"2.5\", expected f64");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM salesmen"), 0);
}

}  // namespace
}  // namespace orvanta::testing
