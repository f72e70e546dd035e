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
#include "util/text.hpp"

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
    if (!orvanta::text::valid_utf8(orvanta::assets::percent_decode_lossy(target))) std::abort();
    const std::string_view rest = orvanta::assets::request_target(target);
    if (!rest.empty() && (rest.data() < target.data() || rest.data() + rest.size() > target.data() + target.size()))
        std::abort();
    return 0;
}
