#pragma once
// Records of the settings area: the settings map, the update information and
// the LAN configuration record (NetworkConfig, defined with its file in
// security/lan_config.hpp).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "security/lan_config.hpp"

namespace orvanta {

// Argument record of the first-run wizard: the company profile.
struct FirstRunWizardData {
    std::string company_name;
    std::string company_urdu_name;
    std::string business_type;
    std::string ntn_strn;
    std::string drug_license;
    std::string phone;
    std::string address;
    std::string owner_signature;
    std::string invoice_terms;
    std::string guidelines;
};

// Setting key to text; flags are "true" and "false".
using SettingsMap = std::map<std::string, std::string>;

// What is known about the installed build and, when a source answered, the
// latest one.
struct UpdateInfo {
    bool is_latest = false;
    std::string current_version;
    std::string latest_version;
    std::string release_channel;
    std::string build_hash;
    std::string release_notes;
    bool signature_verified = false;
    std::optional<std::string> update_url;
};

// A demo row the purge left in place because a real row still needs it:
// its table, id and the number or name the pages show for it.
struct KeptDemoRow {
    std::string table;
    std::int64_t id = 0;
    std::string name;
};

// What a purge of the demo data left; nothing when every demo row went.
struct DemoPurgeResult {
    std::vector<KeptDemoRow> kept;
};

}  // namespace orvanta
