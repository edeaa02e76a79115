// Start-up of the real program on the sample data, headless, with a fresh
// save folder: the time from starting the process until the main menu is
// shown (the logos skipped by clicks, as a player does), and until the menu's
// loading screen has handed over and the menu takes input. The baseline,
// measured in the same run, starts the program and quits it after its first
// frame. The program ends by printing each figure as a ratio to the baseline
// (run with --benchmark_repetitions=N for a median of N).
//
// The clicks come from an input recording: one every 25 ms of engine time
// while the logos and the loading screen wait for them. The runtime takes at
// most one click every 200 ms, so the second logo goes 200 ms after the first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/RatioReporter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RecordingBuilder.h"
#include "tests/support/TempFolder.h"

namespace {

using QV::test::ChildProcess;
using QV::test::RecordingBuilder;
using QV::test::TempFolder;

constexpr const char* kMenuShown = "Main menu shown";
constexpr const char* kMenuTakesInput = "Loading screen over";
constexpr int32_t kClickEveryMs = 25;
constexpr int32_t kClicksUntilMs = 5000;
// The recording's last record: far enough out that the replay never ends
// before the program is stopped.
constexpr int32_t kIdleUntilMs = 60000;

RecordingBuilder clicksThroughTheLogos() {
    RecordingBuilder clicks;
    // A corner of the screen that none of the menu's buttons covers.
    clicks.move(0, 1000, 20);
    for (int32_t t = 0; t <= kClicksUntilMs; t += kClickEveryMs) clicks.press(t).release(t);
    clicks.move(kIdleUntilMs, 1000, 21);
    return clicks;
}

// The program in its own folder, where the build wrote the sample data, with
// a save folder of its own.
ChildProcess startProgram(const TempFolder& folder, const std::string& recording) {
    return ChildProcess::start(QV_PROGRAM_PATH, {recording}, QV_PROGRAM_FOLDER,
                               {{"SDL_VIDEODRIVER", "offscreen"},
                                {"SDL_AUDIODRIVER", "dummy"},
                                {"ALSOFT_DRIVERS", "null"},
                                {"XDG_DATA_HOME", folder.makeFolder("saves")},
                                {"QV_QUIT_AT_REPLAY_END", "1"},
                                {"QV_LAST_FRAME_PNG", ""}});
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Baseline: the program starts, runs its first frame (the replay of an empty
// recording ends there) and quits.
void BM_StartAndQuit(benchmark::State& state) {
    for (auto _ : state) {
        TempFolder folder;
        const std::string recording = folder.write("empty.rec", "");
        const auto start = std::chrono::steady_clock::now();
        ChildProcess program = startProgram(folder, recording);
        if (!program.finish() || program.exitCode() != 0) {
            state.SkipWithError(("the program did not end cleanly\n" + program.output()).c_str());
            return;
        }
        state.SetIterationTime(secondsSince(start));
    }
}
BENCHMARK(BM_StartAndQuit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// From the process start to the log line; the program is stopped there.
void startUntilLine(benchmark::State& state, const char* line) {
    const std::string clicks = clicksThroughTheLogos().bytes();
    for (auto _ : state) {
        TempFolder folder;
        const std::string recording = folder.write("clicks.rec", clicks);
        const auto start = std::chrono::steady_clock::now();
        ChildProcess program = startProgram(folder, recording);
        if (!program.waitForLine(line)) {
            state.SkipWithError(("the program ended before \"" + std::string(line) + "\"\n" + program.output()).c_str());
            return;
        }
        state.SetIterationTime(secondsSince(start));
    }
}

void BM_StartToMainMenu(benchmark::State& state) { startUntilLine(state, kMenuShown); }
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Mostly the loading screen's own fades and its opening animation.
void BM_StartToMenuTakingInput(benchmark::State& state) { startUntilLine(state, kMenuTakesInput); }
BENCHMARK(BM_StartToMenuTakingInput)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QV::bench::RatioReporter reporter;
    if (!QV::bench::runBenchmarks(argc, argv, reporter)) return 1;
    const double baseline = reporter.median("BM_StartAndQuit");
    for (const char* name : {"BM_StartToMainMenu", "BM_StartToMenuTakingInput"}) {
        const double figure = reporter.median(name);
        if (baseline > 0.0 && figure > 0.0)
            std::printf("%s: %.0f ms, %.2f x the start-and-quit baseline (%.0f ms) (medians)\n", name, figure,
                        figure / baseline, baseline);
    }
    return 0;
}
