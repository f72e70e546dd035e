#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bridge/args.hpp"
#include "bridge/payload.hpp"

namespace orvanta {

// One answered call: `ok` with the reply as JSON text, or a failure text.
struct Reply {
    bool ok = false;
    std::string text;
};

// Reads its arguments, runs the body and returns the reply as JSON text.
// Failures are thrown (CommandError, ArgumentError, DbError) and turned into texts.
using Handler = std::function<std::string(const ArgReader&)>;

class CommandTable {
public:
    void add(std::string name, Handler handler);
    const Handler* find(std::string_view name) const;
    std::size_t size() const { return handlers_.size(); }
    std::vector<std::string> names() const;

private:
    std::unordered_map<std::string, Handler> handlers_;
};

// The table of every built command, filled once by the per-area registrars.
const CommandTable& command_table();

// True for the commands that only read: they change no row (no audit row, no
// print or posting flag) and write no file, so the window may run them beside
// each other and beside a write. Every other name, an unknown one too, goes
// through the one writer lane.
bool command_reads_only(std::string_view name);

// Exact-name lookup; nullopt when no command bears the name (the shell then
// answers "Command {name} not found").
std::optional<Reply> command_dispatcher(std::string_view name, const Payload& payload);

// The shell's text for a name that no command has.
std::string not_found_text(std::string_view name);
// "invalid args: the payload is not valid JSON: " and the parser's text, in
// whole characters.
std::string invalid_json_text(const nlohmann::json::exception& e);

// Convenience used by the tools and the test host: the payload is JSON text.
// A payload that does not parse is refused with a text beginning "invalid args".
Reply dispatch_text(std::string_view name, std::string_view json_text);

}  // namespace orvanta
