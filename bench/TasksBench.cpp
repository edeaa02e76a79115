// One pass over the task list, per task, for a long list beside a short one
// measured in the same run: a pass that stays linear in the number of tasks
// keeps the "per_task_vs_short_list" ratio near 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/File.h"
#include "game/app/GameState.h"
#include "game/session/Tasks.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace QV;

constexpr int SHORT_LIST = 100;
constexpr int LONG_LIST = 3200;

// Tasks that wait on a variable never set, so that each pass looks at every
// one and changes nothing.
struct TaskFile {
    explicit TaskFile(int tasks) {
        std::string xml = "<tasks>\n";
        for (int i = 0; i < tasks; ++i)
            xml += "  <task value=\"T" + std::to_string(i) + "\"><trigger type=\"session\" name=\"NEVER_SET\"/>"
                   "<complete type=\"task\" name=\"T0\"/></task>\n";
        folder.write("data/xml/tasks.xml", xml + "</tasks>\n");
        inFolder = std::make_unique<test::WorkingFolderOverride>(folder.path());
        resetGameState();
        list.load();
    }
    ~TaskFile() { resetGameState(); }

    File files;
    test::TempFolder folder;
    std::unique_ptr<test::WorkingFolderOverride> inFolder;
    Tasks list;
};

// Nanoseconds per task of one pass, measured over the benchmark's own loop.
double perTaskPass(benchmark::State& state, int tasks) {
    TaskFile file(tasks);
    const auto start = std::chrono::steady_clock::now();
    int64_t passes = 0;
    for (auto _ : state) {
        file.list.update();
        ++passes;
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return passes ? spent.count() / static_cast<double>(passes) / tasks : 0.0;
}

void BM_TaskPassShortList(benchmark::State& state) {
    const double perTask = perTaskPass(state, SHORT_LIST);
    state.counters["ns_per_task"] = perTask;
}
BENCHMARK(BM_TaskPassShortList);

// The short list's figure is measured again here, so that the ratio compares
// two figures of the same moment on a noisy machine.
void BM_TaskPassLongList(benchmark::State& state) {
    const double perTask = perTaskPass(state, LONG_LIST);
    double baseline = 0.0;
    {
        TaskFile file(SHORT_LIST);
        const int rounds = LONG_LIST / SHORT_LIST * 8;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) file.list.update();
        const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
        baseline = spent.count() / rounds / SHORT_LIST;
    }
    state.counters["ns_per_task"] = perTask;
    state.counters["per_task_vs_short_list"] = baseline > 0.0 ? perTask / baseline : 0.0;
}
BENCHMARK(BM_TaskPassLongList);

}  // namespace

BENCHMARK_MAIN();
