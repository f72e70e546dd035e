#pragma once
// The LAN configuration record and its file network.json: the file's text
// form, a strict reader, an atomic owner-only write, the network key, LAN
// address discovery and the reachability test of the administrator host.
// Nothing here listens on a port or sends the key anywhere.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

struct NetworkConfig {
    std::string mode;
    std::string host_ip;
    std::uint16_t port = 0;
    std::string secret_token;
    bool is_listening = false;
    std::vector<std::string> available_ips;
};

}  // namespace orvanta

namespace orvanta::security {

inline constexpr std::uint16_t kDefaultLanPort = 7860;

// The indented file form: six keys in field order, two-blank indentation,
// "\n" line ends, no final line break.
std::string network_file_text(const NetworkConfig& config);

// Reads the file form (object or six-element array; unknown keys skipped,
// a repeated key, a missing key, a wrong type or trailing characters
// refused). On failure answers nullopt and sets `problem`.
std::optional<NetworkConfig> parse_network_file(std::string_view text, std::string* problem);

enum class FileState { Missing, Valid, Invalid };

struct LoadedNetworkFile {
    FileState state = FileState::Missing;
    NetworkConfig config;  // set when Valid
    std::string problem;   // set when Invalid: why the file was not accepted
};

// Reads the file at `path`. A missing file is Missing; anything in its place
// that cannot be read whole, is not UTF-8 or does not parse is Invalid.
LoadedNetworkFile load_network_file(const std::filesystem::path& path);

// Replaces `path` atomically (a temporary file in the same folder, flushed,
// then renamed over it) with mode 0600; missing folders are created 0700.
// Answers nullopt on success, else the operating system's error text.
std::optional<std::string> write_network_file(const std::filesystem::path& path, const NetworkConfig& config);

// A fresh key from the OS random source: "NET-" and three hyphen-joined
// groups of eight upper-case hexadecimal digits (30 characters).
std::string new_network_key();

// This computer's outgoing IPv4 address as chosen by the routing table, found
// by connecting a UDP socket (which sends nothing); ["127.0.0.1"] when none.
std::vector<std::string> discover_lan_addresses();

// One TCP connection to host:port with a 1.5 s time-out, closed at once;
// nothing is sent. Answers nullopt when the host was reached, else the
// failure text.
// `host_ip` is an IPv4 address or a bracketed IPv6 address; host names are
// not resolved.
std::optional<std::string> probe_admin_host(std::string_view host_ip, std::uint16_t port);

}  // namespace orvanta::security
