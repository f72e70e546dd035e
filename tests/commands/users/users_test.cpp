#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <fstream>
#include <initializer_list>
#include <regex>

#include "bridge/dispatcher.hpp"
#include "commands/users/users.hpp"
#include "database/connection.hpp"
#include "database/schema.hpp"
#include "security/password.hpp"
#include "support/command_test.hpp"
#include "support/scoped_env.hpp"

namespace orvanta {
namespace {

using nlohmann::json;

class UsersTest : public testing::CommandTest {
protected:
    static std::string stored_hash(const std::string& username) {
        db::Database db = db::open_database();
        auto st = db.prepare("SELECT password_hash FROM users WHERE username = ?1");
        st.bind(1, username);
        return st.step_row().get_text(0);
    }

    // A call that must fail, and how its failure text begins.
    struct Refusal {
        const char* cmd;
        json args;
        std::string starts_with;
    };
    static void expect_refusals(std::initializer_list<Refusal> cases) {
        for (const auto& c : cases) {
            const std::string text = fail(c.cmd, c.args);
            EXPECT_EQ(text.rfind(c.starts_with, 0), 0u) << c.cmd << " " << c.args.dump() << ": " << text;
        }
    }
};

TEST_F(UsersTest, CreateNormalisesNameAndRoleAndAnswersRfc3339Time) {
    json u = ok("create_user", {{"username", " \t Alice\u00a0"}, {"passwordPass", "pass"}, {"role", "Admin"}});
    EXPECT_EQ(u["id"], 2);
    EXPECT_EQ(u["username"], "alice");
    EXPECT_EQ(u["role"], "invoice_maker");
    EXPECT_TRUE(std::regex_match(u["created_at"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
        << u["created_at"];
    // Keys in declaration order, and no digest.
    Reply r = dispatch_text("get_users", "{}");
    EXPECT_EQ(r.text.find("password"), std::string::npos);
    json list = json::parse(r.text);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]["username"], "alice");
    EXPECT_TRUE(
        std::regex_match(list[1]["created_at"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));

    json g = ok("create_user", {{"username", "ÉMILE"}, {"passwordPass", "    "}, {"role", "warehouse_officer"}});
    EXPECT_EQ(g["username"], "émile");
    EXPECT_EQ(g["role"], "warehouse_officer");
    EXPECT_TRUE(security::verify_password("    ", stored_hash("émile")).ok);
}

TEST_F(UsersTest, RoleNamesAreExactOrBecomeInvoiceMaker) {
    for (const char* r :
         {"admin", "auditor", "accountant", "pharmacist", "sales_agent", "invoice_maker", "warehouse_officer"})
        EXPECT_TRUE(users::is_role(r)) << r;
    for (const char* r : {"Admin", "", "boss", " admin", "ADMIN"}) EXPECT_FALSE(users::is_role(r)) << r;
}

TEST_F(UsersTest, CreateRefusesBadInputBeforeTouchingTheDatabase) {
    const std::string bad_name = "INVALID_USERNAME: Username must be 1\u201332 characters.";
    const std::string bad_pw = "INVALID_PASSWORD: Password must be at least 4 characters.";
    // Non-ASCII letters count their bytes: 17 × "é" is 34 bytes.
    std::string seventeen;
    for (int i = 0; i < 17; ++i) seventeen += "\u00e9";
    struct Case {
        std::string username, password, text;
    } cases[] = {
        {"   ", "pass", bad_name},     {"", "pass", bad_name}, {std::string(33, 'a'), "pass", bad_name},
        {seventeen, "pass", bad_name}, {"bob", "abc", bad_pw},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fail("create_user", {{"username", c.username}, {"passwordPass", c.password}, {"role", "admin"}}),
                  c.text)
            << c.username;
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM users"), 1);
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs"), 0);

    json u = ok("create_user", {{"username", std::string(32, 'z')}, {"passwordPass", "four"}, {"role", "auditor"}});
    EXPECT_EQ(u["username"], std::string(32, 'z'));
}

TEST_F(UsersTest, ExistingUsernameIsRefusedAndNothingChanges) {
    json first = ok("create_user", {{"username", "carol"}, {"passwordPass", "first-pw"}, {"role", "auditor"}});
    const std::string hash = stored_hash("carol");
    EXPECT_EQ(fail("create_user", {{"username", " CAROL "}, {"passwordPass", "second-pw"}, {"role", "admin"}}),
              "USERNAME_EXISTS: A user with this username already exists.");
    EXPECT_EQ(fail("create_user", {{"username", "admin"}, {"passwordPass", "takeover"}, {"role", "admin"}}),
              "USERNAME_EXISTS: A user with this username already exists.");
    json list = ok("get_users");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], 1);
    EXPECT_EQ(list[1]["id"], first["id"]);
    EXPECT_EQ(list[1]["role"], "auditor");
    EXPECT_EQ(stored_hash("carol"), hash);
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs"), 1);
}

TEST_F(UsersTest, ListIsByIdAndSkipsUnreadableRows) {
    {
        db::Database db = db::open_database();
        db.exec(
            "INSERT INTO users (id, username, password_hash, role) VALUES (5, 'e', 'x', 'auditor');"
            "INSERT INTO users (id, username, password_hash, role) VALUES (3, 'c', 'x', 'auditor');"
            "INSERT INTO users (id, username, password_hash, role, created_at) VALUES (4, 'd', 'x', 'auditor', NULL);");
    }
    json list = ok("get_users");
    std::vector<int> ids;
    for (const auto& u : list) ids.push_back(u["id"].get<int>());
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 5}));
}

