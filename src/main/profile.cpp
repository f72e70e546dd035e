#include "main/profile.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "database/paths.hpp"
#include "util/text.hpp"

namespace orvanta::shell {

std::string prepare_profile_folder() {
    if (const char* current = std::getenv(kProfileVariable); current && text::valid_utf8(current)) return current;
    std::filesystem::path folder = data_dir() / "EBWebView";
    ensure_data_dir();
    make_private_dir(folder);  // the web view reports a folder it cannot use
    ::setenv(kProfileVariable, folder.c_str(), 1);
    return folder.string();
}

}  // namespace orvanta::shell
