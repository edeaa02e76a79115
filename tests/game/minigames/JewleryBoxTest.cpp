/*
 * Tests the rules of the jewellery box puzzle by themselves, then the whole puzzle driven through
 * its window. The rule tests work on plain position arrays and need no art. The window tests write
 * a small art file and a puzzle location, start the puzzle and play it with clicks and waits.
 * Progress is set up through session variables before open(), and results are read from part
 * visibility, tile labels, recorded sounds and the same variables. The waits matter, because the
 * puzzle takes no clicks while a tile turns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/PartFrames.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/JewleryBox.h"
#include "game/script/MinigameEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/PuzzleState.h"
#include "tests/support/session/WindowKit.h"

namespace {

using namespace JewleryBoxRules;
using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::text;
using QV::test::WindowPart;

constexpr const char* kJewleryBoxArt = "data/swf/minigames/30_PUZ_JewelryBox.qvf";
constexpr const char* kClack = "sfx data/audio/SFX/CH4/SFX_clack.ogg";
constexpr const char* kLid = "sfx data/audio/SFX/CH4/sfx_bgpuz_open.ogg";
constexpr const char* kSwap = "sfx data/audio/SFX/CH4/sfx_ac_tile_swap.ogg";
constexpr const char* kDrawer = "sfx data/audio/SFX/CH4/sfx_drawer.ogg";

// The positions after pressing each button that many times from the start.
Positions afterPresses(const std::array<int32_t, 4>& presses) {
    // Each press moves its tiles one step round four positions, so the order of presses does not
    // matter, only the counts. One press of button 0 takes tile 0 forward and tile 1 back: {3, 2,
    // 4, 1} becomes {4, 1, 4, 1}.
    Positions p = kStartPositions;
    for (int32_t button = 0; button < 4; ++button)
        for (int32_t n = 0; n < presses[static_cast<size_t>(button)]; ++n)
            for (const TileTurn& turn : turnsOf(button)) {
                int32_t& at = p[static_cast<size_t>(turn.tile)];
                at = turnedPosition(at, turn.forward);
            }
    return p;
}

// In C++ the result of % keeps the sign of its left side, so -3 % 4 is -3. Adding 4 and reducing
// again gives 1, which can be compared with a press count.
int32_t mod4(int32_t v) { return ((v % 4) + 4) % 4; }

TEST(JewleryBoxTiles, TheButtonsReachTheTargetExactlyOnTheStatedPressCounts) {
    int solutions = 0;
    for (int32_t a = 0; a < 4; ++a)
        for (int32_t b = 0; b < 4; ++b)
            for (int32_t c = 0; c < 4; ++c)
                for (int32_t d = 0; d < 4; ++d) {
                    // For each count c of the third button there is one answer for the other
                    // three. With c = 0 it is (2, 1, 0, 0) and with c = 1 it is (1, 0, 1, 3), so 4
                    // of the 256 combinations solve the box.
                    bool expected = mod4(a) == mod4(2 - c) && mod4(b) == mod4(1 - c) && mod4(d) == mod4(-c);
                    EXPECT_EQ(allAtOne(afterPresses({a, b, c, d})), expected) << a << b << c << d;
                    solutions += expected ? 1 : 0;
                }
    EXPECT_EQ(solutions, 4);
    EXPECT_TRUE(allAtOne(afterPresses({2, 1, 0, 0})));
    EXPECT_EQ(afterPresses({0, 0, 1, 0}), (Positions{3, 2, 1, 2}));
}

TEST(JewleryBoxTiles, ATurnNamesItsAnimationAfterThePositionsItJoins) {
    struct Case {
        int32_t from;
        bool forward;
        const char* label;
        int32_t to;
    };
    // A forward turn is named by the position it arrives at, a backward one by the position it
    // leaves: 4 back to 3 is "from4". Both directions wrap, 4 going on to 1 and 1 back to 4.
    const Case cases[] = {{1, true, "to2", 2}, {3, true, "to4", 4}, {4, true, "to1", 1},
                          {1, false, "from1", 4}, {2, false, "from2", 1}, {4, false, "from4", 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(turnLabel(c.from, c.forward), c.label) << c.from << c.forward;
        EXPECT_EQ(turnedPosition(c.from, c.forward), c.to) << c.from << c.forward;
    }
    // A leading digit from 1 to 4 is enough, so "3x" counts as 3. Turn labels and digits out of
    // range give 0, which no resting tile has.
    for (auto [label, position] : std::vector<std::pair<const char*, int32_t>>{
             {"1", 1}, {"4", 4}, {"3x", 3}, {"to2", 0}, {"5", 0}, {"0", 0}, {"", 0}})
        EXPECT_EQ(positionOfLabel(label), position) << label;
}

// Rest labels "1" to "4" on frames 0 to 3, then each turn's three frames,
// which stop on the rest frame of the position they reach.
constexpr int32_t kTileFrames = 28;

QV::test::QvfWriter boxArt() {
    std::vector<QV::test::QvfLabel> labels{{0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}};
    std::vector<WindowPart> parts{WindowPart("lid", 0, 0, 580)};
    for (const char* figure : {"BrideFigure", "GroomFigure", "Dove"})
        parts.push_back(WindowPart(figure, 40.0f + 80.0f * static_cast<float>(parts.size()), 40, 60));
    parts.push_back(WindowPart("openAnim", 400, 40, 60).animated(10, {{0, "shut"}, {9, "end"}}));
    parts.push_back(WindowPart("foreground_box", 400, 140, 60));
    for (int i = 0; i < 4; ++i) {
        float x = 100.0f + 100.0f * static_cast<float>(i);
        std::vector<QV::test::QvfLabel> tileLabels = labels;
        for (int k = 1; k <= 4; ++k) {
            // Each turn has three frames, so "to2" starts on frame 7 and "from2" on frame 19. Four
            // rest frames, 12 forward and 12 backward make up the 28 of kTileFrames.
            tileLabels.push_back({4 + 3 * (k - 1), "to" + std::to_string(k)});
            tileLabels.push_back({16 + 3 * (k - 1), "from" + std::to_string(k)});
        }
        // The loop adds the labels at frames 4, 16, 7, 19 and so on, so they are sorted into frame
        // order before the art gets them.
        std::sort(tileLabels.begin(), tileLabels.end(), [](const QV::test::QvfLabel& l, const QV::test::QvfLabel& r) {
            return l.frame < r.frame;
        });
        parts.push_back(WindowPart("tile" + std::to_string(i), x, 250, 50).animated(kTileFrames, tileLabels));
        parts.push_back(WindowPart("button" + std::to_string(i), x, 400, 50));
        parts.push_back(WindowPart("button" + std::to_string(i) + "_over", x, 400, 50));
    }
    parts.push_back(WindowPart("ring", 250, 480, 60));
    QV::test::QvfWriter art = QV::test::windowArt(parts);
    for (int i = 0; i < 4; ++i) {
        QV::test::QvfSprite& tile = art.symbol("part_tile" + std::to_string(i));
        tile.actions.clear();
        tile.stop(0);
        for (int k = 1; k <= 4; ++k) {
            tile.stopAt(4 + 3 * (k - 1) + 2, k - 1);
            // A backward turn ends one position lower. Adding 2 instead of taking 2 away keeps the
            // remainder positive: "from1" ends on rest frame 3, labelled "4".
            tile.stopAt(16 + 3 * (k - 1) + 2, (k + 2) % 4);
        }
    }
    return art;
}

// The count lives outside the fixture because the timer is given a plain function. It is not reset
// between tests, so a test sets it to 0 before use.
int foreignCalls = 0;
void countForeignCall(int32_t) { ++foreignCalls; }

class JewleryBoxTest : public QV::test::PuzzleKit {
protected:
    JewleryBoxTest() { writeArt(kJewleryBoxArt, boxArt()); }

    void open() {
        // The three numbers are the sections run when a figure is placed: 65 for GroomFigure, 84
        // for BrideFigure and 74 for Dove.
        writePuzzleLocation("JEWLERY_BOX", R"(<session id="RING_TAKEN"/>)", "", "", {65, 84, 74});
        ASSERT_TRUE(startPuzzle());
    }
    JewleryBox* box() { return dynamic_cast<JewleryBox*>(gameSession().currentMinigame); }
    void tap(const std::string& path) {
        wait(250);
        click(path);
    }
    bool shown(const std::string& path) { return puzzlePart(path) && puzzlePart(path)->visible; }
    // A tile in mid-turn carries a turn label and reads as 0, so let the turn end before comparing
    // positions.
    Positions tiles() {
        Positions p{};
        for (size_t i = 0; i < 4; ++i)
            p[i] = positionOfLabel(QV::currentLabelOf(puzzlePart("tile" + std::to_string(i))));
        return p;
    }
    // A press, and the turn played out.
    void pressButton(int i) {
        tap("button" + std::to_string(i));
        // The ring is not yet out 400 ms after a winning press but is out after 550 ms, so a
        // shorter wait could look too early.
        wait(550);
    }
    void placeAll() {
        for (const char* v : {"GROOMFIGURE_PLACED", "BRIDEFIGURE_PLACED", "DOVE_PLACED"}) setVariable(v, "true");
    }
    bool ringTaken() { return text(getVariable("RING_TAKEN")) == "true"; }
};

TEST_F(JewleryBoxTest, TheFiguresGoOnInAnyOrderAndTheThirdOpensTheLid) {
    open();
    EXPECT_FALSE(box()->isReady());
    EXPECT_FALSE(shown("tile0"));
    EXPECT_FALSE(shown("button3"));
    EXPECT_FALSE(shown("Dove"));
    EXPECT_FALSE(shown("ring"));

    hold("Decoder");
    tap("lid");
    EXPECT_EQ(shownMessage(), "PUZ_JEWELLERY_BOX_NEED_ITEMS");
    EXPECT_EQ(game->hud->itemCount("Decoder"), 1);

    clearRecords();
    hold("Dove");
    tap("lid");
    EXPECT_TRUE(shown("Dove"));
    EXPECT_FALSE(shown("GroomFigure"));
    EXPECT_EQ(game->hud->itemCount("Dove"), 0);
    EXPECT_TRUE(isItemUsed("Dove"));
    EXPECT_EQ(text(getVariable("DOVE_PLACED")), "true");
    EXPECT_EQ(sounds(), (Lines{kClack}));
    hold("GroomFigure");
    tap("lid");
    clearRecords();
    hold("BrideFigure");
    tap("lid");
    // clearRecords() leaves this list alone, so it still holds all three placements, in the order
    // they were made above.
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{74, 65, 84}));
    EXPECT_EQ(sounds(), (Lines{kClack, kLid}));
    EXPECT_TRUE(box()->isReady());
    // The figures go into the box with the lid.
    EXPECT_FALSE(shown("BrideFigure"));
    EXPECT_EQ(puzzlePart("lid")->getParent()->listenerCount(QV::EVENT_CLICK), 0);
    wait(400);
    EXPECT_TRUE(QV::currentLabelOf(puzzlePart("openAnim")).equals("end"));
    EXPECT_TRUE(shown("foreground_box"));
    EXPECT_FALSE(puzzlePart("foreground_box")->mouseEnabled);
    EXPECT_TRUE(shown("tile2"));
    EXPECT_TRUE(shown("button1"));
    EXPECT_EQ(tiles(), kStartPositions);
}

TEST_F(JewleryBoxTest, TwoPressesOfTheFirstButtonAndOneOfTheSecondOpenTheDrawer) {
    placeAll();
    open();
    wait(400);
    EXPECT_TRUE(host()->skipMeterStarted);
    EXPECT_EQ(tiles(), kStartPositions);

    clearRecords();
    press("button0");
    EXPECT_TRUE(shown("button0_over"));
    release("button0");
    EXPECT_FALSE(shown("button0_over"));
    EXPECT_EQ(sounds(), (Lines{kSwap}));
    // The turn runs behind an unseen blocker that takes every click.
    EXPECT_TRUE(PuzzleState::inputBlocker(*box())->visible);
    // This tap lands in the running turn and must be lost. Had it counted, tiles 1 and 2 would
    // have moved forward as well, giving {4, 2, 1, 1}.
    tap("button1");
    wait(400);
    EXPECT_FALSE(PuzzleState::inputBlocker(*box())->visible);
    EXPECT_EQ(tiles(), (Positions{4, 1, 4, 1}));

    pressButton(0);
    // Each tile slides aside by its own width, the even ones to the left.
    float width = puzzlePart("tile0")->getWidth();
    ASSERT_GT(width, 0.0f);
    // The places are read before the winning press, since the tiles slide away once the drawer
    // opens.
    float tile0 = puzzlePart("tile0")->localMatrix.tx;
    float tile1 = puzzlePart("tile1")->localMatrix.tx;
    EXPECT_EQ(tiles(), (Positions{1, 4, 4, 1}));
    EXPECT_FALSE(shown("ring"));
    tap("button1");
    wait(400);
    EXPECT_FALSE(shown("ring"));
    wait(150);
    EXPECT_EQ(tiles(), (Positions{1, 1, 1, 1}));
    EXPECT_TRUE(shown("ring"));
    EXPECT_EQ(text(getVariable("JEWELRY_BOX_COMPLETED")), "true");
    EXPECT_EQ(sounds().back(), kDrawer);
    wait(600);
    EXPECT_EQ(puzzlePart("tile0")->localMatrix.tx, tile0 - width);
    EXPECT_EQ(puzzlePart("tile1")->localMatrix.tx, tile1 + width);
    EXPECT_EQ(puzzlePart("button2")->listenerCount(QV::EVENT_CLICK), 0);
    EXPECT_FALSE(ringTaken());

    clearRecords();
    tap("ring");
    EXPECT_EQ(sounds(), (Lines{kLid}));
    EXPECT_TRUE(ringTaken());
    expectClosed();
}

TEST_F(JewleryBoxTest, ANearMissLeavesTheDrawerShutAndTheProgramsOtherCallsStand) {
    placeAll();
    open();
    wait(400);
    pressButton(2);
    EXPECT_EQ(tiles(), (Positions{3, 2, 1, 2}));
    // From {3, 2, 1, 2} these two presses lead to {3, 3, 2, 2} and then {4, 2, 2, 2}, so the box
    // stays unsolved.
    pressButton(1);
    pressButton(0);
    EXPECT_FALSE(shown("ring"));
    EXPECT_EQ(text(getVariable("JEWELRY_BOX_COMPLETED")), "false");

    // Back to the start in four more presses of each, then the answer.
    for (int b : {2, 2, 2, 1, 1, 1, 0, 0, 0}) pressButton(b);
    EXPECT_EQ(tiles(), kStartPositions);
    foreignCalls = 0;
    // Each pressButton() takes about 800 ms, so the box is solved near 2400 ms with this call
    // still pending. It must fire later all the same, which shows that the puzzle clears its own
    // timers and not those of others.
    QV::setTimeoutFunction(&countForeignCall, 3000, 0);
    pressButton(0);
    pressButton(0);
    pressButton(1);
    EXPECT_TRUE(shown("ring"));
    wait(2000);
    EXPECT_EQ(foreignCalls, 1);
}

TEST_F(JewleryBoxTest, ACompletedBoxOpensWithTheRingOut) {
    placeAll();
    setVariable("JEWELRY_BOX_COMPLETED", "true");
    open();
    // A completed box goes straight to the ring, without figures, tiles or working buttons. The
    // win itself still needs the click on the ring.
    EXPECT_TRUE(shown("ring"));
    EXPECT_FALSE(shown("Dove"));
    EXPECT_FALSE(shown("tile1"));
    EXPECT_EQ(puzzlePart("button0")->listenerCount(QV::EVENT_CLICK), 0);
    clearRecords();
    tap("ring");
    EXPECT_EQ(sounds(), (Lines{kLid}));
    EXPECT_TRUE(ringTaken());
    expectClosed();
}

TEST_F(JewleryBoxTest, TheSkipWinsAtOnce) {
    placeAll();
    open();
    pressButton(3);
    // The tiles are unsolved here, yet the skip sets the win variable and closes the puzzle
    // without the drawer or a click on the ring.
    gameSession().currentMinigame->skip();
    EXPECT_TRUE(ringTaken());
    expectClosed();
}

}  // namespace
