/*
 * Decodes JSON arguments into typed records and pins the exact message for each kind of bad input.
 * A record may come as an object keyed by field name or as an array in field order, and lists of
 * records accept both forms. Decoders signal failure by throwing decode::DecodeError, which
 * detail_of turns into text for comparison. The last test drives the generic decode_record
 * directly with its own field table.
 */
#include <gtest/gtest.h>

#include <functional>

#include "bridge/record_decoder.hpp"
#include "bridge/records/inputs.hpp"

namespace orvanta::inputs {
namespace {

using Json = nlohmann::json;

// Returns the decoder's error text, or a marker that matches no expected detail, so input accepted
// by mistake shows up as a mismatch. A syntax error in the test's own JSON is not a DecodeError
// and is not caught here.
template <class F>
std::string detail_of(F decode, const char* json_text) {
    try {
        decode(Json::parse(json_text));
    } catch (const decode::DecodeError& e) {
        return e.what();
    }
    return "<decoded>";
}

TEST(Inputs, InvoiceItemObjectAndArrayForms) {
    // Whole numbers are accepted for the f64 fields, so 10 becomes 10.0, and optional fields left
    // out of an object stay empty.
    auto a = decode_invoice_item(Json::parse(R"({"item_id":5,"quantity":2,"unit_price":10,"total_price":20})"));
    EXPECT_EQ(a.item_id, 5);
    EXPECT_EQ(a.quantity, 2);
    EXPECT_EQ(a.bonus_quantity, std::nullopt);
    EXPECT_EQ(a.unit_price, 10.0);
    EXPECT_EQ(a.disc1_rate, std::nullopt);
    EXPECT_EQ(a.disc2_rate, std::nullopt);
    EXPECT_EQ(a.total_price, 20.0);

    // Unknown keys such as item_name and packing are skipped whatever their type, and a null
    // optional counts as absent. The decoder checks types and not business ranges, so an item_id
    // of -1 passes.
    auto b = decode_invoice_item(
        Json::parse(R"({"bonus_quantity":null,"item_id":-1,"item_name":"x","packing":[1],"quantity":2,"unit_price":10,)"
                    R"("total_price":20,"disc2_rate":1.5})"));
    EXPECT_EQ(b.item_id, -1);
    EXPECT_EQ(b.bonus_quantity, std::nullopt);
    EXPECT_EQ(b.disc2_rate, 1.5);

    // Array positions are item_id, quantity, bonus_quantity, unit_price, disc1_rate, disc2_rate,
    // total_price. An absent optional still needs a null to hold its place: without the first
    // null, 10.5 would land in bonus_quantity.
    auto c = decode_invoice_item(Json::parse("[5, 2, null, 10.5, null, null, 21]"));
    EXPECT_EQ(c.item_id, 5);
    EXPECT_EQ(c.unit_price, 10.5);
    EXPECT_EQ(c.total_price, 21.0);
    auto d = decode_invoice_item(Json::parse("[5, 2, 1, 10, 5, 2.5, 21]"));
    EXPECT_EQ(d.bonus_quantity, 1);
    EXPECT_EQ(d.disc1_rate, 5.0);
    EXPECT_EQ(d.disc2_rate, 2.5);
}

// One failure is reported per input, so the order of checks is part of what is pinned. In an
// object, a present value of the wrong type wins over a missing field: {"phone":null} complains
// about the null and not about company_name. Among missing fields the first in record order is
// named. In an array the elements are read before a shortage is noticed, so [5, "2"] reports the
// string and not the length.
TEST(Inputs, FailureDetails) {
    struct Case {
        // The void result lets decoders that return different record types share one table; the
        // decoded record is dropped.
        std::function<void(const Json&)> decode;
        // Key order in these texts has no effect, because nlohmann::json keeps object keys sorted:
        // with "quantity" written before "item_id", the bad item_id is still the one reported.
        const char* json;
        // A wrong kind of value reads "invalid type", even for 2.0, which is whole but still a
        // float. A value of the right kind that does not fit reads "invalid value":
        // 9223372036854775808 is one above the largest i64. Arrays that are too short name the
        // record and its element count, while arrays that are too long just ask for fewer
        // elements.
        const char* detail;
    } cases[] = {
        {decode_invoice_item, R"({"item_id":5,"quantity":2.0,"unit_price":1,"total_price":2})",
         "invalid type: floating point `2.0`, expected i64"},
        {decode_invoice_item, R"({"item_id":5,"quantity":"2","unit_price":1,"total_price":2})",
         "invalid type: string \"2\", expected i64"},
        {decode_invoice_item, R"({"item_id":5,"quantity":2,"unit_price":"10","total_price":2})",
         "invalid type: string \"10\", expected f64"},
        {decode_invoice_item, R"({"item_id":9223372036854775808,"quantity":2,"unit_price":1,"total_price":2})",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {decode_invoice_item, R"({"quantity":"2","item_id":"1"})", "invalid type: string \"1\", expected i64"},
        {decode_invoice_item, R"({"item_id":1.5})", "invalid type: floating point `1.5`, expected i64"},
        {decode_invoice_item, R"({"item_id":1,"unit_price":1})", "missing field `quantity`"},
        {decode_invoice_item, R"({"itemId":1,"quantity":2,"unit_price":1,"total_price":2})", "missing field `item_id`"},
        {decode_invoice_item, R"({"ITEM_ID":1,"quantity":2,"unit_price":1,"total_price":2})",
         "missing field `item_id`"},
        {decode_invoice_item, "{}", "missing field `item_id`"},
        {decode_invoice_item, R"({"item_id":1,"quantity":2,"bonus_quantity":0.5,"unit_price":1,"total_price":2})",
         "invalid type: floating point `0.5`, expected i64"},
        {decode_invoice_item, "[5, 2, null, 10.5]",
         "invalid length 4, expected struct InvoiceItemInput with 7 elements"},
        {decode_invoice_item, "[]", "invalid length 0, expected struct InvoiceItemInput with 7 elements"},
        {decode_invoice_item, "[5, 2, null, 10.5, null, null, 21, 0]",
         "invalid length 8, expected fewer elements in array"},
        {decode_invoice_item, R"([5, "2"])", "invalid type: string \"2\", expected i64"},
        {decode_invoice_item, "null", "invalid type: null, expected struct InvoiceItemInput"},
        {decode_invoice_item, "true", "invalid type: boolean `true`, expected struct InvoiceItemInput"},
        {decode_invoice_items, R"({"item_id":1})", "invalid type: map, expected a sequence"},
        {decode_invoice_items, R"(["x"])", "invalid type: string \"x\", expected struct InvoiceItemInput"},
        {decode_invoice_items,
         R"([{"item_id":1,"quantity":2,"unit_price":1,"total_price":2},{"item_id":1,"quantity":2}])",
         "missing field `unit_price`"},
        {decode_purchase_item, R"({"item_id":1,"batch_number":7})", "invalid type: integer `7`, expected a string"},
        {decode_purchase_item, "[1, \"B\", \"2027-01-01\", 3]",
         "invalid length 4, expected struct PurchaseItemInput with 5 elements"},
        {decode_purchase_items, "5", "invalid type: integer `5`, expected a sequence"},
        {decode_sales_return_item, "null", "invalid type: null, expected struct SalesReturnItemInput"},
        {decode_purchase_return_item, "null", "invalid type: null, expected struct PurchaseReturnItemInput"},
        {decode_sales_return_items, "[[1, 2, 3]]",
         "invalid length 3, expected struct SalesReturnItemInput with 4 elements"},
        {decode_purchase_return_items, "[[1, 2, 3, 4.5, 6]]", "invalid length 5, expected fewer elements in array"},
        {decode_first_run_wizard_data, "{}", "missing field `company_name`"},
        {decode_first_run_wizard_data, R"({"phone":null})", "invalid type: null, expected a string"},
        {decode_first_run_wizard_data, "[1]", "invalid type: integer `1`, expected a string"},
        {decode_first_run_wizard_data, R"(["a","b","c","d","e","f","g","h","i"])",
         "invalid length 9, expected struct FirstRunWizardData with 10 elements"},
        {decode_first_run_wizard_data, "1.5", "invalid type: floating point `1.5`, expected struct FirstRunWizardData"},
    };
    // detail_of parses each text afresh, and the JSON is printed on a mismatch to tell the cases
    // apart.
    for (const auto& c : cases) EXPECT_EQ(detail_of(c.decode, c.json), c.detail) << c.json;
}

TEST(Inputs, ListsAndOtherRecords) {
    EXPECT_TRUE(decode_invoice_items(Json::parse("[]")).empty());
    // One list mixes both forms: the first line is an object, the second an array in the order
    // item_id, batch_number, expiry_date, quantity, purchase_price.
    auto lines = decode_purchase_items(Json::parse(
        R"([{"item_id":3,"batch_number":"b-1","expiry_date":"2027-05-01","quantity":10,"purchase_price":4},)"
        R"([4,"B-2","2028-01-01",5,2.5]])"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].batch_number, "b-1");  // as sent; the body normalises
    EXPECT_EQ(lines[0].purchase_price, 4.0);
    EXPECT_EQ(lines[1].item_id, 4);
    EXPECT_EQ(lines[1].expiry_date, "2028-01-01");

    auto r = decode_sales_return_items(Json::parse(R"([{"item_id":1,"batch_id":2,"quantity":3,"unit_price":4}])"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].batch_id, 2);
    EXPECT_EQ(r[0].unit_price, 4.0);

    // All ten positions must be filled, but an empty string fills one: the last element gives
    // empty guidelines and no length error.
    auto w = decode_first_run_wizard_data(Json::parse(R"(["a","b","c","d","e","f","g","h","i",""])"));
    EXPECT_EQ(w.company_name, "a");
    EXPECT_EQ(w.owner_signature, "h");
    EXPECT_EQ(w.guidelines, "");
    // Required means that the key is present, not that its text is non-empty. The extra key is
    // ignored here as well.
    auto o = decode_first_run_wizard_data(
        Json::parse(R"({"company_name":"","company_urdu_name":"","business_type":"","ntn_strn":"","drug_license":"",)"
                    R"("phone":"","address":"","owner_signature":"","invoice_terms":"","guidelines":"","extra":1})"));
    EXPECT_EQ(o.phone, "");
}

// A record with every field type the generic decoder knows, as other
// argument records use it.
struct AllKinds {
    std::string name;
    // Narrower than the i64 fields of the other records, so it has its own range check and its own
    // type name in messages.
    std::uint16_t port = 0;
    bool flag = false;
    std::vector<std::string> list;
    // The one field that may be left out of the object form.
    std::optional<double> rate;
};

TEST(Inputs, GenericDecoderFieldTypes) {
    // The table ties each JSON name to a member, and its order is the order of the array form.
    // Being static, it can be used in the lambda below without a capture.
    static constexpr std::array kFields = {
        record_field<&AllKinds::name>("name"), record_field<&AllKinds::port>("port"),
        record_field<&AllKinds::flag>("flag"), record_field<&AllKinds::list>("list"),
        record_field<&AllKinds::rate>("rate"),
    };
    // The name passed here is the one that appears in length messages as "struct AllKinds".
    auto decode = [](const char* text) { return decode_record(Json::parse(text), "AllKinds", kFields); };
    auto r = decode(R"({"name":"n","port":65535,"flag":true,"list":["a","b"]})");
    // 65535 is the largest u16; 65536 in the cases below is refused as an invalid value.
    EXPECT_EQ(r.port, 65535);
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.list, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.rate, std::nullopt);
    // No conversion is made between kinds: 0 is not false, and a lone string is not a list of one.
    // A list stops at its first bad element, so ["a",2,3] reports 2 and never reaches 3. A missing
    // list is an error, unlike an empty one, and the array form needs its fifth element although
    // rate is optional.
    struct Case {
        const char* json;
        const char* detail;
    } cases[] = {
        {R"({"name":"n","port":65536,"flag":true,"list":[]})", "invalid value: integer `65536`, expected u16"},
        {R"({"name":"n","port":1,"flag":0,"list":[]})", "invalid type: integer `0`, expected a boolean"},
        {R"({"name":"n","port":1,"flag":true,"list":"a"})", "invalid type: string \"a\", expected a sequence"},
        {R"({"name":"n","port":1,"flag":true,"list":["a",2,3]})", "invalid type: integer `2`, expected a string"},
        {R"({"name":"n","port":1,"flag":true})", "missing field `list`"},
        {R"(["n",1,true,[]])", "invalid length 4, expected struct AllKinds with 5 elements"},
    };
    for (const auto& c : cases) {
        try {
            decode(c.json);
            // Reached when decode returns normally; without it, input accepted by mistake would
            // pass unnoticed.
            ADD_FAILURE() << "decoded " << c.json;
        } catch (const decode::DecodeError& e) {
            EXPECT_EQ(std::string(e.what()), c.detail) << c.json;
        }
    }
}

}  // namespace
}  // namespace orvanta::inputs
