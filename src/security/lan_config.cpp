/*
 * Turns a LAN configuration record into JSON text and back, stores it on disk, makes its key and
 * tests the network around it. Reading runs from load_network_file, which checks the kind and
 * encoding of the file, to parse_network_file, which refuses repeated keys and then fills the
 * record through set_field; the reason for a refusal travels back as text. Writing puts the output
 * of network_file_text into a temporary file that is renamed over the old one. The functions share
 * no mutable state.
 */
#include "security/lan_config.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "security/password.hpp"
#include "util/json_text.hpp"

namespace orvanta::security {

namespace {

using Json = nlohmann::json;

// A well-known, always-routed address; a connected UDP socket names it only
// so that the system picks the outgoing interface. No datagram is sent.
constexpr const char* kDiscoveryTarget = "1.1.1.1";
constexpr std::uint16_t kDiscoveryPort = 80;
constexpr int kConnectTimeoutMs = 1500;

// Takes the error number as a value, so the caller must read errno before another system call can
// change it. On Linux 13 gives "Permission denied (os error 13)".
std::string os_error_text(int err) {
    return std::error_code(err, std::generic_category()).message() + " (os error " + std::to_string(err) + ")";
}

// Decodes each sequence to its code point, because correct bit patterns alone do not make valid
// UTF-8. C3 A9 gives (3 << 6) | 0x29 = 0xE9 and passes; a continuation byte in leading position
// matches no pattern and is refused. Empty text is valid.
bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused here, before the loop below would
        // read past it.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms, values above 0x10FFFF and the surrogate range. C0 80, for
        // example, decodes to 0, which needs only one byte, so the two-byte form fails the cp <
        // 0x80 test.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// Field conversions of the file reader; each throws std::runtime_error with
// the reason.
std::string field_text(const Json& v, const char* key) {
    if (!v.is_string()) throw std::runtime_error(std::string("`") + key + "` must be a string");
    return v.get<std::string>();
}

// The library keeps unsigned and signed integers apart, and is_number_integer is true for both,
// hence the two branches. The range is tested at 64 bits before narrowing, so 65536 is refused
// instead of wrapping to 0. A value with a decimal point, such as 80.0, is a float and is refused
// too.
std::uint16_t field_port(const Json& v) {
    if (v.is_number_unsigned() && v.get<std::uint64_t>() <= 65535)
        return static_cast<std::uint16_t>(v.get<std::uint64_t>());
    if (v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() >= 0 &&
        v.get<std::int64_t>() <= 65535)
        return static_cast<std::uint16_t>(v.get<std::int64_t>());
    throw std::runtime_error("`port` must be an integer from 0 to 65535");
}

bool field_flag(const Json& v) {
    if (!v.is_boolean()) throw std::runtime_error("`is_listening` must be true or false");
    return v.get<bool>();
}

std::vector<std::string> field_list(const Json& v) {
    if (!v.is_array()) throw std::runtime_error("`available_ips` must be a list of strings");
    std::vector<std::string> out;
    for (const auto& e : v) {
        if (!e.is_string()) throw std::runtime_error("`available_ips` must be a list of strings");
        out.push_back(e.get<std::string>());
    }
    return out;
}

// The order is part of the file form: the index of a key here is its case number in set_field and
// its position in the array form. Change all of them together, along with the count 6 in the
// parser.
constexpr const char* kKeys[6] = {"mode", "host_ip", "port", "secret_token", "is_listening", "available_ips"};

void set_field(NetworkConfig& c, int i, const Json& v) {
    switch (i) {
        case 0: c.mode = field_text(v, "mode"); break;
        case 1: c.host_ip = field_text(v, "host_ip"); break;
        case 2: c.port = field_port(v); break;
        case 3: c.secret_token = field_text(v, "secret_token"); break;
        case 4: c.is_listening = field_flag(v); break;
        default: c.available_ips = field_list(v); break;
    }
}

}  // namespace

// The text is written by hand, which fixes the key order and indentation. Strings go through
// append_string; the port and the flag are written bare so that field_port and field_flag accept
// them on reading.
std::string network_file_text(const NetworkConfig& c) {
    std::string out = "{\n  \"mode\": ";
    jsontext::append_string(out, c.mode);
    out += ",\n  \"host_ip\": ";
    jsontext::append_string(out, c.host_ip);
    out += ",\n  \"port\": ";
    out += std::to_string(c.port);
    out += ",\n  \"secret_token\": ";
    jsontext::append_string(out, c.secret_token);
    out += ",\n  \"is_listening\": ";
    out += c.is_listening ? "true" : "false";
    out += ",\n  \"available_ips\": ";
    if (c.available_ips.empty()) {
        out += "[]";
    } else {
        out += "[\n";
        for (std::size_t i = 0; i < c.available_ips.size(); ++i) {
            out += "    ";
            jsontext::append_string(out, c.available_ips[i]);
            // JSON allows no comma after the last element, so that one gets only the line break.
            out += i + 1 < c.available_ips.size() ? ",\n" : "\n";
        }
        out += "  ]";
    }
    out += "\n}";
    return out;
}

std::optional<NetworkConfig> parse_network_file(std::string_view text, std::string* problem) {
    auto fail = [problem](std::string why) -> std::optional<NetworkConfig> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    // The JSON library would skip a byte-order mark; the file form has none.
    if (text.starts_with("\xEF\xBB\xBF")) return fail("the file begins with a byte-order mark");

    // Keys repeated at the top level are refused; the library alone would keep
    // the last value.
    std::string duplicate;
    std::set<std::string> seen;
    // Keys of the outermost object are reported at depth 1, so a name repeated inside a nested
    // value does not count. Returning true keeps each parsed element. For {"port":1,"port":2} the
    // second insert fails and `duplicate` becomes "port"; later repeats leave that first finding
    // in place.
    const Json::parser_callback_t watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::key && depth == 1) {
            const std::string key = parsed.get<std::string>();
            if (!seen.insert(key).second && duplicate.empty()) duplicate = key;
        }
        return true;
    };
    Json value;
    try {
        // The range must hold exactly one JSON value: trailing characters raise an exception, as
        // the last argument asks, and the handler turns it into a problem text.
        value = Json::parse(text.begin(), text.end(), watch, true);
    } catch (const Json::exception& e) {
        // A syntax error, or a number beyond the double range (out_of_range).
        return fail(std::string("invalid JSON: ") + e.what());
    }

    NetworkConfig c;
    try {
        if (value.is_object()) {
            if (!duplicate.empty()) return fail("duplicate field `" + duplicate + "`");
            // Looks up just the six known keys, which is why unknown ones pass unnoticed. The
            // first missing or mistyped field in kKeys order decides the message.
            for (int i = 0; i < 6; ++i) {
                auto it = value.find(kKeys[i]);
                if (it == value.end()) return fail(std::string("missing field `") + kKeys[i] + "`");
                set_field(c, i, *it);
            }
        } else if (value.is_array()) {
            // The array form has no names, so position alone assigns the fields: element 2 is the
            // port, element 5 the address list. The exact size check keeps the indexing below in
            // bounds.
            if (value.size() != 6)
                return fail("invalid length " + std::to_string(value.size()) + ", expected 6 elements");
            for (int i = 0; i < 6; ++i) set_field(c, i, value[static_cast<std::size_t>(i)]);
        } else {
            return fail("the file holds no LAN configuration object");
        }
    } catch (const std::runtime_error& e) {
        return fail(e.what());
    }
    return c;
}

