// The shell's parts without a window: the profile folder rule, the capped log
// file, the session bus look-up and the command worker's lanes.
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/dispatcher.hpp"
#include "commands/reports/internal.hpp"
#include "database/schema.hpp"
#include "main/command_worker.hpp"
#include "main/logging.hpp"
#include "main/profile.hpp"
#include "main/session_bus.hpp"
#include "support/temp_data_dir.hpp"

namespace fs = std::filesystem;
using orvanta::testing::TempDataDir;

namespace {

class ProfileVariable {
public:
    explicit ProfileVariable(std::optional<std::string> value) {
        if (const char* old = std::getenv(orvanta::shell::kProfileVariable)) old_ = old;
        if (value) ::setenv(orvanta::shell::kProfileVariable, value->c_str(), 1);
        else ::unsetenv(orvanta::shell::kProfileVariable);
    }
    ~ProfileVariable() {
        if (old_) ::setenv(orvanta::shell::kProfileVariable, old_->c_str(), 1);
        else ::unsetenv(orvanta::shell::kProfileVariable);
    }
    static std::optional<std::string> now() {
        const char* v = std::getenv(orvanta::shell::kProfileVariable);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }

private:
    std::optional<std::string> old_;
};

// Sets (or unsets) one variable for a scope and puts the old value back.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~EnvVar() { set(old_); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    void set(const std::optional<std::string>& v) {
        if (v) ::setenv(name_, v->c_str(), 1);
        else ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

TEST(SessionBus, SwitchedOffOnlyWhenNoBusCanBeFound) {
    TempDataDir dir;
    const fs::path with_bus = dir.root() / "run-with-bus";
    const fs::path without_bus = dir.root() / "run-without-bus";
    fs::create_directories(with_bus);
    fs::create_directories(without_bus);
    std::ofstream(with_bus / "bus").put('x');  // stands for the user bus socket
    struct Case {
        const char* name;
        std::optional<std::string> address, runtime, at_bridge;
        bool switched_off;
        std::optional<std::string> address_after, at_bridge_after;
    };
    const Case cases[] = {
        {"an address is set", "unix:path=/run/user/0/bus", without_bus.string(), std::nullopt, false,
         "unix:path=/run/user/0/bus", std::nullopt},
        {"the user bus is in the runtime folder", std::nullopt, with_bus.string(), std::nullopt, false, std::nullopt,
         std::nullopt},
        {"an empty address, the user bus in the runtime folder", "", with_bus.string(), std::nullopt, false, "",
         std::nullopt},
        {"no address, no runtime folder (Xvfb)", std::nullopt, std::nullopt, std::nullopt, true, "disabled:", "1"},
        {"an empty address, a runtime folder without a bus", "", without_bus.string(), std::nullopt, true,
         "disabled:", "1"},
        {"the accessibility bridge already chosen", std::nullopt, "", "0", true, "disabled:", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvVar address("DBUS_SESSION_BUS_ADDRESS", c.address);
        EnvVar runtime("XDG_RUNTIME_DIR", c.runtime);
        EnvVar bridge("NO_AT_BRIDGE", c.at_bridge);
        EXPECT_EQ(orvanta::shell::skip_absent_session_bus(), c.switched_off);
        EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), c.address_after);
        EXPECT_EQ(env("NO_AT_BRIDGE"), c.at_bridge_after);
    }
}

TEST(ProfileFolder, KeepsAValidValueAndReplacesAnInvalidOne) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        bool kept;
    };
    const Case cases[] = {
        {"valid path", "/somewhere/profile", true},
        {"empty text", "", true},
        {"not UTF-8", std::string("/tmp/\xFF\xFEprofile"), false},
        {"unset", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataDir data;
        ProfileVariable var(c.before);
        const fs::path own = data.orvanta_dir() / "EBWebView";
        std::string result = orvanta::shell::prepare_profile_folder();
        if (c.kept) {
            EXPECT_EQ(result, *c.before);
            EXPECT_EQ(ProfileVariable::now(), c.before);
            EXPECT_FALSE(fs::exists(own));
        } else {
            EXPECT_EQ(result, own.string());
            EXPECT_EQ(ProfileVariable::now(), own.string());
            EXPECT_TRUE(fs::is_directory(own));
        }
    }
}

