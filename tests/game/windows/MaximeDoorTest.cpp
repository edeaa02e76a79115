/*
 * Plays a door with four emblems that change colour on a click and open it in one combination. The
 * colour rules are tried alone first; the fixture then clicks through the window and compares what
 * is shown with what the puzzle holds. Clicks turn the emblems only when the combination variable
 * is set, and the last right one locks input, starts a fade and runs the section when the fade
 * ends. Colours do not outlive the window.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "game/app/GameState.h"
#include "game/script/WindowEntity.h"
#include "game/session/Game.h"
#include "game/windows/MaximeDoor.h"
#include "tests/support/session/WindowKit.h"
#include "tests/support/session/PuzzleState.h"

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::text;
using QV::test::WindowKit;
using QV::test::WindowPart;

namespace {

constexpr const char* kMaximeDoorStudy = R"(<screen><location>
  <block id="start">
    <window id="door" src="39_MINI_MaximesDoor" type="circle"/>
    <section id="31"><goal value="door open"/></section>
  </block>
</location></screen>)";

constexpr const char* kMaximeDoorOpen = "sfx data/audio/SFX/CH6/sfx_door_open5.ogg";

std::vector<WindowPart> maximeDoorArt() {
    std::vector<WindowPart> parts{{"panel", 20, 20, 360}};
    for (int n = 1; n <= 4; ++n)
        parts.push_back({"emblem" + std::to_string(n), 60.0f * static_cast<float>(n), 120, 40, 0,
                         {"red", "green", "blue", "yellow"}});
    parts.push_back({"open_door", 20, 260, 60});
    return parts;
}

class MaximeDoorTest : public WindowKit {
protected:
    MaximeDoorTest() { writeWindowLocation("study", kMaximeDoorStudy, "39_MINI_MaximesDoor", maximeDoorArt()); }

    void open() { openFresh("door"); }
    MaximeDoor* door() { return dynamic_cast<MaximeDoor*>(window("door")->puzzle.get()); }
    // The colour children the emblem shows.
    Lines shown(int n) {
        // Listing each visible colour, not just the first, makes the comparison fail when two show
        // at once.
        Lines out;
        auto* emblem = windowPart("door", "emblem" + std::to_string(n))->asContainer();
        for (const char* colour : {"red", "green", "blue", "yellow"})
            if (emblem->getChildByName(colour, true)->visible) out.push_back(colour);
        return out;
    }
    void clickEmblem(int n, int times) {
        // No wait stands between the clicks, so a colour must change at once for the next click to
        // build on it.
        for (int i = 0; i < times; ++i) tap("emblem" + std::to_string(n));
    }
    void expectAllRed() {
        for (int n = 1; n <= 4; ++n) {
            EXPECT_EQ(shown(n), (Lines{"red"})) << n;
            EXPECT_EQ(text(PuzzleState::colours(*door()).at(QV::String(("emblem" + std::to_string(n)).c_str()))), "red") << n;
        }
    }
};

TEST(EmblemRule, ColoursCycleAndOnlyTheCombinationOpens) {
    struct Step {
        const char* from;
        const char* to;
    };
    // The order is red, green, blue, yellow and back to red; a value outside it, such as an empty
    // one or a capitalised Red, goes to red.
    for (const Step& s : {Step{"red", "green"}, Step{"green", "blue"}, Step{"blue", "yellow"}, Step{"yellow", "red"},
                          Step{"", "red"}, Step{"Red", "red"}})
        EXPECT_EQ(text(nextEmblemColour(s.from)), s.to) << s.from;

    using Colours = std::map<QV::String, QV::String>;
    Colours target{{"emblem1", "yellow"}, {"emblem2", "yellow"}, {"emblem3", "red"}, {"emblem4", "green"}};
    EXPECT_TRUE(emblemsOpenTheDoor(target));
    // One emblem at a time is moved a single colour past the target, which proves that none of the
    // four is ignored.
    for (const char* emblem : {"emblem1", "emblem2", "emblem3", "emblem4"}) {
        Colours off = target;
        off[emblem] = nextEmblemColour(off[emblem]);
        EXPECT_FALSE(emblemsOpenTheDoor(off)) << emblem;
    }
    EXPECT_FALSE(emblemsOpenTheDoor(
        Colours{{"emblem1", "red"}, {"emblem2", "red"}, {"emblem3", "red"}, {"emblem4", "red"}}));
}

TEST_F(MaximeDoorTest, WithoutTheCombinationTheDoorOnlyHints) {
    open();
    ASSERT_TRUE(door());
    expectAllRed();
    EXPECT_FLOAT_EQ(windowPart("door", "open_door")->alpha, 0.0f);
    tap("emblem1");
    EXPECT_EQ(shownMessage(), "CH6_NEED_MICROSCOPE_COMBINATION");
    expectAllRed();
    // No sound and no change of colour: without the variable a click on an emblem gives the hint
    // alone.
    EXPECT_EQ(sounds(), Lines{});
    closeClean("door");
}

TEST_F(MaximeDoorTest, TheFewestClicksOpenTheDoorOnceTheFadeEnds) {
    setVariable("CH6_GOT_MICROSCOPE_COMBONATION", "true");
    open();
    expectAllRed();
    EXPECT_EQ(window("door")->content->listenerCount(QV::EVENT_CLICK), 0);
    moveTo("emblem2");
    EXPECT_EQ(cursorNames(), (Lines{"hand"}));
    // Four clicks come round to red.
    clickEmblem(3, 4);
    EXPECT_EQ(shown(3), (Lines{"red"}));
    clickEmblem(1, 3);
    clickEmblem(2, 3);
    EXPECT_EQ(shown(1), (Lines{"yellow"}));
    EXPECT_EQ(game->inputLockDepth, 0);
    clickEmblem(4, 1);
    EXPECT_EQ(shown(4), (Lines{"green"}));
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_EQ(sounds().back(), kMaximeDoorOpen);
    // 4 + 3 + 3 + 1 clicks make eleven sounds, and the opening door adds the twelfth.
    EXPECT_EQ(sounds().size(), 12u);
    EXPECT_TRUE(windowPart("door", "open_door")->visible);
    // After the first half second the fade still runs, so the section must not have started; after
    // the second one both are done.
    wait(500);
    EXPECT_EQ(goals(), Lines{});
    wait(500);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_FLOAT_EQ(windowPart("door", "open_door")->alpha, 1.0f);
    EXPECT_EQ(goals(), (Lines{"door open"}));
    wait(1000);
    EXPECT_EQ(goals(), (Lines{"door open"}));
    // The variables keep no colour: the next opening starts at red.
    closeWindow("door");
    open();
    expectAllRed();
    closeClean("door");
}

TEST_F(MaximeDoorTest, ClosedDuringTheFadeNothingRunsLater) {
    setVariable("CH6_GOT_MICROSCOPE_COMBONATION", "true");
    open();
    // The third emblem needs no click, as it starts at the red the combination asks for.
    clickEmblem(1, 3);
    clickEmblem(2, 3);
    clickEmblem(4, 1);
    wait(300);
    ASSERT_EQ(game->inputLockDepth, 1);
    // The close has to give back the input lock that the fade took, since the fade will not reach
    // its end to do so.
    closeClean("door");
    wait(1500);
    EXPECT_EQ(goals(), Lines{});
    EXPECT_EQ(game->inputLockDepth, 0);
}

}  // namespace