LoadedNetworkFile load_network_file(const std::filesystem::path& path) {
    LoadedNetworkFile out;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present. It then fails the regular-file test, which does follow links, and is reported as
    // Invalid, not Missing.
    const auto status = std::filesystem::symlink_status(path, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) {
        // Only a plain "no such file" leaves the state at Missing. Another error, such as a folder
        // that may not be searched, means that the file's presence is unknown, and it is reported
        // as Invalid.
        if (ec && ec != std::errc::no_such_file_or_directory) {
            out.state = FileState::Invalid;
            out.problem = ec.message();
        }
        return out;
    }
    // From here on each early return means Invalid; the state changes to Valid only after parsing
    // has succeeded.
    out.state = FileState::Invalid;
    if (!std::filesystem::is_regular_file(path, ec)) {
        out.problem = "it is not a regular file";
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.problem = os_error_text(errno);
        return out;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
        out.problem = "it could not be read";
        return out;
    }
    const std::string text = buf.str();
    if (!valid_utf8(text)) {
        out.problem = "it is not UTF-8 text";
        return out;
    }
    auto parsed = parse_network_file(text, &out.problem);
    if (!parsed) return out;
    out.state = FileState::Valid;
    out.config = std::move(*parsed);
    out.problem.clear();
    return out;
}

