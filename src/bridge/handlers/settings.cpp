/*
 * Connects the page-facing command names to the settings functions. Every entry is a lambda
 * without captures: it reads its arguments from the ArgReader by name, calls one settings function
 * and returns JSON text. The lambdas hold no state, so nothing passes from one call to the next
 * here.
 */
#include "bridge/records/settings.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/json_writer.hpp"
#include "bridge/records/inputs.hpp"
#include "bridge/records/users.hpp"
#include "commands/settings/settings.hpp"

namespace orvanta {

void register_settings_commands(CommandTable& t) {
    t.add("get_system_settings", [](const ArgReader&) { return json::to_json(settings::get_system_settings()); });
    t.add("save_system_settings", [](const ArgReader& a) {
        const SettingsMap map = a.string_map("settings");
        return json::to_json(settings::save_system_settings(map));
    });
    t.add("complete_first_run_wizard", [](const ArgReader& a) {
        // The decoder is handed over as a function, so the record goes through the field list in
        // records/inputs.cpp. A refusal there is thrown before the wizard function runs.
        const FirstRunWizardData data = a.record("data", inputs::decode_first_run_wizard_data);
        return json::to_json(settings::complete_first_run_wizard(data));
    });
    t.add("complete_onboarding", [](const ArgReader& a) {
        // Reading into locals fixes the order of the reads. As nested call arguments they could be
        // evaluated in any order, and which bad argument gets reported first could vary.
        auto company = a.text("companyName");
        auto username = a.text("adminUsername");
        auto password = a.text("adminPassword");
        return json::to_json(settings::complete_onboarding(company, username, password));
    });
    t.add("check_for_updates", [](const ArgReader&) { return json::to_json(settings::check_for_updates()); });
    t.add("get_network_config", [](const ArgReader&) { return json::to_json(settings::get_network_config()); });
    t.add("save_network_config", [](const ArgReader& a) {
        const NetworkConfig config = a.record("config", inputs::decode_network_config);
        settings::save_network_config(config);
        // The save hands nothing to the page, so a successful call answers with the JSON text
        // null.
        return json::to_json(nullptr);
    });
    t.add("get_lan_ip_addresses", [](const ArgReader&) { return json::to_json(settings::get_lan_ip_addresses()); });
    t.add("test_admin_connection", [](const ArgReader& a) {
        auto host = a.text("hostIp");
        auto port = a.port("port");
        auto token = a.text("secretToken");
        return json::to_json(settings::test_admin_connection(host, port, token));
    });
    t.add("load_demo_pharma_data", [](const ArgReader&) { return json::to_json(settings::load_demo_pharma_data()); });
    // true when every demo row went, as before; otherwise what was kept.
    t.add("purge_demo_data", [](const ArgReader&) {
        // The two outcomes have different types, so each arm makes its own JSON text; a caller has
        // to accept either form.
        const DemoPurgeResult result = settings::purge_demo_data();
        return result.kept.empty() ? json::to_json(true) : json::to_json(result);
    });
    t.add("purge_sample_mock_data", [](const ArgReader&) { return json::to_json(settings::purge_sample_mock_data()); });
}

}  // namespace orvanta
