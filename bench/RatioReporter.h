#pragma once

// The console's report, keeping each benchmark's real times per iteration
// (one a repetition), so that a program can print one benchmark's figure as a
// ratio to a baseline measured in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace QV::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the report is usually kept in a file.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Only the medians come when only aggregates are shown.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
            const std::string& args = run.run_name.args;
            const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
            if (median && !times[name].empty()) continue;
            times[name].push_back(run.GetAdjustedRealTime());
            seconds[name].push_back(run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
        }
    }
    // The median of the benchmark's times, in its own unit; 0 when it did not
    // run. A benchmark with arguments is named with them ("BM_Frame/8").
    double median(const std::string& name) { return middle(times[name]); }
    // The medians of the benchmarks as ratios to the baseline's, one line
    // each; those that did not run are left out.
    void printRatios(const std::string& baseline, const std::vector<std::string>& names) {
        const double unit = middle(seconds[baseline]);
        if (unit <= 0.0) return;
        for (const std::string& name : names) {
            const double figure = middle(seconds[name]);
            if (figure > 0.0)
                std::printf("%s / %s (medians): %.2f\n", name.c_str(), baseline.c_str(), figure / unit);
        }
    }

private:
    static double middle(std::vector<double>& t) {
        if (t.empty()) return 0.0;
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    }
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> seconds;
};

// Runs the benchmarks the command line selects into the reporter; false on an unknown argument.
inline bool runBenchmarks(int argc, char** argv, RatioReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

}  // namespace QV::bench
