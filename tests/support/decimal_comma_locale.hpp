#pragma once
// Puts the whole process under a locale whose decimal separator is a comma
// (every category, as the window's toolkit does at start from the
// environment) for the life of a test, and the locale before it back
// afterwards, also when the test stops early.
#include <clocale>
#include <string>
#include <string_view>

namespace orvanta::testing {

class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        const char* before = std::setlocale(LC_ALL, nullptr);
        before_ = before ? before : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
            if (std::setlocale(LC_ALL, name) && std::string_view(std::localeconv()->decimal_point) == ",") {
                active_ = true;
                return;
            }
        }
        std::setlocale(LC_ALL, before_.c_str());
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // False when the machine has no such locale: scripts/setup.sh generates it.
    bool active() const { return active_; }
    static constexpr const char* kMissing =
        "the de_DE.UTF-8 locale is not installed (scripts/setup.sh generates it), so nothing here can show whether "
        "numbers follow the process locale";

private:
    std::string before_;
    bool active_ = false;
};

}  // namespace orvanta::testing
