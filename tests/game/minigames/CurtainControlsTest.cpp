/*
 * Checks the curtain puzzle's dial arithmetic on its own, then plays the puzzle in a test window.
 * The rule tests turn three dial angles by crank and ask whether the sums come to whole turns. The
 * fixture draws simple art and writes a location whose scripts record a win or a leave in session
 * variables. From there the tests fit the cogs, drag cranks with the pointer, and end by release,
 * skip or leaving. Cranks do not turn before the cogs are in, so tests about turning set that
 * variable before opening the puzzle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/CurtainControls.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/WindowKit.h"

using namespace CurtainControlsRules;
using QV::test::Lines;
using QV::test::text;
using QV::test::WindowPart;

namespace {

TEST(CurtainControlsRules, ADialIsAtZeroWithinSixDegreesOfAWholeTurn) {
    struct Case {
        float degrees;
        bool atZero;
    };
    // The limit itself is outside: 6 and 354 fail while 5.9 and 354.1 pass. Whole turns drop out
    // in both directions, so 726 is judged like 6 and -354.5 like 5.5.
    const Case cases[] = {{0, true},      {5, true},      {5.9f, true},   {6, false},  {354, false},
                          {354.1f, true}, {355, true},    {-5, true},     {-7, false}, {365, true},
                          {726, false},   {-360, true},   {180, false},   {-354.5f, true}};
    for (const Case& c : cases) EXPECT_EQ(dialAtZero(c.degrees), c.atZero) << c.degrees;
}

TEST(CurtainControlsRules, EachCrankTurnsItsTwoDialsByItsCoupling) {
    struct Case {
        int32_t crank;
        float degrees;
        Dials expect;
    };
    // The dials start at -48, -72 and 144. Crank 1 adds its angle to dial 2 and twice that to dial
    // 3; crank 2 adds to dial 1 and takes the same from dial 2; crank 3 takes double from dial 1
    // and adds to dial 3. Crank numbers 0 and 4 leave the dials as they were.
    const Case cases[] = {
        {1, 10, {-48, -62, 164}}, {2, 10, {-38, -82, 144}}, {3, 10, {-68, -72, 154}},
        {2, -30, {-78, -42, 144}}, {4, 10, kStartDials},     {0, 10, kStartDials},
    };
    for (const Case& c : cases) {
        Dials turned = turnCrank(kStartDials, c.crank, c.degrees);
        for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(turned[i], c.expect[i]) << c.crank << " dial " << i + 1;
    }
    // The name must match in case as well, and a name that is no crank gives 0, which turnCrank
    // ignores.
    EXPECT_EQ(crankNumber("Crank3"), 3);
    EXPECT_EQ(crankNumber("crank3"), 0);
    EXPECT_EQ(crankNumber("Crank4"), 0);
}

using Turns = std::vector<std::pair<int32_t, float>>;

Dials play(const Turns& turns) {
    Dials d = kStartDials;
    for (const auto& [crank, degrees] : turns) d = turnCrank(d, crank, degrees);
    return d;
}

TEST(CurtainControlsRules, TheSolutionWorksInAnyOrderAndStepsAndNearMissesDoNot) {
    // Each angle cancels what the earlier ones leave. Crank 3 by 67.2 takes dial 1 to -182.4, so
    // crank 2 needs 182.4; that takes dial 2 to -254.4, so crank 1 needs 254.4. Dial 3 then stands
    // at 144 + 67.2 + 508.8 = 720, two whole turns.
    const float c3 = 67.2f, c2 = 48 + 2 * 67.2f, c1 = 120 + 2 * 67.2f;
    EXPECT_TRUE(allAtZero(play({{3, c3}, {2, c2}, {1, c1}})));
    EXPECT_TRUE(allAtZero(play({{1, c1 / 2}, {2, c2}, {1, c1 / 2}, {3, c3 - 360}})));
    // A whole extra turn of any crank changes nothing.
    EXPECT_TRUE(allAtZero(play({{3, c3}, {2, c2 + 360}, {1, c1 - 720}})));
    EXPECT_FALSE(allAtZero(kStartDials));
    // One crank off by seven degrees leaves a dial out.
    EXPECT_FALSE(allAtZero(play({{3, c3 + 7}, {2, c2}, {1, c1}})));
    // Crank 2 short by seven leaves dial 1 at -7 and dial 2 at 7, both just past the limit of six.
    EXPECT_FALSE(allAtZero(play({{3, c3}, {2, c2 - 7}, {1, c1}})));
    // Two dials at zero are not enough.
    Dials two = play({{3, c3}, {2, c2}});
    EXPECT_TRUE(dialAtZero(two[0]));
    EXPECT_FALSE(allAtZero(two));
    // A full turn of the first crank brings every dial back where it was.
    Dials full = play({{1, 360}});
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(std::fmod(full[i] - kStartDials[i], 360.0f), 0.0f, 1e-3f);
}

constexpr const char* kCurtainControlsArt = "data/swf/minigames/34_PUZ_CurtainControls.qvf";
constexpr float kKnobRadius = 80.0f;

class CurtainControlsTest : public QV::test::PuzzleKit {
protected:
    CurtainControlsTest() {
        std::vector<WindowPart> parts;
        for (int32_t n = 1; n <= 3; ++n) {
            std::string i = std::to_string(n);
            // A crank's face is a square about its pivot, wide enough to keep
            // the pointer on it all the way round.
            parts.push_back(WindowPart("Crank" + i, 300.0f * n - 150.0f, 250, 240, -120)
                                .bitmapFace()
                                .holding({WindowPart("knob", kKnobRadius, -8, 16).bitmapFace()}));
            parts.push_back(WindowPart("Dial" + i, 300.0f * n - 170.0f, 430, 40));
            parts.push_back(WindowPart("light" + i, 300.0f * n - 110.0f, 430, 20));
        }
        parts.push_back(WindowPart("anim_gears", 900, 500, 40).animated(12));
        writeArt(kCurtainControlsArt, QV::test::windowArt(parts));
        // The first script runs on a win and the second on leaving, so the two variables tell
        // which ending took place.
        writePuzzleLocation("CURTAIN_CONTROLS", R"(<session id="PRIZE_TAKEN"/>)", R"(<session id="LEFT_PUZZLE"/>)");
    }
    QV::DisplayObject* at(const std::string& path) { return puzzlePart(path); }
    float rotation(const std::string& path) { return at(path)->getRotation(); }
    // A missing part or timeline gives 99, beyond the twelve frames of the gears, so a check for
    // frame 0 fails instead of passing by accident.
    uint32_t gearsFrame() {
        auto* gears = dynamic_cast<QV::Sprite*>(at("anim_gears"));
        return gears && gears->timeline.get() ? gears->timeline.get()->currentFrame : 99;
    }
    bool gearsPlaying() {
        auto* gears = dynamic_cast<QV::Sprite*>(at("anim_gears"));
        return gears && gears->timeline.get() && gears->timeline.get()->playing;
    }
    std::vector<bool> lamps() {
        return {at("light1")->visible != 0, at("light2")->visible != 0, at("light3")->visible != 0};
    }
    // Grabs the crank's knob and sweeps the pointer round the pivot by the
    // degrees, in steps; the release is separate.
    void turn(int32_t crank, float degrees) {
        std::string name = "Crank" + std::to_string(crank);
        wait(250);
        press(name + "/knob");
        QV::Point pivot = at(name)->localToGlobal({0, 0});
        QV::Point knob = at(name + "/knob")->localToGlobal({0, 0});
        float from = std::atan2(knob.y - pivot.y, knob.x - pivot.x);
        // Steps are at most 20 degrees, so 67.2 takes four of 16.8. A pointer's angle is known
        // only up to whole turns, and one jump of more than half a turn would look like the
        // shorter way round.
        int steps = static_cast<int>(std::ceil(std::fabs(degrees) / 20.0f));
        for (int i = 1; i <= steps; ++i) {
            float a = from + degrees * 3.1415927f / 180.0f * static_cast<float>(i) / static_cast<float>(steps);
            driver->movePointer(pivot.x + kKnobRadius * std::cos(a), pivot.y + kKnobRadius * std::sin(a));
            frame();
        }
    }
    void letGo() {
        driver->release();
        frame();
    }
    bool won() { return text(getVariable("PRIZE_TAKEN")) == "true"; }
};

TEST_F(CurtainControlsTest, TheCogsAreFittedFromTheInventoryAndStartTheGearsAndTheLoop) {
    ASSERT_TRUE(startPuzzle());
    QV::String key;
    gameSession().currentMinigame->getHintKey(key);
    EXPECT_EQ(text(key), "PUZ_CURTAIN_CONTROLS_DEFAULT");
    EXPECT_FALSE(gameSession().currentMinigame->isReady());
    EXPECT_EQ(gearsFrame(), 0u);
    EXPECT_FALSE(gearsPlaying());
    EXPECT_TRUE(music().empty());
    // The cranks ignore the pointer: a press on a knob is a click on the panel.
    wait(250);
    press("Crank1/knob");
    driver->movePointer(300, 300);
    frame();
    letGo();
    EXPECT_NEAR(rotation("Crank1"), 0.0f, 0.01f);
    EXPECT_EQ(shownMessage(), "CH5_CURTAIN_NEEDS_COGS");
    run("<a><closeMessage/></a>");
    wait(500);

    hold("Key");
    click("Dial2");
    EXPECT_EQ(shownMessage(), "CH5_CURTAIN_NEEDS_COGS");
    EXPECT_EQ(game->hud->itemCount("Key"), 1);
    EXPECT_EQ(text(getVariable(CurtainControls::kCogsInserted)), "false");
    run("<a><closeMessage/></a>");
    wait(500);

    clearRecords();
    hold("Cogs");
    click("Dial2");
    EXPECT_EQ(text(getVariable(CurtainControls::kCogsInserted)), "true");
    EXPECT_EQ(game->hud->itemCount("Cogs"), 0);
    EXPECT_EQ(sounds(), (Lines{"sfx data/audio/SFX/CH5/sfx_gearsplaced.ogg"}));
    EXPECT_EQ(music(), (Lines{"data/audio/SFX/CH5/sfx_puz34_loop.ogg"}));
    EXPECT_TRUE(gearsPlaying());
    // A second click changes nothing.
    wait(500);
    click("Dial2");
    EXPECT_EQ(sounds().size(), 1u);
    wait(1500);
    EXPECT_EQ(hintText(), "PUZ_CURTAIN_CONTROLS_HINT");
}

TEST_F(CurtainControlsTest, ReopenedWithTheCogsInTheDialsStartAgainAndTheRightTurnsWinOnRelease) {
    setVariable(CurtainControls::kCogsInserted, "true");
    ASSERT_TRUE(startPuzzle());
    EXPECT_TRUE(gearsPlaying());
    EXPECT_TRUE(host()->skipMeterStarted);
    EXPECT_EQ(music(), (Lines{"data/audio/SFX/CH5/sfx_puz34_loop.ogg"}));
    EXPECT_NEAR(rotation("Dial1"), 312.0f, 0.01f);
    EXPECT_NEAR(rotation("Dial2"), 288.0f, 0.01f);
    EXPECT_NEAR(rotation("Dial3"), 144.0f, 0.01f);
    EXPECT_EQ(lamps(), (std::vector<bool>{false, false, false}));

    turn(3, 67.2f);
    EXPECT_NEAR(rotation("Crank3"), 67.2f, 1.0f);
    // Dial 1 goes from -48 to -182.4, read as 177.6. Its tolerance is twice the crank's because
    // the coupling doubles the crank's error.
    EXPECT_NEAR(rotation("Dial1"), 360.0f - 48 - 67.2f * 2, 2.0f);
    letGo();
    EXPECT_EQ(game->listenerCount(QV::EVENT_MOUSE_MOVE), 0);
    turn(2, 48 + 2 * 67.2f);
    EXPECT_EQ(lamps(), (std::vector<bool>{true, false, false}));
    letGo();
    EXPECT_FALSE(won());
    // Most of the way: two dials at zero, the third not; the release does nothing.
    turn(1, 120 + 2 * 67.2f - 130);
    // Crank 1 does not move dial 1, so that lamp stays on, while dial 2 is still 130 degrees short
    // and dial 3, turning twice as fast, 260.
    EXPECT_EQ(lamps(), (std::vector<bool>{true, false, false}));
    letGo();
    turn(1, 130);
    EXPECT_EQ(lamps(), (std::vector<bool>{true, true, true}));
    // The crank is still held here: lit lamps alone do not win, the release does.
    EXPECT_FALSE(won());
    letGo();
    EXPECT_TRUE(won());
    EXPECT_EQ(text(getVariable("LEFT_PUZZLE")), "false");
    expectClosed();
}

TEST_F(CurtainControlsTest, ADialPassingThroughZeroLightsItsLampOnlyThere) {
    setVariable(CurtainControls::kCogsInserted, "true");
    ASSERT_TRUE(startPuzzle());
    // Crank 2 turns dial 1 forward from -48: zero comes at 48 degrees.
    turn(2, 46);
    EXPECT_EQ(lamps(), (std::vector<bool>{true, false, false}));
    letGo();
    turn(2, 20);
    EXPECT_EQ(lamps(), (std::vector<bool>{false, false, false}));
    letGo();
    EXPECT_FALSE(won());
}

TEST_F(CurtainControlsTest, SkippingWinsAtOnceAndLeavingMidTurnLeavesNothingBehind) {
    setVariable(CurtainControls::kCogsInserted, "true");
    ASSERT_TRUE(startPuzzle());
    host()->skipGame(nullptr);
    EXPECT_TRUE(won());
    expectClosed();

    // The skip above set this to true. Without the reset, the later check that leaving does not
    // win would see the old value.
    setVariable("PRIZE_TAKEN", "false");
    ASSERT_TRUE(startPuzzle());
    turn(1, 40);
    EXPECT_EQ(game->listenerCount(QV::EVENT_MOUSE_MOVE), 1);
    host()->leave();
    EXPECT_FALSE(won());
    EXPECT_EQ(text(getVariable("LEFT_PUZZLE")), "true");
    expectClosed();
    // The pointer is still down from turn(), so its release arrives after the puzzle has gone.
    letGo();
}

}  // namespace
