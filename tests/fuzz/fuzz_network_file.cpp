// The network.json reader with any file content: it accepts a configuration
// or refuses with a reason, never throws or reads out of bounds; what it
// accepts written back in the file form reads back the same; and the file
// loader agrees with the text reader (it may only refuse more, for text that
// is not UTF-8).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "security/lan_config.hpp"

namespace {

using orvanta::NetworkConfig;
namespace sec = orvanta::security;

[[noreturn]] void fault(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "%s %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

bool same(const NetworkConfig& a, const NetworkConfig& b) {
    return a.mode == b.mode && a.host_ip == b.host_ip && a.port == b.port && a.secret_token == b.secret_token &&
           a.is_listening == b.is_listening && a.available_ips == b.available_ips;
}

// One file, in a folder of this process's own, rewritten for every input.
const std::filesystem::path& scratch_file() {
    static const std::filesystem::path path = [] {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/orvanta-fuzz-network.XXXXXX";
        if (!::mkdtemp(tmpl.data())) fault("cannot make a scratch folder");
        static const std::filesystem::path dir = tmpl;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        return dir / "network.json";
    }();
    return path;
}

void put_file(std::string_view text) {
    const int fd = ::open(scratch_file().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fault("cannot write the scratch file");
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) fault("cannot write the scratch file");
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::string problem;
    const auto parsed = sec::parse_network_file(text, &problem);
    if (!parsed && problem.empty()) fault("refused without a reason:", text);

    if (parsed) {
        const std::string written = sec::network_file_text(*parsed);
        std::string again_problem;
        const auto again = sec::parse_network_file(written, &again_problem);
        if (!again) fault("its own file form is refused:", again_problem);
        if (!same(*parsed, *again)) fault("the file form reads back different:", written);
    }

    put_file(text);
    const auto loaded = sec::load_network_file(scratch_file());
    switch (loaded.state) {
        case sec::FileState::Missing: fault("a present file is reported missing");
        case sec::FileState::Valid:
            if (!parsed) fault("the loader accepts what the reader refuses:", problem);
            if (!same(loaded.config, *parsed)) fault("the loader reads a different configuration");
            break;
        case sec::FileState::Invalid:
            if (loaded.problem.empty()) fault("the loader refuses without a reason");
            if (parsed && loaded.problem != "it is not UTF-8 text")
                fault("the loader refuses what the reader accepts:", loaded.problem);
            break;
    }
    return 0;
}
