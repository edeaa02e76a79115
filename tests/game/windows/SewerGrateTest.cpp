/*
 * Follows the sewer grate close-up through its three stages: placing bamboo, gum and twine,
 * attaching gum and twine to the bamboo to make a rod, and dropping the rod on the grate to get
 * the key. Script variables carry the progress, so a test can start at a later stage by setting
 * them before it opens the window. Items are used by clicking the background, while pieces and rod
 * are moved by dragging. The key stage runs a long animation under an input lock, and several
 * tests close the window or add a lock of their own around it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeline.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/script/WindowEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/windows/SewerGrate.h"
#include "tests/support/session/PuzzleState.h"
#include "tests/support/session/WindowKit.h"

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::WindowKit;
using QV::test::WindowPart;

namespace {

constexpr const char* kItem = "Sound data//audio//SFX//CH1//sfx_item.ogg";
constexpr const char* kRope = "Sound data//audio//SFX//CH1//sfx_ropeonbamboo.ogg";
constexpr const char* kSewerGrateKey = "Sound data//audio//SFX//CH1//sfx_key_get.ogg";

// The first section runs as pieces are placed or attached, the second when the key is out. Their
// ids are spelt in two ways, and both have to be found.
constexpr const char* kSewerGrateSections = R"(<section id="384"><goal value="pieces"/></section>
    <section id="Section 100"><goal value="key"/></section>)";

std::string grateHall(const std::string& sections) {
    return R"(<screen><location><block id="start">
    <window id="sewer" src="01_MINI_SewerGrate" type="circle"/>)" +
           sections + "</block></location></screen>";
}

class SewerGrateTest : public WindowKit {
protected:
    // Anim_UsingRod spans y 100 to 160 and drop_area starts at y 300, so a rod dropped on the
    // former misses the grate. It still lands on Background, which spans the whole 600.
    explicit SewerGrateTest(const std::string& sections = kSewerGrateSections) {
        writeWindowLocation("grateHall", grateHall(sections), "01_MINI_SewerGrate",
                            {{"Background", 0, 0, 600},
                             {"drop_area", 400, 300, 120},
                             {"bamboo", 100, 100, 80},
                             {"twine_attached", 100, 100, 40},
                             {"gum_attached", 140, 140, 40},
                             {"twine", 300, 60, 40},
                             {"gum", 300, 160, 40},
                             {"fishingRod", 100, 300, 60},
                             WindowPart{"Anim_UsingRod", 400, 100, 60}.animated(160)});
    }
    void open() { openFresh("sewer"); }
    bool shown(const char* name) { return windowPart("sewer", name)->visible != 0; }
    // An empty name means a click with an empty hand. The cursor is cleared afterwards so that the
    // next call does not carry this item along.
    void useOnBackground(const char* item) {
        if (item[0]) holdItem(item);
        wait(200);
        click("Background");
        cursor->setCursorName(true, "");
    }
    void attach(const char* piece) {
        wait(200);
        drag(piece, "bamboo");
        frame();
    }
    // Call this before open(), so that the window comes up with the three pieces already in.
    void placeAll() {
        for (const char* v : {"BAMBOO_INSERTED", "CHEWING_GUM_INSERTED", "TWINE_INSERTED"}) setVariable(v, "true");
    }
    void dropRod(const char* on) {
        wait(200);
        drag("fishingRod", on);
        frame();
    }
};

TEST_F(SewerGrateTest, ThePiecesArePlacedInAnyOrderAndWrongItemsGetTheirWarnings) {
    open();
    for (const char* p : {"bamboo", "gum", "twine", "fishingRod", "twine_attached", "gum_attached"})
        EXPECT_FALSE(shown(p)) << p;
    // The water runs in the group the window stops when it closes.
    EXPECT_EQ(QV::soundSettings().MusicGroups.count("MINI"), 1u);
    useOnBackground("");
    EXPECT_EQ(shownMessage(), "MINI_SEWER_BB_1");
    useOnBackground("Tweezers");
    EXPECT_EQ(shownMessage(), "CH1_TRY_TWEEZERS");
    useOnBackground("Twine");
    EXPECT_TRUE(shown("twine"));
    EXPECT_EQ(getVariable("TWINE_INSERTED"), "true");
    // Placing a piece uses up the item.
    EXPECT_EQ(game->hud->itemCount("Twine"), 0);
    useOnBackground("");
    EXPECT_EQ(shownMessage(), "MINI_SEWER_BB_2");
    useOnBackground("BambooPole");
    // Bamboo and twine are in but the gum is not, and until all three are there the twine cannot
    // be dragged.
    EXPECT_FALSE(windowPart("sewer", "twine")->draggable);
    useOnBackground("ChewingGum");
    // One goal for each piece placed: the empty clicks and the wrong item ran no section.
    EXPECT_EQ(goals(), (Lines{"pieces", "pieces", "pieces"}));
    EXPECT_EQ(sounds(), (Lines{kItem, kItem, kItem}));
    // All three in: twine and gum can go onto the bamboo.
    EXPECT_TRUE(windowPart("sewer", "twine")->draggable);
    EXPECT_TRUE(windowPart("sewer", "gum")->draggable);
    EXPECT_TRUE(windowPart("sewer", "bamboo")->mouseEnabled);
    useOnBackground("");
    EXPECT_EQ(shownMessage(), "MINI_SEWER_BB_3");
    closeClean("sewer");
}

TEST_F(SewerGrateTest, GumAndTwineGoOnTheBambooInEitherOrderAndOnlyThenMakeTheRod) {
    placeAll();
    open();
    // A drop beside the bamboo attaches nothing.
    wait(200);
    drag("gum", "drop_area");
    frame();
    EXPECT_EQ(getVariable("GUM_ATTACHED"), "false");
    // After a missed drop the background has to take clicks again, or items could no longer be
    // used on it.
    EXPECT_TRUE(windowPart("sewer", "Background")->mouseEnabled);
    attach("gum");
    EXPECT_EQ(getVariable("GUM_ATTACHED"), "true");
    EXPECT_FALSE(shown("gum"));
    EXPECT_TRUE(shown("gum_attached"));
    EXPECT_FALSE(shown("fishingRod"));
    // Reopened with the gum on, the bamboo still takes the twine.
    closeClean("sewer");
    open();
    // The window is rebuilt from the variables, so the gum shows on the bamboo and the loose piece
    // stays hidden.
    EXPECT_TRUE(shown("gum_attached"));
    EXPECT_FALSE(shown("gum"));
    attach("twine");
    EXPECT_EQ(getVariable("TWINE_ATTACHED"), "true");
    EXPECT_EQ(sounds(), (Lines{kRope}));
    // One goal for each piece attached; the missed drop and the reopening add none.
    EXPECT_EQ(goals(), (Lines{"pieces", "pieces"}));
    EXPECT_TRUE(shown("fishingRod"));
    EXPECT_TRUE(windowPart("sewer", "fishingRod")->draggable);
    // The rod takes the place of the bamboo and of both attached pieces.
    for (const char* p : {"bamboo", "gum_attached", "twine_attached"}) EXPECT_FALSE(shown(p)) << p;
    closeClean("sewer");
}

TEST_F(SewerGrateTest, TheRodOnTheGratePullsTheKeyOutWithOneSoundAndOneSection) {
    placeAll();
    setVariable("TWINE_ATTACHED", "true");
    setVariable("GUM_ATTACHED", "true");
    open();
    ASSERT_TRUE(shown("fishingRod"));
    // Beside the grate: the rod is still to be used, in this window or the next.
    dropRod("Anim_UsingRod");
    // A missed drop neither takes the lock nor gives the key.
    EXPECT_EQ(getVariable("CH1_GOT_GAMBLERS_KEY"), "false");
    EXPECT_EQ(game->inputLockDepth, 0);
    closeWindow("sewer");
    open();
    ASSERT_TRUE(shown("fishingRod"));
    dropRod("drop_area");
    EXPECT_FALSE(shown("fishingRod"));
    EXPECT_TRUE(shown("Anim_UsingRod"));
    // Input stays locked from the drop on the grate until the animation has ended.
    EXPECT_EQ(game->inputLockDepth, 1);
    // Frame by frame through the key sound: it plays once.
    auto* rod = PuzzleState::rodAnimation(*dynamic_cast<SewerGrate*>(window("sewer")->puzzle.get()));
    while (rod->timeline->currentFrame < SewerGrate::kKeySoundFrame + 3) frame(10);
    // The animation is now at least three frames past the sound's frame, so a sound repeated on
    // later frames would already show as extra entries. The key itself is not yet recorded, as
    // that waits for the end.
    EXPECT_EQ(sounds(), (Lines{kSewerGrateKey}));
    EXPECT_EQ(getVariable("CH1_GOT_GAMBLERS_KEY"), "false");
    wait(1500);
    EXPECT_EQ(sounds(), (Lines{kSewerGrateKey}));
    EXPECT_EQ(getVariable("CH1_GOT_GAMBLERS_KEY"), "true");
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(goals(), (Lines{"key"}));
    // The frame listener has to be gone once the key is out; the further wait shows that the
    // section does not run again.
    EXPECT_EQ(rod->listenerCount(QV::EVENT_ENTER_FRAME), 0);
    wait(3000);
    EXPECT_EQ(goals(), (Lines{"key"}));
    closeClean("sewer");
    // Reopened after the key: the attached pieces, no rod.
    open();
    EXPECT_TRUE(shown("gum_attached"));
    EXPECT_TRUE(shown("twine_attached"));
    EXPECT_FALSE(shown("fishingRod"));
    closeClean("sewer");
}

// The rod let go over the water beside the grate: the close-up stays open
// with the rod ready, and the next drop on the grate takes the key.
TEST_F(SewerGrateTest, TheRodLetGoBesideTheGrateLeavesTheCloseUpOpen) {
    placeAll();
    setVariable("TWINE_ATTACHED", "true");
    setVariable("GUM_ATTACHED", "true");
    open();
    dropRod("Anim_UsingRod");
    wait(1000);
    ASSERT_TRUE(window("sewer")->isOpen);
    EXPECT_TRUE(shown("fishingRod"));
    EXPECT_TRUE(windowPart("sewer", "fishingRod")->draggable);
    EXPECT_TRUE(windowPart("sewer", "Background")->mouseEnabled);
    // The release happens over Background. Counted as a click there with an empty hand, it would
    // have brought up a message.
    EXPECT_EQ(shownMessage(), "") << "the background took no click";
    dropRod("drop_area");
    EXPECT_TRUE(shown("Anim_UsingRod"));
    // Enough time for the whole 160-frame animation to play out.
    wait(9000);
    EXPECT_EQ(getVariable("CH1_GOT_GAMBLERS_KEY"), "true");
    closeClean("sewer");
}

TEST_F(SewerGrateTest, ClosedDuringTheRodAnimationNothingRunsLater) {
    placeAll();
    setVariable("TWINE_ATTACHED", "true");
    setVariable("GUM_ATTACHED", "true");
    open();
    dropRod("drop_area");
    // Still inside the animation. Closing here must leave the key untaken, and the wait that
    // follows gives a leftover callback time to run.
    wait(2000);
    closeClean("sewer");
    wait(4000);
    EXPECT_EQ(getVariable("CH1_GOT_GAMBLERS_KEY"), "false");
    EXPECT_EQ(goals(), Lines{});
}

class SewerGrateWithoutSectionTest : public SewerGrateTest {
protected:
    // The text closes the start block after an empty section 384 and puts two sections with the
    // key's id into a second block, which grateHall() then closes.
    SewerGrateWithoutSectionTest()
        : SewerGrateTest(
              R"(<section id="384"/></block><block id="more"><section id="Section 100"><goal value="a"/></section><section id="Section 100"><goal value="b"/></section>)") {
    }
};

// The key is taken and input comes back once, however many blocks hold the section.
TEST_F(SewerGrateWithoutSectionTest, TheKeyIsTakenOnceWhereverTheSectionIs) {
    placeAll();
    setVariable("TWINE_ATTACHED", "true");
    setVariable("GUM_ATTACHED", "true");
    open();
    dropRod("drop_area");
    // This lock comes on top of the one the rod holds, making two. One must be left at the end:
    // the test's own.
    GameHold lock = game->takeHold(HoldKind::inputLock);
    wait(9000);
    EXPECT_EQ(game->inputLockDepth, 1);
    lock.release();
    EXPECT_EQ(getVariable("CH1_GOT_GAMBLERS_KEY"), "true");
    // Two sections share the id, and just the first one's goal is reached.
    EXPECT_EQ(goals(), (Lines{"a"}));
    closeClean("sewer");
}

}  // namespace
