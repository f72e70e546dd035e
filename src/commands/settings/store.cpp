#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "commands/settings/settings.hpp"
#include "commands/users/users.hpp"
#include "database/connection.hpp"
#include "security/password.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace orvanta::settings {

namespace {

// Keys that carry one value between them, in member order: the first member
// present decides.
const std::array<std::vector<std::string_view>, 3> kAliasGroups = {{
    {"drug_license", "drug_license_no", "company_drug_license"},
    {"custom_signature_base64", "signature_base64"},
    {"invoice_terms", "terms_of_service"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kDefaults = {{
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
}};

bool legacy_placeholder(const std::string& key, const std::string& value) {
    return value.find(kLegacyPersonName) != std::string::npos || value.find(kLegacyAddress) != std::string::npos ||
           (key == "company_phone" && value.find(kLegacyPhone) != std::string::npos);
}

// Fills each alias group from its first present member. On reading an empty
// value copies nothing; on writing it is copied too.
void fill_aliases(SettingsMap& map, bool copy_empty) {
    for (const auto& group : kAliasGroups) {
        for (const auto member : group) {
            auto it = map.find(std::string(member));
            if (it == map.end()) continue;
            if (!it->second.empty() || copy_empty) {
                const std::string value = it->second;
                for (const auto other : group) map[std::string(other)] = value;
            }
            break;
        }
    }
}

void write_setting(db::Statement& st, const std::string& key, const std::string& value) {
    st.reset();
    st.bind(1, key).bind(2, value);
    st.run();
}

constexpr const char* kUpsert = "INSERT OR REPLACE INTO system_config (key, value) VALUES (?1, ?2)";

struct TextSetting {
    std::string_view key;
    text::Field kind;
    std::size_t max_bytes;  // 0: the kind's bound
};

// The settings that are the firm's names, codes, address and printed texts,
// checked as such texts; the others (pictures, flags, choices) are stored as
// given. An e-mail address may run to 254 bytes.
constexpr std::array<TextSetting, 18> kTextSettings = {{
    {"company_name", text::Field::Name, 0},
    {"company_urdu_name", text::Field::Name, 0},
    {"proprietor_name", text::Field::Name, 0},
    {"business_type", text::Field::Name, 0},
    {"owner_signature", text::Field::Name, 0},
    {"company_ntn", text::Field::Code, 0},
    {"company_strn", text::Field::Code, 0},
    {"company_phone", text::Field::Code, 0},
    {"company_email", text::Field::Code, 254},
    {"drug_license", text::Field::Code, 0},
    {"drug_license_no", text::Field::Code, 0},
    {"company_drug_license", text::Field::Code, 0},
    {"company_address", text::Field::Long, 0},
    {"invoice_terms", text::Field::Long, 0},
    {"terms_of_service", text::Field::Long, 0},
    {"company_guidelines", text::Field::Long, 0},
    {"statutory_warranty_text", text::Field::Long, 0},
    {"urdu_notice_text", text::Field::Long, 0},
}};

// The signatory may be the drawn signature itself (the first-run wizard
// stores it there): an image of at most 1 MiB as a base64 data address, as
// the logo upload allows.
constexpr std::string_view kImagePrefix = "data:image/";
constexpr std::size_t kMaxImageDataBytes = (1048576 + 2) / 3 * 4 + 64;

// Whether the file already holds this very value for the key; asked inside
// the saving transaction. The members of an alias group carry one value
// (reading answers the first member's under all of them), so any member's
// counts.
class StoredValues {
public:
    explicit StoredValues(db::Database& db)
        : find_(db.prepare("SELECT 1 FROM system_config WHERE key = ?1 AND value = ?2")) {}

    bool hold(std::string_view key, const std::string& value) {
        for (const auto& group : kAliasGroups)
            if (std::find(group.begin(), group.end(), key) != group.end())
                return std::any_of(group.begin(), group.end(), [&](std::string_view m) { return held(m, value); });
        return held(key, value);
    }

private:
    bool held(std::string_view key, const std::string& value) {
        find_.reset();
        find_.bind(1, key).bind(2, value);
        const bool found = find_.step();
        find_.reset();
        return found;
    }
    db::Statement find_;
};

// The checks apply to values that change. The pages send back the whole map
// they read, so a value stored before a check existed (or by a path that did
// not check) would otherwise block every later save of anything else.
void require_changed_setting(StoredValues& stored, std::string_view key, const std::string& value) {
    const auto s =
        std::find_if(kTextSettings.begin(), kTextSettings.end(), [&](const TextSetting& t) { return t.key == key; });
    if (s == kTextSettings.end() || stored.hold(key, value)) return;
    const bool image = key == "owner_signature" && value.rfind(kImagePrefix, 0) == 0;
    text::require_field(value, image ? text::Field::Code : s->kind, "INVALID_SETTING", std::string(key),
                        image ? kMaxImageDataBytes : s->max_bytes);
}

}  // namespace

SettingsMap get_system_settings() {
    db::Database db = db::open_database();
    SettingsMap map;
    auto st = db.prepare("SELECT key, value FROM system_config");
    using Row = std::pair<std::string, std::string>;
    db::each_row<Row>(
        st, [](const db::Statement& s, Row& r) { return s.read(0, r.first) && s.read(1, r.second); },
        [&map](const Row& r) {
            if (!legacy_placeholder(r.first, r.second)) map[r.first] = r.second;
        });
    fill_aliases(map, false);
    for (const auto& [key, value] : kDefaults) map.try_emplace(std::string(key), value);
    return map;
}

bool save_system_settings(const SettingsMap& settings) {
    SettingsMap map = settings;
    fill_aliases(map, true);
    db::Database db = db::open_database();
    db::Transaction tx(db, db::Begin::Immediate);
    StoredValues stored(db);
    for (const auto& [key, value] : map) require_changed_setting(stored, key, value);
    auto st = db.prepare(kUpsert);
    for (const auto& [key, value] : map) write_setting(st, key, value);
    tx.commit();
    return true;
}

bool complete_first_run_wizard(const FirstRunWizardData& d) {
    const std::array<std::pair<const char*, const std::string*>, 15> rows = {{
        {"company_name", &d.company_name},
        {"company_urdu_name", &d.company_urdu_name},
        {"business_type", &d.business_type},
        {"company_ntn", &d.ntn_strn},
        {"drug_license", &d.drug_license},
        {"drug_license_no", &d.drug_license},
        {"company_drug_license", &d.drug_license},
        {"company_phone", &d.phone},
        {"company_address", &d.address},
        {"owner_signature", &d.owner_signature},
        {"invoice_terms", &d.invoice_terms},
        {"terms_of_service", &d.invoice_terms},
        {"company_guidelines", &d.guidelines},
        {"first_run_completed", nullptr},
        {"onboarding_completed", nullptr},
    }};
    static const std::string kTrue = "true";
    db::Database db = db::open_database();
    db::Transaction tx(db, db::Begin::Immediate);
    StoredValues stored(db);
    for (const auto& row : rows)
        if (row.second) require_changed_setting(stored, row.first, *row.second);
    auto st = db.prepare(kUpsert);
    // A plain loop variable: clang 14 (the fuzz build) cannot capture structured bindings.
    for (const auto& row : rows) {
        db::with_prefix(std::string("Failed saving ") + row.first + ": ",
                        [&] { write_setting(st, row.first, row.second ? *row.second : kTrue); });
    }
    tx.commit();
    return true;
}

User complete_onboarding(const std::string& company_name, const std::string& admin_username,
                         const std::string& admin_password) {
    // Stored the way login looks names up, so the account can sign in.
    const std::string username = users::normalize_username(admin_username);
    if (username.empty() || username.size() > 32)
        throw CommandError("INVALID_USERNAME: Username must be 1\u201332 characters.");
    text::require_field(username, text::Field::Code, "INVALID_USERNAME", "Username", 32);
    // The master administrator is never left without a real password.
    if (admin_password.size() < 8)
        throw CommandError("INVALID_PASSWORD: Master administrator password is required (minimum 8 characters).");
    const std::string hash = security::hash_password(admin_password);

    db::Database db = db::open_database();
    db::Transaction tx(db, db::Begin::Immediate);
    // The page sends back the name it read, checked only when it changes.
    StoredValues stored(db);
    if (!stored.hold("company_name", company_name))
        text::require_field(company_name, text::Field::Name, "INVALID_NAME", "Company name");
    // An existing account keeps its row and id (invoices and audit rows refer
    // to it); only its password and role change.
    const std::int64_t id = db::with_prefix("Failed to create admin account: ", [&]() -> std::int64_t {
        auto find = db.prepare("SELECT id FROM users WHERE username = ?1");
        find.bind(1, username);
        if (find.step()) {
            const std::int64_t existing = find.get_i64(0);
            auto upd = db.prepare("UPDATE users SET password_hash = ?1, role = 'admin' WHERE id = ?2");
            upd.bind(1, hash).bind(2, existing);
            upd.run();
            return existing;
        }
        auto ins = db.prepare("INSERT INTO users (username, password_hash, role) VALUES (?1, ?2, 'admin')");
        ins.bind(1, username).bind(2, hash);
        ins.run();
        return db.last_insert_rowid();
    });
    auto st = db.prepare("INSERT OR REPLACE INTO system_config (key, value) VALUES ('company_name', ?1)");
    st.bind(1, company_name);
    st.run();
    tx.commit();
    return User{id, username, "admin", timeutil::rfc3339_utc_now()};
}

UpdateInfo check_for_updates() {
    // Nothing is asked of any server here, so nothing is claimed about the
    // latest build or a signature: the pages say the check could not be made.
    UpdateInfo info;
    info.is_latest = false;
    info.current_version = kCurrentVersion;
    info.latest_version = "";
    info.release_channel = "Stable (Orvanta Production Channel)";
    info.build_hash = "sha256-orvanta-enterprise-2026";
    info.release_notes =
        "Enterprise release with Anti-Money Laundering (AML) audit vault, immutable dummy isolation, granular temporal "
        "analytics (hour/day/week/month/quarter/year), FEFO live batches, and offline resilience.";
    info.signature_verified = false;
    info.update_url = kMakerSite;
    return info;
}

}  // namespace orvanta::settings