TEST(ProfileFolder, TrailingSeparatorAndBlockedFolder) {
    TempDataDir data;
    ProfileVariable var(std::nullopt);
    ::setenv("LOCALAPPDATA", (data.root().string() + "/").c_str(), 1);
    fs::create_directories(data.orvanta_dir());
    std::ofstream(data.orvanta_dir() / "EBWebView") << "a file in the way";
    std::string result = orvanta::shell::prepare_profile_folder();
    EXPECT_EQ(result, (data.root() / "Orvanta" / "EBWebView").string());
    EXPECT_EQ(result.find("//"), std::string::npos);
    EXPECT_EQ(ProfileVariable::now(), result);  // set although the folder could not be made
    EXPECT_TRUE(fs::is_regular_file(result));
}

TEST(LogFile, EveryLevelPassesAndTheFileBeginsAfreshAtTheCap) {
    TempDataDir data;
    const fs::path file = orvanta::shell::log_dir() / "orvanta.log";
    EXPECT_EQ(file, data.orvanta_dir() / "logs" / "orvanta.log");
    constexpr std::size_t cap = 40000;
    ::testing::internal::CaptureStdout();  // the logger's other target
    {
        auto logger = orvanta::shell::make_logger(file, cap);
        logger->trace("first record");
        ASSERT_TRUE(fs::exists(file));
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        EXPECT_NE(line.find("[trace] first record"), std::string::npos) << line;

        const std::string filler(300, 'x');
        std::uintmax_t largest = 0;
        bool shrank = false;
        std::uintmax_t previous = fs::file_size(file);
        for (int i = 0; i < 400; ++i) {
            logger->debug("record {} {}", i, filler);
            auto size = fs::file_size(file);
            largest = std::max(largest, size);
            if (size < previous) shrank = true;
            previous = size;
        }
        EXPECT_LE(largest, cap);
        EXPECT_TRUE(shrank);
    }
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("record 399"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(file.parent_path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"orvanta.log"});  // no older file is kept
}

TEST(LogFile, FolderAndFileArePrivateAlsoWhenTheyExistedOpen) {
    TempDataDir data;
    const mode_t old_umask = ::umask(022);
    auto mode_of = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 01000u;
    };
    const fs::path file = orvanta::shell::log_dir() / "orvanta.log";
    ::testing::internal::CaptureStdout();
    {
        auto logger = orvanta::shell::make_logger(file, 40000);
        logger->info("new");
    }
    EXPECT_EQ(mode_of(file.parent_path()), 0700u);
    EXPECT_EQ(mode_of(file), 0600u);
    ::chmod(file.parent_path().c_str(), 0755);
    ::chmod(file.c_str(), 0644);
    {
        auto logger = orvanta::shell::make_logger(file, 40000);
        logger->info("again");
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(mode_of(file.parent_path()), 0700u);
    EXPECT_EQ(mode_of(file), 0600u);

    ProfileVariable var(std::nullopt);
    const fs::path profile = orvanta::shell::prepare_profile_folder();
    EXPECT_EQ(mode_of(profile), 0700u);
    EXPECT_EQ(mode_of(data.orvanta_dir()), 0700u);
    ::umask(old_umask);
}