TEST_F(UsersTest, LoginNormalisesTheNameButNotThePasswordAndIsAudited) {
    ok("create_user", {{"username", "dave"}, {"passwordPass", "s3cret"}, {"role", "pharmacist"}});
    json u = ok("login", {{"username", "  DAVE "}, {"passwordPass", "s3cret"}});
    EXPECT_EQ(u["username"], "dave");
    EXPECT_EQ(u["role"], "pharmacist");
    EXPECT_TRUE(std::regex_match(u["created_at"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    ok("login", {{"username", "dave"}, {"passwordPass", "s3cret"}});

    const std::string bad = "Invalid username or password credentials.";
    EXPECT_EQ(fail("login", {{"username", "dave"}, {"passwordPass", "s3cret "}}), bad);
    EXPECT_EQ(fail("login", {{"username", "nobody"}, {"passwordPass", "s3cret"}}), bad);
    EXPECT_EQ(fail("login", {{"username", "admin"}, {"passwordPass", "TUSKEL47"}}), bad);
    ok("login", {{"username", "Admin"}, {"passwordPass", "tuskel47"}});

    json history = ok("get_audit_history", {{"entityType", "USER"}, {"entityId", "dave"}});
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0]["action"], "LOGIN");
    EXPECT_EQ(history[1]["action"], "LOGIN");
    EXPECT_GT(history[0]["id"].get<int>(), history[1]["id"].get<int>());
    EXPECT_EQ(history[2]["action"], "CREATE");
    EXPECT_EQ(history[2]["new_values"], "pharmacist");
    EXPECT_EQ(history[2]["modified_by"], "ADMIN");
    EXPECT_EQ(history[2]["notes"], "Created User Account");
    EXPECT_TRUE(history[2]["old_values"].is_null());
    EXPECT_EQ(history[0]["modified_by"], "dave");
    EXPECT_EQ(history[0]["new_values"], "Authenticated");
    EXPECT_EQ(history[0]["notes"], "User Login Session");
    EXPECT_TRUE(ok("get_audit_history", {{"entityType", "user"}, {"entityId", "dave"}}).empty());
}

// Processor time of this thread: the derivation runs here whatever else
// the machine does, so the comparison does not depend on its load.
double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

TEST_F(UsersTest, UnknownUsernameCostsTheSameDerivationAsAWrongPassword) {
    ok("create_user", {{"username", "known"}, {"passwordPass", "right-pass"}, {"role", "auditor"}});
    auto cost = [&](const char* name) {
        double least = 1e9;
        for (int i = 0; i < 3; ++i) {
            const double start = thread_cpu_seconds();
            EXPECT_EQ(fail("login", {{"username", name}, {"passwordPass", "wrong-pass"}}),
                      "Invalid username or password credentials.");
            least = std::min(least, thread_cpu_seconds() - start);
        }
        return least;
    };
    const double known = cost("known");
    const double unknown = cost("nobody-here");
    // Both are one full derivation; before, an unknown name took a few percent of it. The
    // bounds are wide: a crowded machine stretches one thread's processor time too (1.7x seen).
    EXPECT_GT(unknown, 0.3 * known) << "known " << known << " s, unknown " << unknown << " s";
    EXPECT_LT(unknown, 3.0 * known) << "known " << known << " s, unknown " << unknown << " s";
    // The decoy form matches no password and does not let its name in.
    EXPECT_FALSE(security::verify_password("", security::decoy_stored_form()).ok);
}

TEST_F(UsersTest, LegacyDigestLogsInOnceAndIsReplacedBySaltedForm) {
    testing::ScopedEnv prefix("ORVANTA_PASSWORD_PREFIX", "ABCD_EFG_HIJK_1234:");
    const std::string legacy = security::legacy_digest("old-pass");
    {
        db::Database db = db::open_database();
        auto st = db.prepare("INSERT INTO users (id, username, password_hash, role) VALUES (7, 'olga', ?1, 'auditor')");
        st.bind(1, legacy);
        st.run();
    }
    EXPECT_EQ(fail("login", {{"username", "olga"}, {"passwordPass", "wrong"}}),
              "Invalid username or password credentials.");
    EXPECT_EQ(stored_hash("olga"), legacy);  // a failed login upgrades nothing

    json u = ok("login", {{"username", "olga"}, {"passwordPass", "old-pass"}});
    EXPECT_EQ(u["id"], 7);
    const std::string upgraded = stored_hash("olga");
    EXPECT_EQ(upgraded.rfind("pbkdf2_sha256$", 0), 0u) << upgraded;
    EXPECT_TRUE(security::verify_password("old-pass", upgraded).ok);
    ok("login", {{"username", "olga"}, {"passwordPass", "old-pass"}});
    EXPECT_EQ(stored_hash("olga"), upgraded);
}

TEST_F(UsersTest, ResetAndDelete) {
    json u = ok("create_user", {{"username", "erin"}, {"passwordPass", "before"}, {"role", "auditor"}});
    const auto id = u["id"].get<std::int64_t>();
    EXPECT_EQ(fail("reset_user_password", {{"id", id}, {"newPassword", "abc"}}),
              "INVALID_PASSWORD: Password must be at least 4 characters.");
    EXPECT_EQ(ok("reset_user_password", {{"id", id}, {"newPassword", "after"}}), true);
    EXPECT_EQ(ok("reset_user_password", {{"id", 999}, {"newPassword", "after"}}), true);
    EXPECT_EQ(fail("login", {{"username", "erin"}, {"passwordPass", "before"}}),
              "Invalid username or password credentials.");
    ok("login", {{"username", "erin"}, {"passwordPass", "after"}});

    EXPECT_EQ(fail("delete_user", {{"id", 1}}), "CANNOT_DELETE_PRIMARY_ADMIN: Primary admin cannot be deleted.");
    EXPECT_EQ(ok("delete_user", {{"id", 999}}), true);
    {
        db::Database db = db::open_database();
        auto st = db.prepare(
            "INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, "
            "net_amount, created_by) VALUES ('SOB-1', 'P', 1, 0, 0, 1, ?1)");
        st.bind(1, id);
        st.run();
    }
    EXPECT_EQ(fail("delete_user", {{"id", id}}),
              "USER_IN_USE: The user erin is still named by invoices, so the account cannot be deleted; nothing was "
              "deleted.");
    {
        db::Database db = db::open_database();
        db.exec("DELETE FROM invoices");
    }
    EXPECT_EQ(ok("delete_user", {{"id", id}}), true);
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM users"), 1);
}

TEST_F(UsersTest, AuditFailureDoesNotFailAccountCommands) {
    {
        db::Database db = db::open_database();
        db.exec("DROP TABLE audit_logs");
    }
    json u = ok("create_user", {{"username", "frank"}, {"passwordPass", "pw-frank"}, {"role", "auditor"}});
    EXPECT_EQ(u["username"], "frank");
    ok("login", {{"username", "frank"}, {"passwordPass", "pw-frank"}});
    // ... but the one command whose only step is the audit insert fails.
    std::string text = fail("log_audit_entry", {{"entityType", "X"}, {"entityId", "1"}, {"action", "A"}});
    EXPECT_EQ(text.rfind("Failed to record audit log: no such table: audit_logs", 0), 0u) << text;
}

TEST_F(UsersTest, FailuresOfTheAccountTableCarryEachCommandsText) {
    {
        db::Database db = db::open_database();
        db.exec("DROP TABLE users");
    }
    expect_refusals({
        {"create_user",
         {{"username", "gina"}, {"passwordPass", "pw-gina"}, {"role", "auditor"}},
         "Failed to create user: no such table: users"},
        {"reset_user_password",
         {{"id", 2}, {"newPassword", "pw-gina"}},
         "Failed to reset password: no such table: users"},
        {"delete_user", {{"id", 2}}, "Failed to delete user: no such table: users"},
        {"login", {{"username", "gina"}, {"passwordPass", "pw-gina"}}, "Invalid username or password credentials."},
        {"get_users", json::object(), "no such table: users"},
    });
}

TEST_F(UsersTest, ValidationComesBeforeTheOpenExceptInDeleteUser) {
    // A plain file where the data folder should be: the database cannot open.
    const auto blocker = dir_.orvanta_dir().parent_path() / "not-a-folder";
    { std::ofstream(blocker) << "x"; }
    testing::ScopedEnv local("LOCALAPPDATA", blocker.string());
    const std::string open_failure = "Failed to open SQLite database: ";
    expect_refusals({
        {"create_user",
         {{"username", "  "}, {"passwordPass", "pw"}, {"role", "x"}},
         "INVALID_USERNAME: Username must be 1\u201332 characters."},
        {"create_user",
         {{"username", "hana"}, {"passwordPass", "abc"}, {"role", "x"}},
         "INVALID_PASSWORD: Password must be at least 4 characters."},
        {"create_user", {{"username", "hana"}, {"passwordPass", "abcd"}, {"role", "x"}}, open_failure},
        {"reset_user_password",
         {{"id", 2}, {"newPassword", "abc"}},
         "INVALID_PASSWORD: Password must be at least 4 characters."},
        {"reset_user_password", {{"id", 2}, {"newPassword", "abcd"}}, open_failure},
        {"delete_user", {{"id", 1}}, open_failure},
        {"login", {{"username", ""}, {"passwordPass", ""}}, open_failure},
    });
}

TEST_F(UsersTest, LogAuditEntryStoresWhatItIsGiven) {
    EXPECT_EQ(ok("log_audit_entry", {{"entityType", "ITEM"}, {"entityId", "42"}, {"action", "EDIT"}}), true);
    EXPECT_EQ(ok("log_audit_entry", {{"entityType", "ITEM"},
                                     {"entityId", "42"},
                                     {"action", "NOTE"},
                                     {"oldValues", "a"},
                                     {"newValues", nullptr},
                                     {"modifiedBy", ""},
                                     {"notes", "n"}}),
              true);
    json h = ok("get_audit_history", {{"entityType", "ITEM"}, {"entityId", "42"}});
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0]["action"], "NOTE");
    EXPECT_EQ(h[0]["modified_by"], "");
    EXPECT_EQ(h[0]["old_values"], "a");
    EXPECT_TRUE(h[0]["new_values"].is_null());
    EXPECT_EQ(h[0]["notes"], "n");
    EXPECT_EQ(h[1]["modified_by"], "admin");
    EXPECT_TRUE(h[1]["notes"].is_null());
    // Keys in declaration order.
    Reply r = dispatch_text("get_audit_history", R"({"entityType":"ITEM","entityId":"42"})");
    EXPECT_EQ(r.text.rfind(R"([{"id":2,"entity_type":"ITEM","entity_id":"42","action":"NOTE","old_values":"a",)"
                           R"("new_values":null,"modified_by":"","modified_at":")",
                           0),
              0u)
        << r.text;
    EXPECT_TRUE(ok("get_audit_history", {{"entityType", "ITEM"}, {"entityId", "43"}}).empty());

    // Rows that cannot be read are left out; the others still come.
    {
        db::Database db = db::open_database();
        db.exec(
            "INSERT INTO audit_logs (entity_type, entity_id, action, modified_at) "
            "VALUES ('ITEM', '42', 'BROKEN', NULL);"
            "INSERT INTO audit_logs (entity_type, entity_id, action, notes) VALUES ('ITEM', '42', 'ODD', x'07');"
            "INSERT INTO audit_logs (entity_type, entity_id, action) VALUES ('ITEM', 42, 'NUMERIC');");
    }
    h = ok("get_audit_history", {{"entityType", "ITEM"}, {"entityId", "42"}});
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0]["action"], "NUMERIC");  // stored as text by the column's affinity
    EXPECT_EQ(h[1]["action"], "NOTE");
}

}  // namespace
}  // namespace orvanta
