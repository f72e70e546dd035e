// The embedded-file lookup with any request path: it answers one of its own
// files whole (the page itself or a fallback page), never a byte from outside
// the table, and the decoded path it logs is valid UTF-8.
#include <brotli/encode.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "main/assets.hpp"

namespace {

// Path → content, sorted as the table must be.
const std::map<std::string, std::string>& contents() {
    static const std::map<std::string, std::string> files = {
        {"/404.html", "<!doctype html><p>missing</p>"},
        {"/assets/app-1.js", "console.log('app');"},
        {"/docs/a b.txt", "spaced"},
        {"/index.html", "<!doctype html><title>home</title>"},
        {"/invoices/index.html", "<!doctype html><title>invoices</title>"},
        {"/\xC3\xBC.txt", "umlaut"},
    };
    return files;
}

struct FixtureTable {
    std::vector<std::string> packed;
    std::vector<orvanta::assets::File> files;
    orvanta::assets::Table table;

    FixtureTable() {
        for (const auto& [path, body] : contents()) {
            std::string out(BrotliEncoderMaxCompressedSize(body.size()) + 16, '\0');
            std::size_t n = out.size();
            if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, body.size(),
                                       reinterpret_cast<const std::uint8_t*>(body.data()), &n,
                                       reinterpret_cast<std::uint8_t*>(out.data())))
                std::abort();
            out.resize(n);
            packed.push_back(std::move(out));
        }
        std::size_t i = 0;
        for (const auto& [path, body] : contents()) {
            files.push_back(orvanta::assets::File{path, packed[i++], body.size(), {}});
        }
        table.files = files;
    }
};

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FixtureTable fixture;
    static auto quiet = std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::null_sink_mt>());
    const std::string_view target(reinterpret_cast<const char*>(data), size);

    const auto r = orvanta::assets::serve(target, fixture.table, quiet.get());
    const auto found = contents().find(r.key);
    if (r.status != 200 || found == contents().end() || r.body != found->second) {
        std::fprintf(stderr, "status %d key '%s'\n", r.status, r.key.c_str());
        std::abort();
    }
    if (!valid_utf8(orvanta::assets::percent_decode_lossy(target))) std::abort();
    const std::string_view rest = orvanta::assets::request_target(target);
    if (!rest.empty() && (rest.data() < target.data() || rest.data() + rest.size() > target.data() + target.size()))
        std::abort();
    return 0;
}
