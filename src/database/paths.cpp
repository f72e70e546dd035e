#include "database/paths.hpp"

#include <cstdlib>
#include <system_error>

namespace orvanta {

namespace {
const char* env_nonempty(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}
}  // namespace

std::filesystem::path data_dir() {
    if (const char* local = env_nonempty("LOCALAPPDATA")) return std::filesystem::path(local) / "Orvanta";
    if (const char* xdg = env_nonempty("XDG_DATA_HOME")) return std::filesystem::path(xdg) / "Orvanta";
    const char* home = env_nonempty("HOME");
    return std::filesystem::path(home ? home : "/root") / ".local" / "share" / "Orvanta";
}

std::filesystem::path ensure_data_dir() {
    auto dir = data_dir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

}  // namespace orvanta