TEST(CommandWorker, RefusalsAndEnvelopes) {
    using orvanta::shell::answer_message;
    const std::pair<const char*, const char*> cases[] = {
        {R"({"cmd":"plugin:window|start_dragging","args":{}})",
         R"({"ok":false,"error":"Command plugin:window|start_dragging not allowed by ACL"})"},
        {R"({"cmd":"plugin:sql|load"})", R"({"ok":false,"error":"Command plugin:sql|load not allowed by ACL"})"},
        {R"({"cmd":"no_such_command","args":{"a":1}})", R"({"ok":false,"error":"Command no_such_command not found"})"},
        {R"({"cmd":"quote\"name"})", R"({"ok":false,"error":"Command quote\"name not found"})"},
    };
    for (auto [message, envelope] : cases) EXPECT_EQ(answer_message(message), envelope) << message;
    EXPECT_TRUE(answer_message("not json").starts_with(R"({"ok":false,"error":"invalid args)"));
    EXPECT_TRUE(answer_message(R"({"args":{}})").starts_with(R"({"ok":false,"error":"invalid args)"));
    EXPECT_TRUE(answer_message(R"({"cmd":"get_users","args":{"a":1e400}})")
                    .starts_with(R"({"ok":false,"error":"invalid args: the payload is not valid JSON: )"));
    EXPECT_EQ(orvanta::shell::ok_envelope(R"([{"b":1,"a":2}])"), R"({"ok":true,"value":[{"b":1,"a":2}]})");
    // The window's call keeps a -0 argument a float, as the payload alone does.
    EXPECT_EQ(answer_message(R"({"cmd":"print_invoice","args":{"invoiceId":-0}})"),
              R"({"ok":false,"error":"invalid args `invoiceId` for command `print_invoice`: invalid type: )"
              R"(floating point `-0.0`, expected i64"})");
    EXPECT_TRUE(answer_message("{\"cmd\":\xC3").starts_with(R"({"ok":false,"error":"invalid args: the payload)"));
}

TEST(CommandWorker, WritesAndUnknownNamesRunInOrderOnOneOtherThread) {
    std::mutex m;
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    std::promise<void> all_done;
    // Declared after what its lanes use, so it stops first on every way out.
    orvanta::shell::CommandWorker worker;
    constexpr int kCalls = 25;
    for (int i = 0; i < kCalls; ++i) {
        std::string msg = R"({"cmd":"missing_)" + std::to_string(i) + R"("})";
        worker.submit(msg, [&, i](std::string envelope) {
            std::lock_guard lock(m);
            seen.push_back(envelope);
            threads.push_back(std::this_thread::get_id());
            if (i == kCalls - 1) all_done.set_value();
        });
    }
    ASSERT_EQ(all_done.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    worker.stop();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kCalls));
    for (int i = 0; i < kCalls; ++i)
        EXPECT_EQ(seen[i], R"({"ok":false,"error":"Command missing_)" + std::to_string(i) + R"( not found"})");
    for (auto id : threads) {
        EXPECT_EQ(id, threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
    worker.submit(R"({"cmd":"late"})", [](std::string) { ADD_FAILURE() << "ran after stop"; });
}

// A call's envelope, handed over once from the worker's thread.
struct Answer {
    std::promise<std::string> promise;
    std::shared_future<std::string> future = promise.get_future().share();
    orvanta::shell::CommandWorker::Done done() {
        return [this](std::string envelope) { promise.set_value(std::move(envelope)); };
    }
    // Bounded only so a broken worker fails the test instead of hanging it.
    bool arrives() const { return future.wait_for(std::chrono::seconds(60)) == std::future_status::ready; }
    nlohmann::json value() const {
        auto reply = nlohmann::json::parse(future.get());
        EXPECT_TRUE(reply.value("ok", false)) << future.get();
        return reply.value("value", nlohmann::json());
    }
};

// Holds a lane inside a call's answer until the test lets it go.
class Hold {
public:
    void wait() const { opened_.wait(); }
    void open() {
        std::call_once(once_, [this] { promise_.set_value(); });
    }

private:
    std::promise<void> promise_;
    std::shared_future<void> opened_ = promise_.get_future().share();
    std::once_flag once_;
};

// Lets a held lane go as it goes out of scope. Declared after the worker, it
// does so on every way out of the test before the worker stops and joins the
// lane (which would otherwise wait on for ever).
struct LetGo {
    Hold& hold;
    ~LetGo() { hold.open(); }
};

std::string call_text(const std::string& cmd, const nlohmann::json& args = nlohmann::json::object()) {
    return nlohmann::json{{"cmd", cmd}, {"args", args}}.dump();
}

std::string new_user(const std::string& name) {
    return call_text("create_user", {{"username", name}, {"passwordPass", "pass-" + name}, {"role", "pharmacist"}});
}

std::vector<std::string> usernames(const nlohmann::json& users) {
    std::vector<std::string> out;
    for (const auto& u : users) out.push_back(u.at("username").get<std::string>());
    return out;
}

class WorkerOnDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        auto failure = orvanta::db::init_database();
        ASSERT_FALSE(failure.has_value()) << *failure;
    }
    TempDataDir data;
};

