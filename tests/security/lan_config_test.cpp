/*
 * Covers the network settings from struct to JSON text to file and back, then the key generator,
 * address discovery and the connection probe. Writer and reader are first tested in memory against
 * each other and against fixed texts, then on a temporary folder for permissions, replacement and
 * the load states. The last two tests use the machine's real network stack, and the probe test
 * opens its own listener on the loopback address.
 */
#include "security/lan_config.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/temp_data_dir.hpp"

namespace orvanta::security {
namespace {

// Fills NetworkConfig by position, so its field order matters here. The address list is the one
// part that callers choose.
NetworkConfig sample(std::vector<std::string> ips) {
    return NetworkConfig{"client", "192.168.1.50", 7860, "NET-0A1B2C3D-4E5F6071-8293A4B5", false, std::move(ips)};
}

// Compares field by field. A field added to NetworkConfig must be added here too, or a round trip
// that loses it would still pass.
bool same(const NetworkConfig& a, const NetworkConfig& b) {
    return a.mode == b.mode && a.host_ip == b.host_ip && a.port == b.port && a.secret_token == b.secret_token &&
           a.is_listening == b.is_listening && a.available_ips == b.available_ips;
}

// Reads in binary, so the bytes can be compared exactly. A file that cannot be opened gives an
// empty string, not an error.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LanConfigFile, IndentedLayoutAndRoundTrip) {
    // The layout is fixed to the byte: two blanks per level, keys in this order, and no line break
    // after the closing brace.
    EXPECT_EQ(network_file_text(sample({"10.0.0.5", "192.168.1.7"})),
              "{\n"
              "  \"mode\": \"client\",\n"
              "  \"host_ip\": \"192.168.1.50\",\n"
              "  \"port\": 7860,\n"
              "  \"secret_token\": \"NET-0A1B2C3D-4E5F6071-8293A4B5\",\n"
              "  \"is_listening\": false,\n"
              "  \"available_ips\": [\n"
              "    \"10.0.0.5\",\n"
              "    \"192.168.1.7\"\n"
              "  ]\n"
              "}");
    // An empty list stays on one line as [], unlike a filled one.
    const std::string empty = network_file_text(sample({}));
    EXPECT_TRUE(empty.ends_with("\"available_ips\": []\n}")) << empty;

