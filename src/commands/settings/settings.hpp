#pragma once
// Company settings, the first-run wizard and onboarding, the LAN
// configuration, the update information and the demo data set.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/settings/records.hpp"
#include "commands/users/records.hpp"

namespace orvanta::settings {

// Settings store.
SettingsMap get_system_settings();
bool save_system_settings(const SettingsMap& settings);

// The three texts of an old sample profile whose rows are hidden on reading.
inline constexpr const char* kLegacyPersonName = "Sample Owner";
inline constexpr const char* kLegacyAddress = "Sample Plaza";
inline constexpr const char* kLegacyPhone = "000-00000000";

// First start and onboarding.
bool complete_first_run_wizard(const FirstRunWizardData& data);
User complete_onboarding(const std::string& company_name, const std::string& admin_username,
                         const std::string& admin_password);

// Update information of the installed build; nothing is fetched.
inline constexpr const char* kCurrentVersion = "0.1.0 Enterprise";
inline constexpr const char* kMakerSite = "https://brisknell.com";
UpdateInfo check_for_updates();

// LAN configuration (network.json in the data folder).
std::filesystem::path network_config_path();
NetworkConfig get_network_config();
void save_network_config(const NetworkConfig& config);
std::vector<std::string> get_lan_ip_addresses();
bool test_admin_connection(const std::string& host_ip, std::uint16_t port, const std::string& secret_token);

// Demo data: loaded rows are marked, and only marked rows are ever purged;
// the purge answers the demo rows it kept for real rows that need them.
bool load_demo_pharma_data();
DemoPurgeResult purge_demo_data();
bool purge_sample_mock_data();

}  // namespace orvanta::settings
