#pragma once
// Points LOCALAPPDATA at a fresh temporary folder for the life of a test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace orvanta::testing {

class TempDataDir {
public:
    // Whether the folder outlives a failed test, for its files to be examined
    // (a long run whose failure cannot be made again at will).
    enum class Keep { Never, OnFailure };

    explicit TempDataDir(Keep keep = Keep::Never) : keep_(keep) {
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
        // Kept where mkdtemp made it: a folder of the user's own (0700), not
        // a shared one, named in the test's output.
        if (keep_ == Keep::OnFailure && ::testing::Test::HasFailure()) {
            std::cout << "Kept the failed test's data folder: " << root_.string() << std::endl;
            return;
        }
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path orvanta_dir() const { return root_ / "Orvanta"; }

private:
    Keep keep_;
    std::filesystem::path root_;
    std::string old_;
    bool had_old_ = false;
};

}  // namespace orvanta::testing
