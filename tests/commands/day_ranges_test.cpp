// The ranges of days the cash book, the sales export and the temporal
// analytics take: a bound that is not a real date, or a range that starts
// after it ends, is refused as the stock position refuses it, rather than
// answered as an empty book, a header-only file or whole figures; a one-day
// range answers that day.
#include <functional>
#include <string>
#include <vector>

#include "commands/reports/reports_fixture.hpp"
#include "support/scoped_env.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

class DayRanges : public ReportsDb {
protected:
    void SetUp() override {
        ReportsDb::SetUp();
        const auto panadol = item("Panadol", "SKU-1");
        line(invoice("SOB-1", "City Pharmacy", 250, ", payment_method, created_at", ", 'CASH', '2026-03-01 10:00:00'"),
             panadol, 10, 25, 250);
    }
};

struct Command {
    const char* name;
    json args;
    // Whether an answer holds the sale of 1 March.
    std::function<bool(const json&)> holds_the_sale;
};

struct Case {
    const char* from;
    const char* to;
    const char* refusal;  // empty: answered
    bool times_too;       // a time of day after a date: only the cash book reads it
};

TEST_F(DayRanges, ABoundThatIsNoDateOrARangeEndingBeforeItStartsIsRefused) {
    ScopedEnv tz("TZ", "Asia/Karachi");
    const std::vector<Command> commands = {
        {"get_cash_book", json::object(), [](const json& r) { return r.size() == 1 && r[0]["ref_no"] == "SOB-1"; }},
        {"export_ims_sas_data",
         {{"exportType", "SAS"}},
         [](const json& r) { return r.get<std::string>().find("\nSOB-1|2026-03-01|") != std::string::npos; }},
        {"get_temporal_analytics",
         {{"dimension", "DAY"}},
         [](const json& r) { return r["time_series"].size() == 1 && r["time_series"][0]["invoice_count"] == 1; }},
    };
    const std::string not_a_date = "INVALID_DATE: dateFrom must be a date written YYYY-MM-DD";
    const std::string end_not_a_date = "INVALID_DATE: dateTo must be a date written YYYY-MM-DD";
    const std::string after = "INVALID_DATE: dateFrom must not fall after dateTo";
    const std::vector<Case> cases = {
        {"2026-13-01", "2026-12-31", not_a_date.c_str(), false},
        {"zzz", "2026-12-31", not_a_date.c_str(), false},
        {"", "2026-12-31", not_a_date.c_str(), false},
        {"2026-02-29", "2026-12-31", not_a_date.c_str(), false},
        {"2026-01-01", "2026-02-30", end_not_a_date.c_str(), false},
        {"2026-03-02", "2026-03-01", after.c_str(), false},
        {"2027-01-01", "2026-12-31", after.c_str(), false},
        {"2026-03-01", "2026-03-01", "", false},
        {"2026-3-1", "2026-03-01", "", false},
        {"2026-03-01 00:00:00", "2026-03-01T23:59:59Z", "", true},
        {"2026-03-02 00:00:00", "2026-03-01 23:59:59", after.c_str(), true},
    };
    for (const Command& command : commands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command.name) + " " + c.from + ".." + c.to);
            json args = command.args;
            args["dateFrom"] = c.from;
            args["dateTo"] = c.to;
            const Reply reply = call(command.name, args);
            const bool read = c.times_too ? command.name == std::string("get_cash_book") : true;
            if (!read) {
                EXPECT_EQ(reply.text, not_a_date);
            } else if (*c.refusal) {
                EXPECT_EQ(reply.text, c.refusal);
            } else {
                ASSERT_TRUE(reply.ok) << reply.text;
                EXPECT_TRUE(command.holds_the_sale(json::parse(reply.text))) << reply.text;
            }
        }
    }
}

}  // namespace
}  // namespace orvanta::testing
