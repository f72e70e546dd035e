#pragma once
// The shell's log: standard output and orvanta.log in the log folder, every
// level, UTC time stamps; the file is begun afresh when the next record would
// take it past its cap.
#include <cstddef>
#include <filesystem>
#include <memory>

namespace spdlog {
class logger;
}

namespace orvanta::shell {

// data_dir()/logs
std::filesystem::path log_dir();

// Builds the logger; a file that cannot be opened leaves standard output only.
std::shared_ptr<spdlog::logger> make_logger(const std::filesystem::path& file, std::size_t cap);

// Makes the shell's logger the default one (asset records go there).
void setup_logging();

}  // namespace orvanta::shell
