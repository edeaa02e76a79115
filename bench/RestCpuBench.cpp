// The processor time the real program takes while the player looks at a
// still screen (the main menu, the village square, the strongbox's close-up:
// nothing animating), beside the time it takes while a film plays (the
// studio's clip among the logos), on the sample data in one run of the
// program. Each figure is CPU-seconds of the whole process (every thread) per
// wall-second, read from /proc while the program replays a recording that
// leads it through those screens and rests on each; the program prints
// each rest as a ratio to the film.
//
// Headless by default (SDL_VIDEODRIVER=offscreen); with --display the program
// opens its window on the X display of the environment instead (DISPLAY),
// e.g. under xvfb-run. --runs=N plays the recording N times (medians).

#include <unistd.h>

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
// Where the film's stretch ends, a little before its line.
constexpr const char* kFilmOver = "_currentLogoId:2";
constexpr double kFilmEndMargin = 0.2;

// Processor seconds the process has used so far, all its threads together.
double processSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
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

struct Sample {
    double wall;
    double cpu;
};

// Samples the process's time every few milliseconds until told to stop.
class Sampler {
public:
    Sampler(pid_t pid, Clock::time_point start) : pid(pid), start(start), thread([this] { run(); }) {}
    ~Sampler() {
        stop = true;
        thread.join();
    }
    // CPU-seconds per wall-second over [from, to) seconds after the start; -1 without samples.
    double rate(double from, double to) {
        std::lock_guard<std::mutex> guard(lock);
        const Sample* first = nullptr;
        const Sample* last = nullptr;
        for (const Sample& s : samples) {
            if (s.wall >= from && !first) first = &s;
            if (s.wall <= to) last = &s;
        }
        if (!first || !last || last->wall - first->wall < 0.5) return -1.0;
        return (last->cpu - first->cpu) / (last->wall - first->wall);
    }

private:
    void run() {
        while (!stop) {
            const double cpu = processSeconds(pid);
            const double wall = std::chrono::duration<double>(Clock::now() - start).count();
            if (cpu >= 0.0) {
                std::lock_guard<std::mutex> guard(lock);
                samples.push_back({wall, cpu});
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

// One play of the tour: each window's figure, or a message why not; cut
// names the windows whose rest was cut short.
bool playTour(bool onDisplay, std::map<std::string, double>& figures, std::map<std::string, bool>& cut,
              std::string& why) {
    TempFolder folder;
    const std::string recording = folder.write("tour.rec", restingTour().bytes());
    const std::string saves = folder.makeFolder("saves");
    const std::string profile = saves + "/" + QV::test::kProfileFolder + "/" + QV::test::kPlayer + ".txt";
    std::filesystem::create_directories(std::filesystem::path(profile).parent_path());
    std::ofstream(profile, std::ios::binary) << QV::test::profileFile(QV::test::newPlayer());

    ChildProcess::Environment environment{{"SDL_AUDIODRIVER", "dummy"},
                                          {"ALSOFT_DRIVERS", "null"},
                                          {"XDG_DATA_HOME", saves},
                                          {"QV_QUIT_AT_REPLAY_END", "1"},
                                          {"QV_RANDOM_SEED", "7"},
                                          {"QV_LAST_FRAME_PNG", ""}};
    environment.push_back({"SDL_VIDEODRIVER", onDisplay ? "" : "offscreen"});
    const Clock::time_point start = Clock::now();
    ChildProcess program = ChildProcess::start(QV_PROGRAM_PATH, {recording}, QV_PROGRAM_FOLDER, environment);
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
            figures[w.name] = to > 0.0 ? sampler.rate(seen[i] + w.from, to) : -1.0;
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

}  // namespace

int main(int argc, char** argv) {
    bool onDisplay = false;
    int runs = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--display") == 0) {
            onDisplay = true;
        } else if (std::strncmp(argv[i], "--runs=", 7) == 0) {
            runs = std::max(1, std::atoi(argv[i] + 7));
        } else {
            std::fprintf(stderr, "usage: %s [--display] [--runs=N]\n", argv[0]);
            return 2;
        }
    }
    std::map<std::string, std::vector<double>> figures;
    std::map<std::string, int> cutRuns;
    for (int run = 0; run < runs; ++run) {
        std::map<std::string, double> one;
        std::map<std::string, bool> cut;
        std::string why;
        if (!playTour(onDisplay, one, cut, why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        for (const auto& [name, value] : one) figures[name].push_back(value);
        for (const auto& [name, wasCut] : cut) cutRuns[name] += wasCut ? 1 : 0;
    }
    const auto median = [&](const char* name) {
        std::vector<double> v = figures[name];
        std::sort(v.begin(), v.end());
        return v.empty() ? -1.0 : v[v.size() / 2];
    };
    const double film = median(kWindows[0].name);
    std::printf("%s, %d run(s): CPU-seconds per wall-second (medians)\n", onDisplay ? "on the display" : "headless",
                runs);
    std::printf("  %-20s %.3f\n", kWindows[0].name, film);
    for (size_t i = 1; i < std::size(kWindows); ++i) {
        const double rest = median(kWindows[i].name);
        std::printf("  %-20s %.3f, %.2f x the film", kWindows[i].name, rest, film > 0.0 ? rest / film : 0.0);
        if (const int n = cutRuns[kWindows[i].name])
            std::printf(" (in %d run(s) the replay was behind real time: the rest was cut short)", n);
        std::printf("\n");
    }
    return 0;
}
