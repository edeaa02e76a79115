// Runs the real program in a temporary folder with no display, as CI does.

#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/app/Main.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RecordingBuilder.h"
#include "tests/support/TempFolder.h"

// Last: its macros (None, Bool, Status) would reach the headers above.
#include <X11/Xlib.h>

namespace QV::test {
namespace {

const char* const kProgram = QV_PROGRAM_PATH;

struct Png {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

std::optional<Png> readPng(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Png png;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    png.rgba.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, png.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!ok) return std::nullopt;
    return png;
}

// Pieces of the log in their order, each found after the one before.
void expectInOrder(const std::string& log, const std::vector<std::string>& pieces) {
    size_t at = 0;
    for (const std::string& piece : pieces) {
        size_t found = log.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << piece << "\n" << log;
        at = found + piece.size();
    }
}

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

std::string workingFolderOf(pid_t pid) {
    std::error_code ec;
    std::string cwd = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec).string();
    return ec ? std::string() : std::filesystem::weakly_canonical(cwd, ec).string();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { folder.makeFolder("data"); }

    ChildProcess::Environment headless() const {
        return {{"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"}, {"XDG_DATA_HOME", folder / "xdg"}};
    }
    ChildProcess run(const RecordingBuilder& recording, ChildProcess::Environment environment,
                     const std::string& from) {
        folder.write("input.rec", recording.bytes());
        return ChildProcess::start(kProgram, {folder / "input.rec"}, from, environment);
    }

    TempFolder folder;
};

TEST_F(ProgramTest, AReplayRunsHeadlessPerformsTheClicksInTimeAndQuitsAtItsEnd) {
    ChildProcess::Environment env = headless();
    env.push_back({"QV_QUIT_AT_REPLAY_END", "1"});
    env.push_back({"QV_LAST_FRAME_PNG", "last.png"});
    RecordingBuilder recording;
    recording.move(0, 100, 200).press(0).release(40).move(250, 600, 300).key(250, 65).press(250).release(300);
    ChildProcess program = run(recording, env, folder.path());
    ASSERT_TRUE(program.finish());
    const std::string& log = program.output();
    ASSERT_EQ(program.exitCode(), 0) << log;
    expectInOrder(log, {"Window opened: 1024 x 768 (offscreen)", "initializing app", "Replay: end of the recording",
                        "Replay over; the program ends", "Last frame written to " + (folder / "last.png"),
                        "exiting full screen"});

    // Each press and release at its position, never before its recorded time.
    std::vector<std::string> performed;
    for (size_t at = 0; (at = log.find("Replayed ", at)) != std::string::npos; ++at) {
        char what[16] = "";
        int x = 0, y = 0, recorded = 0, engine = 0;
        std::string line = log.substr(at, log.find('\n', at) - at);
        ASSERT_EQ(std::sscanf(line.c_str(), "Replayed %15s at %d,%d: recorded at %d ms, engine at %d ms", what, &x, &y,
                              &recorded, &engine),
                  5)
            << line;
        performed.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                            std::to_string(recorded));
        EXPECT_GE(engine, recorded) << line;
    }
    EXPECT_EQ(performed, (std::vector<std::string>{"press 100,200 0", "release 100,200 40", "press 600,300 250",
                                                   "release 600,300 300"}))
        << log;