// Only reads leave the writer lane: a command that writes anything (an audit
// row, the print or posting flag, a file) must stay off the read table.
TEST(CommandWorker, ReadTableNamesOnlyReadingCommands) {
    const auto& table = orvanta::command_table();
    for (const char* name : {"get_users", "get_party_ledger", "get_cash_book", "get_items", "get_dashboard_stats"}) {
        EXPECT_TRUE(orvanta::command_reads_only(name)) << name;
        EXPECT_NE(table.find(name), nullptr) << name;
    }
    for (const char* name : {"login", "print_invoice", "mark_invoice_printed", "toggle_invoice_posting",
                             "log_audit_entry", "flag_dummy_invoice", "export_ims_sas_data", "save_network_config",
                             "create_user", "load_demo_pharma_data", "no_such_command", ""})
        EXPECT_FALSE(orvanta::command_reads_only(name)) << name;
}

// A long read holds no other call: while one read's lane is held (its answer
// is not taken back), a cheap read and a write are both answered.
TEST_F(WorkerOnDatabase, ACheapReadAndAWriteAreAnsweredWhileALongReadRuns) {
    // What the lanes use outlives the worker, which stops first.
    Hold hold;
    Answer long_read, write, read;
    orvanta::shell::CommandWorker worker;
    const LetGo let_go{hold};
    worker.submit(call_text("get_party_ledger"), [&](std::string envelope) {
        long_read.promise.set_value(std::move(envelope));
        hold.wait();  // the lane stays busy until the test lets it go
    });
    ASSERT_TRUE(long_read.arrives());

    worker.submit(new_user("clerk"), write.done());
    worker.submit(call_text("get_users"), read.done());
    const bool write_arrived = write.arrives();
    const bool read_arrived = read.arrives();
    hold.open();
    ASSERT_TRUE(write_arrived);
    ASSERT_TRUE(read_arrived);
    EXPECT_EQ(write.value().at("username"), "clerk");
    // The read was sent after the write and sees it.
    EXPECT_EQ(usernames(read.value()), (std::vector<std::string>{"admin", "clerk"}));
    EXPECT_TRUE(nlohmann::json::parse(long_read.future.get()).at("ok").get<bool>()) << long_read.future.get();
}

