// The processor time the real program takes while the player looks at a
// still screen (the main menu, the village square, the strongbox's close-up:
// nothing animating), beside the time it takes while a film plays (the
// studio's clip among the logos), on the sample data in one run of the
// program. The figures are CPU-seconds and wake-ups (times a thread went to
// sleep) of the whole process (every thread) per wall-second, read from /proc
// (each thread's scheduled time, to the nanosecond) while the program replays a recording that leads it through those screens
// and rests on each; the program prints each rest's CPU as a ratio to the film.
//
// Headless by default (SDL_VIDEODRIVER=offscreen); with --display the program
// opens its window on the X display of the environment instead (DISPLAY),
// e.g. under xvfb-run. --live adds a live run (no recording, the system's
// clock) resting on the loading screen. --runs=N plays it all N times (medians).
// --program=PATH runs another build of the program (with its data beside it),
// e.g. a baseline, instead of this tree's.

#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ProfileBuilder.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ReplaySupport.h"
#include "tools/SamplePlaces.h"

namespace {

using QV::test::ChildProcess;
using QV::test::ClickScript;
using QV::test::TempFolder;
using Clock = std::chrono::steady_clock;

// Engine milliseconds the recording rests on each still screen; the figure
// is taken over its middle, after the screen has settled.
constexpr int32_t kRestMs = 7000;
constexpr double kSettleSeconds = 2.0;
constexpr double kMeasuredSeconds = 4.0;
// How many of the busiest threads' wake-ups a rest's line shows.
constexpr size_t kThreadsShown = 4;
// Until the studio's clip has played and the loading screen shows its prompt.
constexpr int32_t kLogosMs = 8000;

// One measured stretch: from the wall time the log line came, shifted.
struct Window {
    const char* name;
    const char* line;  // how the log line that starts it begins
    double from;       // seconds after the line
    double to;         // seconds after the line; 0: until the next window's line
};

// Logos without clicks, so that the clip plays; the loading screen's prompt
// taken; the menu; Play with the player's profile; the square once its tip
// is put away; the strongbox's close-up in the shop.
QV::test::RecordingBuilder restingTour() {
    namespace sample = QV::sample;
    ClickScript script;
    script.wait(kLogosMs).click(512, 384).wait(kRestMs);
    const auto inList = [](const sample::Place& place) { return place.within(sample::kProfileListX, sample::kProfileListY); };
    script.click(sample::kMenuChangeProfile).click(inList(sample::profileRow(0))).click(inList(sample::kProfileSelect));
    script.click(sample::kMenuPlay).wait(1000).click(512, 60).wait(kRestMs);
    script.click(sample::kShopDoor).wait(600).click(sample::kStrongbox).wait(kRestMs);
    return script.end();
}

const Window kWindows[] = {
    {"film (studio clip)", "_currentLogoId:1", 0.5, 0.0},
    {"main menu at rest", "Loading screen over", kSettleSeconds, kSettleSeconds + kMeasuredSeconds},
    {"square at rest", "Replayed release at 512,60:", kSettleSeconds, kSettleSeconds + kMeasuredSeconds},
    {"close-up at rest", "strongbox", kSettleSeconds, kSettleSeconds + kMeasuredSeconds},
};
// The live run: the menu is ready behind the loading screen, whose prompt
// waits for the player's click.
constexpr const char* kLiveReady = "Main menu shown";
// Where the film's stretch ends, a little before its line.
constexpr const char* kFilmOver = "_currentLogoId:2";
constexpr double kFilmEndMargin = 0.2;

// Processor seconds used so far by what a /proc stat file describes (a
// process, all its threads together, or one thread).
double statSeconds(const std::filesystem::path& stat) {
    std::ifstream in(stat);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) user = std::stoull(field);
        if (number == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double processSeconds(pid_t pid) { return statSeconds("/proc/" + std::to_string(pid) + "/stat"); }

// A thread's processor seconds to the nanosecond (the stat files count in
// clock ticks, 10 ms, a twelfth of what a still screen takes in a stretch);
// -1 when the thread is gone.
double scheduledSeconds(const std::filesystem::path& task) {
    std::ifstream in(task / "schedstat");
    unsigned long long onProcessor = 0;
    if (!(in >> onProcessor)) return -1.0;
    return static_cast<double>(onProcessor) * 1e-9;
}

// By thread: the times each has gone to sleep so far (voluntary context
// switches; each is a wake-up to come), and its processor seconds.
struct ThreadFigures {
    std::map<int, double> sleeps;
    std::map<int, double> cpu;
};

ThreadFigures threadFigures(pid_t pid) {
    ThreadFigures figures;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        const int id = std::atoi(task.path().filename().c_str());
        std::ifstream in(task.path() / "status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                figures.sleeps[id] = static_cast<double>(std::stoull(line.substr(line.find(':') + 1)));
                break;
            }
        double seconds = scheduledSeconds(task.path());
        if (seconds < 0.0) seconds = statSeconds(task.path() / "stat");
        figures.cpu[id] = std::max(0.0, seconds);
    }
    return figures;
}

struct Sample {
    double wall;
    double cpu;
    ThreadFigures threads;
};

// Per wall-second over a stretch: processor seconds and wake-ups.
struct Rate {
    double cpu = -1.0;
    double wakeUps = -1.0;
    // Each thread's share of the wake-ups, the busiest first.
    std::vector<double> byThread;
    // Each thread's processor seconds, the busiest first.
    std::vector<double> cpuByThread;
};

// A count by thread between two samples: of the threads in the later one,
// what each added since the earlier one (all of it for a thread started in
// between), per wall-second, the busiest first.
std::vector<double> addedBetween(const std::map<int, double>& first, const std::map<int, double>& last, double wall) {
    std::vector<double> byThread;
    for (const auto& [thread, count] : last) {
        const auto before = first.find(thread);
        const double base = before == first.end() ? 0.0 : before->second;
        byThread.push_back(std::max(0.0, count - base) / wall);
    }
    std::sort(byThread.rbegin(), byThread.rend());
    return byThread;
}

// Samples the process's time every few milliseconds until told to stop.
class Sampler {
public:
    Sampler(pid_t pid, Clock::time_point start) : pid(pid), start(start), thread([this] { run(); }) {}
    ~Sampler() {
        stop = true;
        thread.join();
    }
    // CPU-seconds and wake-ups per wall-second over [from, to) seconds after the start; -1 without samples.
    Rate rate(double from, double to) {
        std::lock_guard<std::mutex> guard(lock);
        const Sample* first = nullptr;
        const Sample* last = nullptr;
        for (const Sample& s : samples) {
            if (s.wall >= from && !first) first = &s;
            if (s.wall <= to) last = &s;
        }
        if (!first || !last || last->wall - first->wall < 0.5) return {};
        const double wall = last->wall - first->wall;
        Rate rate{(last->cpu - first->cpu) / wall, 0.0,
                  addedBetween(first->threads.sleeps, last->threads.sleeps, wall),
                  addedBetween(first->threads.cpu, last->threads.cpu, wall)};
        for (double thread : rate.byThread) rate.wakeUps += thread;
        // The threads' own finer figures make the whole when none of them
        // ended in the stretch (an ended thread's time is in the stat file only).
        const bool noneEnded = std::all_of(first->threads.cpu.begin(), first->threads.cpu.end(),
                                           [&](const auto& thread) { return last->threads.cpu.count(thread.first); });
        if (noneEnded) {
            rate.cpu = 0.0;
            for (double thread : rate.cpuByThread) rate.cpu += thread;
        }
        return rate;
    }

private:
    void run() {
        while (!stop) {
            const double cpu = processSeconds(pid);
            ThreadFigures threads = threadFigures(pid);
            const double wall = std::chrono::duration<double>(Clock::now() - start).count();
            if (cpu >= 0.0) {
                std::lock_guard<std::mutex> guard(lock);
                samples.push_back({wall, cpu, std::move(threads)});
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    pid_t pid;
    Clock::time_point start;
    std::mutex lock;
    std::vector<Sample> samples;
    std::atomic<bool> stop{false};
    std::thread thread;
};

// A replay never runs ahead of real time, but it falls behind when frames are
// slow and then runs its frames unpaced until it has caught up; a rest that a
// replayed click comes into was cut short that way, and its figure is not
// that of a paced rest.
constexpr const char* kReplayedRecord = "Replayed ";

ChildProcess::Environment programEnvironment(bool onDisplay, const std::string& saves) {
    ChildProcess::Environment environment{{"SDL_AUDIODRIVER", "dummy"},
                                          {"ALSOFT_DRIVERS", "null"},
                                          {"XDG_DATA_HOME", saves},
                                          {"QV_QUIT_AT_REPLAY_END", "1"},
                                          {"QV_RANDOM_SEED", "7"},
                                          {"QV_LAST_FRAME_PNG", ""}};
    environment.push_back({"SDL_VIDEODRIVER", onDisplay ? "" : "offscreen"});
    return environment;
}

using Figures = std::map<std::string, Rate>;

// The program measured and the folder it runs in (its data is there).
std::string programPath = QV_PROGRAM_PATH;
std::string programFolder = QV_PROGRAM_FOLDER;

// One play of the tour: each window's figure, or a message why not; cut
// names the windows whose rest was cut short.
bool playTour(bool onDisplay, Figures& figures, std::map<std::string, bool>& cut, std::string& why) {
    TempFolder folder;
    const std::string recording = folder.write("tour.rec", restingTour().bytes());
    const std::string saves = folder.makeFolder("saves");
    const std::string profile = saves + "/" + QV::test::kProfileFolder + "/" + QV::test::kPlayer + ".txt";
    std::filesystem::create_directories(std::filesystem::path(profile).parent_path());
    std::ofstream(profile, std::ios::binary) << QV::test::profileFile(QV::test::newPlayer());

    const Clock::time_point start = Clock::now();
    ChildProcess program =
        ChildProcess::start(programPath, {recording}, programFolder, programEnvironment(onDisplay, saves));
    if (!program.started()) {
        why = "the program did not start";
        return false;
    }
    std::vector<double> seen;
    std::vector<double> replayed;
    double filmOver = -1.0;
    {
        Sampler sampler(program.id(), start);
        size_t next = 0;
        while (std::optional<std::string> line = program.nextLine()) {
            const double now = std::chrono::duration<double>(Clock::now() - start).count();
            if (next < std::size(kWindows) && line->rfind(kWindows[next].line, 0) == 0) {
                seen.push_back(now);
                ++next;
            }
            if (filmOver < 0.0 && line->rfind(kFilmOver, 0) == 0) filmOver = now;
            if (line->rfind(kReplayedRecord, 0) == 0) replayed.push_back(now);
        }
        for (size_t i = 0; i < seen.size(); ++i) {
            const Window& w = kWindows[i];
            const double to = w.to > 0.0 ? seen[i] + w.to : (filmOver > 0.0 ? filmOver - kFilmEndMargin : -1.0);
            figures[w.name] = to > 0.0 ? sampler.rate(seen[i] + w.from, to) : Rate{};
            cut[w.name] = w.to > 0.0 && std::any_of(replayed.begin(), replayed.end(), [&](double at) {
                              return at > seen[i] + w.from && at < to;
                          });
        }
    }
    program.finish();
    if (seen.size() != std::size(kWindows) || program.exitCode() != 0) {
        why = "the program did not show every screen (" + std::to_string(seen.size()) + " of " +
              std::to_string(std::size(kWindows)) + ") or did not end well\n" + program.output();
        return false;
    }
    return true;
}

// A live run (no recording, the system's clock): the loading screen, which
// waits for a click with its prompt pulsing, measured once it has settled;
// then the program is told to end.
constexpr const char* kLiveRest = "loading screen, live";

bool playLive(bool onDisplay, Figures& figures, std::string& why) {
    TempFolder folder;
    const std::string saves = folder.makeFolder("saves");
    const Clock::time_point start = Clock::now();
    ChildProcess program = ChildProcess::start(programPath, {}, programFolder, programEnvironment(onDisplay, saves));
    if (!program.started()) {
        why = "the program did not start";
        return false;
    }
    {
        Sampler sampler(program.id(), start);
        if (!program.waitForLine(kLiveReady)) {
            why = "the loading screen did not show\n" + program.output();
            return false;
        }
        const double shown = std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds + kMeasuredSeconds));
        figures[kLiveRest] = sampler.rate(shown + kSettleSeconds, shown + kSettleSeconds + kMeasuredSeconds);
    }
    program.signal(SIGTERM);
    if (!program.finish()) {
        why = "the program did not end when told to";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool onDisplay = false;
    bool live = false;
    int runs = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--display") == 0) {
            onDisplay = true;
        } else if (std::strcmp(argv[i], "--live") == 0) {
            live = true;
        } else if (std::strncmp(argv[i], "--program=", 10) == 0) {
            programPath = std::filesystem::absolute(argv[i] + 10).string();
            programFolder = std::filesystem::path(programPath).parent_path().string();
        } else if (std::strncmp(argv[i], "--runs=", 7) == 0) {
            runs = std::max(1, std::atoi(argv[i] + 7));
        } else {
            std::fprintf(stderr, "usage: %s [--display] [--live] [--runs=N] [--program=PATH]\n", argv[0]);
            return 2;
        }
    }
    std::map<std::string, std::vector<Rate>> figures;
    std::map<std::string, int> cutRuns;
    for (int run = 0; run < runs; ++run) {
        Figures one;
        std::map<std::string, bool> cut;
        std::string why;
        if (!playTour(onDisplay, one, cut, why) || (live && !playLive(onDisplay, one, why))) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        for (const auto& [name, value] : one) figures[name].push_back(value);
        for (const auto& [name, wasCut] : cut) cutRuns[name] += wasCut ? 1 : 0;
    }
    const auto median = [&](const std::string& name, double Rate::*part) {
        std::vector<double> v;
        for (const Rate& r : figures[name]) v.push_back(r.*part);
        std::sort(v.begin(), v.end());
        return v.empty() ? -1.0 : v[v.size() / 2];
    };
    // The busiest threads' wake-ups or processor time, each the median of its rank over the runs.
    const auto threads = [&](const std::string& name, std::vector<double> Rate::*part, const char* format) {
        std::string text;
        for (size_t rank = 0; rank < kThreadsShown; ++rank) {
            std::vector<double> v;
            for (const Rate& r : figures[name])
                if (rank < (r.*part).size()) v.push_back((r.*part)[rank]);
            if (v.empty()) break;
            std::sort(v.begin(), v.end());
            char figure[32];
            std::snprintf(figure, sizeof figure, format, v[v.size() / 2]);
            if (rank) text += ' ';
            text += figure;
        }
        return text;
    };
    const double film = median(kWindows[0].name, &Rate::cpu);
    std::printf("%s, %s, %d run(s): CPU-seconds and wake-ups of the whole process per wall-second (medians)\n",
                programPath.c_str(), onDisplay ? "on the display" : "headless", runs);
    std::printf("  %-28s %.4f, %6.0f wake-ups\n", kWindows[0].name, film, median(kWindows[0].name, &Rate::wakeUps));
    std::vector<std::string> rests;
    for (size_t i = 1; i < std::size(kWindows); ++i) rests.push_back(kWindows[i].name);
    if (live) rests.push_back(kLiveRest);
    for (const std::string& name : rests) {
        const double rest = median(name, &Rate::cpu);
        std::printf("  %-28s %.4f, %6.0f wake-ups (busiest threads: %s; CPU %s), %.2f x the film's CPU", name.c_str(),
                    rest, median(name, &Rate::wakeUps), threads(name, &Rate::byThread, "%.0f").c_str(),
                    threads(name, &Rate::cpuByThread, "%.4f").c_str(), film > 0.0 ? rest / film : 0.0);
        if (const int n = cutRuns[name])
            std::printf(" (in %d run(s) the replay was behind real time: the rest was cut short)", n);
        std::printf("\n");
    }
    return 0;
}
