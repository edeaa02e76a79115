/*
 * Checks cutscenes from start to clean-up: films in art, video clips and timed subtitles, ended by
 * their last frame, by the clip or by Skip. An end starts a fade to black of about 500 ms, after
 * which the picture is removed; an ordinary film then fades back as long again and runs its finish
 * actions, while an ending film stays black. CutsceneTest steps its own stage and sends events
 * straight to their targets, and CutsceneSkipTest uses a started session with pointer clicks and
 * recorded sounds. Goals or a session variable show whether the actions ran, and when.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/RenderDevice.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "engine/media/OggVideoManager.h"
#include "engine/media/VideoManager.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/CutsceneEntity.h"
#include "game/script/SceneObjectEntities.h"
#include "game/session/CustomInventory.h"
#include "host/videoclip/VideoClipManager.h"
#include "tests/game/script/ActionTestSupport.h"
#include "tests/support/QvfWriter.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/TheoraWriter.h"
#include "tests/support/session/SessionKit.h"

namespace QV::test {
namespace {

// Clips that open and play at once; the test says when one has ended.
struct FakeVideos : VideoManager {
    // Registers itself for its own lifetime, so a test must create it before it starts the film.
    FakeVideos() { services().videoManager = this; }
    ~FakeVideos() override { services().videoManager = nullptr; }
    int32_t open(String name) override {
        opened.emplace_back(name.c_str());
        // Ids count up from 1, so the first clip opened is the 1 expected in played and closed.
        return ++last;
    }
    void play(int32_t id) override { played.push_back(id); }
    void close(int32_t id) override { closed.push_back(id); }
    std::vector<std::string> opened;
    std::vector<int32_t> played, closed;
    int32_t last = 0;
};

// A location whose block holds the cutscenes, shown in a game on the stage of
// a frame driver over a headless device, with art read by the real loader.
class CutsceneTest : public ScriptRunFixture {
protected:
    CutsceneTest() {
        // The device and the loader are set up before the driver and before anything loads art.
        createRenderDevice(nullptr);
        loader.setup();
        driver = std::make_unique<FrameDriver>();
        markBlockStarted("hall");
        addLocationArt("hall", [] { return std::vector<DisplayObject*>{leaf("door")}; });
        showLocation("hall", kHall);
        // Frames reach the game through the stage, so nothing would play without this. It also
        // makes the game child 0, which puts Skip at index 1.
        driver->stage->addChild(game);
        log.clear();
    }
    ~CutsceneTest() override {
        // Tweens go first, while the objects they change still exist; then the game, the stage
        // that held it, and last the loaded art.
        killAllTweens();
        endGame();
        driver.reset();
        ImageLoader::deleteAll();
    }

    // Null when there is no such cutscene, or when the entity is of another type.
    CutsceneEntity* cutscene(const char* id) { return dynamic_cast<CutsceneEntity*>(entity("cutscene", id)); }
    void start(const char* id) { run(hall(), std::string("<a><startCutscene id=\"") + id + "\"/></a>"); }
    XMLEntity* hall() { return entity("block", "hall"); }
    // Frames of the driver until ms have passed.
    void play(uint32_t ms, uint32_t step = 34) {
        // Whole frames round the time up: play(500) runs 15 frames of 34 ms, 510 ms, and
        // play(1100) runs 33, 1122 ms. The checks around the two halves of a fade rely on this
        // small surplus.
        for (uint32_t passed = 0; passed < ms; passed += step) driver->frame(step);
    }
    // Art whose "content" holds a film child of that many frames.
    void writeFilm(const std::string& name, int32_t frames) {
        // The content has one frame and the film child has the given number, so it is the child's
        // timeline that sets the length.
        QvfWriter art;
        art.sprite("content", 1).child("film", "film");
        art.sprite("film", frames);
        art.save(tables.folder, "data/swf/cutscenes/" + name);
    }
    void click(DisplayObject* target) {
        // Dispatched straight to the target, without hit testing, so it reaches the listeners even
        // when mouseEnabled is 0. The test of a second click on Skip depends on that.
        MouseEvent e(EVENT_CLICK, target);
        target->dispatchEvent(&e);
    }
    // Counts repeats, so actions that ran twice show up as 2.
    int goalsNamed(const std::string& value) {
        int n = 0;
        for (const Goal& g : getGoals())
            if (text(g.value) == value) ++n;
        return n;
    }
    bool hudVisible() { return game->hud->visible != 0; }

    // The cutscenes differ in how they can end: "art" has frames, "clip" a video, and "lost" and
    // "talk" no picture to run out. "lost" has both a finish and a finished list, to show which
    // one counts, and the door's "held" state locks the input.
    static constexpr const char* kHall = R"(<screen><location><block id="hall">
      <object name="door"><state id="shut"/><state id="held"><property name="lockInput" value="true"/></state></object>
      <cutscene id="art" src="intro.qvf"><finish><goal value="after"/></finish></cutscene>
      <cutscene id="clip" src="film.ogg"><finished><goal value="after"/></finished></cutscene>
      <cutscene id="lost" src="absent.qvf"><finish><goal value="after"/></finish><finished><goal value="no"/></finished>
      </cutscene>
      <cutscene id="ending" src="Ending_RV.qvf"><finish><goal value="after"/></finish></cutscene>
      <cutscene id="talk" src="none.txt">
        <cutsceneText time="0" value="first" audio="data/sounds/a.ogg"/><cutsceneText time="2000" value="second"/>
        <cutsceneText time="5000" value="third"/><cutsceneText time="5200" value="fourth"/>
        <finish><goal value="after"/></finish></cutscene>
    </block></location></screen>)";

    ImageLoader loader;
    std::unique_ptr<FrameDriver> driver;
};

TEST_F(CutsceneTest, AnArtFilmPlaysBetweenTheBarsToItsLastFrameAndRunsItsActionsOnce) {
    writeFilm("intro.qvf", 12);
    CutsceneEntity* c = cutscene("art");
    start("art");
    ASSERT_TRUE(c->clip);
    // Stacked in order on the game, above what it held; Skip above the game.
    const int32_t base = game->getChildIndex(c->backdrop.get());
    ASSERT_GE(base, 0);
    EXPECT_EQ(game->getChildIndex(c->clip.get()), base + 1);
    EXPECT_EQ(game->getChildIndex(c->topBar.get()), base + 2);
    EXPECT_EQ(game->getChildIndex(c->bottomBar.get()), base + 3);
    EXPECT_EQ(c->bottomBar->localMatrix.ty, 638.0f);
    // Skip sits on the stage and not in the game, so the fade and the bars inside the game do not
    // cover it.
    EXPECT_EQ(driver->stage->getChildIndex(c->skipText.get()), 1);
    EXPECT_EQ(text(c->skipText->text), "Skip");
    EXPECT_FALSE(hudVisible());
    EXPECT_EQ(c->clip->visible, 0);

    // Shown on the fourth enter-frame handled (the stage sends two a frame),
    // then the film runs to its last frame.
    play(34);
    // Two of the four enter-frames have been handled by now.
    EXPECT_EQ(c->clip->visible, 0);
    play(34);
    ASSERT_TRUE(c->clip);
    EXPECT_EQ(c->clip->visible, 1);
    int frames = 0;
    // The overlay appears when the film ends. The limit of 100 frames makes a film that never ends
    // fail the test instead of hanging it.
    while (!c->fadeOverlay && frames < 100) {
        play(34);
        ++frames;
    }
    ASSERT_TRUE(c->fadeOverlay) << "the film never ended";
    EXPECT_EQ(goalsNamed("after"), 0);
    play(500);
    // Black: the film's objects are gone and the fade back has begun with the HUD.
    EXPECT_FALSE(c->clip);
    EXPECT_FALSE(c->backdrop);
    EXPECT_FALSE(c->skipText);
    EXPECT_TRUE(hudVisible());
    EXPECT_EQ(goalsNamed("after"), 0);
    // With the 510 ms before, this makes 1122 ms, past both halves of the fade.
    play(600);
    EXPECT_FALSE(c->fadeOverlay);
    EXPECT_EQ(goalsNamed("after"), 1);
    // Another second, in which a second run of the actions would show.
    play(1000);
    EXPECT_EQ(goalsNamed("after"), 1);
    EXPECT_FALSE(c->element) << "released once done";
    start("art");  // once per load of the location
    EXPECT_FALSE(c->backdrop);
}

TEST_F(CutsceneTest, AVideoEndsTheFilmOnceWhenItsClipFinishes) {
    FakeVideos videos;
    CutsceneEntity* c = cutscene("clip");
    start("clip");
    ASSERT_TRUE(c->video);
    Video* video = c->video.get();
    // The name is compared exactly as it is passed to open, doubled slashes included.
    EXPECT_EQ(videos.opened, std::vector<std::string>{"data//videos//film.ogg"});
    EXPECT_EQ(videos.played, std::vector<int32_t>{1});
    EXPECT_EQ(game->getChildIndex(video), game->getChildIndex(c->backdrop.get()) + 1);

    // The fake never reports an end by itself, so the test sends the event that ends the film.
    Event finished(EVENT_COMPLETE, video);
    video->dispatchEvent(&finished);
    EXPECT_EQ(video->mouseEnabled, 0);
    video->dispatchEvent(&finished);  // a second end during the fade changes nothing
    play(1100);
    // One close and one goal, although the end was reported twice.
    EXPECT_EQ(videos.closed, std::vector<int32_t>{1});
    EXPECT_FALSE(c->video);
    EXPECT_EQ(goalsNamed("after"), 1);
}

TEST_F(CutsceneTest, ARealClipPlaysToItsEndThroughTheVideoManager) {
    TheoraClipSpec spec;
    // The 20 frames last 2 s, so the clip runs at 10 frames a second.
    spec.frames = 20;
    tables.folder.write("data/videos/film.ogg", makeOggTheora(spec, solidFrames(spec)));
    OggVideoManager videos(1, 32);
    CutsceneEntity* c = cutscene("clip");
    start("clip");
    ASSERT_TRUE(c->video);
    ASSERT_NE(c->video->clipId, 0);
    // Must be back at 0 when the film ends, or the game's clock would stay stopped.
    EXPECT_EQ(EngineClock::pauseCount(), 1) << "the game waits for the clip";
    int frames = 0;
    while (!c->fadeOverlay && frames < 100) {
        // Waiting before each frame ties playback to the driver's 100 ms steps and not to how fast
        // the machine decodes.
        ASSERT_TRUE(services().clipManager->waitUntilIdle(std::chrono::seconds(10)));
        driver->frame(100);
        ++frames;
    }
    ASSERT_TRUE(c->fadeOverlay) << "the clip never ended";
    // The film ends after 1 s of play, and ten frames of 100 ms are the least that can reach it.
    EXPECT_GE(frames, 10);  // 2 s long, ending with 1 s left
    EXPECT_EQ(EngineClock::pauseCount(), 0);
    play(1100);
    EXPECT_EQ(videos.clipCount(), 0u);
    EXPECT_EQ(goalsNamed("after"), 1);
    play(1000);
    EXPECT_EQ(goalsNamed("after"), 1);
}

TEST_F(CutsceneTest, AFilmOfOneFrameEndsBeforeItIsShownAndOneOfNoFramesNeverEnds) {
    // A film of one frame is on its last frame from the start.
    writeFilm("intro.qvf", 1);
    CutsceneEntity* c = cutscene("art");
    start("art");
    ASSERT_TRUE(c->clip);
    // The entity drops its own handle once the screen is black; this one follows the clip itself.
    Handle<Sprite> clip(c->clip.get());
    // One driver frame gives two enter-frames, fewer than the four after which a clip is shown.
    driver->frame(34);
    ASSERT_TRUE(c->fadeOverlay);
    EXPECT_EQ(clip->visible, 0);
    play(1100);
    EXPECT_EQ(goalsNamed("after"), 1);

    endGame();
    // The new game needs the same preparation as in the constructor: the block marked before the
    // location is shown, and the game put on the stage afterwards.
    markBlockStarted("hall");
    showLocation("hall", kHall);
    driver->stage->addChild(game);
    writeFilm("intro.qvf", 0);
    // Drops the art already loaded, so that the rewritten file is read and not the film of one
    // frame.
    ImageLoader::deleteAll();
    // The earlier pointer belonged to the game that was ended.
    c = cutscene("art");
    start("art");
    ASSERT_TRUE(c->clip);
    // With no frames there is no last frame to reach, however long it plays.
    play(3000);
    EXPECT_FALSE(c->fadeOverlay);
}

TEST_F(CutsceneTest, SkipEndsAFilmWithoutPictureAtOnceAndItsActionsRunOnce) {
    CutsceneEntity* c = cutscene("lost");
    start("lost");
    EXPECT_TRUE(log.contains("absent.qvf"));
    EXPECT_FALSE(c->clip);
    ASSERT_TRUE(c->skipText);
    start("lost");  // already running: ignored
    // Used until the second click below. The play after that removes the field, and the pointer
    // must not be read again.
    TextField* skip = c->skipText.get();
    Event over(EVENT_ROLL_OVER, skip);
    skip->dispatchEvent(&over);
    EXPECT_EQ(skip->styles[0].blue, 0.35f);
    Event out(EVENT_ROLL_OUT, skip);
    skip->dispatchEvent(&out);
    EXPECT_EQ(skip->styles[0].blue, 1.0f);

    DisplayObject sparkle;
    sparkle.alpha = 0.2f;
    // Added with alpha 0.2 while the film runs, so the 1.0 found at the end can only have been set
    // by the film's ending.
    gameSession().sparkleClips.push(Handle<DisplayObject>(&sparkle));
    play(3000);
    EXPECT_FALSE(c->fadeOverlay) << "without a picture only Skip ends it";
    click(skip);
    // Skip stops taking the mouse with the first click. The second is forced through and must not
    // start another fade: the times below still fit the first one.
    EXPECT_EQ(skip->mouseEnabled, 0);
    ASSERT_TRUE(c->fadeOverlay);
    EXPECT_EQ(c->fadeOverlay->alpha, 0.0f);
    click(skip);
    play(510);
    EXPECT_TRUE(hudVisible()) << "back when the fade back begins";
    EXPECT_EQ(goalsNamed("after"), 0);
    play(510);
    EXPECT_EQ(goalsNamed("after"), 1);
    EXPECT_EQ(goalsNamed("no"), 0) << "\"finished\" counts only without \"finish\"";
    EXPECT_EQ(sparkle.alpha, 1.0f);
    // The clip lives on the stack of the test, so it leaves the session's list before it goes out
    // of scope.
    removeSparkleClip(&sparkle);
    play(1000);
    EXPECT_EQ(goalsNamed("after"), 1);
}

// The script locks the input, then plays the film: the fade back gives back
// that level, so the game is not left locked, and the state's own giving
// back later does nothing.
TEST_F(CutsceneTest, AScriptThatLocksTheInputAndPlaysAFilmIsNotLeftLocked) {
    CutsceneEntity* c = cutscene("lost");
    // The order matters: the state takes its input lock first, and the film starts with that level
    // already held.
    run(hall(), R"(<a><setState object="door" id="held"/><startCutscene id="lost"/></a>)");
    EXPECT_EQ(game->inputLockDepth, 1) << "locked while the film plays";
    click(c->skipText.get());
    play(510);
    // The screen is black and the fade back is only beginning, so the level is still held.
    EXPECT_EQ(game->inputLockDepth, 1);
    play(510);
    ASSERT_EQ(goalsNamed("after"), 1);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(game->mouseEnabled, 1);

    // A fresh lock raises the depth from 0 to 1. If the change to "shut" gave back the state's old
    // level a second time, the depth would fall to 0 and the input would open under the new
    // holder.
    GameHold later = game->takeHold(HoldKind::inputLock);
    run(hall(), R"(<a><setState object="door" id="shut"/></a>)");
    EXPECT_EQ(game->inputLockDepth, 1) << "the state gave back nothing: its level had gone";
}

TEST_F(CutsceneTest, TheEndingFilmsStayBlackAndRunTheirActionsAtOnce) {
    CutsceneEntity* c = cutscene("ending");
    start("ending");
    click(c->skipText.get());
    play(510);
    // Only the first half of the fade has passed; an ordinary film would not have run its actions
    // yet.
    EXPECT_EQ(goalsNamed("after"), 1);
    // The colours are multiplied by 0 and the fourth value stays 1, so the game itself is drawn
    // black and the overlay is no longer needed.
    EXPECT_EQ(std::vector<float>(game->colorMultiplier, game->colorMultiplier + 4),
              (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(hudVisible());
    EXPECT_FALSE(c->fadeOverlay);
}

TEST_F(CutsceneTest, SubtitlesComeAtTheirTimesAndFadeBeforeTheNextUnlessItFollowsClosely) {
    CutsceneEntity* c = cutscene("talk");
    start("talk");
    EXPECT_FALSE(c->subtitle);
    // Even a line due at 0 ms needs a frame to appear. These 10 ms shift every later check: the
    // next one falls at 1710 ms.
    driver->frame(10);
    ASSERT_TRUE(c->subtitle);
    EXPECT_EQ(text(c->subtitle->text), "first");  // no string table: the id itself
    EXPECT_EQ(c->subtitle->localMatrix.tx, 112.0f);
    EXPECT_EQ(c->subtitle->width, 800.0f);
    // The first line starts fading 300 ms before the next, at 1700 ms, so at 1710 ms its alpha is
    // still 1; at 1910 ms it has dropped.
    play(1700, 100);
    const TextField* first = c->subtitle.get();
    EXPECT_EQ(first->alpha, 1.0f);
    play(200, 100);
    EXPECT_LT(c->subtitle->alpha, 1.0f) << "fading from 1700 ms";
    play(200, 100);
    EXPECT_EQ(text(c->subtitle->text), "second");
    // At 2110 ms the second line is at full alpha; it takes over nothing from the fade of the
    // first.
    EXPECT_EQ(c->subtitle->alpha, 1.0f);
    // This reaches 5110 ms, between the third line at 5000 and the fourth at 5200. Their gap of
    // 200 ms is shorter than the 300 ms a fade needs.
    play(3000, 100);
    EXPECT_EQ(text(c->subtitle->text), "third");
    EXPECT_EQ(c->subtitle->alpha, 1.0f) << "200 ms apart: replaced without fading";
    play(300, 100);
    EXPECT_EQ(text(c->subtitle->text), "fourth");
    play(3000, 100);
    EXPECT_EQ(text(c->subtitle->text), "fourth");
    EXPECT_EQ(c->subtitle->alpha, 1.0f) << "the last one stays";
}

TEST_F(CutsceneTest, LeavingTheLocationDuringAFilmTakesItsPictureDownWithIt) {
    FakeVideos videos;
    writeScript("cellar", "<screen><location/></screen>");
    addLocationArt("cellar");
    CutsceneEntity* c = cutscene("clip");
    start("clip");
    // Handles of the test's own, because the entity goes with its location and must not be read
    // after that. They turn empty when the objects are deleted.
    Handle<Sprite> backdrop(c->backdrop.get());
    Handle<Video> video(c->video.get());
    click(c->skipText.get());
    // 200 ms into the fade the screen is not yet black, so the picture is still up when the
    // location changes.
    play(200);
    game->showScreen("cellar");
    // Long enough for the fade to have ended and run the actions, had it gone on.
    play(2000);
    EXPECT_FALSE(backdrop);
    EXPECT_FALSE(video);
    EXPECT_EQ(videos.closed, std::vector<int32_t>{1});
    EXPECT_TRUE(hudVisible());
    EXPECT_EQ(goalsNamed("after"), 0);
}

// A film with spoken subtitles in a started game, ended by a click on Skip.
class CutsceneSkipTest : public SessionKit {
protected:
    // The times are set around a click at about 200 ms: the screen is black near 700 ms, when the
    // second line is due, and clear again near 1200 ms, after the third at 1100 ms.
    CutsceneSkipTest() {
        writeLocation("hall", R"(<screen><location><block id="start">
          <cutscene id="talk" src="none.txt">
            <cutsceneText time="0" value="first" audio="data/sounds/a.ogg"/>
            <cutsceneText time="700" value="second" audio="data/sounds/b.ogg"/>
            <cutsceneText time="1100" value="third"/>
            <finish><session id="FILM_DONE" value="true"/></finish></cutscene></block></location></screen>)");
        startGame("hall", "start");
    }
    // The texts shown on the game.
    int subtitlesShowing(const char* value) {
        // Searches the children of the game and not the entity's handle, so a text field the
        // entity has let go of is found too.
        int n = 0;
        for (const Handle<DisplayObject>& h : game->children)
            if (auto* field = dynamic_cast<TextField*>(h.get()); field && text(field->text) == value) ++n;
        return n;
    }
};

// Skipped before its second line: neither that line's voice, due while the
// screen turns black, nor the third subtitle, due while it fades back, comes.
TEST_F(CutsceneSkipTest, SkipCancelsTheLinesStillToCome) {
    auto* c = dynamic_cast<CutsceneEntity*>(entity("cutscene", "talk"));
    ASSERT_TRUE(c);
    // Clears what starting the session recorded, so the sounds compared below are those of the
    // film alone.
    clearRecords();
    run(R"(<a><startCutscene id="talk"/></a>)", entity("block", "start"));
    frame();
    ASSERT_TRUE(c->skipText);
    EXPECT_EQ(sounds(), (Lines{"cutscene data/sounds/a.ogg"}));
    wait(200);
    // A click by way of the pointer, which can miss; the overlay asserted next shows that it
    // arrived.
    clickOn(c->skipText.get());
    ASSERT_TRUE(c->fadeOverlay) << "the click reached Skip";
    // Passes both remaining line times and the whole fade, so a line that was not cancelled would
    // have come by now.
    wait(2000);
    EXPECT_EQ(getVariable("FILM_DONE"), "true");
    EXPECT_EQ(sounds(), (Lines{"cutscene data/sounds/a.ogg"}));
    EXPECT_FALSE(c->subtitle);
    EXPECT_EQ(subtitlesShowing("second") + subtitlesShowing("third"), 0);
}

}  // namespace
}  // namespace QV::test
