/*
 * Sends commands to the dispatcher by name and compares the replies word for word.
 * command_dispatcher takes a Payload and gives an empty optional for an unknown name, while
 * dispatch_text takes raw text and gives a Reply for that case too. The name is looked up before
 * the text is parsed, and the text is parsed before the command runs. The tests that reach a
 * command's body set up a TempDataDir and then run init_database.
 */
#include <gtest/gtest.h>

#include "bridge/dispatcher.hpp"
#include "database/schema.hpp"
#include "support/temp_data_dir.hpp"
#include "util/text.hpp"

namespace orvanta {
namespace {

TEST(Dispatcher, OnlyTheExactNameIsKnown) {
    // The name is repeated as sent, without trimming: " get_users" leaves two spaces after
    // Command, and the empty name leaves two between Command and not.
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"Get_users", "Command Get_users not found"},   {"GET_USERS", "Command GET_USERS not found"},
        {" get_users", "Command  get_users not found"}, {"get_users ", "Command get_users  not found"},
        {"get_user", "Command get_user not found"},     {"", "Command  not found"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(command_dispatcher(c.name, Payload::parse("{}")), std::nullopt) << c.name;
        Reply r = dispatch_text(c.name, "{}");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text, c.text);
        // Unknown whatever the payload, even one that does not parse.
        EXPECT_EQ(dispatch_text(c.name, "{not json").text, c.text);
    }
}

TEST(Dispatcher, CommandWithoutArgumentsIgnoresThePayload) {
    testing::TempDataDir dir;
    ASSERT_EQ(db::init_database(), std::nullopt);
    auto expected = command_dispatcher("get_users", Payload::parse("{}"));
    // The message tests the optional again because it may be empty when the assertion fails.
    ASSERT_TRUE(expected && expected->ok) << (expected ? expected->text : "");
    for (const Payload& p :
         {Payload::parse(R"({"id":5,"x":null})"), Payload::parse("[1,2]"), Payload::parse("7"), Payload::raw_bytes()}) {
        auto r = command_dispatcher("get_users", p);
        // An empty optional would mean an unknown name, so this must stop the test before r is
        // dereferenced.
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->ok);
        EXPECT_EQ(r->text, expected->text);
    }
}

TEST(Dispatcher, BodyFailuresAndOpenFailuresComeBackUnchanged) {
    testing::TempDataDir dir;
    ASSERT_EQ(db::init_database(), std::nullopt);
    // The command's own refusal arrives without any prefix from the dispatcher.
    Reply r = dispatch_text("delete_user", R"({"id":1})");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "CANNOT_DELETE_PRIMARY_ADMIN: Primary admin cannot be deleted.");

    // A plain file stands where a folder is needed, so nothing can be created or opened beneath
    // it.
    const auto file = dir.root() / "not-a-folder";
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
    ::setenv("LOCALAPPDATA", file.c_str(), 1);
    // The database was set up under another path, yet the failure names the new one: the location
    // is worked out again after LOCALAPPDATA changes.
    r = dispatch_text("get_users", "{}");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Failed to open SQLite database: unable to open database file: " +
                          (file / "Orvanta" / "orvanta.db").string());
}

TEST(Dispatcher, PayloadThatIsNotJsonIsRefusedAsInvalidArgs) {
    // Syntax errors, and numbers beyond the double range, which the parser
    // reports as a different kind of failure.
    for (const char* payload : {"{\"id\":", "{\"a\":1e400}", "{\"id\":-1e400}", "[1e999]", "{\"id\":1}x"}) {
        // get_users ignores its arguments, but text that does not parse is still refused. No
        // database is prepared here, since the refusal comes before the body runs.
        Reply r = dispatch_text("get_users", payload);
        EXPECT_FALSE(r.ok) << payload;
        // The rest of the message is the parser's own wording, so just the prefix is fixed.
        EXPECT_TRUE(r.text.starts_with("invalid args: the payload is not valid JSON: ")) << payload << ": " << r.text;
    }
}

// A page's -0 is a float: an integer argument refuses it as one (the parser
// alone would read it as the integer 0). A "-0" inside a text stays text.
TEST(Dispatcher, MinusZeroIsAFloatWhereverItStands) {
    testing::TempDataDir dir;
    ASSERT_EQ(db::init_database(), std::nullopt);
    const std::string refusal =
        "invalid args `invoiceId` for command `print_invoice`: invalid type: floating point "
        "`-0.0`, expected i64";
    struct Case {
        const char* payload;
        std::string text;
    };
    // In the third payload a text holds an escaped quote followed by -0. Taking that quote for the
    // end of the text would turn the -0 behind it into a float. The values 0 and -10 get past
    // decoding, which the not found replies show.
    const Case cases[] = {
        {R"({"invoiceId":-0})", refusal},
        {R"({"invoiceId": -0 , "x":"-0"})", refusal},
        {R"({"x":[-0,"\"-0",0],"invoiceId":-0})", refusal},
        {R"({"invoiceId":-0.0})", refusal},
        {R"({"invoiceId":-0e0})", refusal},
        {R"({"invoiceId":0})", "Invoice #0 not found"},
        {R"({"x":"-0","invoiceId":-10})", "Invoice #-10 not found"},
        {R"({"invoiceId":-0)", ""},  // not JSON at all
    };
    for (const Case& c : cases) {
        const Reply r = dispatch_text("print_invoice", c.payload);
        EXPECT_FALSE(r.ok) << c.payload;
        // An empty text marks the payload that lacks its closing brace, where the parse failure
        // must win over the refusal of the float.
        if (c.text.empty()) EXPECT_TRUE(r.text.starts_with("invalid args: the payload is not valid JSON: ")) << r.text;
        else EXPECT_EQ(r.text, c.text) << c.payload;
    }
    // Minus zero changes at the top level and inside the list, while 0, -1, -0.5 and the text "-0"
    // keep their form.
    EXPECT_EQ(Payload::parse(R"({"a":-0,"b":[-0, 0, -1],"c":"-0","d":-0.5})").value.dump(),
              R"({"a":-0.0,"b":[-0.0,0,-1],"c":"-0","d":-0.5})");
}

// The parser quotes the bytes it last read, which may stop inside a
// character: the failure text keeps whole characters only.
TEST(Dispatcher, AnInvalidPayloadsTextNeverEndsInHalfACharacter) {
    // The payloads break off after one byte of two, two of three and three of four, or place whole
    // characters and a stray 0xFF where the parser stops.
    for (const char* payload : {"{\"a\":\xC3", "{\"a\":\xC3\xA9}", "{\"a\":\"\xE2\x82", "\xF0\x9F\x98",
                                "{\"\xD8\xB1\xFF\"}", "{\"a\":t\xD8\xB1ue}"}) {
        const Reply r = dispatch_text("get_users", payload);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.text.starts_with("invalid args: the payload is not valid JSON: ")) << r.text;
        EXPECT_TRUE(text::valid_utf8(r.text)) << r.text;
    }
}

}  // namespace
}  // namespace orvanta
