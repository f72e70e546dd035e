#include "commands/settings/settings.hpp"
#include "database/paths.hpp"
#include "security/lan_config.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"

namespace orvanta::settings {

std::filesystem::path network_config_path() { return data_dir() / "network.json"; }

std::vector<std::string> get_lan_ip_addresses() { return security::discover_lan_addresses(); }

NetworkConfig get_network_config() {
    auto ips = security::discover_lan_addresses();
    auto file = security::load_network_file(network_config_path());
    if (file.state == security::FileState::Valid) {
        file.config.available_ips = std::move(ips);
        return file.config;
    }
    // Never written: every answer until a save carries a fresh random key.
    NetworkConfig c;
    c.mode = "server";
    c.host_ip = ips.front();
    c.port = security::kDefaultLanPort;
    c.secret_token = security::new_network_key();
    c.is_listening = true;
    c.available_ips = std::move(ips);
    return c;
}

void save_network_config(const NetworkConfig& config) {
    const auto path = network_config_path();
    // A file that exists but cannot be read is somebody's configuration: it is
    // reported, never replaced behind the operator's back.
    auto current = security::load_network_file(path);
    if (current.state == security::FileState::Invalid)
        throw CommandError("The LAN configuration file " + path.string() + " cannot be read (" + current.problem +
                           "); it was left unchanged. Move it aside or delete it, then save again.");
    if (auto failure = security::write_network_file(path, config)) throw CommandError(*failure);
}

bool test_admin_connection(const std::string& host_ip, std::uint16_t port, const std::string& secret_token) {
    const std::string host = text::trim_ws(host_ip);
    if (host.empty()) throw CommandError("Admin Host IP cannot be empty");
    if (text::trim_ws(secret_token).empty()) throw CommandError("Network Security Key cannot be empty");
    if (auto failure = security::probe_admin_host(host, port)) throw CommandError(*failure);
    return true;
}

}  // namespace orvanta::settings
