// The browser-test host answers only its own pages: a request naming another
// host or sent from another origin is refused before any command runs; calls
// sent at once, on their own connections, each get their own answer.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.hpp"
#include "support/temp_data_dir.hpp"

using orvanta::testing::ChildProcess;
using orvanta::testing::TempDataDir;

namespace {

// Runs the host as a child process on a data folder of its own. The member order matters: the
// child's environment is built from data's path, so data must come first, and since members are
// destroyed in reverse order, the process object goes before the folder it was given.
struct TestHost {
    TempDataDir data;
    ChildProcess process{{ORVANTA_TESTHOST_BIN, "0"}, {"LOCALAPPDATA=" + data.root().string()}, "/dev/null"};
    int port = 0;

    // The child's first output line is read as its port number. If no line comes within 60 seconds
    // the port stays 0, which is why each test asserts that the port is above 0 before it sends
    // anything.
    TestHost() {
        auto line = process.read_line(std::chrono::seconds(60));
        if (line) port = std::stoi(*line);
    }
    std::string authority() const { return "127.0.0.1:" + std::to_string(port); }
    // Each call builds a new client, so threads that each ask for one share no connection.
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(60, 0);
        return c;
    }
};

TEST(TestHostGate, RefusesForeignHostsAndOriginsBeforeAnyCommandRuns) {
    TestHost host;
    ASSERT_GT(host.port, 0);
    const std::string own = "http://" + host.authority();
    struct Case {
        const char* name;
        httplib::Headers headers;
        int status;
    };
    // Only the first two cases may pass. The header container allows repeated keys, so the last
    // case really carries two Origin values, and a matching one must not excuse the foreign one
    // beside it.
    const Case cases[] = {
        {"own host, no origin", {{"Host", host.authority()}}, 200},
        {"own host and origin", {{"Host", host.authority()}, {"Origin", own}}, 200},
        {"foreign origin", {{"Host", host.authority()}, {"Origin", "http://evil.example"}}, 403},
        {"own origin on another port", {{"Host", host.authority()}, {"Origin", "http://127.0.0.1:1"}}, 403},
        {"null origin", {{"Host", host.authority()}, {"Origin", "null"}}, 403},
        {"rebound host name", {{"Host", "evil.example:" + std::to_string(host.port)}}, 403},
        {"localhost name", {{"Host", "localhost:" + std::to_string(host.port)}}, 403},
        {"host without port", {{"Host", "127.0.0.1"}}, 403},
        {"own and foreign origin",
         {{"Host", host.authority()}, {"Origin", own}, {"Origin", "http://evil.example"}},
         403},
    };
    auto client = host.client();
    int created = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh name for each case keeps an account made by an accepted case from being taken
        // for one made by a refused case.
        const std::string user = "intruder" + std::to_string(created++);
        auto post = client.Post("/__invoke/create_user", c.headers,
                                "{\"username\":\"" + user + "\",\"passwordPass\":\"pass1234\",\"role\":\"admin\"}",
                                "application/json");
        // A 403 is still a response and passes here; this fails only when no response came back at
        // all.
        ASSERT_TRUE(post);
        EXPECT_EQ(post->status, c.status);
        auto page = client.Get("/", c.headers);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, c.status);

        // Whether the account exists, asked the allowed way.
        auto users = client.Post("/__invoke/get_users", {{"Host", host.authority()}}, "{}", "application/json");
        ASSERT_TRUE(users);
        ASSERT_EQ(users->status, 200);
        // Both sides must agree: intruder0 was accepted with 200 and must be listed, while
        // intruder2, refused with 403, must be absent. A status check alone would miss a command
        // that ran before its refusal.
        EXPECT_EQ(users->body.find("\"" + user + "\"") != std::string::npos, c.status == 200) << users->body;
    }
}

TEST(TestHostGate, NumberBeyondRangeIsInvalidArgsNotAServerError) {
    TestHost host;
    ASSERT_GT(host.port, 0);
    // 1e400 is well-formed JSON but exceeds the largest double, about 1.8e308. The failure is
    // expected inside the envelope, with HTTP status 200.
    auto r =
        host.client().Post("/__invoke/get_users", {{"Host", host.authority()}}, R"({"a":1e400})", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_TRUE(r->body.starts_with(R"({"ok":false,"error":"invalid args: )")) << r->body;
}

// Reads and writes sent together on separate connections, as a page's
// requests come: each answer is its own call's, and every write stands.
TEST(TestHostCalls, ReadsAndWritesSentTogetherAllAnswerTheirOwnCall) {
    TestHost host;
    ASSERT_GT(host.port, 0);
    constexpr int kSenders = 4;
    // Sized before the threads start, so each thread writes only its own element and needs no
    // lock; the results are read after the joins.
    std::vector<std::string> writes(kSenders), reads(kSenders);
    std::vector<std::thread> senders;
    for (int i = 0; i < kSenders; ++i)
        senders.emplace_back([&, i] {
            auto client = host.client();
            const httplib::Headers headers{{"Host", host.authority()}};
            const std::string body = R"({"name":"Supplier )" + std::to_string(i) + R"("})";
            // Without a response the slot stays empty, and the prefix checks after the joins then
            // fail.
            if (auto r = client.Post("/__invoke/add_supplier", headers, body, "application/json")) writes[i] = r->body;
            if (auto r = client.Post("/__invoke/get_suppliers", headers, "{}", "application/json")) reads[i] = r->body;
        });
    for (auto& t : senders) t.join();
    for (int i = 0; i < kSenders; ++i) {
        const std::string name = "\"Supplier " + std::to_string(i) + "\"";
        EXPECT_TRUE(writes[i].starts_with(R"({"ok":true,"value":{)")) << writes[i];
        EXPECT_NE(writes[i].find(name), std::string::npos) << writes[i];
        // Sent after its own write, the read lists that supplier.
        EXPECT_TRUE(reads[i].starts_with(R"({"ok":true,"value":[)")) << reads[i];
        // Only the sender's own supplier is certain here, as the other threads' writes may land
        // before or after this read.
        EXPECT_NE(reads[i].find(name), std::string::npos) << reads[i];
    }
    // By now every sender has finished, so this one list must hold all four names.
    auto all = host.client().Post("/__invoke/get_suppliers", {{"Host", host.authority()}}, "{}", "application/json");
    ASSERT_TRUE(all);
    for (int i = 0; i < kSenders; ++i)
        EXPECT_NE(all->body.find("\"Supplier " + std::to_string(i) + "\""), std::string::npos) << all->body;
}

}  // namespace
