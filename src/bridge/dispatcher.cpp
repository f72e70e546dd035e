#include "bridge/dispatcher.hpp"

#include <malloc.h>

#include <algorithm>

#include "bridge/json_writer.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"

namespace orvanta {

namespace {
// Every command builds its reply and opens its connection afresh, so the
// same few hundred KiB are allocated and freed on each call. glibc's default
// thresholds hand such blocks back to the system on every free, and each
// page then faults in again on the next call, which costs more than the
// command's own work. Keep them in the heap instead.
const bool kAllocatorTuned = [] {
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    return true;
}();
}  // namespace

void CommandTable::add(std::string name, Handler handler) {
    handlers_.insert_or_assign(std::move(name), std::move(handler));
}

const Handler* CommandTable::find(std::string_view name) const {
    auto it = handlers_.find(std::string(name));
    return it == handlers_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : handlers_) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

std::string not_found_text(std::string_view name) { return "Command " + std::string(name) + " not found"; }

std::string invalid_json_text(const nlohmann::json::exception& e) {
    // The parser quotes the bytes it last read, which may stop inside a
    // character: the reply keeps only whole characters.
    return text::whole_characters(std::string("invalid args: the payload is not valid JSON: ") + e.what());
}

std::optional<Reply> command_dispatcher(std::string_view name, const Payload& payload) {
    const Handler* handler = command_table().find(name);
    if (!handler) return std::nullopt;
    ArgReader args(name, payload);
    try {
        return Reply{true, (*handler)(args)};
    } catch (const CommandError& e) {
        return Reply{false, e.what()};
    } catch (const db::DbError& e) {
        return Reply{false, e.what()};
    } catch (const std::exception& e) {
        return Reply{false, e.what()};
    }
}

Reply dispatch_text(std::string_view name, std::string_view json_text) {
    // The name is looked up first: an unknown command is unknown whatever its payload.
    if (!command_table().find(name)) return Reply{false, not_found_text(name)};
    Payload payload;
    try {
        payload = Payload::parse(json_text);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax: a number beyond the double range (1e400) fails too.
        return Reply{false, invalid_json_text(e)};
    }
    auto reply = command_dispatcher(name, payload);
    if (!reply) return Reply{false, not_found_text(name)};
    return std::move(*reply);
}

}  // namespace orvanta
