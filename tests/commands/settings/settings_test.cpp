/*
 * Tests the settings, first-run, network, update and demo-data commands by sending them JSON
 * arguments and checking both the reply and what is left in the database or on disk. SettingsTest
 * wraps the shared command harness; its helpers read and write the tables directly, so a test can
 * store values the commands would refuse and see rows the commands would reshape. DemoDataTest
 * builds on it and compares whole-database text dumps taken before and after a load or purge.
 * Order matters inside a test: rows are seeded first, then commands run, and later checks rely on
 * the state earlier ones left.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "commands/settings/settings.hpp"
#include "security/integrity_digest.hpp"
#include "support/command_test.hpp"

namespace orvanta {
namespace {

using json = nlohmann::json;

class SettingsTest : public testing::CommandTest {
protected:
    // Returns the error text of a command that is expected to fail, with an empty argument object
    // as the default, so a test can compare the message exactly.
    static std::string fails(std::string_view cmd, const json& args = json::object()) { return fail(cmd, args); }
    void exec(const std::string& script) { sql(script); }
    // Reads the table itself rather than asking get_system_settings, so defaults, hidden rows and
    // alias copies do not blur what was really written.
    json stored() {
        auto st = conn().prepare("SELECT key, value FROM system_config");
        json out = json::object();
        while (st.step()) out[st.get_text(0)] = st.get_text(1);
        return out;
    }
    std::int64_t count(const std::string& query) { return scalar_i64(query); }
    testing::TempDataDir& dir() { return dir_; }
};

// The full reply for an empty store. Two of the three licence keys have a default but
// company_drug_license does not, and neither does terms_of_service; those two appear only when a
// row supplies a value.
const json kDefaults = {
    {"company_name", ""},
    {"company_urdu_name", ""},
    {"company_address", ""},
    {"company_phone", ""},
    {"company_ntn", ""},
    {"drug_license_no", ""},
    {"drug_license", ""},
    {"currency_symbol", "Rs."},
    {"invoice_terms", ""},
    {"theme", "classic"},
    {"font_size", "normal"},
    {"default_printer_type", "a4_laser"},
    {"auto_print", "false"},
    {"first_run_completed", "false"},
    {"onboarding_completed", "false"},
};

TEST_F(SettingsTest, EmptyStoreAnswersTheDefaultsAndStoresNothing) {
    EXPECT_EQ(ok("get_system_settings"), kDefaults);
    // Reading must not write the defaults back, or later changes to a default would never reach a
    // database that had once been read.
    EXPECT_EQ(stored(), json::object());
    // An empty map is a valid save: it answers true and writes no rows.
    EXPECT_EQ(ok("save_system_settings", {{"settings", json::object()}}), true);
    EXPECT_EQ(stored(), json::object());
}

TEST_F(SettingsTest, RoundTripKeepsUnknownKeysAndValuesExactly) {
    // Each entry guards one kind of loss: outer spaces must not be trimmed, an unknown key must
    // not be dropped, non-ASCII text must survive, and an empty string must come back as a value
    // rather than as a missing key.
    const json saved = {{"company_name", "  Zenith Pharma  "},
                        {"theme", "emerald"},
                        {"my_own_key", "anything \u0627\u0631\u062f\u0648"},
                        {"empty_one", ""}};
    EXPECT_EQ(ok("save_system_settings", {{"settings", saved}}), true);
    json expected = kDefaults;
    // update overwrites the defaults that were saved and adds the keys that have none, which is
    // how the reply is expected to be put together.
    expected.update(saved);
    EXPECT_EQ(ok("get_system_settings"), expected);

    // A later save without a key leaves its row alone.
    ok("save_system_settings", {{"settings", {{"font_size", "large"}}}});
    json after = ok("get_system_settings");
    EXPECT_EQ(after["theme"], "emerald");
    EXPECT_EQ(after["font_size"], "large");
    EXPECT_EQ(after["my_own_key"], saved["my_own_key"]);

    // A number is refused rather than turned into the text "1"; setting values are strings only.
    EXPECT_EQ(fails("save_system_settings", {{"settings", {{"theme", 1}}}}),
              "invalid args `settings` for command `save_system_settings`: invalid type: integer `1`, expected a "
              "string");
    // The container's own type is checked too: an array is no substitute for a map, even an empty
    // one.
    EXPECT_EQ(fails("save_system_settings", {{"settings", json::array()}}),
              "invalid args `settings` for command `save_system_settings`: invalid type: sequence, expected a map");
}

TEST_F(SettingsTest, LegacyPlaceholderRowsAreHidden) {
    // The rows go in by SQL. Each one tries a different key and text, because whether a row is
    // hidden depends on both.
    exec(
        "INSERT INTO system_config VALUES ('company_name', 'By Sample Owner & Sons'),"
        "('proprietor_name', 'Sample Plaza 4'), ('company_phone', 'call 000-00000000'),"
        "('company_address', 'phone 000-00000000 inside'), ('company_ntn', 'sample owner')");
    json s = ok("get_system_settings");
    // The placeholder is hidden although it is only part of the value, and the key then answers
    // its default, an empty string.
    EXPECT_EQ(s["company_name"], "");
    // This key has no default to fall back on, so hiding its row removes it from the reply
    // altogether.
    EXPECT_FALSE(s.contains("proprietor_name"));
    EXPECT_EQ(s["company_phone"], "");
    // The same digits that hide company_phone leave the address alone: the number is looked for
    // under the phone key, not under every key.
    EXPECT_EQ(s["company_address"], "phone 000-00000000 inside");
    EXPECT_EQ(s["company_ntn"], "sample owner");  // the test is case-sensitive
}

TEST_F(SettingsTest, AliasGroupsOnReadingAndWriting) {
    struct ReadCase {
        std::string rows;
        // JSON null cannot be a real setting value here, since values are strings, so it is free
        // to mean "this key must not be in the reply".
        json expect;  // key -> value, null for absent
    };
    // A group's gaps are filled only when needed. A lone company_drug_license answers for all
    // three licence keys. With drug_license stored as '' and drug_license_no as 'DSL-9', each
    // answers its own row and the third stays absent. With both terms keys stored, invoice_terms
    // wins, so T1 is answered as T0.
    const std::vector<ReadCase> reads = {
        {"('company_drug_license', 'DSL-77')",
         {{"drug_license", "DSL-77"}, {"drug_license_no", "DSL-77"}, {"company_drug_license", "DSL-77"}}},
        {"('drug_license', ''), ('drug_license_no', 'DSL-9')",
         {{"drug_license", ""}, {"drug_license_no", "DSL-9"}, {"company_drug_license", nullptr}}},
        {"('signature_base64', 'data:image/png;base64,AA')",
         {{"custom_signature_base64", "data:image/png;base64,AA"}, {"signature_base64", "data:image/png;base64,AA"}}},
        {"('terms_of_service', 'T1'), ('invoice_terms', 'T0')", {{"invoice_terms", "T0"}, {"terms_of_service", "T0"}}},
    };
    for (const auto& c : reads) {
        // Each case starts from an empty table, otherwise an alias row from the case before would
        // fill the group.
        exec("DELETE FROM system_config; INSERT INTO system_config VALUES " + c.rows);
        json s = ok("get_system_settings");
        // value(k, json()) gives null for a missing key, so a key that should be there but is not
        // fails the comparison instead of throwing.
        for (const auto& [k, v] : c.expect.items()) {
            if (v.is_null()) EXPECT_FALSE(s.contains(k)) << c.rows << " " << k;
            else EXPECT_EQ(s.value(k, json()), v) << c.rows << " " << k;
        }
    }

    struct WriteCase {
        json map;
        json expect;
    };
    // Writing settles the group on one value and stores it under every name. In the first case
    // drug_license comes first and wins although it is empty, so DSL-1 is dropped; in the second,
    // one terms key alone fills both rows.
    const std::vector<WriteCase> writes = {
        {{{"drug_license", ""}, {"company_drug_license", "DSL-1"}},
         {{"drug_license", ""}, {"drug_license_no", ""}, {"company_drug_license", ""}}},
        {{{"terms_of_service", "Return within 6 months"}},
         {{"invoice_terms", "Return within 6 months"}, {"terms_of_service", "Return within 6 months"}}},
    };
    for (const auto& c : writes) {
        exec("DELETE FROM system_config");
        ok("save_system_settings", {{"settings", c.map}});
        // Comparing the whole table also catches an extra row, not just a wrong value.
        EXPECT_EQ(stored(), c.expect) << c.map;
    }
}

TEST_F(SettingsTest, FailedSaveLeavesNothing) {
    // The trigger makes the database itself refuse one row, which gives a failure in the middle of
    // a save that passes the argument checks.
    exec(
        "CREATE TRIGGER no_phone BEFORE INSERT ON system_config WHEN NEW.key = 'z_key' "
        "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END");
    // The database's message is passed on without a prefix, unlike the wizard's, which names the
    // row.
    EXPECT_EQ(fails("save_system_settings", {{"settings", {{"a_key", "1"}, {"z_key", "2"}}}}), "refused by trigger");
    // a_key is acceptable on its own, so its absence shows that the save is all or nothing.
    EXPECT_EQ(stored(), json::object());
}

// Values stored before the text checks existed, or by a path that did not
// check them. The settings dialog and the theme button send back the whole
// map they read, so such a value must not block a save that changes
// something else; as a change of its own it is still refused.
TEST_F(SettingsTest, AStoredValueBeyondTheChecksIsSavedBackButNotTakenAsAChange) {
    struct Case {
        const char* key;
        std::string value;
        // The exact error text expected when the value arrives as a change.
        const char* refusal;
    };
    std::string urdu;
    // The letter takes two bytes in UTF-8, so 1001 letters make 2002 bytes. Counted as characters
    // the text would fit under 2000; the case proves that the limit counts bytes.
    for (int i = 0; i < 1001; ++i) urdu += "\u0646";  // 2,002 bytes
    // Text values sit one or two bytes over their limit: 2001 against 2000, 201 against 200, 255
    // against 254, 65 against 64. owner_signature has two limits: plain text gets 200 bytes, while
    // a data:image value gets 1398168, which the 22-byte prefix plus 1400000 letters exceeds.
    const std::vector<Case> cases = {
        {"statutory_warranty_text", std::string(2001, 'w'),
         "INVALID_SETTING: statutory_warranty_text must be at most 2000 bytes."},
        {"urdu_notice_text", urdu, "INVALID_SETTING: urdu_notice_text must be at most 2000 bytes."},
        {"owner_signature", std::string(201, 's'), "INVALID_SETTING: owner_signature must be at most 200 bytes."},
        {"owner_signature", "Ali\tRaza",
         "INVALID_SETTING: owner_signature cannot hold control or direction-override characters."},
        {"owner_signature", "data:image/png;base64," + std::string(1400000, 'A'),
         "INVALID_SETTING: owner_signature must be at most 1398168 bytes."},
        {"company_email", std::string(255, 'e'), "INVALID_SETTING: company_email must be at most 254 bytes."},
        // Reading answers the first licence key's number under all three,
        // and the dialog sends all three back.
        {"company_drug_license", std::string(65, 'D'),
         "INVALID_SETTING: company_drug_license must be at most 64 bytes."},
    };
    // Writes past the command and its checks, and leaves exactly one row. Binding the value avoids
    // quoting it inside a script, which matters for the tab and for the very long image text.
    auto store_only = [&](const char* key, const std::string& value) {
        exec("DELETE FROM system_config");
        auto st = conn().prepare("INSERT INTO system_config (key, value) VALUES (?1, ?2)");
        st.bind(1, key).bind(2, value);
        st.run();
    };
    for (const auto& c : cases) {
        // Only the first 24 characters go into the trace, since one value is over a million bytes
        // long.
        SCOPED_TRACE(std::string(c.key) + " " + c.value.substr(0, 24));
        store_only(c.key, c.value);
        // The map holds the defaults and any alias copies as well as the stored row, just as a
        // dialog that sends back everything it read would send it.
        json map = ok("get_system_settings");
        // One real change travels with the untouched values; it is what the save must not be
        // stopped from storing.
        map["allow_expired_store_invoicing"] = "true";
        // Compares the raw reply text, so if the save is refused the failure output shows the
        // error message.
        EXPECT_EQ(call("save_system_settings", {{"settings", map}}).text, "true");
        json after = stored();
        EXPECT_EQ(after.value(c.key, ""), c.value);
        EXPECT_EQ(after.value("allow_expired_store_invoicing", ""), "true");

        // The same map where another value is stored: a change, refused whole.
        store_only(c.key, "DL-7");
        // The map is the one just accepted; only the stored row differs. So the check compares
        // each incoming value with the row in the database and does not judge the value alone.
        EXPECT_EQ(fails("save_system_settings", {{"settings", map}}), c.refusal);
        // The acceptable setting in the same map is not stored either: one refused value stops the
        // entire save.
        EXPECT_EQ(stored(), json({{c.key, "DL-7"}}));
    }
}

// A complete answer from the wizard. Its field names are not all setting keys: phone, address,
// ntn_strn and guidelines are stored under other names, as the expected map in the next test
// shows.
const json kWizard = {{"company_name", "Zenith Pharma"},
                      {"company_urdu_name", "\u0632\u06cc\u0646\u062a"},
                      {"business_type", "Pharmaceutical & FMCG"},
                      {"ntn_strn", "NTN-1"},
                      {"drug_license", "DSL-5"},
                      {"phone", "0300"},
                      {"address", "Main Road"},
                      {"owner_signature", "SIG_VERIFIED_ON_SETUP"},
                      {"invoice_terms", "Terms"},
                      {"guidelines", "Be kind"}};

TEST_F(SettingsTest, WizardOnAnEmptyDatabaseCompletesTheFirstStart) {
    EXPECT_EQ(ok("get_system_settings")["first_run_completed"], "false");
    // Two alias rows with old values are planted so the test can show that the wizard overwrites
    // the whole group and not only the key it was given.
    exec("INSERT INTO system_config VALUES ('terms_of_service', 'old'), ('company_drug_license', 'old')");
    EXPECT_EQ(ok("complete_first_run_wizard", {{"data", kWizard}}), true);
    // Ten fields become fifteen rows: the licence is written under three keys, the terms under
    // two, and both completion flags are added.
    const json expected = {{"company_name", "Zenith Pharma"},
                           {"company_urdu_name", "\u0632\u06cc\u0646\u062a"},
                           {"business_type", "Pharmaceutical & FMCG"},
                           {"company_ntn", "NTN-1"},
                           {"drug_license", "DSL-5"},
                           {"drug_license_no", "DSL-5"},
                           {"company_drug_license", "DSL-5"},
                           {"company_phone", "0300"},
                           {"company_address", "Main Road"},
                           {"owner_signature", "SIG_VERIFIED_ON_SETUP"},
                           {"invoice_terms", "Terms"},
                           {"terms_of_service", "Terms"},
                           {"company_guidelines", "Be kind"},
                           {"first_run_completed", "true"},
                           {"onboarding_completed", "true"}};
    // No row may still say 'old'; a stale alias would otherwise compete with the new value on a
    // later read.
    EXPECT_EQ(stored(), expected);
    json s = ok("get_system_settings");
    EXPECT_EQ(s["first_run_completed"], "true");
    EXPECT_EQ(s["onboarding_completed"], "true");

    // With no fields at all the reply names company_name, and the arguments are refused before any
    // row is touched.
    EXPECT_EQ(fails("complete_first_run_wizard", {{"data", json::object()}}),
              "invalid args `data` for command `complete_first_run_wizard`: missing field `company_name`");
}

TEST_F(SettingsTest, WizardFailureNamesTheRowAndRollsBack) {
    // Refuses one row that the wizard derives from its phone field, so the error must carry the
    // stored key and not the field's name.
    exec(
        "CREATE TRIGGER no_phone BEFORE INSERT ON system_config WHEN NEW.key = 'company_phone' "
        "BEGIN SELECT RAISE(ABORT, 'phone refused'); END");
    EXPECT_EQ(fails("complete_first_run_wizard", {{"data", kWizard}}), "Failed saving company_phone: phone refused");
    // The flags must vanish with the rest: a half-finished wizard that left first_run_completed
    // behind would not be offered again.
    EXPECT_EQ(stored(), json::object());
}

// The wizard and the onboarding page start from the stored profile and send
// it back: stored values beyond the checks pass unchanged, never changed.
TEST_F(SettingsTest, WizardAndOnboardingSendBackStoredValuesBeyondTheChecks) {
    // One byte over the limit of 200. The renamed copy has 202, so it differs from the stored name
    // and counts as a change.
    const std::string name(201, 'N');
    json wizard = kWizard;
    wizard["company_name"] = name;
    wizard["owner_signature"] = "Ali\tRaza";
    json renamed = wizard;
    renamed["company_name"] = name + "N";
    // Onboarding takes the same company name under its own argument names, so both commands can
    // run through one table of cases.
    auto onboarding = [](const std::string& company) {
        return json{{"companyName", company}, {"adminUsername", "admin"}, {"adminPassword", "long-enough"}};
    };
    struct Case {
        const char* command;
        json unchanged;
        json changed;
        const char* refusal;
    };
    // The rule is shared but the error is not: the wizard answers INVALID_SETTING with the key,
    // onboarding answers INVALID_NAME with its own wording.
    const std::vector<Case> cases = {
        {"complete_first_run_wizard",
         {{"data", wizard}},
         {{"data", renamed}},
         "INVALID_SETTING: company_name must be at most 200 bytes."},
        {"complete_onboarding", onboarding(name), onboarding(name + "N"),
         "INVALID_NAME: Company name must be at most 200 bytes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // char(9) puts a real tab between the two words, matching "Ali\tRaza" in the wizard map
        // byte for byte; any difference would make it a change and be refused.
        exec("DELETE FROM system_config; INSERT INTO system_config VALUES ('company_name', '" + name +
             "'), ('owner_signature', 'Ali' || char(9) || 'Raza')");
        const Reply r = call(c.command, c.unchanged);
        EXPECT_TRUE(r.ok) << r.text;
        // Success alone is not enough: the long name must still be there in full, not cut to the
        // limit.
        EXPECT_EQ(stored().value("company_name", ""), name);
        exec("DELETE FROM system_config; INSERT INTO system_config VALUES ('company_name', 'Zenith')");
        // With only 'Zenith' stored, the wizard's tabbed signature is a change as well, yet the
        // reply names company_name, so this also fixes which refusal comes first.
        EXPECT_EQ(fails(c.command, c.changed), c.refusal);
        EXPECT_EQ(stored(), json({{"company_name", "Zenith"}}));
    }
}

TEST_F(SettingsTest, OnboardingTwiceKeepsUsersAndIds) {
    // An invoice made by the seeded administrator must survive onboarding.
    exec(
        "INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, "
        "net_amount, created_by) VALUES ('SOB-1', 'C', 1, 0, 0, 1, 1)");
    // Taken after seeding and before any onboarding, so the later count shows exactly how many
    // accounts were added.
    const std::int64_t users_before = count("SELECT COUNT(*) FROM users");

    // The second run repeats both calls with the same names; it must update the accounts and not
    // create or replace them.
    for (int run = 0; run < 2; ++run) {
        // The spaces and the capital letter are deliberate: "  Admin " must find the seeded
        // account "admin" and not create a second one beside it.
        json admin = ok("complete_onboarding", {{"companyName", "Zenith"},
                                                {"adminUsername", "  Admin "},
                                                {"adminPassword", run == 0 ? "first-pass1" : "second-pass2"}});
        // The id must stay 1 because the invoice above points to it through created_by.
        EXPECT_EQ(admin["id"], 1);
        EXPECT_EQ(admin["username"], "admin");
        EXPECT_EQ(admin["role"], "admin");
        json owner = ok("complete_onboarding",
                        {{"companyName", "Zenith"}, {"adminUsername", "owner"}, {"adminPassword", "owner-pass"}});
        EXPECT_EQ(owner["username"], "owner");
        // Static so that the id from run 0 is still there in run 1; a plain local would be null
        // again by then.
        static json first_owner_id;
        if (run == 0) first_owner_id = owner["id"];
        else EXPECT_EQ(owner["id"], first_owner_id);
    }
    // Four onboarding calls add a single user, "owner"; the administrator already existed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM users"), users_before + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM invoices WHERE created_by = 1"), 1);
    // The first run set first-pass1 and the second replaced it, so the password of the latest
    // onboarding is the one that works.
    EXPECT_EQ(ok("login", {{"username", "admin"}, {"passwordPass", "second-pass2"}})["id"], 1);
    EXPECT_EQ(ok("get_system_settings")["company_name"], "Zenith");

    // A staff account of that name becomes an administrator in place.
    json staff = ok("create_user", {{"username", "clerk"}, {"passwordPass", "pass"}, {"role", "invoice_maker"}});
    json promoted =
        ok("complete_onboarding", {{"companyName", "Z"}, {"adminUsername", "clerk"}, {"adminPassword", "clerk-pass"}});
    // The same id shows that the account was promoted and not recreated, so records that refer to
    // it stay attached.
    EXPECT_EQ(promoted["id"], staff["id"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE username = 'clerk' AND role = 'admin'"), 1);

    // "short77" has 7 characters, one short of the minimum of 8.
    EXPECT_EQ(
        fails("complete_onboarding", {{"companyName", "Z"}, {"adminUsername", "x"}, {"adminPassword", "short77"}}),
        "INVALID_PASSWORD: Master administrator password is required (minimum 8 characters).");
    // The name is trimmed before it is measured, so a single space has length 0 and fails the 1 to
    // 32 rule.
    EXPECT_EQ(
        fails("complete_onboarding", {{"companyName", "Z"}, {"adminUsername", " "}, {"adminPassword", "long-enough"}}),
        "INVALID_USERNAME: Username must be 1\u201332 characters.");
    EXPECT_EQ(ok("get_system_settings")["company_name"], "Z");
}

TEST_F(SettingsTest, UpdateInformationClaimsNothingUnchecked) {
    json u = ok("check_for_updates");
    const std::vector<std::string> keys = {"is_latest",  "current_version", "latest_version",     "release_channel",
                                           "build_hash", "release_notes",   "signature_verified", "update_url"};
    // The parsed object cannot show the order of the keys, because nlohmann::json keeps them
    // sorted. The raw reply text is searched instead.
    Reply raw = dispatch_text("check_for_updates", "{}");
    std::size_t at = 0;
    for (const auto& k : keys) {
        const auto pos = raw.text.find("\"" + k + "\"");
        ASSERT_NE(pos, std::string::npos) << k;
        // at holds the previous position plus one, with 0 meaning none so far. If is_latest is
        // found at 1, at becomes 2 and the next key must lie beyond 1, so the keys have to appear
        // in the listed order.
        EXPECT_GT(pos, at == 0 ? 0 : at - 1);
        at = pos + 1;
    }
    // The reply must not say the program is up to date or that a signature was verified.
    EXPECT_EQ(u["is_latest"], false);
    EXPECT_EQ(u["signature_verified"], false);
    EXPECT_EQ(u["current_version"], "0.1.0 Enterprise");
    EXPECT_TRUE(u["update_url"].get<std::string>().starts_with("https://"));
    // Two calls agree in full, so the reply may not hold a time or anything else that varies from
    // call to call.
    EXPECT_EQ(u, ok("check_for_updates"));
}

// ----------------------------------------------------------------- network

TEST_F(SettingsTest, NetworkConfigDefaultsSaveAndCorruptFile) {
    // regex_match tests the whole string, so the key must be exactly NET- and three groups of
    // eight uppercase hex digits, with nothing around them.
    const std::regex key("NET-[0-9A-F]{8}-[0-9A-F]{8}-[0-9A-F]{8}");
    json a = ok("get_network_config");
    json b = ok("get_network_config");
    EXPECT_EQ(a["mode"], "server");
    EXPECT_EQ(a["port"], 7860);
    EXPECT_EQ(a["is_listening"], true);
    ASSERT_EQ(a["available_ips"].size(), 1u);
    EXPECT_EQ(a["host_ip"], a["available_ips"][0]);
    EXPECT_TRUE(std::regex_match(a["secret_token"].get<std::string>(), key)) << a;
    // While no configuration is stored each read makes up a new key, so a key shown once is worth
    // nothing until it has been saved.
    EXPECT_NE(a["secret_token"], b["secret_token"]);
    const auto path = dir().orvanta_dir() / "network.json";
    // Two reads have happened and still no file exists: only a save creates it.
    EXPECT_FALSE(std::filesystem::exists(path));

    // Every field differs from the default except the port, and the listed address is made up, so
    // the read below can tell stored fields from computed ones.
    const json saved = {{"mode", "client"},        {"host_ip", "192.168.1.50"}, {"port", 7860},
                        {"secret_token", "NET-K"}, {"is_listening", false},     {"available_ips", {"9.9.9.9"}}};
    // A successful save answers null, not true as the settings commands do.
    EXPECT_EQ(ok("save_network_config", {{"config", saved}}), nullptr);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask removes the file type bits and leaves the permissions. The file holds the secret
    // key, so only its owner may read or write it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    json back = ok("get_network_config");
    json expected = saved;
    expected["available_ips"] = a["available_ips"];  // the current addresses, not the stored ones
    EXPECT_EQ(back, expected);

    json wide_port = saved;
    // One above 65535, the largest value an unsigned 16-bit port can hold; it must be refused and
    // not wrap round to 0.
    wide_port["port"] = 65536;
    EXPECT_EQ(fails("save_network_config", {{"config", wide_port}}),
              "invalid args `config` for command `save_network_config`: invalid value: integer `65536`, expected u16");
    json partial = saved;
    // The last two fields are not treated alike by a reader, but is_listening is still required on
    // a save even though it looks like status.
    partial.erase("is_listening");
    EXPECT_EQ(fails("save_network_config", {{"config", partial}}),
              "invalid args `config` for command `save_network_config`: missing field `is_listening`");

    // A damaged file is answered as the default, and never replaced silently.
    const std::string damaged = "{\"mode\": \"client\", \"host_ip\": ";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next command sees the damaged bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
    EXPECT_EQ(ok("get_network_config")["mode"], "server");
    const std::string why = fails("save_network_config", {{"config", saved}});
    // Only the start is compared; the reason inside the brackets is left open.
    EXPECT_TRUE(why.starts_with("The LAN configuration file " + path.string() + " cannot be read (")) << why;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream now;
    now << in.rdbuf();
    // Byte for byte the damaged text, so whatever could still be rescued from the file is not
    // overwritten by the refused save.
    EXPECT_EQ(now.str(), damaged);
}

TEST_F(SettingsTest, AdminConnectionTestChecksInOrder) {
    struct Case {
        json args;
        std::string text;
    };
    // The first case has both fields blank and expects the host's message, which fixes the order
    // of the checks. The next has a good host and a key of one tab, which counts as empty. The
    // last two have a key, so the address format is reached: a host name and a bare IPv6 address
    // are both refused.
    const std::vector<Case> cases = {
        {{{"hostIp", "  "}, {"port", 7860}, {"secretToken", " "}}, "Admin Host IP cannot be empty"},
        {{{"hostIp", "192.168.1.50"}, {"port", 7860}, {"secretToken", "\t"}}, "Network Security Key cannot be empty"},
        {{{"hostIp", "admin-pc"}, {"port", 7860}, {"secretToken", "k"}},
         "Invalid IP address format: invalid socket address syntax"},
        {{{"hostIp", "fe80::1"}, {"port", 7860}, {"secretToken", "k"}},
         "Invalid IP address format: invalid socket address syntax"},
    };
    for (const auto& c : cases) EXPECT_EQ(fails("test_admin_connection", c.args), c.text) << c.args;
    // A missing key is an argument error and is reported before the command's own checks; a blank
    // one, as above, reaches them.
    EXPECT_TRUE(fails("test_admin_connection", {{"hostIp", "127.0.0.1"}, {"port", 7860}})
                    .starts_with("invalid args `secretToken`"));
}

// --------------------------------------------------------------- demo data

// Every row of every table but the demo marks and the id counters, in id
// order, as quoted SQL values.
std::string dump_rows(const std::vector<std::string>& skip_tables = {}) {
    db::Database db = db::open_database();  // a connection of its own: sees every commit
    std::vector<std::string> tables;
    {
        // The id counters can stay higher after rows are added and removed again, and the demo
        // marks are bookkeeping, so either would make equal data look different.
        auto st = db.prepare(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN "
            "('sqlite_sequence', 'demo_rows') ORDER BY name");
        while (st.step()) tables.push_back(st.get_text(0));
    }
    std::string out;
    for (const auto& t : tables) {
        if (std::find(skip_tables.begin(), skip_tables.end(), t) != skip_tables.end()) continue;
        // Builds the select list from the table's own columns: for id and name it gives quote(id)
        // || '|' || quote(name). The separator holds single quotes, so it stands in double quotes,
        // which SQLite reads as text when no column has that name.
        auto cols = db.prepare(
            "SELECT group_concat('quote(' || name || ')', \" || '|' || \") FROM pragma_table_info('" + t + "')");
        const std::string expr = cols.step_row().get_text(0);
        // quote() turns NULL into the word NULL; without it one NULL column would make the whole
        // joined line NULL. Ordering by rowid keeps two dumps of the same rows identical.
        auto rows = db.prepare("SELECT " + expr + " FROM " + t + " ORDER BY rowid");
        out += "== " + t + "\n";
        while (rows.step()) out += rows.get_text(0) + "\n";
    }
    return out;
}

class DemoDataTest : public SettingsTest {
protected:
    // A small real business: a customer, an item with a batch, an invoice
    // with its line, a voucher and a setting.
    void add_real_rows() {
        // The literal ids of 1 assume a fresh database: the first supplier, item, batch and
        // invoice each get id 1, while store 1 and user 1 are seeded. Call this before loading
        // demo data.
        exec(R"SQL(
            INSERT INTO customers (code, name) VALUES ('26-05-0001', 'REAL PHARMACY');
            INSERT INTO suppliers (name) VALUES ('Real Supplier');
            INSERT INTO items (name, sku, unit, supplier_id, base_price) VALUES ('Real Item', '1101', 'BOX', 1, 10);
            INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price)
                VALUES (1, 1, 'R-1', '2030-01-01', 5, 10);
            INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount,
                net_amount, created_by) VALUES ('SOB-REAL', 'REAL PHARMACY', 10, 0, 0, 10, 1);
            INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, unit_price, total_price)
                VALUES (1, 1, 1, 1, 10, 10);
            INSERT INTO vouchers (voucher_number, voucher_type, party_name, amount) VALUES ('CRV-R', 'CRV', 'REAL PHARMACY', 10);
            INSERT INTO system_config VALUES ('company_name', 'Real Co');
        )SQL");
    }
    // "table:name" of each row a purge's reply says it kept.
    static std::set<std::string> kept_rows(const json& reply) {
        // at() throws when the reply is a plain true, so callers first assert that the purge
        // answered with an object.
        std::set<std::string> kept;
        for (const json& row : reply.at("kept"))
            kept.insert(row.at("table").get<std::string>() + ":" + row.at("name").get<std::string>());
        return kept;
    }
};

TEST_F(DemoDataTest, LoadWritesACoherentSetOnce) {
    EXPECT_EQ(ok("load_demo_pharma_data"), true);
    struct Expect {
        const char* table;
        std::int64_t rows;
    };
    // Fixed row counts for each table; changing the demo set means changing these, and the totals
    // in the checks below.
    for (const auto& e : std::vector<Expect>{{"suppliers", 8},
                                             {"salesmen", 4},
                                             {"bookers", 3},
                                             {"customers", 10},
                                             {"items", 40},
                                             {"batches", 40},
                                             {"purchases", 3},
                                             {"purchase_items", 5},
                                             {"invoices", 4},
                                             {"invoice_items", 10},
                                             {"vouchers", 5},
                                             {"sales_returns", 1},
                                             {"sales_return_items", 1},
                                             {"purchase_returns", 1},
                                             {"purchase_return_items", 1}})
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + e.table), e.rows) << e.table;
    // Three seeded stores plus four from the demo set.
    EXPECT_EQ(count("SELECT COUNT(*) FROM stores"), 3 + 4);  // the seeded stores stay

    // Lines name their own item's batch; the purchase lines carry that batch's number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM invoice_items ii JOIN batches b ON b.id = ii.batch_id "
                    "WHERE b.item_id = ii.item_id"),
              10);
    // The join must give one match for each of the five purchase lines: a wrong batch number or
    // expiry date would lower the count, a duplicate batch would raise it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM purchase_items p JOIN batches b ON b.item_id = p.item_id "
                    "AND b.batch_number = p.batch_number AND b.expiry_date = p.expiry_date"),
              5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sales_return_items r JOIN batches b ON b.id = r.batch_id "
                    "AND b.item_id = r.item_id"),
              1);
    // SQLite lists one row for each broken reference, so zero means that every foreign key has its
    // target.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pragma_foreign_key_check"), 0);
    // Buckets from each row's own local date and time.
    for (const char* table : {"invoices", "vouchers"}) {
        // Each bucket is worked out again from created_at in local time. The quarter uses integer
        // division: March gives (3 + 2) / 3 = 1, April (4 + 2) / 3 = 2, December (12 + 2) / 3 = 4.
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table +
                        " WHERE created_hour = CAST(strftime('%H', created_at, 'localtime') AS INTEGER)"
                        " AND created_day = CAST(strftime('%d', created_at, 'localtime') AS INTEGER)"
                        " AND created_month = CAST(strftime('%m', created_at, 'localtime') AS INTEGER)"
                        " AND created_year = CAST(strftime('%Y', created_at, 'localtime') AS INTEGER)"
                        " AND created_quarter = (created_month + 2) / 3"),
                  count(std::string("SELECT COUNT(*) FROM ") + table))
            << table;
    }
    // Digests over the stored values.
    {
        db::Database db = db::open_database();
        auto st =
            db.prepare("SELECT invoice_number, customer_name, net_amount, created_at, integrity_hash FROM invoices");
        int n = 0;
        while (st.step()) {
            // The digest is recomputed from the values as read back, so any rounding or
            // reformatting between hashing and storing shows up. Invoices use "admin" as the last
            // input and vouchers "ADMIN"; the case is part of the digest's input.
            EXPECT_EQ(st.get_text(4), security::vault_integrity_hash(st.get_text(0), st.get_text(1), st.get_f64(2),
                                                                     st.get_text(3), "admin"));
            ++n;
        }
        // Without this count the loop would pass even if the query returned no rows.
        EXPECT_EQ(n, 4);
        auto v = db.prepare("SELECT voucher_number, party_name, amount, created_at, integrity_hash FROM vouchers");
        while (v.step())
            EXPECT_EQ(v.get_text(4), security::vault_integrity_hash(v.get_text(0), v.get_text(1), v.get_f64(2),
                                                                    v.get_text(3), "ADMIN"));
    }

    const std::string once = dump_rows();
    EXPECT_EQ(ok("load_demo_pharma_data"), true);
    EXPECT_EQ(dump_rows(), once);  // a second load changes nothing
}

TEST_F(DemoDataTest, PurgeRemovesExactlyTheLoadedRows) {
    add_real_rows();
    const std::string real = dump_rows();
    EXPECT_EQ(ok("load_demo_pharma_data"), true);
    // Makes sure the load did add something, so the equality after the purge is not an empty
    // result.
    EXPECT_NE(dump_rows(), real);
    EXPECT_EQ(ok("purge_demo_data"), true);
    // The dump holds ids and quantities as well, so the purge must restore more than the number of
    // rows.
    EXPECT_EQ(dump_rows(), real);
    EXPECT_EQ(ok("purge_demo_data"), true);  // nothing left to purge
    EXPECT_EQ(dump_rows(), real);

    // Load and purge again: the same end.
    EXPECT_EQ(ok("load_demo_pharma_data"), true);
    // The second round starts with marks and id counters that have already been used once.
    EXPECT_EQ(ok("purge_demo_data"), true);
    EXPECT_EQ(dump_rows(), real);
}

TEST_F(DemoDataTest, DemoRowsInRealUseStayOnPurge) {
    EXPECT_EQ(ok("purge_demo_data"), true);  // before any load
    EXPECT_EQ(ok("load_demo_pharma_data"), true);
    // A real sale from a demo batch, and a real delivery of a demo item.
    exec(R"SQL(
        INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, net_amount)
            VALUES ('SOB-REAL', 'AL-SHIFA PHARMACY', 1, 0, 0, 1);
        INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, unit_price, total_price)
            SELECT last_insert_rowid(), b.item_id, b.id, 1, 1, 1 FROM batches b JOIN items i ON i.id = b.item_id
            WHERE i.sku = 'DEMO-1102';
        INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, purchase_price)
            SELECT id, 1, 'REAL-B', '2030-01-01', 3, 1 FROM items WHERE sku = 'DEMO-1103';
    )SQL");
    const json reply = ok("purge_demo_data");
    // A purge that keeps something answers with an object listing it instead of true.
    ASSERT_TRUE(reply.is_object()) << reply.dump();
    const std::set<std::string> kept = kept_rows(reply);
    EXPECT_TRUE(kept.count("items:VEXIME CAP 400MG") && kept.count("items:VEXIME SUS 100MG") &&
                kept.count("customers:AL-SHIFA PHARMACY"))
        << reply.dump();
    EXPECT_EQ(count("SELECT COUNT(*) FROM items WHERE sku IN ('DEMO-1102', 'DEMO-1103')"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM batches WHERE batch_number = 'REAL-B'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM invoice_items"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM customers WHERE name = 'AL-SHIFA PHARMACY'"), 1);
    // Nothing real was added to this table, so exactly the two items in use remain and the other
    // 38 are gone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM items"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM invoices"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM vouchers"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pragma_foreign_key_check"), 0);
}

TEST_F(DemoDataTest, AReturnAgainstADemoInvoiceKeepsThatInvoiceWholeAndThePurgeNamesWhatItKept) {
    EXPECT_EQ(ok("load_demo_pharma_data"), true);
    // Demo invoice numbers carry the current local year, so the number has to be built and not
    // written out.
    const std::string year = std::to_string(count("SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER)"));
    const std::string first = "INV-" + year + "-0001";
    const std::int64_t invoice = count("SELECT id FROM invoices WHERE invoice_number = '" + first + "'");
    // The lowest line id picks one definite line; its item, batch and store then make a return
    // that fits the invoice.
    const std::int64_t line = count("SELECT MIN(id) FROM invoice_items WHERE invoice_id = " + std::to_string(invoice));
    const std::string of_line = " FROM invoice_items WHERE id = " + std::to_string(line);
    const std::int64_t item = count("SELECT item_id" + of_line);
    const std::int64_t batch = count("SELECT batch_id" + of_line);
    const std::int64_t store = count("SELECT store_id FROM invoices WHERE id = " + std::to_string(invoice));
    // The return goes through the real command and not through SQL, so stock and references change
    // as they would in use.
    ok("create_sales_return_atomic",
       {{"customerName", "AL-SHIFA PHARMACY"},
        {"storeId", store},
        {"invoiceId", invoice},
        {"items", json::array({{{"item_id", item}, {"batch_id", batch}, {"quantity", 2}, {"unit_price", 280.5}}})},
        {"reason", "Damaged"}});
    // Read after the return, so it includes what the return did to the stock; the purge must not
    // put back the earlier figure.
    const std::int64_t held = count("SELECT quantity FROM batches WHERE id = " + std::to_string(batch));

    const json reply = ok("purge_demo_data");
    ASSERT_TRUE(reply.is_object()) << reply.dump();
    std::set<std::string> kept;
    // Repeats what kept_rows does because each reported id is also looked up in its table.
    for (const json& row : reply.at("kept")) {
        kept.insert(row.at("table").get<std::string>() + ":" + row.at("name").get<std::string>());
        // Every row named is still there.
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + row.at("table").get<std::string>() +
                        " WHERE id = " + std::to_string(row.at("id").get<std::int64_t>())),
                  1)
            << row.dump();
    }
    // The invoice the return names stays whole, with its customer, and the
    // figures it carried.
    EXPECT_EQ(count("SELECT COUNT(*) FROM invoice_items WHERE invoice_id = " + std::to_string(invoice)), 3);
    // The cast drops any fraction, since the helper reads whole numbers.
    EXPECT_EQ(count("SELECT CAST(net_amount AS INTEGER) FROM invoices WHERE id = " + std::to_string(invoice)), 31500);
    EXPECT_EQ(count("SELECT COUNT(*) FROM customers WHERE name = 'AL-SHIFA PHARMACY'"), 1);
    EXPECT_EQ(count("SELECT quantity FROM batches WHERE id = " + std::to_string(batch)), held);
    EXPECT_TRUE(kept.count("invoices:" + first));
    EXPECT_TRUE(kept.count("customers:AL-SHIFA PHARMACY"));
    // Every other demo document went whole: no header without its lines, no
    // line without its header.
    EXPECT_EQ(count("SELECT COUNT(*) FROM invoices"), 1);
    // Looks for invoices left without lines; the foreign key check below covers the opposite case,
    // lines without an invoice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM invoices i WHERE NOT EXISTS (SELECT 1 FROM invoice_items l WHERE "
                    "l.invoice_id = i.id)"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM purchases") + count("SELECT COUNT(*) FROM purchase_items") +
                  count("SELECT COUNT(*) FROM vouchers") + count("SELECT COUNT(*) FROM purchase_returns"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sales_returns"), 1);  // the real one
    EXPECT_EQ(count("SELECT COUNT(*) FROM pragma_foreign_key_check"), 0);
    // The reply names exactly the demo rows left (lines go with their documents).
    EXPECT_EQ(count("SELECT COUNT(*) FROM demo_rows WHERE table_name NOT LIKE '%\\_items' ESCAPE '\\'"),
              static_cast<std::int64_t>(reply.at("kept").size()));
    // The set merges equal names, so equal sizes mean that no row was reported twice.
    EXPECT_EQ(kept.size(), reply.at("kept").size());
    // The kept document still refuses its delete, and a second purge keeps
    // the same rows.
    fail("delete_invoice", {{"id", invoice}});
    // An identical reply shows that the first purge left the marks and the kept rows in a stable
    // state.
    EXPECT_EQ(ok("purge_demo_data"), reply);
}

TEST_F(DemoDataTest, ARealDocumentNamingADemoPartyAsTheLedgerDoesKeepsThatParty) {
    EXPECT_EQ(ok("load_demo_pharma_data"), true);
    // The ledger finds a party whatever the letter case of its name, but a
    // longer name is another party.
    ok("add_voucher", {{"voucherType", "CRV"}, {"partyName", "new life chemists"}, {"amount", 700}});
    ok("add_voucher", {{"voucherType", "CPV"}, {"partyName", "ZENORA PHARMACEUTICALS (PVT) LTD"}, {"amount", 50}});
    ok("add_voucher", {{"voucherType", "CRV"}, {"partyName", "City Care Pharmacy 2"}, {"amount", 9}});
    exec(R"SQL(
        INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, net_amount)
            VALUES ('SOB-REAL', 'Healthway Pharmacy', 1, 0, 0, 1);
    )SQL");

    const json reply = ok("purge_demo_data");
    ASSERT_TRUE(reply.is_object()) << reply.dump();
    // The set is compared in full, so no other demo row may be kept along with these three
    // parties.
    EXPECT_EQ(kept_rows(reply), (std::set<std::string>{"customers:NEW LIFE CHEMISTS", "customers:HEALTHWAY PHARMACY",
                                                       "suppliers:Zenora Pharmaceuticals (Pvt) Ltd"}))
        << reply.dump();
    EXPECT_EQ(count("SELECT COUNT(*) FROM customers WHERE name IN ('NEW LIFE CHEMISTS', 'HEALTHWAY PHARMACY')"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM customers WHERE name = 'CITY CARE PHARMACY'"), 0);
    // The party the ledger still shows the voucher under is still there.
    const json ledger = ok("get_party_ledger", {{"partyName", "NEW LIFE CHEMISTS"}});
    // The voucher was entered in lower case and is found under the upper-case name. It is the only
    // entry, and its 700 stands on the credit side.
    ASSERT_EQ(ledger.size(), 1u) << ledger.dump();
    EXPECT_EQ(ledger[0].at("credit"), 700.0);
}

TEST_F(DemoDataTest, SampleMockPurgeDeletesNothing) {
    add_real_rows();
    // A customer that looks like sample data but was never loaded as such; a purge that went by
    // code or name would remove it.
    exec("INSERT INTO customers (code, name) VALUES ('CUST-001', 'Walk-in Cash Outlet')");
    const std::string before = dump_rows();
    EXPECT_EQ(ok("purge_sample_mock_data"), true);
    // The command still answers true, but the dump must be unchanged down to the last row.
    EXPECT_EQ(dump_rows(), before);
}

}  // namespace
}  // namespace orvanta
