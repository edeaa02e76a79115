/*
 * Tests a statue base on which four pieces are dragged to their own places. A piece has three
 * parts, the loose one, its empty place and the placed picture, and a script variable records
 * whether it is placed. Dropping a piece on its own place swaps the parts and sets the variable,
 * and the fourth piece runs the location's section. The remaining tests cover reopening half done,
 * a drop on no place, and closing in the middle of a drag.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/WindowEntity.h"
#include "game/session/Game.h"
#include "game/windows/StatueBase.h"
#include "tests/support/session/WindowKit.h"

using QV::test::Lines;
using QV::test::WindowKit;
using QV::test::WindowPart;

namespace {

constexpr const char* kStatueBaseHall = R"(<screen><location><block id="start">
    <window id="statue" src="19_MINI_StatueBase" type="circle"/>
    <section id="36"><goal value="all placed"/></section>
  </block></location></screen>)";

const char* const kObjects[] = {"bag", "hose", "timer", "turpentine"};

// The name is taken by value and upper-cased in place: "bag" gives "STATUEBASE_BAG_PLACED". The
// cast to unsigned char is needed because toupper is undefined for negative char values.
std::string placedVariable(std::string object) {
    for (char& c : object) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "STATUEBASE_" + object + "_PLACED";
}

// The name before "_take" has to equal the name before "_target". The last row guards the empty
// case, where two empty names would otherwise match.
TEST(StatueBaseRules, APieceFitsOnlyItsOwnPlace) {
    struct Case {
        const char* piece;
        const char* target;
        bool fits;
    };
    const Case cases[] = {
        {"bag_take", "bag_target", true},
        {"hose_take", "bag_target", false},
        {"bag_take", "bag_placed", false},
        {"bag_take", "bag_take", false},
        {"bag_take", "", false},
        {"bag_take", "bag", false},
        {"turpentine_take", "turpentine_target", true},
        {"", "_target", false},
    };
    for (const Case& c : cases) EXPECT_EQ(statuePieceFits(c.piece, c.target), c.fits) << c.piece << " on " << c.target;
}

class StatueBaseTest : public WindowKit {
protected:
    // Columns stand at x 40, 150, 260 and 370, so the 50-wide places never overlap. Target and
    // placed picture share one spot, and the loose pieces lie lower down, at y 300, still over the
    // plinth.
    StatueBaseTest() {
        std::vector<WindowPart> parts{{"plinth", 10, 10, 500}};
        float x = 40.0f;
        for (const char* o : kObjects) {
            std::string name(o);
            parts.push_back({name + "_target", x, 60, 50});
            parts.push_back({name + "_placed", x, 60, 50});
            parts.push_back(WindowPart{name + "_take", x, 300, 40}.bitmapFace());
            x += 110.0f;
        }
        writeWindowLocation("hall", kStatueBaseHall, "19_MINI_StatueBase", parts);
    }
    void open() { openFresh("statue"); }
    bool shown(const std::string& name) { return windowPart("statue", name)->visible != 0; }
    void place(const std::string& piece, const std::string& target) {
        wait(200);
        drag(piece + "_take", target);
        frame();
    }
    // The placed picture excludes the other two parts: either it shows alone, or the loose piece
    // and its empty place show.
    void expectPlaced(const std::string& object, bool placed) {
        EXPECT_EQ(shown(object + "_placed"), placed) << object;
        EXPECT_EQ(shown(object + "_take"), !placed) << object;
        EXPECT_EQ(shown(object + "_target"), !placed) << object;
    }
};

TEST_F(StatueBaseTest, EachPieceGoesOnlyOnItsOwnPlaceAndTheFourthRunsTheSectionOnce) {
    // The count belongs to the session and need not start at zero, so it is compared with its
    // value before opening.
    int32_t before = gameSession().messageShowCount;
    open();
    EXPECT_EQ(shownMessage(), "MINI_STATUE_BASE_ACTIVE");
    EXPECT_GT(gameSession().messageShowCount, before);
    for (const char* o : kObjects) expectPlaced(o, false);

    // Two wrong places are tried. Neither the hose nor the place it was dropped on may change.
    place("hose", "bag_target");
    place("hose", "turpentine_target");
    expectPlaced("hose", false);
    expectPlaced("bag", false);
    EXPECT_EQ(getVariable("STATUEBASE_HOSE_PLACED"), "false");
    EXPECT_EQ(getVariable("STATUEBASE_BAG_PLACED"), "false");

    // In any order.
    place("timer", "timer_target");
    place("bag", "bag_target");
    place("turpentine", "turpentine_target");
    // Three of four are placed, which is not yet enough to run the section.
    EXPECT_EQ(goals(), Lines{});
    place("hose", "hose_target");
    for (const char* o : kObjects) {
        expectPlaced(o, true);
        EXPECT_EQ(getVariable(placedVariable(o).c_str()), "true") << o;
    }
    // The drop reached every ancestor of the place; the section ran once.
    EXPECT_EQ(goals(), (Lines{"all placed"}));
    closeClean("statue");
}

TEST_F(StatueBaseTest, ReopeningShowsWhatIsPlacedAndLetsTheRestBeDragged) {
    setVariable("STATUEBASE_BAG_PLACED", "true");
    setVariable("STATUEBASE_TIMER_PLACED", "true");
    open();
    expectPlaced("bag", true);
    expectPlaced("timer", true);
    expectPlaced("hose", false);
    expectPlaced("turpentine", false);
    EXPECT_TRUE(windowPart("statue", "hose_take")->draggable);
    EXPECT_EQ(shownMessage(), "MINI_STATUE_BASE_ACTIVE");
    place("hose", "hose_target");
    place("turpentine", "turpentine_target");
    // The two pieces placed before opening count towards the four, so these two drops complete the
    // set.
    EXPECT_EQ(goals(), (Lines{"all placed"}));
    closeClean("statue");
}

// Let go over the plinth, on no place: the close-up stays open as it was,
// and the piece can still go onto its place.
TEST_F(StatueBaseTest, APieceLetGoOffEveryPlaceLeavesTheCloseUpOpen) {
    open();
    place("bag", "plinth");
    // Gives the window time to close, in case the release over the plinth had asked for that.
    wait(1000);
    ASSERT_TRUE(window("statue")->isOpen);
    expectPlaced("bag", false);
    EXPECT_EQ(getVariable("STATUEBASE_BAG_PLACED"), "false");
    place("bag", "bag_target");
    expectPlaced("bag", true);
    closeClean("statue");
}

TEST_F(StatueBaseTest, ClosedInTheMiddleOfADragNothingIsPlacedOrLeftListening) {
    open();
    press("bag_take");
    driver->movePointer(300, 300);
    frame();
    closeClean("statue");
    // The button comes up only after the window has closed, so the drag must no longer have
    // anything listening for the release.
    driver->release();
    frame();
    EXPECT_EQ(getVariable("STATUEBASE_BAG_PLACED"), "false");
}

}  // namespace
