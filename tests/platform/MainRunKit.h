#pragma once

// The application object started through the real runtime: an offscreen
// window, the null audio device and a fake clock, on a temporary data folder.
// The application object lives once per process, so each run is a child that
// reports "key=value" lines which the test reads back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/core/File.h"
#include "engine/core/FileManager.h"
#include "engine/media/SoundFacade.h"
#include "game/app/Main.h"
#include "host/win/Message.h"
#include "platform/InitApplication.h"
#include "platform/Win32.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeClock.h"
#include "tests/support/OggVorbisWriter.h"
#include "tests/support/TempFolder.h"

namespace QV::test {

using namespace QV::host::win;

// What the machine answers to the start-up checks.
struct Machine {
    bool displayMode = true;
    bool portrait = false;
    bool largeTextures = true;
    bool windowFits = true;
};

class ScriptedPlatform : public Win32System::Win32 {
public:
    explicit ScriptedPlatform(Machine machine) : machine(machine) {}
    bool hasDisplayMode(int32_t width, int32_t height) override {
        return machine.displayMode && Win32::hasDisplayMode(width, height);
    }
    bool isPortrait() override { return machine.portrait; }
    bool supportsLargeTextures() override { return machine.largeTextures && Win32::supportsLargeTextures(); }
    bool canUseWindowSize(uint32_t, uint32_t) override { return machine.windowFits; }

    Machine machine;
};

// Output of the child: "key=value" lines between the log lines.
inline void say(const std::string& key, const std::string& value) {
    std::printf("%s=%s\n", key.c_str(), value.c_str());
    std::fflush(stdout);
}
inline void say(const std::string& key, long value) { say(key, std::to_string(value)); }

inline std::map<std::string, std::string> said(const std::string& output) {
    std::map<std::string, std::string> values;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        size_t eq = line.find('=');
        if (eq != std::string::npos && line.find(' ') > eq) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

inline int countOf(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

inline void expectInOrder(const std::string& log, const std::vector<std::string>& pieces) {
    size_t at = 0;
    for (const std::string& piece : pieces) {
        size_t found = log.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << piece << "\n" << log;
        at = found + piece.size();
    }
}

// Drives the runtime the way the program's loop does, on the fake clock.
struct Driver {
    ScriptedPlatform& platform;
    FakeClock& clock;

    void frames(int count, uint32_t ms = 33) {
        for (int i = 0; i < count; ++i) {
            clock.advance(ms);
            platform.tick();
            platform.dispatchMessages();
        }
    }
    void send(uint32_t id, uint64_t wParam = 0, int64_t lParam = 0) { platform.windowProc({id, wParam, lParam}); }
    // A press and release; the release waits for the next frame when input is not allowed yet.
    void click(int x, int y) {
        send(kMsgMouseMove, 0, packPoint(x, y));
        send(kMsgLeftButtonDown, kMouseStateLeft, packPoint(x, y));
        send(kMsgLeftButtonUp, 0, packPoint(x, y));
    }
    void loseFocus() { send(kMsgActivateApp, 0); }
    void gainFocus() { send(kMsgActivate, kActivateActive); }
};

using Body = std::function<void(Driver&)>;

class MainStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.makeFolder("data");
        if (quickStartEnabled && !allowQuickStart) GTEST_SKIP() << "the developer build starts straight into a game";
    }

    void language(const std::vector<std::pair<std::string, std::string>>& strings) {
        std::string xml = "<?xml version=\"1.0\"?>\n<strings>\n";
        for (const auto& [id, text] : strings) xml += "  <string id=\"" + id + "\">" + text + "</string>\n";
        folder.write("data/xml/language_en.xml", xml + "</strings>\n");
    }
    void tone(const std::string& path) { folder.write(path, makeOggVorbis(ToneSpec{1, 22050, 20.0, 440.0, 0.2f})); }

    // Starts the runtime with Main in a child, runs the body and shuts down.
    ChildProcess start(Machine machine, const std::function<void()>& before, const Body& body) {
        std::string root = folder.path();
        return ChildProcess::fork([=] {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
            if (chdir(root.c_str()) != 0) std::_Exit(90);
            FakeClock clock;
            services().windowAlive = true;
            if (before) {
                File files;  // the program's own comes with the runtime
                before();
            }
            auto* platform = new ScriptedPlatform(machine);
            Win32System::initApplication(*platform);
            say("started", 1);
            Driver run{*platform, clock};
            if (body) body(run);
            platform->shutdown();
            delete platform;
            say("ended", 1);
        });
    }
    std::string finish(ChildProcess& child) {
        EXPECT_TRUE(child.finish());
        return child.output();
    }

    TempFolder folder;
    bool allowQuickStart = false;
};

}  // namespace QV::test
