/*
 * Checks the lid of five rings twice: first the rules alone, as functions on angles, then the
 * puzzle itself, driven by a pointer that grabs a ring and sweeps round its pivot. The two halves
 * meet in the persistent integers that hold each ring's angle, which keep() writes before
 * startPuzzle() and kept() reads back. Angles are stored on release and not while a ring turns, so
 * turn() and letGo() are separate steps and a test can look at the state in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/session/PointerTurn.h"
#include "game/minigames/SewerLid.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/WindowKit.h"

using namespace SewerLidRules;
using QV::test::Lines;
using QV::test::text;
using QV::test::WindowPart;

namespace {

TEST(SewerLidRules, RingsSnapUprightCloseToItAndTheLidNeedsEveryRingWithinADegree) {
    struct Snap {
        float degrees;
        bool snaps;
    };
    // The catch is wider on one side: below 7 degrees or above 345, with both limits themselves
    // outside it.
    const Snap snaps[] = {{0, true}, {6.9f, true}, {7, false}, {180, false}, {345, false}, {345.1f, true}, {359.9f, true}};
    for (const Snap& c : snaps) EXPECT_EQ(snapsUpright(c.degrees), c.snaps) << c.degrees;

    struct Lid {
        Rings rings;
        bool solved;
    };
    // One degree out still counts, so 1 and 359 pass while 1.5 and 358.9 do not. Both 0 and 360
    // are upright, and a single ring out spoils the lid.
    const Lid lids[] = {{{0, 0, 0, 0, 0}, true},       {{1, 359, 0, 360, 0}, true}, {{0, 0, 1.5f, 0, 0}, false},
                        {{0, 0, 0, 358.9f, 0}, false}, {{0, 0, 0, 0, 90}, false}};
    for (const Lid& c : lids) EXPECT_EQ(solved(c.rings), c.solved) << ::testing::PrintToString(c.rings);
}

TEST(SewerLidRules, RingTwoAndThreeTurnRingOneAndNoOtherRingIsGeared) {
    // Five different angles, so that a turn landing on the wrong ring shows up.
    const Rings start{10, 20, 30, 40, 50};
    struct Case {
        int32_t ring;
        Rings expect;
    };
    // Each case turns one ring by 10. Ring 2 drives ring 1 backwards at one and a half times the
    // turn, 20 - 15 = 5, and ring 3 drives it forwards by the same amount, 20 + 10 = 30. Index 5
    // is no ring and leaves the angles as they were.
    const Case cases[] = {{0, {20, 20, 30, 40, 50}}, {1, {10, 30, 30, 40, 50}}, {2, {10, 5, 40, 40, 50}},
                          {3, {10, 30, 30, 50, 50}}, {4, {10, 20, 30, 40, 60}}, {5, start}};
    for (const Case& c : cases) {
        Rings turned = turnRing(start, c.ring, 10);
        for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(turned[i], c.expect[i]) << c.ring << " " << i;
    }
}

TEST(SewerLidRules, AnglesAreKeptInWholeDegreesAndAnUprightRingIsKeptAsAWholeTurn) {
    // The degrees sit above the low 15 bits, so 123 is stored as 123 * 32768. Fractions are cut
    // off and not rounded: 359.5 becomes 359.
    EXPECT_EQ(storedAngle(123.9f), 123 << 15);
    EXPECT_EQ(storedAngle(359.5f), 359 << 15);
    EXPECT_EQ(storedAngle(7), 7 << 15);
    // 0 would read back as "no angle kept" and the ring would be scrambled again.
    EXPECT_EQ(storedAngle(0), 360 << 15);
    // The cut comes before the test for 0, so 0.4 is also stored as a whole turn.
    EXPECT_EQ(storedAngle(0.4f), 360 << 15);
    EXPECT_FLOAT_EQ(angleOf(123 << 15), 123.0f);
    // The largest number of degrees tried, 32767, still fits a signed 32-bit integer once shifted.
    EXPECT_FLOAT_EQ(angleOf(32767 << 15), 32767.0f);
}

TEST(SewerLidRules, APointerCrossingTheLeftHandSideTurnsTheRingTheShortWay) {
    // Just above and just below the pivot's left-hand side: a small turn, not most of a turn back.
    float above = pointerAngle({0, 0}, {-100, -5}, kPointerUnit);
    // The two points lie 5 above and 5 below the axis at a distance of 100, about 0.05 radians
    // each, so the short way between them is about 0.1 radians. The plain difference of the angles
    // would be nearly a whole turn.
    float below = pointerAngle({0, 0}, {-100, 5}, kPointerUnit);
    EXPECT_NEAR(shortTurn(above, below, kPointerTurn), -0.0998f / kPointerUnit, 0.05f);
    EXPECT_NEAR(shortTurn(below, above, kPointerTurn), 0.0998f / kPointerUnit, 0.05f);
    // A difference well under half a turn comes back unchanged.
    EXPECT_NEAR(shortTurn(0, 100, kPointerTurn), 100.0f, 1e-4f);
}

constexpr const char* kSewerLidArt = "data/swf/minigames/38_PUZ_ManholeCover.qvf";
// How far from the pivot the pointer grabs. A ring reaches 80 from its pivot, so 60 lands on it
// with room to spare.
constexpr float kGrip = 60.0f;

class SewerLidTest : public QV::test::PuzzleKit {
protected:
    SewerLidTest() {
        // The rings side by side rather than nested, so each is easy to grab.
        std::vector<WindowPart> parts;
        for (int32_t i = 0; i < 5; ++i) {
            std::string ring = "ring" + std::to_string(i);
            float x = 110.0f + 200 * i;
            // The last ring has no glow. The offsets of -85 and -80 are half the sizes, which puts
            // the origin of glow and ring in their middle, where they turn.
            if (i < 4) parts.push_back(WindowPart(ring + "_glow", x, 300, 170, -85));
            parts.push_back(WindowPart(ring, x, 300, 160, -80).bitmapFace());
        }
        parts.push_back(WindowPart("circles", 0, 500, 40));
        parts.push_back(WindowPart("centre", 100, 500, 40));
        writeArt(kSewerLidArt, QV::test::windowArt(parts));
        writePuzzleLocation("SEWER_LID", R"(<session id="PRIZE_TAKEN"/>)");
    }
    static std::string store(int32_t ring) { return "Screen_SewerRing" + std::to_string(ring); }
    // Writes the shifted degrees as they are, without storedAngle(). A 0 therefore means that
    // nothing is kept and the ring will be scrambled; pass 360 for a ring kept upright.
    static void keep(const Rings& degrees) {
        for (int32_t i = 0; i < 5; ++i)
            PersistentInt(store(i).c_str(), 0) = static_cast<int32_t>(degrees[static_cast<size_t>(i)]) << 15;
    }
    static int32_t kept(int32_t ring) { return PersistentInt(store(ring).c_str(), -1).getValue(); }
    QV::DisplayObject* ring(int32_t i) { return puzzlePart("ring" + std::to_string(i)); }
    float angle(int32_t i) { return ring(i)->getRotation(); }
    // How far the ring stands from upright, either way.
    float offUpright(int32_t i) { return std::min(angle(i), 360.0f - angle(i)); }
    // Grabs the ring beside its pivot and sweeps the pointer until the ring
    // has turned by the degrees; the release is separate.
    void turn(int32_t i, float degrees, float gripRadians = 0.0f) {
        // The ring's origin is its pivot, and it is asked for in global coordinates because the
        // pointer moves in those.
        QV::Point pivot = ring(i)->localToGlobal({0, 0});
        wait(250);
        driver->movePointer(pivot.x + kGrip * std::cos(gripRadians), pivot.y + kGrip * std::sin(gripRadians));
        // The pointer's new place gets a frame of its own before the press, so the press lands on
        // this ring.
        frame();
        driver->press();
        frame();
        // kPointerUnit turns the ring's degrees into the radians the pointer has to sweep.
        float sweep = degrees * kPointerUnit;
        // No step is longer than 0.2 radians: a sweep of 0.5 takes three. Longer steps could pass
        // half a turn, and the short way would then lead backwards.
        int steps = static_cast<int>(std::ceil(std::fabs(sweep) / 0.2f));
        for (int s = 1; s <= steps; ++s) {
            // Worked out from the start of the sweep each time, so no error builds up and the last
            // step ends exactly on the full sweep.
            float a = gripRadians + sweep * static_cast<float>(s) / static_cast<float>(steps);
            driver->movePointer(pivot.x + kGrip * std::cos(a), pivot.y + kGrip * std::sin(a));
            frame();
        }
    }
    void letGo() {
        driver->release();
        frame();
    }
    bool won() { return text(getVariable("PRIZE_TAKEN")) == "true"; }
};

TEST_F(SewerLidTest, TheRingsComeBackAtTheirKeptAnglesAndUnkeptOnesAreScrambled) {
    // The 0 for the last ring stands for no kept angle; the other four are to come back as they
    // are.
    keep({100, 200, 300, 45, 0});
    ASSERT_TRUE(startPuzzle());
    EXPECT_TRUE(host()->skipMeterStarted);
    wait(1500);
    EXPECT_EQ(hintText(), "PUZ_SEWER_LID_HINT");
    const float expect[] = {100, 200, 300, 45};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(angle(i), expect[i], 0.01f) << i;
        EXPECT_NEAR(puzzlePart("ring" + std::to_string(i) + "_glow")->getRotation(), expect[i], 0.01f) << i;
        EXPECT_TRUE(ring(i)->mouseEnabled);
    }
    // Nothing was kept for the last ring: a random whole number of degrees is drawn and kept.
    int32_t drawn = kept(4);
    EXPECT_NE(drawn, 0);
    // A remainder of 0 means the low 15 bits are empty, so a whole number of degrees was drawn.
    EXPECT_EQ(drawn % 32768, 0);
    // The kept value can be a whole turn or more, so it is brought below 360 before the
    // comparison.
    EXPECT_NEAR(angle(4), std::fmod(static_cast<float>(drawn / 32768), 360.0f), 0.01f);
    // Neither part takes the mouse, so they cannot get in the way of grabbing a ring.
    EXPECT_FALSE(puzzlePart("circles")->mouseEnabled);
    EXPECT_FALSE(puzzlePart("centre")->mouseEnabled);
}

TEST_F(SewerLidTest, TurningARingKeepsTheOthersStillUnlessGearedAndKeepsTheAnglesOnRelease) {
    keep({100, 200, 300, 45, 90});
    ASSERT_TRUE(startPuzzle());
    clearRecords();
    turn(3, 30);
    // Ring 3 goes from 45 to 75 and takes ring 1 from 200 to 230, whose glow follows it.
    EXPECT_NEAR(angle(3), 75.0f, 1.0f);
    EXPECT_NEAR(angle(1), 230.0f, 1.0f);
    EXPECT_NEAR(puzzlePart("ring1_glow")->getRotation(), angle(1), 0.01f);
    EXPECT_NEAR(angle(0), 100.0f, 0.01f);
    // While one ring is held the others do not take the mouse, so the pointer cannot pick up a
    // second one on its way.
    EXPECT_FALSE(ring(0)->mouseEnabled);
    EXPECT_FALSE(ring(4)->mouseEnabled);
    EXPECT_TRUE(ring(3)->mouseEnabled);
    EXPECT_FALSE(sounds().empty());
    EXPECT_EQ(sounds().front(), "sfx data/audio/SFX/CH5/sfx_click_loop.ogg");
    // Kept only on release.
    EXPECT_EQ(kept(3), 45 << 15);
    letGo();
    EXPECT_EQ(kept(3), static_cast<int32_t>(angle(3)) << 15);
    EXPECT_EQ(kept(1), static_cast<int32_t>(angle(1)) << 15);
    EXPECT_TRUE(ring(0)->mouseEnabled);
    // The listener for pointer moves sits on the game, not on the ring, and has to go with the
    // release.
    EXPECT_EQ(game->listenerCount(QV::EVENT_MOUSE_MOVE), 0);

    // Ring 2 goes from 300 to 280, and ring 1 gets one and a half times that the other way, from
    // 230 to 260. The tolerance is wider because ring 1 carries the error of both turns.
    turn(2, -20);
    EXPECT_NEAR(angle(2), 280.0f, 1.0f);
    EXPECT_NEAR(angle(1), 260.0f, 2.0f);
    letGo();
    // Sweeping across the pivot's left-hand side turns the ring smoothly.
    turn(0, 20, 3.0f);
    EXPECT_NEAR(angle(0), 120.0f, 1.0f);
    letGo();
    EXPECT_FALSE(won());
}

TEST_F(SewerLidTest, RingsTurnedUprightSnapStayUprightWhenReopenedAndTheLastOneWins) {
    keep({360, 20, 350, 340, 360});
    ASSERT_TRUE(startPuzzle());
    // Ring 2 upright takes ring 1 back to about 5: both snap.
    turn(2, 10);
    letGo();
    EXPECT_LT(offUpright(2), 0.01f);
    EXPECT_LT(offUpright(1), 0.01f);
    EXPECT_EQ(kept(2), 360 << 15);
    EXPECT_EQ(kept(1), 360 << 15);
    host()->leave();
    expectClosed();

    ASSERT_TRUE(startPuzzle());
    // Rings 1 and 2 were stored as whole turns, so they read back as upright and are not
    // scrambled.
    for (int32_t i : {0, 1, 2, 4}) EXPECT_LT(offUpright(i), 0.01f) << i;
    EXPECT_NEAR(angle(3), 340.0f, 0.01f);
    // Ring 3 upright takes ring 1 to about 20: one ring out is not enough.
    turn(3, 20);
    letGo();
    EXPECT_LT(offUpright(3), 0.01f);
    EXPECT_NEAR(angle(1), 20.0f, 1.0f);
    EXPECT_FALSE(won());
    // Ring 1 drives no other ring, so it can be set last without disturbing the four that stand
    // upright.
    turn(1, -angle(1));
    letGo();
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(SewerLidTest, ASkipWinsAndLeavingMidTurnLeavesNothingOnTheGame) {
    keep({100, 200, 300, 45, 90});
    ASSERT_TRUE(startPuzzle());
    turn(4, 15);
    // Still held: the listener for pointer moves is on the game, which outlives the puzzle, so
    // leaving has to take it off.
    EXPECT_EQ(game->listenerCount(QV::EVENT_MOUSE_MOVE), 1);
    host()->leave();
    expectClosed();
    // The button comes up after the puzzle has closed, and that late release must not store
    // anything.
    letGo();
    // The ring turned but was never let go of in the puzzle: its angle is as kept.
    EXPECT_EQ(kept(4), 90 << 15);

    ASSERT_TRUE(startPuzzle());
    host()->skipGame(nullptr);
    EXPECT_TRUE(won());
    expectClosed();
}

}  // namespace