    // Without any art the program shows its built-in main menu, a dark blue-grey
    // screen, still coming out of black. The developer build starts straight
    // into a game instead, whose location has no art: black.
    EXPECT_EQ(log.find("Created game") != std::string::npos, quickStartEnabled) << log;
    std::optional<Png> png = readPng(folder / "last.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 1024);
    EXPECT_EQ(png->height, 768);
    for (size_t i : {size_t{0}, png->rgba.size() / 2, png->rgba.size() - 4}) {
        uint8_t r = png->rgba[i], g = png->rgba[i + 1], b = png->rgba[i + 2];
        if (quickStartEnabled) EXPECT_TRUE(r == 0 && g == 0 && b == 0) << int(r) << "," << int(g) << "," << int(b);
        else EXPECT_TRUE(r == g && b > r && b < 64) << int(r) << "," << int(g) << "," << int(b);
    }
    EXPECT_TRUE(folder.isFolder("xdg/Tarn Studios"));
}

TEST_F(ProgramTest, ItRunsInItsOwnFolderUnlessStartedWhereThereIsData) {
    std::error_code ec;
    struct Case {
        std::string subfolder;  // of the temporary folder, which holds "data"
        std::string runsIn;
    } cases[] = {
        {"", folder.path()},
        {"no data here", folderOf(kProgram)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subfolder);
        std::string startIn = c.subfolder.empty() ? folder.path() : folder.makeFolder(c.subfolder);
        // A relative recording path names a file of the folder the program was started in.
        folder.write(c.subfolder.empty() ? "input.rec" : c.subfolder + "/input.rec",
                     RecordingBuilder().move(0, 5, 6).press(0).bytes());
        ChildProcess program = ChildProcess::start(kProgram, {"input.rec"}, startIn, headless());
        ASSERT_TRUE(program.waitForLine("Replay: end of the recording")) << program.output();
        EXPECT_EQ(workingFolderOf(program.id()), std::filesystem::weakly_canonical(c.runsIn, ec).string());
        program.signal(SIGTERM);
        ASSERT_TRUE(program.finish());
        EXPECT_EQ(program.exitCode(), 0) << program.output();
        expectInOrder(program.output(), {"Replayed press at 5,6: recorded at 0 ms", "exiting full screen"});
    }
}

TEST_F(ProgramTest, ToldToQuitItShutsDownCleanly) {
    // The recording's one record lies far ahead, so only the signal ends the run.
    ChildProcess program = run(RecordingBuilder().press(600000), headless(), folder.path());
    ASSERT_TRUE(program.waitForLine("initializing app")) << program.output();
    program.signal(SIGTERM);
    ASSERT_TRUE(program.finish());
    EXPECT_EQ(program.exitCode(), 0) << program.output();
    expectInOrder(program.output(), {"initializing app", "exiting full screen"});
}

TEST_F(ProgramTest, WithoutADisplayItSaysSoAndFailsBeforeStartingTheRest) {
    ChildProcess::Environment env = headless();
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) env.push_back({name, ""});
    ChildProcess program = ChildProcess::start(kProgram, {}, folder.path(), env);
    ASSERT_TRUE(program.finish());
    ASSERT_TRUE(program.exited()) << program.output();
    EXPECT_NE(program.exitCode(), 0) << program.output();
    expectInOrder(program.output(), {"No display to open the window on (SDL_VIDEODRIVER=offscreen runs without one)",
                                     "No window could be opened; the program ends"});
    // Nothing of the application starts, and there is no normal way out.
    for (const char* later : {"initializing app", "exiting full screen"})
        EXPECT_EQ(program.output().find(later), std::string::npos) << later << "\n" << program.output();
}

std::string findOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= rest.size();) {
        size_t end = rest.find(':', start);
        if (end == std::string::npos) end = rest.size();
        std::string candidate = rest.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// Xvfb on a free display; the display name, or none when it cannot run here.
struct XServer {
    std::optional<ChildProcess> process;
    std::string display;
    std::string whyNot;

    explicit XServer(const std::string& folder) {
        std::string xvfb = findOnPath("Xvfb");
        if (xvfb.empty()) {
            whyNot = "Xvfb is not installed";
            return;
        }
        // Xvfb picks a free display and writes its number to standard output once it is ready.
        // Without -noreset it starts over each time its last client goes, and
        // refuses the next program while it does (for longer on a busy machine).
        process.emplace(ChildProcess::start(
            xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "1280x1024x24"}, folder, {}));
        while (std::optional<std::string> line = process->nextLine()) {
            if (!line->empty() && std::all_of(line->begin(), line->end(), [](char c) { return std::isdigit(c); })) {
                display = ":" + *line;
                return;
            }
        }
        whyNot = "Xvfb could not start:\n" + process->output();
    }
    ~XServer() {
        if (!process) return;
        process->signal(SIGTERM);
        process->finish();
    }
};

