// JSON forms of the master-data reply records: every key present, in order,
// absent values and non-finite numbers as null.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "bridge/json_writer.hpp"
#include "bridge/records/master.hpp"

namespace orvanta {
namespace {

// Neither constant can be written as a JSON number, so a record holding one has to show null.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(MasterRecords, EmptyRecordsKeepEveryKeyInOrder) {
    // The text is an owned string because to_json returns a temporary; a pointer into it would
    // dangle once the table is built.
    struct Case {
        std::string text;
        const char* expected;
    };
    // Default records show which fields can be absent: plain ones read 0, 0.0 or an empty string,
    // optional ones read null. The flags differ in this: is_suspicious starts at 0, while
    // is_active and is_filer start at null.
    const Case cases[] = {
        {json::to_json(Supplier{}), R"({"id":0,"name":"","contact":null,"is_suspicious":0,"suspicious_reason":null})"},
        {json::to_json(Salesman{}),
         R"({"id":0,"name":"","phone":null,"commission_rate":0.0,"is_suspicious":0,"suspicious_reason":null})"},
        {json::to_json(Booker{}), R"({"id":0,"name":"","phone":null})"},
        {json::to_json(Store{}),
         R"({"id":0,"name":"","location":"","store_type":"","drug_license":null,"license_expiry":null,)"
         R"("is_active":null})"},
        {json::to_json(Item{}),
         R"({"id":0,"name":"","sku":"","unit":"","supplier_id":null,"base_price":0.0,"total_stock":0,)"
         R"("generic_name":null,"strength":null,"trade_price":0.0,"retail_price":0.0})"},
        {json::to_json(Customer{}),
         R"({"id":0,"code":"","name":"","phone":null,"address":null,"created_at":"","is_suspicious":0,)"
         R"("suspicious_reason":null,"credit_limit":null,"drug_license":null,"license_expiry":null,)"
         R"("ntn_strn":null,"town":null,"route":null,"cnic":null,"ntc_no":null,"is_filer":null})"},
        {json::to_json(Batch{}),
         R"({"id":0,"item_id":0,"store_id":0,"batch_number":"","expiry_date":"","quantity":0,"purchase_price":0.0})"},
        {json::to_json(StockRow{}),
         R"({"id":0,"item_id":0,"item_name":"","item_sku":"","store_id":0,"batch_number":"","expiry_date":"",)"
         R"("quantity":0,"purchase_price":0.0})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(MasterRecords, NumbersTextsAndLists) {
    Customer c;
    c.id = -7;
    // Covers a quote, a backslash, a newline, a tab, a control byte, a slash and a non-ASCII
    // letter in one name.
    c.name = "Al \"Shifa\"\\\n\t\x01/\u0645";
    c.credit_limit = kNan;
    c.is_filer = 0;
    const std::string text = json::to_json(c);
    // The comma is part of the search, so a longer number such as -70 would not match.
    EXPECT_NE(text.find(R"("id":-7,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("name":"Al \"Shifa\"\\\n\t\u0001/)"
                        "\u0645\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("credit_limit":null,)"), std::string::npos) << text;
    // The brace shows that is_filer is the last key, and the 0 that a set zero is kept apart from
    // null.
    EXPECT_NE(text.find(R"("is_filer":0})"), std::string::npos) << text;

    Salesman s;
    s.commission_rate = kInf;
    // This field is a plain double, so null here comes from the infinite value and not from an
    // empty optional.
    EXPECT_NE(json::to_json(s).find(R"("commission_rate":null,)"), std::string::npos);
    Item it;
    it.base_price = 50000.0;
    it.trade_price = -0.0;
    it.retail_price = 1e16;
    const std::string item_text = json::to_json(it);
    EXPECT_NE(item_text.find(R"("base_price":50000.0,)"), std::string::npos) << item_text;
    // The two prices are matched together to fix their order and the closing brace, along with the
    // sign of minus zero and the exponent form.
    EXPECT_NE(item_text.find(R"("trade_price":-0.0,"retail_price":1e+16})"), std::string::npos) << item_text;

    EXPECT_EQ(json::to_json(std::vector<Booker>{}), "[]");
    Booker b;
    b.id = 2;
    b.name = "Asad";
    // A list holds each record in the same form it has alone, with the unset phone still written
    // as null.
    EXPECT_EQ(json::to_json(std::vector<Booker>{b}), R"([{"id":2,"name":"Asad","phone":null}])");
}

}  // namespace
}  // namespace orvanta
