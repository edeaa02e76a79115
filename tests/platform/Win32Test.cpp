/*
 * Feeds window messages to the platform object on SDL's offscreen driver and checks what comes
 * out: stage events, pointer state, drawn frames, logs and the order of shutdown. In the fixture's
 * tests a message goes straight to windowProc, time comes from a fake clock the test advances, and
 * tick() runs one frame; listeners write events as short text lines that are compared as lists.
 * Tests without the fixture build their own platform, to run it with no stage or to log what
 * shutdown() deletes. The window-alive flag and the stage pointers are shared by the whole
 * process.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/File.h"
#include "engine/core/FrameClock.h"
#include "engine/core/RenderDevice.h"
#include "engine/display/Graphics.h"
#include "engine/display/Library.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/Sprite.h"
#include "engine/display/Tween.h"
#include "host/win/Display.h"
#include "host/win/Shell.h"
#include "host/win/VirtualKeys.h"
#include "platform/Win32.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingBuilder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/WindowExpected.h"

using namespace QV;
using namespace QV::host::win;
using Win32System::Win32;

namespace {

// The application factory is a bare function pointer and can carry no state, so the stage it hands
// out is passed through this global.
test::TestStage* nextStage = nullptr;
StageApplication* stageFactory() { return nextStage; }

// Turns each event into one line of text, so a test can compare what came, in what order and how
// often, in a single check. A key event with code 65 and text A becomes "1000 65 A"; a mouse event
// at 30,40 becomes "2003 30,40".
struct Heard {
    std::vector<std::string> lines;
    void onEvent(Event* e) { lines.push_back(std::to_string(e->type)); }
    void onKey(KeyEvent* e) {
        lines.push_back(std::to_string(e->type) + " " + std::to_string(e->keyCode) + " " + e->text.c_str() +
                        (e->alt ? " alt" : ""));
    }
    void onMouse(MouseEvent* e) {
        lines.push_back(std::to_string(e->type) + " " + std::to_string(e->x) + "," + std::to_string(e->y));
    }
};

class Win32Test : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        services().windowAlive = true;
        platform = std::make_unique<Win32>();
        QV_SKIP_WITHOUT_WINDOW(platform->getWindow().isCreated());
        stage = new test::TestStage;
        nextStage = stage;
        platform->setApplicationFactory(&stageFactory);
        platform->init();
        // Messages that creating the window left in the queue are thrown away here; a later tick()
        // could otherwise handle them in the middle of a test and add lines to heard.
        drain();
        for (int32_t type : {EVENT_FOCUS_IN, EVENT_FOCUS_OUT, EVENT_RIGHT_MOUSE_UP})
            stage->addEventListener(type, &heard, &Heard::onEvent);
        for (int32_t type : {EVENT_KEY_DOWN, EVENT_KEY_UP, EVENT_TEXT_INPUT})
            stage->addEventListener(type, &heard, &Heard::onKey);
        for (int32_t type : {EVENT_MOUSE_MOVE, EVENT_CLICK, EVENT_MOUSE_WHEEL})
            stage->addEventListener(type, &heard, &Heard::onMouse);
    }
    // Must leave the fixture fit for another SetUp(), because the frame-time replay test calls the
    // two by hand to get a fresh platform. GoogleTest also runs it when SetUp() skipped for want
    // of a window.
    void TearDown() override {
        if (platform) platform->shutdown();
        platform.reset();
        services().windowAlive = true;
    }
    void drain() {
        Message m;
        while (platform->getWindow().peekMessage(m)) {
        }
    }
    // Calls the window procedure directly, past the queue, so what it does at once can be checked
    // without a tick().
    int64_t send(uint32_t id, uint64_t wParam = 0, int64_t lParam = 0) { return platform->windowProc({id, wParam, lParam}); }
    int64_t key(uint32_t id, uint32_t vk, bool alt = false, uint8_t scan = 0) {
        KeyData data;
        data.alt = alt;
        data.scanCode = scan;
        return send(id, vk, packKeyData(data));
    }

    test::FakeClock clock;
    std::unique_ptr<Win32> platform;
    // Owned by the platform after init(): shutdown() deletes it, so the fixture must not.
    test::TestStage* stage = nullptr;
    Heard heard;
};

}  // namespace

TEST_F(Win32Test, KeysAndCharactersReachTheStage) {
    key(kMsgKeyDown, kVkA);
    key(kMsgKeyUp, kVkA);
    send(kMsgChar, 0xE9);
    // The code is 112 + 3 = 115, and a key event's text is the character with that code, hence the
    // s in the expected line.
    key(kMsgSysKeyDown, kVkF1 + 3, true);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"1000 65 A", "1001 65 A", "1002 233 \xC3\xA9", "1000 115 s alt"}));
}

TEST_F(Win32Test, SystemKeysThatWouldBeepOrOpenAMenuAreSwallowed) {
    uint8_t enter = scanCodeFor(SDL_SCANCODE_RETURN).code;
    EXPECT_EQ(key(kMsgSysChar, '\r', true, enter), 0);  // Alt+Enter: no beep, nothing else
    EXPECT_EQ(key(kMsgSysKeyDown, kVkF10), 0);
    EXPECT_EQ(key(kMsgSysKeyDown, kVkF12), 0);
}

TEST_F(Win32Test, MouseMessagesDriveThePointerAndTheRuntime) {
    send(kMsgMouseMove, 0, packPoint(300, 200));
    EXPECT_EQ(getPointerPosition().x, 300.0f);
    EXPECT_EQ(getPointerPosition().y, 200.0f);
    send(kMsgMouseWheel, packWheel(-120, 0), packPoint(300, 200));
    send(kMsgRightButtonUp);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"2003 300,200", "2011 300,200", "2010"}));
}

TEST_F(Win32Test, APressAndReleaseInOneFrameReachTheTargetOnceEach) {
    // The press spends the frame's allowance, so the release is queued; its
    // replay must not press the target a second time. A pointer that came
    // onto the target in the frame of the press takes the target with it,
    // whether the release comes in that frame or the next.
    auto* target = new test::TestTarget;
    // The target covers 0 to 400 both ways, so 10,10 lies on it and 600,600 lies off it.
    target->place(0, 0, 400, 400);
    stage->addChild(target);
    Heard onTarget;
    for (int32_t type : {EVENT_MOUSE_DOWN, EVENT_CLICK, EVENT_MOUSE_UP})
        target->addEventListener(type, &onTarget, &Heard::onMouse);
    struct Case {
        const char* what;
        int restX, restY;
        bool releaseInTheSameFrame;
    } cases[] = {{"resting on the target", 10, 10, true},
                 {"moved onto it with the click", 600, 600, true},
                 {"moved onto it with the press, released next frame", 600, 600, false}};
    for (const Case& c : cases) {
        send(kMsgMouseMove, 0, packPoint(c.restX, c.restY));
        // A whole frame with the pointer at its starting place comes first, so the case begins
        // from a settled hover; what that frame sends to the target is cleared below.
        clock.advance(300);
        platform->tick();
        onTarget.lines.clear();

        send(kMsgMouseMove, 0, packPoint(10, 10));
        send(kMsgLeftButtonDown);
        if (c.releaseInTheSameFrame) {
            send(kMsgLeftButtonUp);
            EXPECT_TRUE(platform->hasQueuedClicks()) << c.what;
        }
        for (int frame = 0; frame < 2; ++frame) {
            clock.advance(33);
            platform->tick();
            if (frame == 0 && !c.releaseInTheSameFrame) send(kMsgLeftButtonUp);
        }
        EXPECT_FALSE(platform->hasQueuedClicks()) << c.what;
        // 2002 is the press, 2000 the click and 2006 the release. Only the click line carries the
        // pointer's place; the other two are expected at 0,0. A press replayed along with the
        // release would show as a second 2002.
        EXPECT_EQ(onTarget.lines, (std::vector<std::string>{"2002 0,0", "2000 10,10", "2006 0,0"})) << c.what;
    }
}

// A screen that answers the press by going, as a box or a book that closes
// on the press does: the screen that comes under the resting pointer is
// not the click's, whether the release comes in the press's frame or later.
struct GoesOnPress {
    test::TestStage* stage = nullptr;
    DisplayObject* next = nullptr;
    // Runs while the press is still being delivered. The old screen is only taken off the stage,
    // not deleted, so the object whose event is in progress stays alive.
    void onDown(Event* e) {
        e->target->removeFromParent();
        stage->addChild(next);
    }
};

TEST_F(Win32Test, AClickIsTakenByTheScreenItsPressFoundWhateverItsTiming) {
    for (bool sameFrame : {true, false}) {
        SCOPED_TRACE(sameFrame ? "press and release in one frame" : "release in the next frame");
        auto* first = new test::TestTarget;
        first->place(0, 0, 400, 400);
        stage->addChild(first);
        auto* next = new test::TestTarget;
        next->place(0, 0, 400, 400);
        GoesOnPress goes{stage, next};
        first->addEventListener(EVENT_MOUSE_DOWN, &goes, &GoesOnPress::onDown);
        Heard onNext;
        for (int32_t type : {EVENT_MOUSE_DOWN, EVENT_CLICK, EVENT_MOUSE_UP})
            next->addEventListener(type, &onNext, &Heard::onMouse);
        send(kMsgMouseMove, 0, packPoint(10, 10));
        clock.advance(300);
        platform->tick();

        send(kMsgLeftButtonDown);
        if (sameFrame) send(kMsgLeftButtonUp);
        // The late release follows the first of the three frames, which leaves two more in which a
        // press or click wrongly sent to the new screen would show.
        for (int frame = 0; frame < 3; ++frame) {
            clock.advance(33);
            platform->tick();
            if (frame == 0 && !sameFrame) send(kMsgLeftButtonUp);
        }
        EXPECT_FALSE(platform->hasQueuedClicks());
        // The next screen is only rolled over; a release reaches it as the
        // hovered object it is, but no press and no click.
        EXPECT_EQ(onNext.lines, (std::vector<std::string>{"2006 0,0"}));
        // The first screen took itself off on the press; this one is still on the stage. Both are
        // deleted here because their listeners, goes and onNext, end with this pass of the loop.
        next->removeFromParent();
        delete first;
        delete next;
    }
}

TEST_F(Win32Test, TwoQuickClicksInOneFrameReplayTheSecondNextFrame) {
    auto* target = new test::TestTarget;
    target->place(0, 0, 400, 400);
    stage->addChild(target);
    Heard onTarget;
    target->addEventListener(EVENT_CLICK, &onTarget, &Heard::onMouse);
    Heard pressed;
    target->addEventListener(EVENT_MOUSE_DOWN, &pressed, &Heard::onMouse);
    send(kMsgMouseMove, 0, packPoint(10, 10));
    clock.advance(300);
    platform->tick();

    send(kMsgLeftButtonDown);
    send(kMsgLeftButtonUp);
    send(kMsgMouseMove, 0, packPoint(20, 20));
    send(kMsgLeftButtonDown);
    send(kMsgLeftButtonUp);
    EXPECT_TRUE(platform->hasQueuedClicks());
    clock.advance(300);
    platform->tick();
    EXPECT_FALSE(platform->hasQueuedClicks());
    EXPECT_EQ(onTarget.lines, (std::vector<std::string>{"2000 10,10", "2000 20,20"}));
    // The first press acted at once; the lost second one comes back with its release.
    EXPECT_EQ(pressed.lines, (std::vector<std::string>{"2002 0,0", "2002 0,0"}));
}

TEST_F(Win32Test, FocusWhileWindowedAndWhileFullScreen) {
    send(kMsgActivateApp, 0);
    send(kMsgActivate, kActivateActive);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"4", "5"}));
    heard.lines.clear();

    if (!platform->setFullScreen(true, false)) GTEST_SKIP() << "no full screen on this display";
    EXPECT_TRUE(platform->isFullScreen());
    send(kMsgActivate, kActivateActive);  // full screen without a pending restore: no focus event
    EXPECT_TRUE(heard.lines.empty());
    send(kMsgActivateApp, 0);  // leaves full screen for now, keeps the flag
    EXPECT_TRUE(platform->isFullScreen());
    send(kMsgActivateApp, 0);  // already suspended: nothing again
    send(kMsgActivate, kActivateClickActive);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"4", "5"}));
    EXPECT_TRUE(platform->isFullScreen());
    EXPECT_TRUE(platform->setFullScreen(false, false));
    EXPECT_FALSE(platform->isFullScreen());
}

TEST_F(Win32Test, TheFrameReplaysARecordingOneRecordAFrameAtItsTime) {
    File files;
    test::TempFolder tmp;
    std::string path = tmp.write("take.rec", test::RecordingBuilder().move(0, 30, 40).move(20, 50, 60).bytes());
    platform->setReplayFile(String(path.c_str()));
    EXPECT_STREQ(platform->getReplayPath().c_str(), path.c_str());
    std::vector<std::string> expected;
    // The frames come at 0, 10 and 20 ms. The records are due at 0 and 20 ms, so the middle frame
    // adds nothing, which the empty string stands for. The list keeps growing because heard is not
    // cleared between frames.
    for (const char* move : {"2003 30,40", "", "2003 50,60"}) {
        if (*move) expected.emplace_back(move);
        EXPECT_TRUE(platform->tick());
        EXPECT_EQ(heard.lines, expected);
        clock.advance(10);
    }
    EXPECT_TRUE(platform->tick());
    EXPECT_TRUE(platform->getReplay().hasEnded());
}

TEST_F(Win32Test, OnFrameTimeAReplayMeetsTheSameFramesOnAFastAndOnASlowMachine) {
    File files;
    test::TempFolder tmp;
    std::string path =
        tmp.write("take.rec", test::RecordingBuilder().move(0, 30, 40).press(600).release(640).move(700, 50, 60).bytes());
    // The frame each stage event came in, with the real time each frame took;
    // each replay on a platform of its own, as each run of the program.
    auto replay = [&](uint32_t realMsPerFrame) {
        // Called by hand to replace the platform and the stage; SetUp() puts the listeners on the
        // new stage, while heard lives on and is cleared below.
        TearDown();
        SetUp();
        FrameClock::install();
        EngineClock::start();
        platform->setReplayFile(String(path.c_str()));
        heard.lines.clear();
        std::vector<std::string> frames;
        for (int frame = 1; frame <= 60; ++frame) {
            clock.advance(realMsPerFrame);
            const size_t before = heard.lines.size();
            EXPECT_TRUE(platform->tick());
            for (size_t i = before; i < heard.lines.size(); ++i)
                frames.push_back(std::to_string(frame) + ": " + heard.lines[i]);
        }
        EXPECT_TRUE(platform->getReplay().hasEnded());
        // Installed for the whole process, so it comes out before the next replay's set-up and
        // before other tests.
        FrameClock::remove();
        return frames;
    };
    const std::vector<std::string> fast = replay(5);
    // The press at 600 has no line, as heard listens for clicks and not for presses. The release
    // at 640 falls in frame 40 and the move at 700 in frame 44, which fits frames of 16 ms: 40 x
    // 16 = 640, 43 x 16 = 688 and 44 x 16 = 704. In real time 60 frames of 5 ms would last only
    // 300 ms and reach neither.
    EXPECT_EQ(fast, (std::vector<std::string>{"1: 2003 30,40", "40: 2000 30,40", "44: 2003 50,60"}));
    EXPECT_EQ(replay(1500), fast) << "a machine that takes 1.5 s a frame replays the same way";
}

// A frame that would show what the window shows is neither drawn nor
// presented; a moved object and each step of a tween are.
TEST_F(Win32Test, AFrameWithNothingChangedIsNotDrawnAndAnyChangeIs) {
    auto* box = new Sprite;
    box->graphics->beginFill(1, 1, 1, 1, 1);
    box->graphics->drawRect(0, 0, 40, 40);
    box->setPosition(100, 100);
    stage->addChild(box);
    host::d3d9::Device* device = renderDevice();
    ASSERT_NE(device, nullptr);
    const auto frame = [&] {
        clock.advance(16);
        platform->tick();
    };
    frame();
    const uint64_t resting = device->framesDrawn();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(device->framesDrawn(), resting);
    EXPECT_EQ(device->pixel(110, 110), 0xffffffffu);

    box->setPosition(300, 100);
    frame();
    EXPECT_EQ(device->framesDrawn(), resting + 1);
    EXPECT_EQ(device->pixel(110, 110), 0xff000000u);
    EXPECT_EQ(device->pixel(310, 110), 0xffffffffu);

    tweenTo(box, 0.1f, TWEEN_ALPHA, 0.0f);
    uint64_t before = device->framesDrawn();
    int frames = 0;
    // A tween of 0.1 s at 16 ms a frame needs about 7 frames (7 x 16 = 112); the cap of 20 keeps
    // the loop from running for ever if it does not end.
    for (; isTweening(box) && frames < 20; ++frames) frame();
    EXPECT_GE(device->framesDrawn() - before, static_cast<uint64_t>(frames - 1)) << "a frame of the tween was not drawn";
    // Lets the tween's end state reach the window before the new resting level is taken.
    frame();
    before = device->framesDrawn();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(device->framesDrawn(), before);
    EXPECT_EQ(device->pixel(310, 110), 0xff000000u);
}

TEST_F(Win32Test, ClosingEndsTheMainLoop) {
    EXPECT_TRUE(platform->tick());
    send(kMsgClose);
    EXPECT_FALSE(services().windowAlive);
    EXPECT_FALSE(platform->tick());
}

TEST(Win32WithoutStageTest, ClosingOrASignalStillEndsTheMainLoop) {
    // SIGINT and SIGTERM reach the window as the system's quit event.
    struct Case {
        const char* what;
        void (*end)(Win32&);
    } cases[] = {
        {"close", [](Win32& p) { p.windowProc({kMsgClose, 0, 0}); }},
        {"a signal",
         [](Win32& p) {
             // Goes into SDL's own queue, so dispatchMessages() must run to pick it up, unlike the
             // close message, which is handed to windowProc directly.
             SDL_Event quit{};
             quit.type = SDL_QUIT;
             SDL_PushEvent(&quit);
             p.dispatchMessages();
         }},
        {"the window destroyed", [](Win32& p) {
             p.getWindow().destroy();
             p.dispatchMessages();
         }}};
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakeClock clock;
        services().windowAlive = true;
        auto platform = std::make_unique<Win32>();
        QV_SKIP_WITHOUT_WINDOW(platform->getWindow().isCreated());
        // Clears what creating the window queued, so that only the case's own action can end the
        // loop.
        platform->dispatchMessages();
        ASSERT_EQ(platform->getStage(), nullptr);
        ASSERT_TRUE(platform->tick());
        c.end(*platform);
        EXPECT_FALSE(services().windowAlive);
        EXPECT_FALSE(platform->tick());
        platform->shutdown();
    }
    services().windowAlive = true;
}

// What goes, in the order it goes; a manager also says whether the window was still there.
std::vector<std::string> shutdownLog;
Win32* loggedPlatform = nullptr;

struct LoggedManager : HandleSupported {
    std::string name;
    explicit LoggedManager(std::string managerName) : name(std::move(managerName)) {}
    ~LoggedManager() override {
        shutdownLog.push_back(name + (loggedPlatform->getWindow().isCreated() ? "" : " after the window"));
    }
};

// In use, so that no purge of unused libraries takes it early.
struct LoggedLibrary : Library {
    LoggedLibrary() : Library(String("logged.qvf")) { addUse(1); }
    ~LoggedLibrary() override { shutdownLog.push_back("libraries"); }
};

struct LoggedStage : test::TestStage {
    // Asks for its own tween here, so the log shows whether tweens were dropped before the stage
    // was shut down.
    void shutdown() override { shutdownLog.push_back(isTweening(this) ? "stage shutdown, tweens left" : "stage shutdown"); }
    ~LoggedStage() override { shutdownLog.push_back("stage deleted"); }
};
LoggedStage* loggedStage = nullptr;
StageApplication* loggedStageFactory() { return loggedStage; }

TEST(Win32ShutdownTest, TweensTheStageLibrariesThenTheManagersInTheirOrderThenTheWindow) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    test::FakeClock clock;
    services().windowAlive = true;
    auto platform = std::make_unique<Win32>();
    QV_SKIP_WITHOUT_WINDOW(platform->getWindow().isCreated());
    loggedPlatform = platform.get();
    loggedStage = new LoggedStage;
    platform->setApplicationFactory(&loggedStageFactory);
    platform->init();
    // Ten seconds with the clock standing still: the tween is sure to be running when shutdown()
    // begins.
    tweenTo(loggedStage, 10.0f, TWEEN_X, 100.0f);
    new LoggedLibrary;
    // Held in another order than the one they go in.
    const std::pair<Win32::ManagerSlot, const char*> managers[] = {
        {Win32::IMAGES, "images"}, {Win32::FONTS, "fonts"},         {Win32::PHYSICS, "physics"},
        {Win32::FILES, "files"},   {Win32::PARTICLES, "particles"}, {Win32::VIDEO, "video"},
        {Win32::AUDIO, "audio"}};
    for (const auto& [slot, name] : managers) platform->holdManager(slot, new LoggedManager(name));
    shutdownLog.clear();
    platform->shutdown();
    // The managers are held from images to audio. Plain reversal would put video before particles,
    // but particles must go first, so the list proves that the slots set the order and not the
    // time of holding.
    EXPECT_EQ(shutdownLog, (std::vector<std::string>{"stage shutdown", "stage deleted", "libraries", "audio",
                                                     "particles", "video", "files", "physics", "fonts", "images"}));
    EXPECT_FALSE(platform->getWindow().isCreated());
    EXPECT_EQ(platform->getStage(), nullptr);
    platform.reset();
    loggedPlatform = nullptr;
    services().windowAlive = true;
}

TEST_F(Win32Test, WindowSizesMustFitStrictlyInsideTheDesktop) {
    ScreenSize screen = screenSize();
    ScreenSize work = workAreaSize();
    ASSERT_GT(screen.width, 0);
    int w = std::min(screen.width, work.width), h = std::min(screen.height, work.height);
    EXPECT_FALSE(platform->canUseWindowSize(static_cast<uint32_t>(screen.width), static_cast<uint32_t>(screen.height)));
    EXPECT_FALSE(platform->canUseWindowSize(static_cast<uint32_t>(w), static_cast<uint32_t>(h)));
    EXPECT_TRUE(platform->hasDisplayMode(1024, 768));
    // On a desktop no larger than 1024 by 768 the size would rightly be refused, so it is checked
    // only where both sides leave room.
    if (w > 1024 && h > 768) {
        EXPECT_TRUE(platform->canUseWindowSize(1024, 768));
    }
}

TEST_F(Win32Test, CopyFileRefusesToOverwriteAndSaysWhy) {
    test::TempFolder tmp;
    std::string a = (tmp / "a.txt"), b = (tmp / "b.txt");
    // The unnamed streams close at the end of their statements, so both files are complete on disk
    // before the copy.
    std::ofstream(a) << "first";
    std::ofstream(b) << "second";
    test::LogCapture log;
    EXPECT_FALSE(platform->copyFile(String(a.c_str()), String(b.c_str()), false));
    EXPECT_EQ(log.count("Copy Error: 80"), 1);
    EXPECT_TRUE(platform->copyFile(String(a.c_str()), String(b.c_str()), true));
    std::ifstream in(b);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "first");
}

TEST_F(Win32Test, OnlyAWellFormedWebAddressIsOpened) {
    std::vector<std::vector<std::string>> launched;
    setShellLauncher([&launched](const std::vector<std::string>& arguments) {
        launched.push_back(arguments);
        return true;
    });
    // A file spelt like the address: a space once made the opener take the address for it.
    test::TempFolder tmp;
    test::WorkingFolderOverride inFolder(tmp.path());
    // In a path two slashes count as one, so the address with the space, read as a path from this
    // working folder, leads to this file. It must be refused all the same.
    tmp.write("https:/store.example/a b", "x");
    tmp.write("https:/store.example/a\tb", "x");
    test::LogCapture log;
    for (const char* text : {"https://store.example/a b", "https://store.example/a\tb", "readme.txt"})
        platform->openUrl(String(text));
    platform->openUrl(String("https://store.example/a%20b"));
    // The launcher refers to the local list launched, so it is taken out before that list ends.
    setShellLauncher({});
    EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", "https://store.example/a%20b"}}));
    EXPECT_EQ(log.count("Shell open refused: not an http(s) address"), 3);
}

TEST_F(Win32Test, CursorsAreLoadedOncePerNameAndCustomHidesThePointer) {
    // The cache is shared by the process and its size is checked below, so cursors from other
    // tests must go first.
    Win32System::cursorCache().clear();
    test::LogCapture log;
    platform->setCursor(String("data/images/missing.ani"));
    platform->setCursor(String("data/images/missing.ani"));
    // Even a file that could not be loaded holds its place under its name, so the second call adds
    // no entry.
    EXPECT_EQ(Win32System::cursorCache().size(), 1u);
    ASSERT_TRUE(platform->getWindow().cursor());
    EXPECT_TRUE(platform->getWindow().cursor()->isSystemArrow());  // a bad file never hides the pointer
    platform->setCursor(String("custom"));
    EXPECT_FALSE(platform->getWindow().cursor());
    EXPECT_EQ(Win32System::cursorCache().size(), 1u);
}

TEST_F(Win32Test, ReportsTheDesignSizeAndLargeTextures) {
    EXPECT_EQ(platform->getDesignWidth(), 1024);
    EXPECT_EQ(platform->getDesignHeight(), 768);
    EXPECT_TRUE(platform->supportsLargeTextures());
    platform->pauseTimers();
    EXPECT_EQ(platform->getPauseCount(), 1);
    platform->resumeTimers();
    EXPECT_EQ(platform->getPauseCount(), 0);
}