std::optional<std::string> write_network_file(const std::filesystem::path& path, const NetworkConfig& config) {
    const auto dir = path.parent_path();
    // Create each missing folder owner-only.
    std::filesystem::path walk;
    // Walks down from the top, since mkdir makes one level at a time. For /a/b/network.json it
    // tries /a and then /a/b; EEXIST is the normal answer for a folder already there, and its mode
    // is left as it was. A path without a folder part skips the loop.
    for (const auto& part : dir) {
        walk /= part;
        if (walk.empty() || walk == walk.root_path()) continue;
        if (::mkdir(walk.c_str(), 0700) != 0 && errno != EEXIST) return os_error_text(errno);
    }
    // The temporary file must lie in the target's own folder, because rename cannot cross file
    // systems. mkstemp replaces the six X characters in place, so `tmpl` afterwards holds the real
    // name needed for unlink and rename.
    std::string tmpl = (dir / ".network.json.XXXXXX").string();
    const int fd = ::mkstemp(tmpl.data());  // created 0600
    if (fd < 0) return os_error_text(errno);
    const std::string text = network_file_text(config);
    // The error arrives as an argument, read before close and unlink can overwrite errno.
    auto abandon = [&](int err) -> std::optional<std::string> {
        ::close(fd);
        ::unlink(tmpl.c_str());
        return os_error_text(err);
    };
    std::size_t done = 0;
    // write may take fewer bytes than offered, so the loop resumes at `done`. An interruption by a
    // signal is retried and loses nothing.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // Flushing comes before the rename, so that the final name is not given to contents that have
    // not reached the disk.
    if (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0) return abandon(errno);
    // A failed close must not be followed by another, since the descriptor number may already be
    // reused; this path therefore does not call abandon.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        return os_error_text(err);
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        return os_error_text(err);
    }
    return std::nullopt;
}

std::string new_network_key() {
    // Twelve bytes give 24 lower-case digits, enough for three groups of eight. Only a to f need
    // raising, as in "3fa9" to "3FA9".
    std::string hex = random_hex(12);
    for (auto& ch : hex)
        if (ch >= 'a' && ch <= 'f') ch = static_cast<char>(ch - 'a' + 'A');
    return "NET-" + hex.substr(0, 8) + "-" + hex.substr(8, 8) + "-" + hex.substr(16, 8);
}

std::vector<std::string> discover_lan_addresses() {
    std::vector<std::string> out;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        any.sin_port = 0;
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(kDiscoveryPort);
        ::inet_pton(AF_INET, kDiscoveryTarget, &target.sin_addr);
        sockaddr_in local{};
        socklen_t len = sizeof local;
        // Connecting makes the system choose a route and fix the local address, which getsockname
        // then reads; before that the socket is bound only to the wildcard. If one call fails, for
        // example without a route, the list stays empty and the loopback fallback applies.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0 &&
            ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0) {
            char text[INET_ADDRSTRLEN] = {};
            if (::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) && std::string_view(text) != "0.0.0.0")
                out.emplace_back(text);
        }
        ::close(fd);
    }
    if (out.empty()) out.emplace_back("127.0.0.1");
    return out;
}

std::optional<std::string> probe_admin_host(std::string_view host_ip, std::uint16_t port) {
    const std::string host(host_ip);
    const std::string address = host + ":" + std::to_string(port);

    sockaddr_storage addr{};
    socklen_t addr_len = 0;
    // The brackets are removed for inet_pton but stay in `address`, so messages show the usual
    // form [::1]:7860. Text that is no numeric address ends in the syntax message before a socket
    // is opened.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        auto* a6 = reinterpret_cast<sockaddr_in6*>(&addr);
        const std::string inner = host.substr(1, host.size() - 2);
        if (::inet_pton(AF_INET6, inner.c_str(), &a6->sin6_addr) != 1)
            return "Invalid IP address format: invalid socket address syntax";
        a6->sin6_family = AF_INET6;
        a6->sin6_port = htons(port);
        addr_len = sizeof(sockaddr_in6);
    } else {
        auto* a4 = reinterpret_cast<sockaddr_in*>(&addr);
        if (::inet_pton(AF_INET, host.c_str(), &a4->sin_addr) != 1)
            return "Invalid IP address format: invalid socket address syntax";
        a4->sin_family = AF_INET;
        a4->sin_port = htons(port);
        addr_len = sizeof(sockaddr_in);
    }

    auto unreachable = [&](const std::string& why) {
        return "Cannot reach Admin Server at " + address + ": " + why + ". Ensure Admin PC is running and port " +
               std::to_string(port) + " is allowed through this computer's firewall (nftables / ufw).";
    };

    // Non-blocking mode makes connect return at once with EINPROGRESS, so that poll, not the
    // system's much longer default, sets the waiting time.
    const int fd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return unreachable(os_error_text(errno));
    int err = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), addr_len) != 0) {
        if (errno != EINPROGRESS) {
            err = errno;
        } else {
            pollfd p{fd, POLLOUT, 0};
            int ready;
            do ready = ::poll(&p, 1, kConnectTimeoutMs);
            while (ready < 0 && errno == EINTR);
            if (ready == 0) {
                ::close(fd);
                return unreachable("connection timed out");
            }
            if (ready < 0) {
                err = errno;
            } else {
                // Readiness from poll means only that the attempt has ended, not that it
                // succeeded. SO_ERROR holds the outcome: 0 for a connection, otherwise a code such
                // as ECONNREFUSED.
                socklen_t len = sizeof err;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
            }
        }
    }
    ::close(fd);
    if (err != 0) return unreachable(os_error_text(err));
    return std::nullopt;
}

}  // namespace orvanta::security
