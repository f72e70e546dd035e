#include "main/logging.hpp"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <unistd.h>

#include "database/paths.hpp"
#include "main/app_config.hpp"

namespace orvanta::shell {

std::filesystem::path log_dir() { return data_dir() / "logs"; }

std::shared_ptr<spdlog::logger> make_logger(const std::filesystem::path& file, std::size_t cap) {
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stdout_sink_mt>()};
    std::string file_error;
    try {
        // The log names customers and users: folder 0700, file 0600, also
        // when an older start left them open to others.
        make_private_dir(file.parent_path());
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        tighten_mode(file);
        // No backup files: the full file is deleted and begun again.
        sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), cap, 0));
    } catch (const spdlog::spdlog_ex& e) {
        file_error = e.what();
    }
    auto logger = std::make_shared<spdlog::logger>("orvanta", sinks.begin(), sinks.end());
    logger->set_pattern("[%Y-%m-%d][%H:%M:%S][%l] %v", spdlog::pattern_time_type::utc);
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::trace);
    if (!file_error.empty()) logger->warn("log file unavailable: {}", file_error);
    return logger;
}

void setup_logging() {
    ensure_data_dir();
    spdlog::set_default_logger(make_logger(log_dir() / std::string(app::kLogFileName), app::kLogFileCap));
}

}  // namespace orvanta::shell
