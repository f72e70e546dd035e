// orvanta-invoke starts as the program does and answers one command.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>

#include "database/connection.hpp"
#include "database/schema.hpp"
#include "support/child_process.hpp"
#include "support/temp_data_dir.hpp"

namespace {

using orvanta::db::Database;

struct Answer {
    int status = -1;
    std::string out, err;
};

Answer invoke(const orvanta::testing::TempDataDir& dir, const std::string& command) {
    const std::string err_path = (dir.root() / "invoke.err").string();
    orvanta::testing::ChildProcess child({ORVANTA_INVOKE_BIN, command}, {}, err_path);
    Answer a;
    a.out = child.read_all();
    a.status = child.wait();
    std::ifstream err(err_path);
    a.err.assign(std::istreambuf_iterator<char>(err), {});
    return a;
}

// Its start on a fresh folder makes the file; on a whole file beside another
// process's long write (a connection holding the write lock until the tool
// has answered) it only reads, and the report answers at once. A start that
// took the write lock would wait behind that write and print "Fatal:
// Database initialization failed: … database is locked".
TEST(Invoke, StartsAndAnswersBesideAnotherProcesssLongWrite) {
    struct Case {
        const char* name;
        bool whole_file;  // made by an earlier start
        bool write_held;
        const char* command;
        const char* reply_holds;
    };
    const Case cases[] = {
        {"fresh folder", false, false, "get_users", "\"username\":\"admin\""},
        {"whole file beside a long write", true, true, "get_dashboard_stats", "\"total_stores\":3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orvanta::testing::TempDataDir dir;
        if (c.whole_file) {
            ASSERT_EQ(orvanta::db::init_database(), std::nullopt);
        }
        Database writer;
        if (c.write_held) {
            writer = orvanta::db::open_database();
            writer.exec("BEGIN IMMEDIATE");
            writer.exec("INSERT INTO bookers (name) VALUES ('uncommitted')");
        }
        const Answer a = invoke(dir, c.command);
        EXPECT_TRUE(WIFEXITED(a.status) && WEXITSTATUS(a.status) == 0) << a.status;
        EXPECT_EQ(a.err, "");
        EXPECT_NE(a.out.find(c.reply_holds), std::string::npos) << a.out;
    }
}

}  // namespace