    // Quotes, a backslash and an empty entry must survive the round trip.
    NetworkConfig odd = sample({"\"quoted\"\\", ""});
    // JSON does not allow raw control characters inside strings, so the writer has to escape the
    // tab and the 0x01 for the reader to accept them.
    odd.mode = "tab\there\x01";
    for (const auto& c : {sample({"10.0.0.5", "192.168.1.7"}), sample({}), odd}) {
        std::string problem;
        auto back = parse_network_file(network_file_text(c), &problem);
        // Must be an ASSERT, since the next line dereferences the result.
        ASSERT_TRUE(back) << problem;
        EXPECT_TRUE(same(*back, c));
    }
}

TEST(LanConfigFile, ReaderAcceptsAndRefuses) {
    // The valid base text; several rows append to it or cut it, so a change here changes them as
    // well.
    const std::string good =
        R"({"mode":"server","host_ip":"1.2.3.4","port":7860,"secret_token":"k","is_listening":true,"available_ips":[]})";
    struct Case {
        std::string text;
        bool accepted;
    };
    // Keys may come in any order and unknown ones are skipped, however deeply nested. A plain
    // array is accepted too if it holds exactly the six values in order. The port must be an
    // integer that fits 16 bits: 0 passes, while 70000, -1 and 7860.0 are refused. No type is
    // converted, and nothing but white space may follow the value. Rows are addressed by index
    // further down, so add new ones at the end.
    const std::vector<Case> cases = {
        {good, true},
        {good + " \t\r\n\n", true},
        {R"({"available_ips":["a"],"is_listening":false,"secret_token":"k","port":0,"host_ip":"h","mode":"m"})", true},
        {R"({"mode":"s","extra":{"deep":[1,{"x":null}]},"host_ip":"h","port":1,"secret_token":"k","is_listening":true,"available_ips":[]})",
         true},
        {R"(["server","1.2.3.4",7860,"k",true,["a"]])", true},
        {R"(["server","1.2.3.4",7860,"k",true,["a"],7])", false},
        {R"(["server","1.2.3.4",7860,"k",true])", false},
        {R"({"mode":"server","host_ip":"1.2.3.4","port":7860,"secret_token":"k","is_listening":true})", false},
        {R"({"mode":"server","host_ip":"1.2.3.4","port":70000,"secret_token":"k","is_listening":true,"available_ips":[]})",
         false},
        {R"({"mode":"server","host_ip":"1.2.3.4","port":-1,"secret_token":"k","is_listening":true,"available_ips":[]})",
         false},
        {R"({"mode":"server","host_ip":"1.2.3.4","port":7860.0,"secret_token":"k","is_listening":true,"available_ips":[]})",
         false},
        {R"({"mode":"server","host_ip":"1.2.3.4","port":"7860","secret_token":"k","is_listening":true,"available_ips":[]})",
         false},
        {R"({"mode":"server","host_ip":"1.2.3.4","port":7860,"secret_token":"k","is_listening":"true","available_ips":[]})",
         false},
        {R"({"mode":"server","host_ip":"1.2.3.4","port":7860,"secret_token":"k","is_listening":1,"available_ips":[]})",
         false},
        {R"({"mode":"server","host_ip":"1.2.3.4","port":7860,"secret_token":"k","is_listening":true,"available_ips":[1]})",
         false},
        {R"({"mode":"a","mode":"b","host_ip":"1.2.3.4","port":7860,"secret_token":"k","is_listening":true,"available_ips":[]})",
         false},
        {good + "{}", false},
        {good + " x", false},
        {"\xEF\xBB\xBF" + good, false},
        {"", false},
        {"  \n", false},
        {"\"text\"", false},
        {"{\"mode\":", false},
        // A number beyond the double range, in a known key and in one skipped.
        {R"({"mode":"server","host_ip":"1.2.3.4","port":1e400,"secret_token":"k","is_listening":true,"available_ips":[]})",
         false},
        {good.substr(0, good.size() - 1) + R"(,"extra":-8e999})", false},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a message left by an earlier refusal cannot satisfy the check
        // below.
        std::string problem;
        const bool ok = parse_network_file(c.text, &problem).has_value();
        EXPECT_EQ(ok, c.accepted) << c.text << " -> " << problem;
        if (!ok) {
            // Each refusal must come with an explanation.
            EXPECT_FALSE(problem.empty()) << c.text;
        }
    }
    std::string problem;
    // Row 15, counted from 0, is the one with "mode" given twice.
    parse_network_file(cases[15].text, &problem);
    EXPECT_EQ(problem, "duplicate field `mode`");
    // Row 7 lacks "available_ips". The messages name the field, so both texts are fixed exactly.
    parse_network_file(cases[7].text, &problem);
    EXPECT_EQ(problem, "missing field `available_ips`");
}

TEST(LanConfigFile, AtomicOwnerOnlyWriteAndStates) {
    testing::TempDataDir dir;
    // Neither "deeper" nor "Orvanta" exists yet, so the write has to create both folders.
    const auto path = dir.root() / "deeper" / "Orvanta" / "network.json";
    // A file that does not exist is a state of its own, distinct from one that is there but
    // unusable.
    EXPECT_EQ(load_network_file(path).state, FileState::Missing);

    // The write returns a problem text on failure, so nullopt means success.
    ASSERT_EQ(write_network_file(path, sample({"10.0.0.5"})), std::nullopt);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(path.parent_path().c_str(), &st), 0);
    // The folder holding the file is closed to other users as well.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    auto loaded = load_network_file(path);
    ASSERT_EQ(loaded.state, FileState::Valid);
    EXPECT_TRUE(same(loaded.config, sample({"10.0.0.5"})));

