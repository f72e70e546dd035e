// Every argument failure text the pages can see, byte for byte. Commands
// whose bodies live elsewhere are read through ArgReader with their own
// command names and keys.
#include <gtest/gtest.h>

#include <functional>

#include "bridge/args.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/records/inputs.hpp"

namespace orvanta {
namespace {

using Read = std::function<void(const ArgReader&)>;

// One read that must fail. The command name is merely handed to ArgReader to be quoted in the
// text, so no command runs for these rows; `read` picks the key and the type asked for, and `text`
// is the whole message expected.
struct ArgCase {
    const char* command;
    const char* payload;  // JSON text; nullptr for a raw bytes payload
    Read read;
    const char* text;
};

// A null pointer stands for the bytes payload, which is not the same as an empty object: "{}"
// leads to "missing required key", a bytes payload to its own wording.
Payload payload_of(const char* text) { return text ? Payload::parse(text) : Payload::raw_bytes(); }

// Runs the row's read and hands back the message it threw. Just ArgumentError is caught, so an
// exception of an unrelated type escapes and fails the test: the type is checked along with the
// text.
std::string failure_of(const ArgCase& c) {
    Payload p = payload_of(c.payload);
    ArgReader a(c.command, p);
    try {
        c.read(a);
    } catch (const ArgumentError& e) {
        return e.what();
    }
    // A read that wrongly succeeds yields this text, which equals no expected message and so shows
    // up as a mismatch.
    return "<no failure>";
}

// Builds a read for the table. The value is dropped because the rows care about the throw alone.
// The lambda keeps the pointer and not a copy of the key, so the key must outlive it, as the
// string literals in the rows do.
Read integer(const char* key) {
    return [key](const ArgReader& a) { a.integer(key); };
}
// A required string: the rows refuse null and the number 42 here, while an empty string is
// accepted in ValuesThatPass.
Read text(const char* key) {
    return [key](const ArgReader& a) { a.text(key); };
}
// Optional covers an absent key or a null. A value of the wrong type, or a bytes payload, still
// fails with the wording a required string gets.
Read opt_text(const char* key) {
    return [key](const ArgReader& a) { a.opt_text(key); };
}
// The number 1 does not stand in for true.
Read boolean(const char* key) {
    return [key](const ArgReader& a) { a.boolean(key); };
}
// The string "1500" is refused, although its content is a number; there is no conversion from
// text.
Read number(const char* key) {
    return [key](const ArgReader& a) { a.number(key); };
}
// The rows separate two failures: 70000 and -1 are integers outside 16 bits and give "invalid
// value", while 80.0 and "80" are of the wrong kind and give "invalid type".
Read port(const char* key) {
    return [key](const ArgReader& a) { a.port(key); };
}
// Each value in the map must be a string too. When one is not, the message names the argument,
// `settings`, and not the inner key: a theme of 1 is reported as integer `1` without the word
// theme.
Read settings(const char* key) {
    return [key](const ArgReader& a) { a.string_map(key); };
}

// Each text has a fixed head naming the key and the command, then the reason: a missing key, a
// wrong type, a value out of range, a bytes payload, or a field missing inside a record.
TEST(ArgFailures, TextsByteForByte) {
    // The number rows turn on how the JSON was parsed. 9223372036854775808 still fits an unsigned
    // 64-bit integer, so it is an integer with an invalid value; 18446744073709551616 fits neither
    // kind and arrives as floating point, so its type is wrong. 5.0 is refused although it is
    // whole. Keys match exactly: "ID" is not `id`, and "item_id" is not `itemId`. The payload [5]
    // has no keys, so `id` counts as missing. In record rows a missing inner field is named in the
    // reason, while the head still names the outer argument.
    const ArgCase cases[] = {
        {"delete_item", "{}", integer("id"),
         "invalid args `id` for command `delete_item`: command delete_item missing required key id"},
        {"delete_item", R"({"id":true})", integer("id"),
         "invalid args `id` for command `delete_item`: invalid type: boolean `true`, expected i64"},
        {"delete_item", R"({"id":"5"})", integer("id"),
         "invalid args `id` for command `delete_item`: invalid type: string \"5\", expected i64"},
        {"print_invoice", R"({"invoiceId":5.0})", integer("invoiceId"),
         "invalid args `invoiceId` for command `print_invoice`: invalid type: floating point `5.0`, expected i64"},
        {"delete_item", R"({"id":9223372036854775808})", integer("id"),
         "invalid args `id` for command `delete_item`: invalid value: integer `9223372036854775808`, expected i64"},
        {"delete_item", R"({"id":18446744073709551616})", integer("id"),
         "invalid args `id` for command `delete_item`: invalid type: floating point `1.8446744073709552e+19`, "
         "expected i64"},
        {"delete_item", R"({"ID":5})", integer("id"),
         "invalid args `id` for command `delete_item`: command delete_item missing required key id"},
        {"delete_item", "[5]", integer("id"),
         "invalid args `id` for command `delete_item`: command delete_item missing required key id"},
        {"toggle_suspicious_status", R"({"isSuspicious":1})", boolean("isSuspicious"),
         "invalid args `isSuspicious` for command `toggle_suspicious_status`: invalid type: integer `1`, expected "
         "a boolean"},
        {"add_customer", R"({"name":null})", text("name"),
         "invalid args `name` for command `add_customer`: invalid type: null, expected a string"},
        {"add_customer", R"({"name":"x","code":5})", opt_text("code"),
         "invalid args `code` for command `add_customer`: invalid type: integer `5`, expected a string"},
        {"add_store", nullptr, text("name"),
         "invalid args `name` for command `add_store`: command add_store expected a value for key name but the "
         "IPC call used a bytes payload"},
        {"log_audit_entry", nullptr, opt_text("notes"),
         "invalid args `notes` for command `log_audit_entry`: command log_audit_entry expected a value for key "
         "notes but the IPC call used a bytes payload"},
        {"add_voucher", R"({"amount":"1500"})", number("amount"),
         "invalid args `amount` for command `add_voucher`: invalid type: string \"1500\", expected f64"},
        {"add_voucher", R"({"amount":[1]})", number("amount"),
         "invalid args `amount` for command `add_voucher`: invalid type: sequence, expected f64"},
        {"save_system_settings", R"({"settings":{"auto_print":"true","theme":1}})", settings("settings"),
         "invalid args `settings` for command `save_system_settings`: invalid type: integer `1`, expected a "
         "string"},
        {"save_system_settings", R"({"settings":{"auto_print":true,"theme":"dark"}})", settings("settings"),
         "invalid args `settings` for command `save_system_settings`: invalid type: boolean `true`, expected a "
         "string"},
        {"save_system_settings", R"({"settings":[]})", settings("settings"),
         "invalid args `settings` for command `save_system_settings`: invalid type: sequence, expected a map"},
        {"add_batch", R"({"quantity":5.0})", integer("quantity"),
         "invalid args `quantity` for command `add_batch`: invalid type: floating point `5.0`, expected i64"},
        {"add_batch", R"({"item_id":1,"batch_number":"B"})", integer("itemId"),
         "invalid args `itemId` for command `add_batch`: command add_batch missing required key itemId"},
        {"test_admin_connection", R"({"port":70000})", port("port"),
         "invalid args `port` for command `test_admin_connection`: invalid value: integer `70000`, expected u16"},
        {"test_admin_connection", R"({"port":-1})", port("port"),
         "invalid args `port` for command `test_admin_connection`: invalid value: integer `-1`, expected u16"},
        {"test_admin_connection", R"({"port":80.0})", port("port"),
         "invalid args `port` for command `test_admin_connection`: invalid type: floating point `80.0`, expected "
         "u16"},
        {"test_admin_connection", R"({"port":"80"})", port("port"),
         "invalid args `port` for command `test_admin_connection`: invalid type: string \"80\", expected u16"},
        {"get_invoice_details", R"({"invoiceQuery":42})", text("invoiceQuery"),
         "invalid args `invoiceQuery` for command `get_invoice_details`: invalid type: integer `42`, expected a "
         "string"},
        {"flag_dummy_invoice", R"({"invoiceId":1,"reason":null})", text("reason"),
         "invalid args `reason` for command `flag_dummy_invoice`: invalid type: null, expected a string"},
        {"complete_onboarding", R"({"companyName":"A","adminUsername":"b"})", text("adminPassword"),
         "invalid args `adminPassword` for command `complete_onboarding`: command complete_onboarding missing "
         "required key adminPassword"},
        {"create_invoice_atomic", R"({"customerName":"P"})",
         [](const ArgReader& a) { a.record("items", inputs::decode_invoice_items); },
         "invalid args `items` for command `create_invoice_atomic`: command create_invoice_atomic missing "
         "required key items"},
        {"create_purchase_atomic",
         R"({"items":[{"item_id":1,"expiry_date":"2027-01-01","quantity":1,)"
         R"("purchase_price":2}]})",
         [](const ArgReader& a) { a.record("items", inputs::decode_purchase_items); },
         "invalid args `items` for command `create_purchase_atomic`: missing field `batch_number`"},
        {"create_invoice_atomic", R"({"items":{}})",
         [](const ArgReader& a) { a.record("items", inputs::decode_invoice_items); },
         "invalid args `items` for command `create_invoice_atomic`: invalid type: map, expected a sequence"},
        {"complete_first_run_wizard", R"({"data":{}})",
         [](const ArgReader& a) { a.record("data", inputs::decode_first_run_wizard_data); },
         "invalid args `data` for command `complete_first_run_wizard`: missing field `company_name`"},
        {"complete_first_run_wizard", R"({"data":"x"})",
         [](const ArgReader& a) { a.record("data", inputs::decode_first_run_wizard_data); },
         "invalid args `data` for command `complete_first_run_wizard`: invalid type: string \"x\", expected struct "
         "FirstRunWizardData"},
        {"complete_first_run_wizard", nullptr,
         [](const ArgReader& a) { a.record("data", inputs::decode_first_run_wizard_data); },
         "invalid args `data` for command `complete_first_run_wizard`: command complete_first_run_wizard expected "
         "a value for key data but the IPC call used a bytes payload"},
    };
    // EXPECT lets the loop go on, so one run shows all the wrong texts. A bytes row has no JSON to
    // print and is labelled instead.
    for (const auto& c : cases)
        EXPECT_EQ(failure_of(c), c.text) << c.command << " " << (c.payload ? c.payload : "<bytes>");
}

// Checks the part of the message that tells what was found, apart from the command and key around
// it.
TEST(ArgFailures, DescriptionsOfTheValueMet) {
    struct Case {
        const char* json;
        const char* found;
    } cases[] = {
        {"null", "null"},
        {"false", "boolean `false`"},
        {"-7", "integer `-7`"},
        {"18446744073709551615", "integer `18446744073709551615`"},
        {"2.0", "floating point `2.0`"},
        {"1e16", "floating point `1e+16`"},
        {"0.000001", "floating point `1e-6`"},
        {"-9223372036854775809", "floating point `-9.223372036854776e+18`"},
        {R"("ab")", "string \"ab\""},
        {R"("q\"b\\s\tt\nn\rr\u0000z")", "string \"q\\\"b\\\\s\\tt\\nn\\rr\\0z\""},
        {"[1]", "sequence"},
        {R"({"a":1})", "map"},
    };
    // The value goes through the JSON parser first, so the rows also pin which number kind the
    // parser chooses.
    for (const auto& c : cases) EXPECT_EQ(decode::describe(nlohmann::json::parse(c.json)), c.found) << c.json;
}

// The counterpart of the failure tables: values at the edge of what is accepted, which a stricter
// reader would break.
TEST(ArgReading, ValuesThatPass) {
    Payload p =
        Payload::parse(R"({"id":-9223372036854775808,"amount":1500,"rate":2.5,"code":null,"port":8080,"flag":false,)"
                       R"("settings":{},"name":""})");
    ArgReader a("any_command", p);
    // The smallest signed 64-bit value must survive whole; a detour through a double or a negated
    // positive would put it at risk.
    EXPECT_EQ(a.integer("id"), std::numeric_limits<std::int64_t>::min());
    // An integer is accepted where a number is asked for. The reverse does not hold: the failure
    // rows refuse 5.0 as an integer.
    EXPECT_EQ(a.number("amount"), 1500.0);
    EXPECT_EQ(a.opt_number("rate"), 2.5);
    // For an optional text, null and an absent key give the same empty result, so a caller cannot
    // tell them apart.
    EXPECT_EQ(a.opt_text("code"), std::nullopt);
    EXPECT_EQ(a.opt_text("absent"), std::nullopt);
    EXPECT_EQ(a.opt_integer("absent"), std::nullopt);
    EXPECT_EQ(a.port("port"), 8080);
    EXPECT_FALSE(a.boolean("flag"));
    // An empty object is a valid map, unlike the empty array in the failure rows.
    EXPECT_TRUE(a.string_map("settings").empty());
    // An empty string is a value, not a missing argument.
    EXPECT_EQ(a.text("name"), "");
}

// The same texts through the command table, on commands built here.
TEST(ArgFailures, ThroughTheDispatcher) {
    // These rows also fix the order in which arguments are read, since the first failure ends the
    // call. With both username and passwordPass numeric, create_user reports username; with both
    // good, it goes on to the missing role. The login row shows that "Username" does not match
    // `username`.
    struct Case {
        const char* command;
        const char* payload;
        const char* text;
    } cases[] = {
        {"delete_user", "{}",
         "invalid args `id` for command `delete_user`: command delete_user missing required key id"},
        {"delete_user", "[1]",
         "invalid args `id` for command `delete_user`: command delete_user missing required key id"},
        {"delete_user", R"({"id":1.0})",
         "invalid args `id` for command `delete_user`: invalid type: floating point `1.0`, expected i64"},
        {"create_user", R"({"username":1,"passwordPass":2})",
         "invalid args `username` for command `create_user`: invalid type: integer `1`, expected a string"},
        {"create_user", R"({"username":"a","passwordPass":"bbbb"})",
         "invalid args `role` for command `create_user`: command create_user missing required key role"},
        {"login", R"({"Username":"a","passwordPass":"b"})",
         "invalid args `username` for command `login`: command login missing required key username"},
        {"reset_user_password", R"({"id":2,"newPassword":null})",
         "invalid args `newPassword` for command `reset_user_password`: invalid type: null, expected a string"},
        {"get_audit_history", R"({"entityType":"USER","entityId":5})",
         "invalid args `entityId` for command `get_audit_history`: invalid type: integer `5`, expected a string"},
        {"log_audit_entry", R"({"entityType":"X","entityId":"1","action":"A","modifiedBy":false})",
         "invalid args `modifiedBy` for command `log_audit_entry`: invalid type: boolean `false`, expected a "
         "string"},
    };
    for (const auto& c : cases) {
        // The failure comes back as a reply with ok false and the message as its text; an
        // exception leaving the call would fail the test.
        Reply r = dispatch_text(c.command, c.payload);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text, c.text) << c.command << " " << c.payload;
    }
    // A bytes payload cannot be written as JSON text, so this case skips dispatch_text and hands
    // the payload over directly.
    auto bytes = command_dispatcher("login", Payload::raw_bytes());
    // ASSERT and not EXPECT: the optional is dereferenced next, so the test has to stop here if it
    // is empty.
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->text,
              "invalid args `username` for command `login`: command login expected a value for key username but "
              "the IPC call used a bytes payload");
}

}  // namespace
}  // namespace orvanta
