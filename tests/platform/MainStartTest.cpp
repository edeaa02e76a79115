// The application object started through the real runtime: an offscreen
// window, the null audio device and a fake clock, on a temporary data folder.
// The application object lives once per process, so each run is a child.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/File.h"
#include "engine/core/FileManager.h"
#include "engine/display/Bitmap.h"
#include "engine/display/Timeline.h"
#include "engine/display/Video.h"
#include "engine/display/XML.h"
#include "engine/media/SoundFacade.h"
#include "engine/media/VideoManager.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/app/ProfileFile.h"
#include "game/app/ProfileManagement.h"
#include "game/frontend/LogoHandler.h"
#include "game/frontend/Menu.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/XMLEntity.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "host/videoclip/VideoClipManager.h"
#include "host/win/Message.h"
#include "platform/InitApplication.h"
#include "platform/Win32.h"
#include "tests/platform/MainRunKit.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ClipFiles.h"
#include "tests/support/FakeClock.h"
#include "tests/support/OggVorbisWriter.h"
#include "tests/support/QvfWriter.h"
#include "tests/support/TempFolder.h"

namespace QV::test {
namespace {

using namespace QV::host::win;
// The default Machine passes its start-up checks, so the missing files are the one thing out of
// the ordinary here.
TEST_F(MainStartTest, AnEmptyDataFolderStartsWithEveryMissingFileLoggedAndReachesTheMenu) {
    ChildProcess child = start(Machine{}, nullptr, [](Driver& run) {
        run.frames(3);
        Main* main = Main::getInstance();
        say("menu", main->getMenu() != nullptr);
        say("logos", main->getLogoHandler() != nullptr);
        say("gameArea", main->gameArea && main->gameArea->name.equals("_gameArea"));
        say("menuActive", main->getMenu() && main->getMenu()->buttonsActive);
    });
    std::string out = finish(child);
    EXPECT_EQ(child.exitCode(), 0) << out;
    // "started=1" is printed once initApplication has returned, yet the logo steps and the menu
    // come before it in the list. With no art to show, the whole logo sequence runs through during
    // start-up.
    expectInOrder(
        out, {"Texts not loaded: language en", "No profile loaded",
              "Cursor not loaded: data/images/cursors/cursor_default.ani", "Font not loaded: Journal",
              "Font not loaded: Main", "Font not loaded: Text", "_currentLogoId:0", "Publisher logo missing; skipped",
              "_currentLogoId:1", "_currentLogoId:2", "Main menu art missing", "Loading screen art missing",
              "started=1", "ended=1"});
    EXPECT_EQ(out.find("ERROR: drag item not found."), std::string::npos) << "no item held at exit is no error";
    auto v = said(out);
    EXPECT_EQ(v["menu"], "1");
    EXPECT_EQ(v["logos"], "0") << "the sequence is gone once the menu is up";
    EXPECT_EQ(v["gameArea"], "1");
    EXPECT_EQ(v["menuActive"], "0") << "without a profile the menu waits for a name to be typed";
}

// One machine, and the pieces its log must contain in this order.
struct FatalCase {
    const char* name;
    Machine machine;
    std::vector<std::string> log;
};

TEST_F(MainStartTest, AMachineThatFailsAStartUpCheckGetsItsMessageAndAFailureStatus) {
    // The texture message gets no entry here, so the text expected for it below is the program's
    // own.
    language({{"ERROR_PORTRAIT_MODE_NOT_SUPPORTED", "Turn the screen"},
              {"ERROR_PORTRAIT_MODE_NOT_SUPPORTED_TITLE", "Portrait"},
              {"ERROR_SCREEN_RESOLUTION_NOT_SUPPORTED", "Needs 1024 x 768"},
              {"ERROR_SCREEN_RESOLUTION_NOT_SUPPORTED_TITLE", "Resolution"}});
    // Machine's fields are display mode, portrait, large textures and window fit. The first two
    // cases differ in the portrait flag alone, which picks the message. Each expected text is the
    // message followed by its title on the next line.
    const FatalCase cases[] = {
        {"portrait", Machine{false, true, true, true}, {"Turn the screen\nPortrait"}},
        {"landscape", Machine{false, false, true, true}, {"Needs 1024 x 768\nResolution"}},
        {"textures",
         Machine{true, false, false, true},
         {"No profile loaded", "Hardware cannot support texture size: 2048\nError"}},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess child = start(c.machine, nullptr, nullptr);
        std::string out = finish(child);
        EXPECT_TRUE(child.exited());
        EXPECT_NE(child.exitCode(), 0) << out;
        // The line that ends the program is added to a copy, as it must follow the messages in
        // each case.
        std::vector<std::string> log = c.log;
        log.push_back("Start-up check failed; the program ends");
        expectInOrder(out, log);
        EXPECT_EQ(out.find("_currentLogoId"), std::string::npos) << "nothing starts after a failed check";
        // "started=1" would mean that initApplication had returned, so its absence shows that the
        // program ended inside it.
        EXPECT_EQ(out.find("started=1"), std::string::npos);
    }
    // The display is checked before the profile is read.
    ChildProcess child = start(Machine{false, false, true, true}, nullptr, nullptr);
    // The texture case above expects this line before its message, so the texture check comes
    // after the profile and the display check ahead of it.
    EXPECT_EQ(finish(child).find("No profile loaded"), std::string::npos);
}

TEST_F(MainStartTest, AProfileIsLoadedAndAWindowThatDoesNotFitForcesFullScreen) {
    // A new profile has no location yet: its load fails, but only after its options are applied.
    auto windowedProfile = [] {
        createDirectories(profileFolder());
        gameSession().fullScreenOption = false;
        createProfile("Ann");
        gameSession().fullScreenOption = true;
    };
    for (bool fits : {true, false}) {
        SCOPED_TRACE(fits ? "fits" : "too small");
        // The last field is the one that varies: whether the window fits the screen.
        ChildProcess child = start(Machine{true, false, true, fits}, windowedProfile, [](Driver& run) {
            say("profile", gameSession().currentProfile.c_str());
            say("option", gameSession().fullScreenOption);
            say("fullScreen", run.platform.isFullScreen());
        });
        std::string out = finish(child);
        EXPECT_EQ(child.exitCode(), 0) << out;
        auto v = said(out);
        EXPECT_EQ(v["profile"], "Ann");
        // When the window does not fit, the option itself is turned on as well as the window's
        // state, overriding the false stored in the profile.
        EXPECT_EQ(v["option"], fits ? "0" : "1");
        EXPECT_EQ(v["fullScreen"], fits ? "0" : "1");
    }
}

TEST_F(MainStartTest, ADamagedProfileIsRefusedAndTheStartGoesOnWithTheDefaultOptions) {
    auto damaged = [] {
        createDirectories(profileFolder());
        createProfile("Ann");
        std::string path = profilePath("Ann").c_str();
        // Mode "r+b" overwrites in place, so one byte at offset 40 changes while the length of the
        // file stays the same.
        if (std::FILE* f = std::fopen(path.c_str(), "r+b")) {
            std::fseek(f, 40, SEEK_SET);
            std::fputc(0x5A, f);
            std::fclose(f);
        }
        // Changed after the profile was written, so the file does not hold this value. If the
        // damaged profile were applied, 0.5 would be replaced; the 50 expected below shows it was
        // left alone.
        gameSession().musicVolumeOption = 0.5f;
    };
    ChildProcess child = start(Machine{}, damaged, [](Driver& run) {
        run.frames(2);
        say("music", static_cast<long>(gameSession().musicVolumeOption * 100));
        say("menu", Main::getInstance()->getMenu() != nullptr);
    });
    std::string out = finish(child);
    EXPECT_EQ(child.exitCode(), 0) << out;
    expectInOrder(out, {"No profile loaded", "_currentLogoId:0", "started=1", "ended=1"});
    auto v = said(out);
    EXPECT_EQ(v["music"], "50");
    EXPECT_EQ(v["menu"], "1");
}

// Logo art whose "Anim_logo" runs 60 frames, one partner image, a loading
// screen whose animation passes "activate", "lighting", "laugh", "lighting"
// again and "finish", and the sounds they play.
class LogoSequenceTest : public MainStartTest {
protected:
    void SetUp() override {
        // The base goes first because it makes the data folder that these files are written to.
        MainStartTest::SetUp();
        QvfWriter logo;
        logo.sprite("content").child("logoAnim", "Anim_logo");
        logo.sprite("logoAnim", 60).shape(0).rect(0, 0, 100, 100, {200, 200, 200, 255});
        logo.save(folder, "data/swf/GUI_wrf_logo.qvf");
        folder.write("data/images/branding/partner_en2.png", solidPng(64, 32, 0xFF336699));

        QvfWriter loading;
        QvfSprite& content = loading.sprite("content");
        content.shape(0).rect(0, 0, 1024, 768, {10, 10, 40, 255});
        content.child("anim", "Anim_LoadingScreen");
        content.child("prompt", "click_text");
        QvfSprite& anim = loading.sprite("anim", 40);
        // The labels lie five frames apart, which the cue test relies on when it counts ticks.
        // "lighting" appears twice on purpose, to show that its sound plays for the first one
        // alone.
        anim.label(0, "idle").label(5, "activate").label(10, "lighting").label(15, "laugh").label(20, "lighting");
        // The stop on frame 4 holds the idle part just before "activate", so the animation waits
        // there for a press. The stop on 39 holds the last of its 40 frames.
        anim.label(25, "finish").stop(4).stop(39);
        anim.child("spark", "spark").over(0, 40);
        loading.sprite("spark").shape(0).rect(0, 0, 10, 10, {255, 255, 255, 255});
        loading.sprite("prompt", 10).shape(0).rect(400, 600, 200, 40, {255, 255, 255, 255});
        loading.save(folder, "data/swf/GUI_LoadingScreen.qvf");
        for (const char* sound :
             {"data/audio/SFX/CH1/sfx_musical_sting.ogg", "data/audio/SFX/Game/sfx_opening_lightning.ogg",
              "data/audio/SFX/Game/sfx_opening_laugh.ogg", "data/audio/Music/sfx_opening_loop.ogg",
              "data/audio/Music/MUS_Searching.ogg"})
            tone(sound);
    }
};

// The listener is a plain function, so the count has to be global. The child has its own copy of
// it, which is why the value is reported as text and not read by the parent.
int completions = 0;
void countCompletion(Event*) { ++completions; }

long soundCount(const char* group) {
    // Looking the group up with find avoids creating it, and a group that does not exist yet
    // counts as zero.
    auto it = soundSettings().SoundGroups.find(String(group));
    return it == soundSettings().SoundGroups.end() ? 0 : static_cast<long>(it->second.size());
}

bool musicPlaying(const char* group, const char* file) {
    auto it = soundSettings().MusicGroups.find(String(group));
    if (it == soundSettings().MusicGroups.end()) return false;
    // A channel may stay in its group after it has finished, so the file name alone does not prove
    // that it plays.
    for (const auto& channel : it->second)
        if (channel->fileName().equals(file) && !channel->finished) return true;
    return false;
}

TEST_F(LogoSequenceTest, ClicksSkipTheLogosTheSequenceEndsOnceAndTheLoadingScreenPlaysEachCueOnce) {
    auto profile = [] {
        createDirectories(profileFolder());
        createProfile("Ann");
    };
    ChildProcess child = start(Machine{}, profile, [](Driver& run) {
        Main* main = Main::getInstance();
        // The listener is added after start-up, which is early enough because the sequence is
        // still waiting on the logo's animation.
        main->getLogoHandler()->addEventListenerFunction(EVENT_COMPLETE, &countCompletion);
        run.frames(3);
        say("stepAfterStart", main->getLogoHandler()->_currentLogoId);
        // Step 2 is the maker's video, and its file does not exist in this test. One click
        // therefore moves from step 1 straight to step 3.
        run.click(500, 400);  // the publisher logo: no video, so the partner image
        run.frames(3);
        say("stepAfterClick", main->getLogoHandler()->_currentLogoId);
        // Two clicks in one batch on the last image: the sequence ends once.
        run.click(500, 400);
        run.click(500, 400);
        run.frames(4);
        say("completions", completions);
        Menu* menu = main->getMenu();
        say("loadingClip", menu && menu->loadingClip != nullptr);
        say("openingLoop", musicPlaying("MENU", "data//audio//Music//sfx_opening_loop.ogg"));
        // 60 ticks of 33 ms are about two seconds on the fake clock.
        run.frames(60);  // the black fades away, the prompt fades in
        say("activeBeforePress", menu->buttonsActive);
        // Later counts are taken relative to this one, so sounds already in the group do not
        // matter.
        long before = soundCount("Sound");
        run.click(500, 300);
        // The press sends the animation to "activate" on frame 5. Three ticks later it must not
        // yet have reached "lighting" on frame 10.
        run.frames(3);
        say("label", menu->loadingAnim ? menu->loadingAnim->timeline->getCurrentLabel().c_str() : "none");
        // Four more ticks make seven since the press, enough to pass frame 10 but not "laugh" on
        // frame 15.
        run.frames(4);
        say("afterLightning", soundCount("Sound") - before);
        say("cueCount", menu->openingSoundCount);
        say("menuEnabledDuring", menu->mainClip->mouseEnabled);
        // Twelve ticks since the press pass frame 15 and play the laugh, the second sound.
        run.frames(5);
        say("afterLaugh", soundCount("Sound") - before);
        // Long enough to pass the second "lighting" on frame 20 and "finish" on frame 25, and for
        // the loading screen to go away.
        run.frames(80);
        say("afterAll", soundCount("Sound") - before);
        say("loadingGone", menu->loadingClip == nullptr);
        say("active", menu->buttonsActive);
        say("menuMusic", musicPlaying("MENU", "data//audio//Music//MUS_Searching.ogg"));
        say("menuEnabledAfter", menu->mainClip->mouseEnabled);
    });
    std::string out = finish(child);
    EXPECT_EQ(child.exitCode(), 0) << out;
    auto v = said(out);
    EXPECT_EQ(v["stepAfterStart"], "1") << "the publisher logo waits for its animation";
    EXPECT_EQ(v["stepAfterClick"], "3") << "the partner image numbered 2 is shown";
    EXPECT_EQ(v["completions"], "1") << out;
    // Both clicks arrived while the last image was up. The step must be logged once, as a second
    // entry would mean the sequence had moved on twice.
    EXPECT_EQ(countOf(out, "_currentLogoId:3"), 1) << out;
    EXPECT_EQ(v["loadingClip"], "1");
    EXPECT_EQ(v["openingLoop"], "1");
    EXPECT_EQ(v["activeBeforePress"], "1") << "the menu's buttons fade in behind the loading screen";
    EXPECT_EQ(v["label"], "activate");
    EXPECT_EQ(v["afterLightning"], "1");
    EXPECT_EQ(v["cueCount"], "1");
    EXPECT_EQ(v["menuEnabledDuring"], "0") << "the menu behind takes no clicks";
    EXPECT_EQ(v["afterLaugh"], "2");
    EXPECT_EQ(v["afterAll"], "2") << "the second lightning label plays nothing";
    EXPECT_EQ(v["loadingGone"], "1");
    EXPECT_EQ(v["active"], "1");
    EXPECT_EQ(v["menuMusic"], "1");
    EXPECT_EQ(v["menuEnabledAfter"], "1");
}

TEST_F(LogoSequenceTest, UnclickedTheLogoEndsWithItsAnimationAndThePartnerImageAfterItsTime) {
    ChildProcess child = start(Machine{}, nullptr, [](Driver& run) {
        LogoHandler* logos = Main::getInstance()->getLogoHandler();
        // The animation has 60 frames, so 62 ticks leave a small margin for its end to be noticed.
        run.frames(62);
        say("afterAnimation", logos->_currentLogoId);
        // The integer division gives 163 ticks, or 5379 ms, and the partner image must still be
        // up. The ten ticks that follow add 330 ms, by which time it must be gone.
        run.frames(5400 / 33);
        // The handler is asked for again instead of using the saved pointer, since it may be gone
        // by now.
        say("beforeTime", Main::getInstance()->getLogoHandler() != nullptr);
        run.frames(10);
        say("afterTime", Main::getInstance()->getLogoHandler() != nullptr);
        say("menu", Main::getInstance()->getMenu() != nullptr);
    });
    std::string out = finish(child);
    EXPECT_EQ(child.exitCode(), 0) << out;
    auto v = said(out);
    EXPECT_EQ(v["afterAnimation"], "3");
    EXPECT_EQ(v["beforeTime"], "1");
    EXPECT_EQ(v["afterTime"], "0");
    EXPECT_EQ(v["menu"], "1");
}

// Slow frames step the looping logo three frames at a time, over the frame
// its end is tied to: the sequence goes on all the same.
TEST_F(LogoSequenceTest, SlowFramesStillEndTheLogo) {
    ChildProcess child = start(Machine{}, nullptr, [](Driver& run) {
        LogoHandler* logos = Main::getInstance()->getLogoHandler();
        // At three animation frames a tick, 60 frames take about 20 ticks. The remaining ten add
        // about 1400 ms, too short for the partner image to run out, so the step is still 3 and
        // the handler still exists.
        run.frames(30, 140);
        say("afterAnimation", logos->_currentLogoId);
    });
    std::string out = finish(child);
    EXPECT_EQ(child.exitCode(), 0) << out;
    EXPECT_EQ(said(out)["afterAnimation"], "3");
}

TEST_F(LogoSequenceTest, AClickDuringTheMakersVideoEndsItAndShowsThePartnerImage) {
    TheoraClipSpec clip;
    // The clip must last much longer than the ticks below, so that the click ends it and not its
    // own last frame.
    clip.frames = 100;  // 10 s
    writeSolidClip(folder, "data/videos/Tarn Studios.ogg", clip);
    tone("data/videos/Tarn Studios_audio.ogg");
    ChildProcess child = start(Machine{}, nullptr, [](Driver& run) {
        LogoHandler* logos = Main::getInstance()->getLogoHandler();
        // Frames after the decoder has caught up, so a loaded machine sees what an idle one does.
        auto decodedFrames = [&run](int count) {
            for (int i = 0; i < count; ++i) {
                // Decoding happens on a worker thread in real time while the ticks follow the fake
                // clock. Waiting before each tick keeps the two in step. The time limit stops a
                // stuck decoder from hanging the test for good.
                if (services().clipManager) services().clipManager->waitUntilIdle(std::chrono::seconds(10));
                run.frames(1);
            }
        };
        run.frames(3);
        run.click(500, 400);
        // Three ticks are 99 ms, still inside the 0.3 s fade-in, so the sound must not have
        // started.
        decodedFrames(3);
        // The cast gives null if the step shows something other than a video. The checks below
        // allow for that, so the child reports a 0 instead of crashing.
        auto* video = dynamic_cast<Video*>(logos->current.get());
        say("step", logos->_currentLogoId);
        say("video", video != nullptr);
        say("playing", video && services().videoManager && services().videoManager->isPlaying(video->clipId));
        say("soundBeforeFade", isSoundGroupPlaying("logo"));
        // Together with the three ticks before, this makes 15 ticks or 495 ms, past the end of the
        // fade.
        decodedFrames(12);  // the 0.3 s fade-in starts the video's sound
        say("soundAfterFade", isSoundGroupPlaying("logo"));
        run.click(500, 400);
        run.frames(3);
        say("stepAfterClick", logos->_currentLogoId);
        // The same member now holds a bitmap, which shows that the image has replaced the video.
        say("image", dynamic_cast<Bitmap*>(logos->current.get()) != nullptr);
        say("soundAfterClick", isSoundGroupPlaying("logo"));
    });
    std::string out = finish(child);
    EXPECT_EQ(child.exitCode(), 0) << out;
    auto v = said(out);
    EXPECT_EQ(v["step"], "2");
    EXPECT_EQ(v["video"], "1");
    EXPECT_EQ(v["playing"], "1") << out;
    EXPECT_EQ(v["soundBeforeFade"], "0");
    EXPECT_EQ(v["soundAfterFade"], "1") << "the fade-in starts the video's sound";
    EXPECT_EQ(v["stepAfterClick"], "3");
    EXPECT_EQ(v["image"], "1");
    EXPECT_EQ(v["soundAfterClick"], "0") << "the next step stops the logo sounds";
}

TEST_F(MainStartTest, FocusLossAndGainAlternateAndStopTheClock) {
    ChildProcess child = start(Machine{}, nullptr, [](Driver& run) {
        run.frames(2);
        // Each round adds four characters: the pause count after the losses, "f" if the clock
        // stood still or "r" if it ran, the count after the gains, and "p" or "s" for sounds
        // paused or not. A correct round reads "1f0s".
        std::string pauses;
        for (int round = 0; round < 2; ++round) {
            run.loseFocus();
            run.loseFocus();  // a second loss is not a second pause
            pauses += std::to_string(EngineClock::pauseCount());
            double frozenAt = EngineClock::now();
            // These ticks move the fake clock on by 165 ms, so a clock that had not been paused
            // would show a different time.
            run.frames(5);
            pauses += EngineClock::now() == frozenAt ? "f" : "r";
            run.gainFocus();
            // The second gain must not push the count below zero, or the next loss would fail to
            // pause.
            run.gainFocus();
            pauses += std::to_string(EngineClock::pauseCount());
            pauses += soundSettings().soundsPaused ? "p" : "s";
        }
        say("pauses", pauses);
    });
    std::string out = finish(child);
    EXPECT_EQ(child.exitCode(), 0) << out;
    EXPECT_EQ(said(out)["pauses"], "1f0s1f0s");
    // Four losses were sent, but the handler may log just the first of each round.
    EXPECT_EQ(countOf(out, "void Main::focusLost(Event * e)"), 2);
}

class DeveloperKeysTest : public MainStartTest {
protected:
    // Set in the constructor because the base SetUp reads the flag and would otherwise skip the
    // test in a developer build.
    DeveloperKeysTest() { allowQuickStart = true; }
};

TEST_F(DeveloperKeysTest, OnlyTheDeveloperBuildQuickStartsAndTakesTheQuickSaveKey) {
    ChildProcess child = start(Machine{}, nullptr, [](Driver& run) {
        run.frames(2);
        // 0x70 is 112 in decimal, the number looked for in the log below.
        run.send(kMsgKeyDown, 0x70);  // F1
        run.send(kMsgKeyUp, 0x70);
        // No click was sent, so a game that exists here can only have been started by the quick
        // start.
        say("game", currentGame() != nullptr);
        say("logos", Main::getInstance()->getLogoHandler() != nullptr || Main::getInstance()->getMenu() != nullptr);
    });
    std::string out = finish(child);
    EXPECT_EQ(child.exitCode(), 0) << out;
    auto v = said(out);
    // One test serves both builds: the same steps run in each and the expected results switch with
    // this flag.
    bool developer = developerKeysEnabled;
    EXPECT_EQ(v["game"], developer ? "1" : "0");
    EXPECT_EQ(v["logos"], developer ? "0" : "1");
    EXPECT_EQ(out.find("keycode: 112") != std::string::npos, developer) << out;
    // The folder is on disk and shared with the child, so the parent can look for the quick save
    // after the child has ended.
    EXPECT_EQ(folder.exists("xdg/Tarn Studios/Hollow Lanterns - Gallantry LX/_tempSave.txt"), developer);
}

TEST_F(MainStartTest, TheMenuStartsAGameTheEndSwitchReturnsToTheMenuAndShutdownWritesAPendingSave) {
    auto profile = [] {
        createDirectories(profileFolder());
        createProfile("Ann");
    };
    // The session switch comes first and ends the game. The entries behind it are of several
    // kinds, so each of their handlers must cope with there being no game.
    folder.write("data/xml/end.xml",
                 "<actions><session id=\"END_OF_HL_G\" value=\"false\"/><cinematic/><delay time=\"100\"/>"
                 "<item id=\"key\"/><startCompleteBlock id=\"7\"/><portal target=\"02_NAV_Yard\"/>"
                 "<showMessage id=\"HELLO\"/><goal id=\"g\"/></actions>");
    ChildProcess child = start(Machine{}, profile, [](Driver& run) {
        Main* main = Main::getInstance();
        run.frames(20);       // the menu's black fades away
        run.click(512, 330);  // "play" on the built-in menu
        run.frames(20);       // the fade to black
        say("game", currentGame() != nullptr);
        say("menuAfterPlay", main->getMenu() != nullptr);
        // The end switch from a script: the rest of its list runs without a game.
        std::unique_ptr<XML> script(XML::load("data/xml/end.xml"));
        XMLEntity scope;
        // The value itself does not matter. The line is printed only if the whole list ran and
        // returned, which is why the check below just asks that it is not empty.
        say("listEnded", evaluateActions(&scope, script.get(), 0));
        say("gameAfterEnd", currentGame() != nullptr);
        say("menuAfterEnd", main->getMenu() != nullptr);
        run.frames(2);
        // Back from a bonus replay: the game goes and the menu opens on its bonus content.
        main->startGame();
        main->showMenuWithBonusContent();
        say("gameAfterBonus", currentGame() != nullptr);
        run.frames(10);  // the buttons fade in
        say("menuAfterBonus", main->getMenu() != nullptr && main->getMenu()->buttonsActive);
        // The body ends with a game running and a fresh change in it, and nothing here asks for a
        // save. It is left to the shutdown that follows the body to write it.
        main->startGame();
        setVariable("SHUTDOWN_NOTE", "kept");
    });
    std::string out = finish(child);
    EXPECT_EQ(child.exitCode(), 0) << out;
    auto v = said(out);
    EXPECT_EQ(v["game"], "1") << out;
    EXPECT_EQ(v["menuAfterPlay"], "0");
    EXPECT_EQ(v["gameAfterEnd"], "0");
    EXPECT_NE(v["listEnded"], "");
    EXPECT_EQ(v["gameAfterBonus"], "0");
    EXPECT_EQ(v["menuAfterBonus"], "1");
    EXPECT_EQ(v["menuAfterEnd"], "1");
    // The runtime prints "ended=1" after shutdown has returned, so the order shows that the save
    // belongs to the shutdown.
    expectInOrder(out, {"Saving the pending progress before the program ends", "ended=1"});
    std::string saved = folder.read("xdg/Tarn Studios/Hollow Lanterns - Gallantry LX/Ann.txt");
    EXPECT_NE(saved.find("SHUTDOWN_NOTE"), std::string::npos) << "the save written at shutdown holds the last change";
    // The switch was set two games earlier, so it also shows that session values outlive the game
    // in which they were set.
    EXPECT_NE(saved.find("END_OF_HL_G"), std::string::npos);
}

// Closing the window mid-game: what the player has is written, unless a
// script delay is still scheduled, whose remaining actions cannot be saved.
TEST_F(MainStartTest, ShutdownWritesWhatThePlayerHasUnlessAScriptIsStillRunning) {
    struct Row {
        const char* profile;
        const char* actions;
        bool saved;
    };
    // The first location holds a message box, which the player is reading at the end.
    QvfWriter street;
    // The play button leads to this screen, whose entity is the scope for the script below. It
    // needs art as well as XML so that it can be opened.
    street.sprite("content", 1).shape(0).rect(0, 0, 1024, 768, {40, 40, 60, 255});
    street.save(folder, "data/swf/screens/01_NAV_BourbonStreet.qvf");
    folder.write("data/xml/screens/01_NAV_BourbonStreet.xml",
                 "<screen><location><message id=\"note\" text=\"MSG_NOTE\"/></location></screen>");
    // Both scripts set EXIT_NOTE first, so its presence in the file tells whether the save was
    // written. Ann's message box waits for the player, while Bea's delay is far too long to run
    // out during the test.
    const Row rows[] = {
        {"Ann",
         "<actions><session id=\"EXIT_NOTE\"/><item id=\"brass_key\"/><showMessage id=\"note\"/></actions>",
         true},
        {"Bea", "<actions><session id=\"EXIT_NOTE\"/><delay time=\"600000\"><goal id=\"g\"/></delay></actions>",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.profile);
        std::string name = row.profile;
        // The same path is rewritten for each row, before the child that reads it is forked.
        folder.write("data/xml/exit.xml", row.actions);
        ChildProcess child = start(Machine{}, [name] {
            createDirectories(profileFolder());
            createProfile(name.c_str());
        }, [](Driver& run) {
            run.frames(20);
            run.click(512, 330);  // "play"
            run.frames(20);
            std::unique_ptr<XML> script(XML::load("data/xml/exit.xml"));
            // The screen is checked along with the game because the script takes its scope from
            // it.
            say("game", currentGame() != nullptr && gameSession().currentScreen != nullptr);
            if (gameSession().currentScreen)
                evaluateActions(gameSession().currentScreen->entityPart(), script.get(), 0);
            // Two ticks let the script's effects settle, but nobody closes the message box.
            run.frames(2);
            // A missing game is reported as -1, which fails the check below without touching a
            // null pointer.
            say("pending", currentGame() ? static_cast<long>(currentGame()->pendingOperations) : -1L);
        });
        std::string out = finish(child);
        EXPECT_EQ(child.exitCode(), 0) << out;
        auto v = said(out);
        EXPECT_EQ(v["game"], "1") << out;
        // The count is 1 in both rows although one saves and the other does not, so the number of
        // pending operations cannot be what decides. What matters is the kind of operation that is
        // waiting.
        EXPECT_EQ(v["pending"], "1") << "the message box or the delay is still pending at the end";
        // Each row has its own profile, so Ann's save cannot be mistaken for Bea's.
        std::string saved = folder.read("xdg/Tarn Studios/Hollow Lanterns - Gallantry LX/" + name + ".txt");
        EXPECT_EQ(saved.find("EXIT_NOTE") != std::string::npos, row.saved) << out;
        // The script gives the key just before the message, so the player may not have collected
        // it yet. Saving must still include it.
        if (row.saved) {
            EXPECT_NE(saved.find("brass_key"), std::string::npos) << "the waiting item is counted first";
        }
        // The log has to agree with the file: when the save is held back, the message announcing
        // it must be missing too.
        EXPECT_EQ(out.find("Saving the pending progress before the program ends") != std::string::npos, row.saved);
    }
}

}  // namespace
}  // namespace QV::test
