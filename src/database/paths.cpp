#include "database/paths.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <system_error>
#include <vector>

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

void make_private_dir(const std::filesystem::path& dir) {
    // The missing parents (~/.local, ~/.local/share on a first start) are
    // made 0700 too, outermost first: create_directories would follow the
    // umask, which may leave them open to everyone. Existing ones are left
    // as they are.
    std::vector<std::filesystem::path> missing;
    std::error_code ec;
    for (auto p = dir.parent_path(); !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) ::mkdir(it->c_str(), 0700);
    // Created 0700 from the start, so there is no moment in which others may enter.
    if (::mkdir(dir.c_str(), 0700) != 0) tighten_mode(dir);
}

void tighten_mode(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
    if ((st.st_mode & 077) != 0) ::chmod(path.c_str(), st.st_mode & 07700);
}

std::filesystem::path ensure_data_dir() {
    auto dir = data_dir();
    make_private_dir(dir);
    return dir;
}

void tighten_data_dir() {
    const auto dir = ensure_data_dir();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) tighten_mode(entry.path());
}

}  // namespace orvanta