    // Replacing swaps in a new file whole: a reader holding the old one still
    // sees the old content, and no temporary file is left behind.
    std::ifstream held(path, std::ios::binary);
    // The stream opened above stays tied to the old file. Had the write truncated that file in
    // place, the stream would now read the new text.
    ASSERT_EQ(write_network_file(path, sample({})), std::nullopt);
    std::ostringstream old_text;
    old_text << held.rdbuf();
    EXPECT_EQ(old_text.str(), network_file_text(sample({"10.0.0.5"})));
    EXPECT_EQ(slurp(path), network_file_text(sample({})));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(path.parent_path())) ++entries;
    // Just network.json itself; a leftover temporary file would make this 2.
    EXPECT_EQ(entries, 1);

    // Damaged content and content that is not UTF-8 are reported, not read.
    for (const std::string& bad : {std::string("{\"mode\": \"ser"), std::string("\xff\xfe{}")}) {
        // The temporary stream closes at the end of the statement, so the whole text is on disk
        // before the load. The first text stops inside a string, and the second starts with bytes
        // that UTF-8 does not allow.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bad;
        auto l = load_network_file(path);
        EXPECT_EQ(l.state, FileState::Invalid);
        EXPECT_FALSE(l.problem.empty());
    }
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    // Something exists at the path but cannot be read as a file, so the state is Invalid, not
    // Missing.
    EXPECT_EQ(load_network_file(path).state, FileState::Invalid);
    EXPECT_NE(write_network_file(path, sample({})), std::nullopt);  // a folder is in the way
}

TEST(LanConfig, KeysComeFromTheRandomSource) {
    // regex_match must cover the whole key, so extra characters at either end fail.
    const std::regex form("NET-[0-9A-F]{8}-[0-9A-F]{8}-[0-9A-F]{8}");
    const std::string a = new_network_key();
    const std::string b = new_network_key();
    EXPECT_TRUE(std::regex_match(a, form)) << a;
    // 4 for "NET-", three groups of 8 and 2 hyphens: 4 + 24 + 2 = 30.
    EXPECT_EQ(a.size(), 30u);
    EXPECT_NE(a, b);
}

TEST(LanConfig, DiscoveryAnswersOneIpv4Address) {
    auto ips = discover_lan_addresses();
    // Must stop here on an empty list, as the lines below index its first entry.
    ASSERT_EQ(ips.size(), 1u);
    in_addr parsed{};
    EXPECT_EQ(::inet_pton(AF_INET, ips[0].c_str(), &parsed), 1) << ips[0];
    // The wildcard address passes the parse above, but it is not one that another terminal could
    // be told to connect to.
    EXPECT_NE(ips[0], "0.0.0.0");
}

TEST(LanConfig, ProbeReachesAListenerAndExplainsFailures) {
    // The port is left at 0 in the address below, so the system picks a free one and the test
    // cannot clash with a running service.
    const int srv = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(srv, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(srv, 1), 0);
    // Both input and output of getsockname, which fills in the port that was chosen.
    socklen_t len = sizeof a;
    ::getsockname(srv, reinterpret_cast<sockaddr*>(&a), &len);
    const auto open_port = ntohs(a.sin_port);
    // No accept is needed: the system completes the connection into the listen queue by itself.
    EXPECT_EQ(probe_admin_host("127.0.0.1", open_port), std::nullopt);
    ::close(srv);  // the port is now closed: refused at once

    auto refused = probe_admin_host("127.0.0.1", open_port);
    ASSERT_TRUE(refused);
    // The message has three parts, checked in turn: the target, the system's own reason, and
    // advice that repeats the port.
    const std::string prefix = "Cannot reach Admin Server at 127.0.0.1:" + std::to_string(open_port) + ": ";
    EXPECT_TRUE(refused->starts_with(prefix)) << *refused;
    EXPECT_NE(refused->find("Connection refused"), std::string::npos) << *refused;
    EXPECT_NE(refused->find(". Ensure Admin PC is running and port " + std::to_string(open_port)), std::string::npos);
    EXPECT_EQ(refused->find("Windows"), std::string::npos);

    // A host name, an IPv6 address, a short address, one with a port attached and plain nonsense
    // are all refused with the same text, which has no "Cannot reach" part. The port is its own
    // argument and may not be part of the address.
    for (const char* bad : {"admin-pc.local", "::1", "192.168.1", "1.2.3.4:80", "[nonsense]"})
        EXPECT_EQ(probe_admin_host(bad, 7860), "Invalid IP address format: invalid socket address syntax") << bad;
}

}  // namespace
}  // namespace orvanta::security
