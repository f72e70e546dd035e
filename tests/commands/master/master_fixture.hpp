#pragma once
// A fresh initialised database per test, and calls through the dispatcher as
// a page makes them (argument decoding, body and JSON reply together).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "bridge/dispatcher.hpp"
#include "database/connection.hpp"
#include "database/schema.hpp"
#include "support/temp_data_dir.hpp"

namespace orvanta::testing {

class MasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto err = db::init_database();
        ASSERT_FALSE(err.has_value()) << *err;
    }

    // Arguments come as JSON text or as a json value.
    static std::string args_text(const char* a) { return a; }
    static std::string args_text(const std::string& a) { return a; }
    static std::string args_text(const nlohmann::json& a) { return a.dump(); }

    // The raw reply text of a successful call.
    template <class A = const char*>
    std::string ok_text(std::string_view cmd, const A& args = "{}") {
        Reply r = dispatch_text(cmd, args_text(args));
        EXPECT_TRUE(r.ok) << cmd << " failed: " << r.text;
        return r.text;
    }
    template <class A = const char*>
    nlohmann::json ok(std::string_view cmd, const A& args = "{}") {
        return nlohmann::json::parse(ok_text(cmd, args), nullptr, false);
    }
    // The failure text of a call that must fail.
    template <class A>
    std::string fail(std::string_view cmd, const A& args) {
        Reply r = dispatch_text(cmd, args_text(args));
        EXPECT_FALSE(r.ok) << cmd << " succeeded: " << r.text;
        return r.text;
    }

    void sql(std::string_view script) {
        db::Database d = db::open_database();
        d.exec(script);
    }
    std::int64_t count(std::string_view query) {
        db::Database d = db::open_database();
        auto st = d.prepare(query);
        st.step();
        return st.get_i64(0);
    }
    std::string text_of(std::string_view query) {
        db::Database d = db::open_database();
        auto st = d.prepare(query);
        st.step();
        return st.get_text(0);
    }

    TempDataDir dir_;
};

}  // namespace orvanta::testing
