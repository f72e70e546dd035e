#include "main/session_bus.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace orvanta::shell {

bool skip_absent_session_bus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return false;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec)) return false;
    }
    // An address of an unknown kind: every look-up fails at once instead of launching a bus.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    ::setenv("NO_AT_BRIDGE", "1", 0);
    return true;
}

}  // namespace orvanta::shell