class ProgramUnderXTest : public ProgramTest {
protected:
    ChildProcess::Environment onDisplay(const std::string& display) const {
        ChildProcess::Environment env = headless();
        env.push_back({"SDL_VIDEODRIVER", ""});
        env.push_back({"DISPLAY", display});
        // The system's X11 and D-Bus libraries leave allocations behind at exit; the
        // offscreen runs above check the program's own.
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back({"ASAN_OPTIONS", (asan && *asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0"});
        return env;
    }
};

TEST_F(ProgramUnderXTest, UnderAnXServerItOpensARealWindow) {
    XServer server(folder.path());
    if (server.display.empty()) GTEST_SKIP() << server.whyNot;
    ChildProcess::Environment env = onDisplay(server.display);
    env.push_back({"QV_QUIT_AT_REPLAY_END", "1"});
    ChildProcess program = run(RecordingBuilder().move(0, 5, 6).press(0).release(50), env, folder.path());
    ASSERT_TRUE(program.finish());
    EXPECT_EQ(program.exitCode(), 0) << program.output();
    expectInOrder(program.output(), {"Window opened: 1024 x 768 (x11)", "initializing app",
                                     "Replay: end of the recording", "exiting full screen"});
}

// The program's top-level windows on the display (there is no window manager).
std::vector<::Window> programWindows(Display* display) {
    std::vector<::Window> found;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.width == 1024 &&
            a.height == 768)
            found.push_back(children[i]);
    }
    if (children) XFree(children);
    return found;
}

// The window destroyed by another X client (a crashed window manager, a remote
// session's end) or the program's display connection cut: Xlib's default
// handlers ended the process at once; now it is an ordinary quit.
TEST_F(ProgramUnderXTest, LosingTheWindowOrTheDisplayIsAnOrdinaryQuit) {
    struct Case {
        const char* what;
        void (*act)(Display*, ::Window);
        const char* logged;
    } cases[] = {
        {"the window destroyed", [](Display* d, ::Window w) { XDestroyWindow(d, w); }, "X error: "},
        {"the connection cut", [](Display* d, ::Window w) { XKillClient(d, w); },
         "The X display connection was lost; the program ends"},
    };
    XServer server(folder.path());
    if (server.display.empty()) GTEST_SKIP() << server.whyNot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recording's one record lies far ahead: only the loss ends the run.
        ChildProcess program = run(RecordingBuilder().press(600000), onDisplay(server.display), folder.path());
        ASSERT_TRUE(program.waitForLine("initializing app")) << program.output();
        Display* display = XOpenDisplay(server.display.c_str());
        ASSERT_NE(display, nullptr);
        std::vector<::Window> windows;
        for (int tries = 0; tries < 200 && windows.empty(); ++tries) {
            windows = programWindows(display);
            if (windows.empty()) usleep(20000);
        }
        ASSERT_EQ(windows.size(), 1u) << program.output();
        c.act(display, windows[0]);
        XSync(display, False);
        XCloseDisplay(display);
        ASSERT_TRUE(program.finish()) << program.output();
        ASSERT_TRUE(program.exited()) << program.output();
        EXPECT_EQ(program.exitCode(), 0) << program.output();
        expectInOrder(program.output(), {"initializing app", c.logged, "exiting full screen"});
    }
}

// Closing the terminal that started the game sends SIGHUP: the program ends as
// for SIGINT and SIGTERM, through its shutdown (which writes the pending save).
TEST_F(ProgramTest, AHangUpEndsItInOrder) {
    ChildProcess program = run(RecordingBuilder().press(600000), headless(), folder.path());
    ASSERT_TRUE(program.waitForLine("initializing app")) << program.output();
    program.signal(SIGHUP);
    ASSERT_TRUE(program.finish());
    ASSERT_TRUE(program.exited()) << "ended by the signal itself\n" << program.output();
    EXPECT_EQ(program.exitCode(), 0) << program.output();
    expectInOrder(program.output(), {"initializing app", "exiting full screen"});
}

// Started as "... 2>&1 | head -n 1": the reader is gone after one line, and the
// program runs on to its ordinary end (it writes its last frame there).
TEST_F(ProgramTest, ALogReaderThatGoesAwayDoesNotEndIt) {
    std::string bash = findOnPath("bash");
    if (bash.empty()) GTEST_SKIP() << "bash is not installed";
    ChildProcess::Environment env = headless();
    env.push_back({"QV_QUIT_AT_REPLAY_END", "1"});
    env.push_back({"QV_LAST_FRAME_PNG", "last.png"});
    folder.write("input.rec", RecordingBuilder().move(0, 5, 6).press(0).release(400).bytes());
    ChildProcess shell = ChildProcess::start(
        bash, {"-c", "\"$0\" input.rec 2>&1 | head -n 1 >/dev/null; echo \"program status ${PIPESTATUS[0]}\"", kProgram},
        folder.path(), env);
    ASSERT_TRUE(shell.finish());
    EXPECT_NE(shell.output().find("program status 0\n"), std::string::npos) << shell.output();
    EXPECT_TRUE(folder.exists("last.png")) << "the program ran to its ordinary end";
}

}  // namespace
}  // namespace QV::test
