// The one benchmark runner: runs every benchmark (all of bench/*_bench.cpp),
// then prints the ratio table: each <Case>_Command beside its <Case>_Floor
// with the ratio of their real times, and each <Case>_Alone by itself. With
// repetitions the median stands for the case:
//   orvanta_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "bench_support.hpp"

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (!single && !median) continue;
            std::string name = r.run_name.str();
            // How a case is timed is no part of its name in the table.
            for (const char* how : {"/process_time", "/real_time"})
                if (const auto at = name.find(how); at != std::string::npos) name.erase(at, std::strlen(how));
            const auto slash = name.find('/');  // arguments, if any, stay part of the case
            const auto kind_at = name.rfind('_', slash);
            if (kind_at == std::string::npos) continue;
            std::string kind = name.substr(kind_at + 1, slash == std::string::npos ? slash : slash - kind_at - 1);
            std::string key = name.substr(0, kind_at) + (slash == std::string::npos ? "" : name.substr(slash));
            Case& c = cases_[key];
            c.unit = benchmark::GetTimeUnitString(r.time_unit);
            if (kind == "Command") c.command = r.GetAdjustedRealTime();
            else if (kind == "Floor") c.floor = r.GetAdjustedRealTime();
            else if (kind == "Alone") c.alone = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\n%-34s %14s %14s %8s %5s\n", "case", "command", "floor", "ratio", "unit");
        for (const auto& [name, c] : cases_) {
            if (c.command >= 0 && c.floor > 0)
                std::printf("%-34s %14.1f %14.1f %8.3f %5s\n", name.c_str(), c.command, c.floor, c.command / c.floor,
                            c.unit.c_str());
            else if (c.command >= 0)
                std::printf("%-34s %14.1f %14s %8s %5s\n", name.c_str(), c.command, "-", "-", c.unit.c_str());
            else if (c.alone >= 0)
                std::printf("%-34s %14.1f %14s %8s %5s\n", name.c_str(), c.alone, "-", "-", c.unit.c_str());
        }
    }

private:
    struct Case {
        double command = -1, floor = -1, alone = -1;
        std::string unit;
    };
    std::map<std::string, Case> cases_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    orvanta::bench::remove_data_folders();
    return 0;
}
