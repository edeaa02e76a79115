#pragma once

// The console's report, keeping each benchmark's real times per iteration
// (one a repetition), so that a program can print one benchmark's figure as a
// ratio to a baseline measured in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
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
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
    // The median of the benchmark's times, in its own unit; 0 when it did not run.
    double median(const std::string& name) {
        std::vector<double>& t = times[name];
        if (t.empty()) return 0.0;
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> times;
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
