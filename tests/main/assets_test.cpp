// The page lookup over a fixture page build: paths and their fallbacks with
// the debug records, decoding, content types and the policy's script hashes.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main/assets.hpp"

namespace orvanta::testing {
const assets::Table& fixture_table();
}

namespace {

using orvanta::assets::File;
using orvanta::assets::Response;
using orvanta::assets::Table;
using orvanta::testing::fixture_table;

struct Captured {
    std::ostringstream out;
    std::shared_ptr<spdlog::logger> logger;
    Captured() {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(out);
        logger = std::make_shared<spdlog::logger>("capture", sink);
        logger->set_pattern("%l %v");
        logger->set_level(spdlog::level::trace);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) v.push_back(line);
        return v;
    }
};

Response serve(std::string_view target, Captured& log, const Table& table = fixture_table()) {
    return orvanta::assets::serve(target, table, log.logger.get());
}

std::string csp_hash(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
    std::string b64(64, '\0');
    b64.resize(static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), digest, static_cast<int>(len))));
    return "'sha256-" + b64 + "'";
}

std::string fixture_file(const std::string& path) {
    std::ifstream in(std::string(ORVANTA_FIXTURE_DIST) + path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string directive(const std::string& policy, const std::string& name) {
    std::istringstream in(policy);
    for (std::string part; std::getline(in, part, ';');) {
        auto start = part.find_first_not_of(' ');
        if (start != std::string::npos && part.compare(start, name.size() + 1, name + " ") == 0)
            return part.substr(start + name.size() + 1);
    }
    return "<absent>";
}

std::string fallbacks(const std::string& path, std::initializer_list<const char*> next) {
    std::string out;
    for (const char* n : next) out += "debug Asset `" + path + "` not found; fallback to " + n + "\n";
    return out;
}

TEST(AssetLookup, PathsFallbacksAndTheirDebugRecords) {
    struct Case {
        const char* target;
        const char* key;
        std::string records;
    };
    const Case cases[] = {
        {"/", "/index.html", ""},
        {"", "/index.html", ""},
        {"/index.html", "/index.html", ""},
        {"/invoices/", "/invoices/index.html", fallbacks("invoices", {"invoices.html", "invoices/index.html"})},
        {"/invoices", "/invoices/index.html", fallbacks("invoices", {"invoices.html", "invoices/index.html"})},
        {"/invoices?action=new", "/invoices/index.html",
         fallbacks("invoices", {"invoices.html", "invoices/index.html"})},
        {"/invoices/index.html#top", "/invoices/index.html", ""},
        {"/onboarding", "/onboarding/index.html",
         fallbacks("onboarding", {"onboarding.html", "onboarding/index.html"})},
        {"/404", "/404.html", fallbacks("404", {"404.html"})},
        {"/404/index.html", "/404/index.html", ""},
        {"/nothing-here", "/index.html",
         fallbacks("nothing-here", {"nothing-here.html", "nothing-here/index.html", "index.html"})},
        {"/invoices/unknown", "/index.html",
         fallbacks("invoices/unknown", {"invoices/unknown.html", "invoices/unknown/index.html", "index.html"})},
        {"/docs/a%20b.txt", "/docs/a b.txt", ""},
        {"/docs/a b.txt", "/docs/a b.txt", ""},
        {"/assets/app-abc123.js?v=2#x", "/assets/app-abc123.js", ""},
        {"/Index.html", "/index.html",
         fallbacks("Index.html", {"Index.html.html", "Index.html/index.html", "index.html"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Captured log;
        Response r = serve(c.target, log);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.key, c.key);
        EXPECT_EQ(r.body, fixture_file(c.key));
        EXPECT_EQ(log.out.str(), c.records);
    }
}

TEST(AssetLookup, RequestTargetDropsSchemeAndHost) {
    using orvanta::assets::request_target;
    EXPECT_EQ(request_target("orvanta://localhost/invoices/?a=1"), "/invoices/?a=1");
    EXPECT_EQ(request_target("orvanta://localhost"), "");
    EXPECT_EQ(request_target("orvanta://localhost?x"), "?x");
    EXPECT_EQ(request_target("http://127.0.0.1:8080/a%20b"), "/a%20b");
}

TEST(AssetLookup, PercentDecodingReplacesInvalidUtf8) {
    const std::pair<const char*, const char*> cases[] = {
        {"a%20b", "a b"},
        {"%C3%A9t%C3%A9", "\xC3\xA9t\xC3\xA9"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%zz%2", "%zz%2"},
        {"%FF", "\xEF\xBF\xBD"},
        {"%C3%28", "\xEF\xBF\xBD("},
        {"%E2%82", "\xEF\xBF\xBD"},                             // a truncated sequence is one replacement
        {"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogates are not UTF-8
        {"%F0%9F%98%80", "\xF0\x9F\x98\x80"},
    };
    for (auto [in, want] : cases) EXPECT_EQ(orvanta::assets::percent_decode_lossy(in), want) << in;
}

TEST(AssetLookup, ContentTypesByContentThenExtension) {
    const std::pair<const char*, const char*> served[] = {
        {"/", "text/html"},
        {"/invoices", "text/html"},
        {"/favicon.ico", "image/vnd.microsoft.icon"},
        {"/icon.png", "image/png"},
        {"/assets/app-abc123.js", "text/javascript"},
        {"/assets/style-1a2b.css", "text/css"},
        {"/assets/font-9z8y.woff2", "application/font-woff"},
        {"/docs/a%20b.txt", "text/plain"},
        {"/missing.js", "text/html"},  // answered by the dashboard page: its bytes decide
    };
    for (auto [target, type] : served) {
        Captured log;
        EXPECT_EQ(serve(target, log).content_type, type) << target;
    }
    using orvanta::assets::content_type;
    // An extension-less path answered with a page that does not sniff as HTML.
    EXPECT_EQ(content_type("plain words", "onboarding", "/onboarding/index.html"), "text/html");
    EXPECT_EQ(content_type("plain words", "data/x.json", "/data/x.json"), "application/json");
    EXPECT_EQ(content_type("\x01\x02", "blob", "/blob"), "application/octet-stream");
}

TEST(AssetLookup, PolicyCarriesFileHashesThenPageHashes) {
    const std::string base = orvanta::assets::base_policy();
    EXPECT_EQ(base,
              "default-src 'self'; script-src 'self' 'unsafe-inline'; "
              "style-src 'self' 'unsafe-inline' https://fonts.googleapis.com; "
              "font-src 'self' https://fonts.gstatic.com; img-src 'self' data: https:; "
              "connect-src 'self' https://updates.brisknell.com https://api.github.com");

    const std::string files =
        csp_hash(fixture_file("/assets/app-abc123.js")) + " " + csp_hash(fixture_file("/assets/chunk-def456.js"));
    // Inline scripts only: not the one with src, not the commented one; line
    // breaks as the browser sees them (CR LF becomes LF).
    const std::string index_pages =
        csp_hash(R"(window.__DATA__ = {"route":"/"};)") + " " + csp_hash("\nself.ready = true;\n");
    const std::string invoices_pages = csp_hash(R"(window.__DATA__ = {"route":"/invoices"};)");

    struct Case {
        const char* target;
        std::string script_src;
    };
    const Case cases[] = {
        {"/", "'self' 'unsafe-inline' " + files + " " + index_pages},
        {"/somewhere-else", "'self' 'unsafe-inline' " + files + " " + index_pages},
        {"/invoices/", "'self' 'unsafe-inline' " + files + " " + invoices_pages},
        {"/404", "'self' 'unsafe-inline' " + files},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Captured log;
        Response r = serve(c.target, log);
        EXPECT_EQ(directive(r.csp, "script-src"), c.script_src);
        for (const char* other : {"default-src", "style-src", "font-src", "img-src", "connect-src"})
            EXPECT_EQ(directive(r.csp, other), directive(base, other)) << other;
    }
    for (const char* target : {"/assets/app-abc123.js", "/assets/style-1a2b.css", "/favicon.ico", "/docs/a b.txt"}) {
        Captured log;
        EXPECT_EQ(serve(target, log).csp, "") << target;
    }
}

TEST(AssetLookup, DamagedEntryCountsAsMissingAndNoIndexFails) {
    const File* index = fixture_table().find("/index.html");
    ASSERT_NE(index, nullptr);
    const File damaged_files[] = {
        {"/broken.txt", "not brotli at all", 40, {}},
        *index,
    };
    Table damaged{damaged_files, fixture_table().script_hashes};
    Captured log;
    Response r = serve("/broken.txt", log, damaged);
    EXPECT_EQ(r.key, "/index.html");
    EXPECT_EQ(log.lines().size(), 3u);
    std::string bytes;
    EXPECT_FALSE(orvanta::assets::unpack(damaged_files[0], bytes));

    const File no_index_files[] = {damaged_files[0]};
    Table no_index{no_index_files, {}};
    Captured log2;
    Response miss = serve("/anything", log2, no_index);
    EXPECT_NE(miss.status, 200);
    EXPECT_EQ(miss.content_type, "text/plain");
    EXPECT_EQ(miss.key, "");
    ASSERT_EQ(log2.lines().size(), 4u);
    EXPECT_TRUE(log2.lines()[3].starts_with("error Asset `anything`")) << log2.lines()[3];
}

TEST(AssetLookup, EmbeddedTableIsSortedAndHoldsTheStartPage) {
    for (const Table* table : {&orvanta::assets::embedded_table(), &fixture_table()}) {
        ASSERT_FALSE(table->files.empty());
        for (std::size_t i = 1; i < table->files.size(); ++i) EXPECT_LT(table->files[i - 1].path, table->files[i].path);
        const File* index = table->find("/index.html");
        ASSERT_NE(index, nullptr);
        std::string bytes;
        EXPECT_TRUE(orvanta::assets::unpack(*index, bytes));
        EXPECT_EQ(bytes.size(), index->size);
    }
}

}  // namespace
