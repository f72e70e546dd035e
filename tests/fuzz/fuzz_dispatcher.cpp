// The command dispatcher with any name and any payload, by both ways in: the
// tools' (name and JSON text) and the window's (one message text). Whatever
// arrives, a call answers: a reply that is valid JSON, or a failure text; an
// envelope is always valid JSON; nothing escapes as an exception.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/dispatcher.hpp"
#include "database/schema.hpp"
#include "main/command_worker.hpp"

namespace {

std::vector<std::string> g_names;
std::filesystem::path g_data;
std::size_t g_calls = 0;

// Commands that reach outside the process (network peers) or sleep: their
// decoding still runs through the message path with a wrong name.
bool skipped(std::string_view name) { return name == "test_admin_connection" || name == "check_for_updates"; }

void fresh_database() {
    std::error_code ec;
    std::filesystem::remove_all(g_data / "Orvanta", ec);
    if (auto failure = orvanta::db::init_database()) {
        std::fprintf(stderr, "init_database: %s\n", failure->c_str());
        std::abort();
    }
}

bool valid_json(std::string_view text) { return nlohmann::json::accept(text); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string tmpl =
        (std::filesystem::exists("/dev/shm") ? std::string("/dev/shm") : std::string("/tmp")) + "/orvanta-fuzz-XXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    g_data = tmpl;
    ::setenv("LOCALAPPDATA", g_data.c_str(), 1);
    fresh_database();
    g_names = orvanta::command_table().names();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The database grows with every save; begin afresh now and then.
    if (++g_calls % 4000 == 0) fresh_database();

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // First byte: a known command by index, or (from 0xE0) a name read from
    // the input up to its first newline.
    std::string name;
    std::string_view payload = bytes.substr(1);
    const auto selector = static_cast<unsigned char>(bytes[0]);
    if (selector < 0xE0) {
        name = g_names[selector % g_names.size()];
    } else {
        auto nl = payload.find('\n');
        name = std::string(payload.substr(0, nl));
        payload = nl == std::string_view::npos ? std::string_view() : payload.substr(nl + 1);
    }
    if (skipped(name)) return 0;

    const orvanta::Reply reply = orvanta::dispatch_text(name, payload);
    if (reply.ok && !valid_json(reply.text)) {
        std::fprintf(stderr, "%s answered text that is not JSON: %s\n", name.c_str(), reply.text.c_str());
        std::abort();
    }
    if (!reply.ok && reply.text.empty()) std::abort();

    // The window's way: one message holding the name and the arguments.
    if (!valid_json(bytes)) return 0;
    const auto msg = nlohmann::json::parse(bytes, nullptr, false);
    if (msg.is_object() && msg.contains("cmd") && msg["cmd"].is_string() && skipped(msg["cmd"].get<std::string>()))
        return 0;
    const std::string envelope = orvanta::shell::answer_message(bytes);
    if (!valid_json(envelope)) {
        std::fprintf(stderr, "envelope is not JSON: %s\n", envelope.c_str());
        std::abort();
    }
    return 0;
}
