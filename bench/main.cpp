// Runs every benchmark, then prints each <Case>_Command beside its
// <Case>_Floor as a ratio of real times (the median when repeated:
//   orvanta_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median stands for the case.
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Iteration && r.repetitions <= 1)
                times_[r.run_name.str()] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times_[r.run_name.str()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\n%-32s %14s %14s %8s\n", "case", "command", "floor", "ratio");
        for (const auto& [name, t] : times_) {
            auto pos = name.find("_Command");
            if (pos == std::string::npos) continue;
            std::string floor_name = name;
            floor_name.replace(pos, 8, "_Floor");
            auto it = times_.find(floor_name);
            if (it == times_.end()) continue;
            std::printf("%-32s %14.1f %14.1f %8.3f\n", name.substr(0, pos).c_str(), t, it->second, t / it->second);
        }
        std::printf("(times in the benchmarks' own units)\n");
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
