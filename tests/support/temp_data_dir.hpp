#pragma once
// Points LOCALAPPDATA at a fresh temporary folder for the life of a test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace orvanta::testing {

class TempDataDir {
public:
    TempDataDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "orvanta-test-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        root_ = made ? std::filesystem::path(made) : std::filesystem::path(tmpl);
        const char* old = std::getenv("LOCALAPPDATA");
        had_old_ = old != nullptr;
        if (old) old_ = old;
        ::setenv("LOCALAPPDATA", root_.c_str(), 1);
    }
    ~TempDataDir() {
        if (had_old_) ::setenv("LOCALAPPDATA", old_.c_str(), 1);
        else ::unsetenv("LOCALAPPDATA");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path orvanta_dir() const { return root_ / "Orvanta"; }

private:
    std::filesystem::path root_;
    std::string old_;
    bool had_old_ = false;
};

}  // namespace orvanta::testing