// A read waits for the writes sent before it, and only for them.
TEST_F(WorkerOnDatabase, AReadSeesEveryWriteSentBeforeIt) {
    std::mutex m;
    std::vector<std::string> events;
    auto note = [&](std::string e) {
        std::lock_guard lock(m);
        events.push_back(std::move(e));
    };
    Hold hold;
    std::promise<void> write_done;
    Answer read;
    // What the lanes use outlives the worker, which stops first.
    orvanta::shell::CommandWorker worker;
    const LetGo let_go{hold};
    worker.submit(new_user("first"), [&](std::string envelope) {
        note("write answered");
        write_done.set_value();
        hold.wait();  // the write is not finished until the test says so
        EXPECT_TRUE(envelope.starts_with(R"({"ok":true)")) << envelope;
    });
    worker.submit(call_text("get_users"), [&](std::string envelope) {
        note("read answered");
        read.promise.set_value(std::move(envelope));
    });
    ASSERT_EQ(write_done.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    note("write released");
    hold.open();
    ASSERT_TRUE(read.arrives());
    EXPECT_EQ(usernames(read.value()), (std::vector<std::string>{"admin", "first"}));
    std::lock_guard lock(m);
    EXPECT_EQ(events, (std::vector<std::string>{"write answered", "write released", "read answered"}));
}

// Reads and writes sent together from several threads, as the test host's
// request threads send them: every one is answered, each with its own reply.
TEST_F(WorkerOnDatabase, ReadsAndWritesSentTogetherAllAnswerCorrectly) {
    constexpr int kSenders = 3, kEach = 3;
    std::vector<Answer> writes(kSenders * kEach), reads(kSenders * kEach);
    Answer last;
    // What the lanes use outlives the worker, which stops first.
    orvanta::shell::CommandWorker worker;
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([&, s] {
            for (int i = 0; i < kEach; ++i) {
                const int k = s * kEach + i;
                worker.submit(call_text("add_supplier", {{"name", "supplier" + std::to_string(k)}}), writes[k].done());
                worker.submit(call_text("get_suppliers"), reads[k].done());
            }
        });
    for (auto& t : senders) t.join();
    for (int k = 0; k < kSenders * kEach; ++k) {
        ASSERT_TRUE(writes[k].arrives()) << k;
        ASSERT_TRUE(reads[k].arrives()) << k;
        EXPECT_EQ(writes[k].value().at("name"), "supplier" + std::to_string(k));
        // Each read came after its sender's write, so it lists that supplier.
        std::vector<std::string> names;
        for (const auto& row : reads[k].value()) names.push_back(row.at("name").get<std::string>());
        EXPECT_NE(std::find(names.begin(), names.end(), "supplier" + std::to_string(k)), names.end()) << k;
    }
    worker.submit(call_text("get_suppliers"), last.done());
    ASSERT_TRUE(last.arrives());
    EXPECT_EQ(last.value().size(), static_cast<std::size_t>(kSenders * kEach));
}

// Holds the first report read on several connections once its state is taken
// on all of them, before any figure is read, until the test lets it go.
class HoldFirstReportRead {
public:
    HoldFirstReportRead() {
        orvanta::reports::detail::set_state_seam([this](const std::vector<orvanta::db::Database*>&) {
            if (held_.exchange(true)) return;
            reading_.set_value();
            hold_.wait();
        });
    }
    ~HoldFirstReportRead() { orvanta::reports::detail::set_state_seam({}); }
    HoldFirstReportRead(const HoldFirstReportRead&) = delete;
    HoldFirstReportRead& operator=(const HoldFirstReportRead&) = delete;

    bool reading() const { return reading_future_.wait_for(std::chrono::seconds(60)) == std::future_status::ready; }
    Hold& hold() { return hold_; }

private:
    Hold hold_;
    std::atomic<bool> held_{false};
    std::promise<void> reading_;
    std::shared_future<void> reading_future_ = reading_.get_future().share();
};

// A save sent while a report is in the middle of its read (its state taken on
// every connection it reads on) is answered and stored without waiting for
// it; the report then answers whole from the state before the save: the new
// item is in neither of the two figures it changes, which two of its
// connections read.
TEST_F(WorkerOnDatabase, ASaveSentDuringAReportsReadIsStoredAndTheReportIsOfOneState) {
    auto figures = [](const nlohmann::json& stats) {
        return std::pair{stats.at("total_items").get<std::int64_t>(), stats.at("low_stock_count").get<std::int64_t>()};
    };
    Answer before, during, save, after, items;
    std::optional<HoldFirstReportRead> seam;
    // What the lanes use outlives the worker, which stops first.
    orvanta::shell::CommandWorker worker;
    worker.submit(call_text("get_dashboard_stats"), before.done());
    ASSERT_TRUE(before.arrives());
    const auto [items_before, low_before] = figures(before.value());

    seam.emplace();
    const LetGo let_go{seam->hold()};
    worker.submit(call_text("get_dashboard_stats"), during.done());
    ASSERT_TRUE(seam->reading());
    // A new item with no stock: one more item, and one more low on stock.
    worker.submit(
        call_text("add_item", {{"name", "Amoxil 250mg"}, {"sku", "AMX-250"}, {"unit", "Box"}, {"basePrice", 120.5}}),
        save.done());
    const bool save_arrived = save.arrives();
    seam->hold().open();
    ASSERT_TRUE(save_arrived);
    EXPECT_EQ(save.value().at("sku"), "AMX-250");
    ASSERT_TRUE(during.arrives());
    EXPECT_EQ(figures(during.value()), std::pair(items_before, low_before));

    worker.submit(call_text("get_dashboard_stats"), after.done());
    worker.submit(call_text("get_items"), items.done());
    ASSERT_TRUE(after.arrives());
    EXPECT_EQ(figures(after.value()), std::pair(items_before + 1, low_before + 1));
    ASSERT_TRUE(items.arrives());
    EXPECT_NE(items.value().dump().find("AMX-250"), std::string::npos) << items.value().dump();
}

}  // namespace
