#pragma once
// The fixture of the command tests: a fresh data folder (LOCALAPPDATA in a
// temporary folder) with an initialised database per test, calls through the
// dispatcher as a page makes them (argument decoding, body and JSON reply
// together), and plain-SQL helpers for arranging and checking rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/dispatcher.hpp"
#include "database/connection.hpp"
#include "database/schema.hpp"
#include "support/temp_data_dir.hpp"

namespace orvanta::testing {

class CommandTest : public ::testing::Test {
protected:
    using json = nlohmann::json;

    void SetUp() override {
        auto err = db::init_database();
        ASSERT_FALSE(err.has_value()) << *err;
    }

    // Arguments come as JSON text or as a json value.
    static std::string args_text(const char* a) { return a; }
    static std::string args_text(std::string_view a) { return std::string(a); }
    static std::string args_text(const std::string& a) { return a; }
    static std::string args_text(const json& a) { return a.dump(); }

    template <class A = const char*>
    static Reply call(std::string_view cmd, const A& args = "{}") {
        return dispatch_text(cmd, args_text(args));
    }
    // The raw reply text of a call that must succeed.
    template <class A = const char*>
    static std::string ok_text(std::string_view cmd, const A& args = "{}") {
        Reply r = call(cmd, args);
        EXPECT_TRUE(r.ok) << cmd << " failed: " << r.text;
        return r.text;
    }
    // The parsed reply of a call that must succeed (null when it failed).
    template <class A = const char*>
    static json ok(std::string_view cmd, const A& args = "{}") {
        Reply r = call(cmd, args);
        EXPECT_TRUE(r.ok) << cmd << " failed: " << r.text;
        return r.ok ? json::parse(r.text, nullptr, false) : json();
    }
    // The failure text of a call that must fail.
    template <class A = const char*>
    static std::string fail(std::string_view cmd, const A& args = "{}") {
        Reply r = call(cmd, args);
        EXPECT_FALSE(r.ok) << cmd << " succeeded: " << r.text;
        return r.text;
    }

    // Arguments written as a braced json initialiser.
    static Reply call(std::string_view cmd, const json& args) { return call<json>(cmd, args); }
    static std::string ok_text(std::string_view cmd, const json& args) { return ok_text<json>(cmd, args); }
    static json ok(std::string_view cmd, const json& args) { return ok<json>(cmd, args); }
    static std::string fail(std::string_view cmd, const json& args) { return fail<json>(cmd, args); }

    // A connection of the test's own, opened on first use.
    db::Database& conn() {
        if (!conn_) conn_.emplace(db::open_database());
        return *conn_;
    }
    void sql(std::string_view script) { conn().exec(script); }
    // The first column of the first row.
    std::int64_t scalar_i64(std::string_view query) {
        auto st = conn().prepare(query);
        EXPECT_TRUE(st.step()) << query;
        return st.get_i64(0);
    }
    // The same as text; NULL reads as "<NULL>".
    std::string scalar_text(std::string_view query) {
        auto st = conn().prepare(query);
        EXPECT_TRUE(st.step()) << query;
        return st.is_null(0) ? std::string("<NULL>") : st.get_text(0);
    }

    // Fills the given pages of the file with bytes no page can hold, as a
    // failing disk might (the log is folded into the file first).
    void damage_pages(const std::vector<std::int64_t>& pages) {
        const std::int64_t page_size = scalar_i64("PRAGMA page_size");
        sql("PRAGMA wal_checkpoint(TRUNCATE)");
        std::FILE* f = std::fopen((dir_.orvanta_dir() / "orvanta.db").c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        const std::string garbage(static_cast<std::size_t>(page_size), '\xFF');
        for (auto page : pages) {
            std::fseek(f, static_cast<long>((page - 1) * page_size), SEEK_SET);
            std::fwrite(garbage.data(), 1, garbage.size(), f);
        }
        std::fclose(f);
    }

    TempDataDir dir_;

private:
    std::optional<db::Database> conn_;
};

}  // namespace orvanta::testing
