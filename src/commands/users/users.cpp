#include "commands/users/users.hpp"

#include <array>
#include <string_view>

#include "commands/audit/audit.hpp"
#include "commands/references.hpp"
#include "database/connection.hpp"
#include "security/password.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace orvanta::users {

namespace {

constexpr std::array<std::string_view, 7> kRoles = {"admin",       "auditor",       "accountant",       "pharmacist",
                                                    "sales_agent", "invoice_maker", "warehouse_officer"};

constexpr const char* kBadPassword = "INVALID_PASSWORD: Password must be at least 4 characters.";
constexpr const char* kBadCredentials = "Invalid username or password credentials.";

void check_password(const std::string& password) {
    if (password.size() < 4) throw CommandError(kBadPassword);
}

User read_user(const db::Statement& st) { return User{st.get_i64(0), st.get_text(1), st.get_text(2), st.get_text(3)}; }

}  // namespace

bool is_role(const std::string& role) {
    for (auto r : kRoles)
        if (role == r) return true;
    return false;
}

std::string normalize_username(const std::string& username) { return text::to_lower(text::trim_ws(username)); }

User create_user(const std::string& username, const std::string& password, const std::string& role) {
    const std::string name = normalize_username(username);
    if (name.empty() || name.size() > 32)
        throw CommandError("INVALID_USERNAME: Username must be 1\u201332 characters.");
    text::require_field(name, text::Field::Code, "INVALID_USERNAME", "Username", 32);
    check_password(password);
    const std::string stored_role = is_role(role) ? role : "invoice_maker";

    db::Database db = db::open_database();
    // The derivation is slow: done before the write lock is taken.
    const std::string stored = security::hash_password(password);
    // The check, the account and its audit row in one transaction: two
    // terminals cannot both pass the check, and a kill leaves all or nothing.
    db::Transaction tx =
        db::with_prefix("Failed to create user: ", [&] { return db::Transaction(db, db::Begin::Immediate); });
    db::with_prefix("Failed to create user: ", [&] {
        // An existing account is never replaced: that would drop its id and
        // break every row that refers to it.
        auto exists = db.prepare("SELECT 1 FROM users WHERE username = ?1");
        exists.bind(1, name);
        if (exists.step()) throw CommandError("USERNAME_EXISTS: A user with this username already exists.");

        auto st = db.prepare("INSERT INTO users (username, password_hash, role) VALUES (?1, ?2, ?3)");
        st.bind(1, name).bind(2, stored).bind(3, stored_role);
        st.run();
    });
    const std::int64_t id = db.last_insert_rowid();

    audit::write_ignoring_failure(
        db, audit::Entry{"USER", name, "CREATE", std::nullopt, stored_role, "ADMIN", "Created User Account"});
    db::with_prefix("Failed to create user: ", [&] { tx.commit(); });
    return User{id, name, stored_role, timeutil::rfc3339_utc_now()};
}

void for_each_user(const std::function<void(const User&)>& fn) {
    db::Database db = db::open_database();
    auto st = db.prepare(kUsersSql);
    db::each_row<User>(
        st,
        [](const db::Statement& r, User& u) {
            return r.read(0, u.id) && r.read(1, u.username) && r.read(2, u.role) && r.read(3, u.created_at);
        },
        fn);
}

bool reset_user_password(std::int64_t id, const std::string& new_password) {
    check_password(new_password);
    db::Database db = db::open_database();
    db::with_prefix("Failed to reset password: ", [&] {
        auto st = db.prepare("UPDATE users SET password_hash = ?1 WHERE id = ?2");
        st.bind(1, security::hash_password(new_password)).bind(2, id);
        st.run();
    });
    return true;
}

bool delete_user(std::int64_t id) {
    db::Database db = db::open_database();
    if (id == 1) throw CommandError("CANNOT_DELETE_PRIMARY_ADMIN: Primary admin cannot be deleted.");
    // Every row whose foreign key names a user: the invoices it made.
    static constexpr references::Use kUserUses[] = {
        {"invoices", "SELECT 1 FROM invoices WHERE created_by = ?1 LIMIT 1"},
    };
    db::with_prefix("Failed to delete user: ", [&] {
        references::delete_unless_in_use(db, "users", id,
                                         "SELECT 'user ' || COALESCE(username, '#' || id) FROM users WHERE id = ?1",
                                         kUserUses, "USER_IN_USE", "the account");
    });
    return true;
}

User login(const std::string& username, const std::string& password) {
    db::Database db = db::open_database();
    const std::string name = normalize_username(username);

    User user;
    std::string stored;
    bool found = false;
    try {
        auto st = db.prepare("SELECT id, username, role, created_at, password_hash FROM users WHERE username = ?1");
        st.bind(1, name);
        if (st.step()) {
            user = read_user(st);
            stored = st.get_text(4);
            found = true;
        }
    } catch (const db::DbError&) {
        found = false;
    }
    // An unknown name costs the same derivation as a known one, so the time a
    // refusal takes does not tell which usernames exist.
    auto check = security::verify_password(password, found ? stored : security::decoy_stored_form());
    if (!found || !check.ok) throw CommandError(kBadCredentials);

    // Derived before the write lock is taken.
    std::optional<std::string> upgraded;
    if (check.needs_upgrade) upgraded = security::hash_password(password);
    try {
        db::Transaction tx(db, db::Begin::Immediate);
        if (upgraded) {
            // Replace the old unsalted digest; only if nobody changed it meanwhile.
            try {
                db::Savepoint sp(db, "upgrade");
                auto st = db.prepare("UPDATE users SET password_hash = ?1 WHERE id = ?2 AND password_hash = ?3");
                st.bind(1, *upgraded).bind(2, user.id).bind(3, stored);
                st.run();
                sp.release();
            } catch (const db::DbError&) {
                // the login stands; the next one tries again
            }
        }
        audit::write_ignoring_failure(
            db, audit::Entry{"USER", name, "LOGIN", std::nullopt, "Authenticated", name, "User Login Session"});
        tx.commit();
    } catch (const db::DbError&) {
        // the login stands without its record
    }
    return user;
}

}  // namespace orvanta::users
