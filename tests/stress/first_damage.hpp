#pragma once
// The first text of a damaged file that any party of a long run met: when,
// who and what, with a copy of the database as it then stood. The run goes on
// writing the file after that, and its last connection folds the log into the
// file and removes the log and its index, so what the run leaves at its end
// may no longer show how the damage came.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace orvanta::stress {

inline bool contains_any(const std::string& text, std::initializer_list<const char*> signs) {
    for (const char* sign : signs)
        if (text.find(sign) != std::string::npos) return true;
    return false;
}

inline bool names_a_damaged_file(const std::string& text) {
    return contains_any(text, {"disk I/O error", "malformed", "database disk image", "not a database"});
}

class FirstDamage {
public:
    // `db` the database file; `copies` the folder (made when needed) for the
    // copy of it, its -wal and its -shm. The run's time counts from here.
    FirstDamage(std::filesystem::path db, std::filesystem::path copies)
        : db_(std::move(db)), copies_(std::move(copies)), start_(std::chrono::steady_clock::now()) {}

    // Notes `text`, met by `party`, when it is the first to name a damaged file.
    void seen(const std::string& party, const std::string& text) {
        if (!names_a_damaged_file(text)) return;
        std::lock_guard lock(m_);
        if (!text_.empty()) return;
        seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        wall_ = std::chrono::system_clock::now();
        party_ = party;
        text_ = text;
        copy();
    }

    // A line for the test's output: the first such text with its time and
    // party, and where the copy is.
    std::string described() {
        std::lock_guard lock(m_);
        if (text_.empty()) return "No party met a damaged-file text during the run.";
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", seconds_);
        std::string line = "First damaged-file text: " + std::string(seconds) + " s into the run (" + utc(wall_) +
                           "), by " + party_ + ": " + text_ + ".";
        if (copied_.empty()) return line + " The database could not be copied then.";
        line += " Copied then into " + copies_.string() + ":";
        for (const auto& name : copied_) line += " " + name;
        return line;
    }

private:
    // Copied by another process: a descriptor of the file opened and closed
    // in this one would drop this process's own locks on the file (POSIX
    // record locks belong to the process), under its open connections.
    void copy() {
        std::error_code ec;
        std::filesystem::create_directories(copies_, ec);
        std::vector<std::string> argv = {"/bin/cp", "--"};
        std::vector<std::string> names;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const std::filesystem::path file = db_.string() + suffix;
            if (!std::filesystem::exists(file, ec)) continue;
            argv.push_back(file.string());
            names.push_back(file.filename().string());
        }
        if (names.empty()) return;
        argv.push_back(copies_.string());
        testing::ChildProcess cp(argv);
        cp.read_all();
        const int status = cp.wait();
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) copied_ = names;
    }

    static std::string utc(std::chrono::system_clock::time_point t) {
        const std::time_t whole = std::chrono::system_clock::to_time_t(t);
        std::tm parts{};
        ::gmtime_r(&whole, &parts);
        char text[64];
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
        const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
        std::snprintf(text + n, sizeof text - n, ".%03d UTC", static_cast<int>(ms));
        return text;
    }

    std::filesystem::path db_, copies_;
    std::chrono::steady_clock::time_point start_;
    std::mutex m_;
    double seconds_ = 0;
    std::chrono::system_clock::time_point wall_;
    std::string party_, text_;
    std::vector<std::string> copied_;
};

}  // namespace orvanta::stress
