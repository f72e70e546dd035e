#include "main/profile.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "database/paths.hpp"

namespace orvanta::shell {

bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c < 0x80) len = 1;
        else if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c == 0xE0) len = 3, lo = 0xA0;
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) len = 3;
        else if (c == 0xED) len = 3, hi = 0x9F;
        else if (c == 0xF0) len = 4, lo = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) len = 4;
        else if (c == 0xF4) len = 4, hi = 0x8F;
        else return false;
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return false;
        }
        i += len;
    }
    return true;
}

std::string prepare_profile_folder() {
    if (const char* current = std::getenv(kProfileVariable); current && valid_utf8(current)) return current;
    std::filesystem::path folder = data_dir() / "EBWebView";
    ensure_data_dir();
    make_private_dir(folder);  // the web view reports a folder it cannot use
    ::setenv(kProfileVariable, folder.c_str(), 1);
    return folder.string();
}

}  // namespace orvanta::shell
