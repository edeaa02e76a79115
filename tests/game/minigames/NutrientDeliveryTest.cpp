/*
 * Plays the minigame through clicks, held items and simulated time, on a small art file written by
 * the fixture. Item variables decide how a session starts: with a piece missing, the area takes
 * the items and the dials are dead; with all of them in, the dials turn and drive the valve
 * clamps. Tests observe the result through part visibility, rotations, clamp positions, recorded
 * sounds and the variable set by the location's win script. Variables have to be set before
 * startPuzzle, and each turn has to finish before the next click.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/NutrientDelivery.h"
#include "game/script/MinigameEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"

namespace {

using QV::test::Lines;
using QV::test::PuzzlePart;
using QV::test::text;
using NutrientDeliveryRules::kItems;

constexpr const char* kNutrientDeliveryArt = "data/swf/minigames/16_PUZ_NutrientDelivery.qvf";
const std::string kRelease = "sfx data/audio/SFX/CH2/sfx_clamprelease.ogg";
const std::string kLock = "sfx data/audio/SFX/CH2/sfx_clamplock.ogg";
const std::string kTurn = "sfx data/audio/SFX/CH2/sfx_batteryturn.ogg";

// The battery is a child of its dial, hence paths such as RedDial/red_1. Its name has to match the
// shown name in kItems, or the game cannot find the part to reveal.
PuzzlePart dialPart(const std::string& name, const std::string& battery, float x) {
    return PuzzlePart(name, x, 150, 80, 80).holding({{battery, 20, 20, 40, 40}});
}

// Both clamps hang under the valve, so tests can read their local x directly against the open and
// closed constants of the rules.
PuzzlePart valvePart(const std::string& name, float y) {
    return PuzzlePart(name, 0, y, 0, 0).holding({{"left", 459, 0, 20, 20}, {"right", 551, 0, 20, 20}});
}

class NutrientDeliveryTest : public QV::test::PuzzleKit {
protected:
    NutrientDeliveryTest() {
        // The area spans 80 to 820 across and 120 to 260 down, covering all four dials, which is
        // why items are dropped there. Plant_Killer has only four frames between start and end, so
        // the drinking animation is over within the short waits of the win test.
        writePuzzleArt(kNutrientDeliveryArt,
                       {dialPart("GreenDial", "green_1", 100),
                        dialPart("RedDial", "red_1", 300),
                        dialPart("BlueDial", "blue_1", 500),
                        dialPart("OrangeDial", "orange_1", 700),
                        PuzzlePart("VALVE", 0, 300, 0, 0)
                            .holding({valvePart("green", 0), valvePart("red", 40), valvePart("blue", 80),
                                      valvePart("orange", 120)}),
                        {"Plant_Killer", 850, 100, 60, 100, {{0, "idle"}, {2, "start"}, {6, "end"}}},
                        {"area", 80, 120, 740, 140}});
        // PLANT_POISONED is the variable that won() reads. Section 402 is the one expected to run
        // when PlantKiller is put in.
        writePuzzleLocation("NUTRIENT_DERLIVERY", R"(<session id="PLANT_POISONED"/>)", "", "", {402});
    }
    // Stands for items brought in on an earlier visit; call it before startPuzzle, which restores
    // the pieces from these variables.
    void allItemsIn() {
        for (const PuzzlePiece& piece : kItems) setVariable(piece.variable, "true");
    }
    bool won() { return text(getVariable("PLANT_POISONED")) == "true"; }
    bool shown(const std::string& path) { return puzzlePart(path)->visible != 0; }
    float clampX(const std::string& valve) { return puzzlePart("VALVE/" + valve + "/right")->localMatrix.tx; }
    // One dial click and its turn of 0.3 s.
    void turn(char dial) {
        // The lookup by at() throws on a letter that is not in the map, so a mistyped dial cannot
        // pass as a click that did nothing.
        static const std::map<char, std::string> names{
            {'G', "GreenDial"}, {'R', "RedDial"}, {'B', "BlueDial"}, {'O', "OrangeDial"}};
        click(names.at(dial));
        // Longer than the 300 ms turn, because a click that comes while a dial is moving is
        // dropped.
        wait(400);
    }
    void turns(const std::string& dials) {
        for (char d : dials) turn(d);
    }
};

TEST_F(NutrientDeliveryTest, ItemsBroughtEarlierAreInPlaceAndTheDialsLive) {
    setVariable("NUTRIENT_DELIVERY_RED_BATTERY_INSERTED", "true");
    setVariable("NUTRIENT_DELIVERY_PLANT_KILLER_INSERTED", "true");
    ASSERT_TRUE(startPuzzle());
    EXPECT_TRUE(shown("Plant_Killer"));
    EXPECT_TRUE(shown("RedDial/red_1"));
    EXPECT_FALSE(shown("GreenDial/green_1"));
    EXPECT_TRUE(shown("area"));
    // The red dial has its battery but stays dead, since the dials wait for the last missing item.
    EXPECT_FALSE(puzzlePart("RedDial")->mouseEnabled);
    EXPECT_FALSE(host()->skipMeterStarted);
    // The first session has to end before the next starts; the variables outlive it and carry the
    // inserted items over.
    host()->tearDown();
    expectClosed();

    allItemsIn();
    ASSERT_TRUE(startPuzzle());
    EXPECT_FALSE(shown("area"));
    EXPECT_TRUE(shown("OrangeDial/orange_1"));
    EXPECT_TRUE(puzzlePart("OrangeDial")->mouseEnabled);
    EXPECT_TRUE(host()->skipMeterStarted);
    EXPECT_EQ(puzzlePart("GreenDial")->getRotation(), 0.0f) << "the dials start from the art";
}

TEST_F(NutrientDeliveryTest, AWrongItemWarnsAndTheRightOnesComeInAnyOrder) {
    ASSERT_TRUE(startPuzzle());
    hold("Screwdriver");
    click("area");
    EXPECT_EQ(shownMessage(), "MG_NUTRIENT_DELIVERY_NEED_PLANT_KILLER_AND_BATTERIES");
    // A refused item stays in the inventory, while an accepted one is used up, as the count of 0
    // for BlueBettery shows below.
    EXPECT_EQ(game->hud->itemCount("Screwdriver"), 1);
    run("<a><closeMessage/></a>");
    wait(500);

    clearRecords();
    hold("BlueBettery");
    click("area");
    EXPECT_TRUE(shown("BlueDial/blue_1"));
    EXPECT_EQ(text(getVariable("NUTRIENT_DELIVERY_BLUE_BATTERY_INSERTED")), "true");
    EXPECT_EQ(game->hud->itemCount("BlueBettery"), 0);
    EXPECT_EQ(sounds(), (Lines{"Sound data//audio//SFX//CH2//sfx_piece_attach.ogg"}));
    // A battery runs no section; only PlantKiller is expected to, further down.
    EXPECT_TRUE(sectionsRun().empty());

    clearRecords();
    hold("PlantKiller");
    click("area");
    EXPECT_TRUE(shown("Plant_Killer"));
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{402}));
    EXPECT_EQ(sounds(), (Lines{"sfx data/audio/SFX/CH2/sfx_placepoisonjar.ogg", "Sound data//audio//SFX//CH1//sfx_piece.ogg"}));

    for (const char* battery : {"OrangeBettery", "RedBettery"}) {
        hold(battery);
        click("area");
    }
    // Four of the five items are in at this point, so the area must still be there for the green
    // battery.
    EXPECT_TRUE(shown("area"));
    hold("GreenBettery");
    click("area");
    EXPECT_FALSE(shown("area"));
    EXPECT_TRUE(puzzlePart("GreenDial")->mouseEnabled);
    frame();
    EXPECT_TRUE(host()->skipMeterStarted);
}

TEST_F(NutrientDeliveryTest, DialsTurnWithTheirLinksAndAClickDuringATurnIsIgnored) {
    allItemsIn();
    ASSERT_TRUE(startPuzzle());
    clearRecords();
    click("GreenDial");
    click("RedDial");  // while green turns
    wait(400);
    // Green turns by 30 and drags blue from 0 to -30, which reads as 330. Had the red click
    // counted, red would stand at 30 and blue back at 0.
    EXPECT_NEAR(puzzlePart("GreenDial")->getRotation(), 30.0f, 0.01f);
    EXPECT_NEAR(puzzlePart("BlueDial")->getRotation(), 330.0f, 0.01f);
    EXPECT_NEAR(puzzlePart("RedDial")->getRotation(), 0.0f, 0.01f);
    // Blue at 330 opens its valve: its release sound, then the lock of the whole block.
    EXPECT_EQ(sounds(), (Lines{kTurn, kRelease, kLock}));
    EXPECT_FLOAT_EQ(clampX("blue"), NutrientDeliveryRules::kRightOpenX);
    EXPECT_FLOAT_EQ(puzzlePart("VALVE/blue/left")->localMatrix.tx, NutrientDeliveryRules::kLeftOpenX);
    EXPECT_FLOAT_EQ(clampX("green"), NutrientDeliveryRules::kRightClosedX);

    // Orange moves orange and red: blue stays open without a second release.
    clearRecords();
    turn('O');
    // Orange comes to 30 and red to -60, read as 300, and neither is an open angle. The lock sound
    // plays all the same, as the turn ends without all four valves open.
    EXPECT_EQ(sounds(), (Lines{kTurn, kLock}));
    EXPECT_FLOAT_EQ(clampX("blue"), NutrientDeliveryRules::kRightOpenX);
    EXPECT_NEAR(puzzlePart("RedDial")->getRotation(), 300.0f, 0.01f);
}

TEST_F(NutrientDeliveryTest, AllFourValvesOpenLetThePlantDrinkAndWinAtTheEndOfItsAnimation) {
    allItemsIn();
    ASSERT_TRUE(startPuzzle());
    // One turn short: orange at 30 and red at 330 stay shut.
    turns("GGRO");
    EXPECT_FALSE(won());
    EXPECT_FLOAT_EQ(clampX("orange"), NutrientDeliveryRules::kRightClosedX);
    // Two idle seconds make sure that no delayed win follows an incomplete set of valves.
    wait(2000);
    EXPECT_FALSE(won());

    clearRecords();
    click("OrangeDial");
    // Just past the 300 ms turn: the last click brought orange to 60 and red to 270, hence two
    // releases and no lock sound, but the animation is still running and holds the input lock.
    wait(330);
    EXPECT_EQ(sounds(), (Lines{kTurn, kRelease, kRelease, "sfx data/audio/SFX/CH2/sfx_plantdrinkspoison.ogg"}));
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_FALSE(won());
    wait(300);
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(NutrientDeliveryTest, TheSkipWinsWithoutThePoison) {
    allItemsIn();
    ASSERT_TRUE(startPuzzle());
    clearRecords();
    gameSession().currentMinigame->skip();
    EXPECT_TRUE(won());
    // The skip goes straight to the win, without the drinking sound or its animation.
    EXPECT_TRUE(sounds().empty());
    expectClosed();
}

TEST_F(NutrientDeliveryTest, ClosingWhileThePlantDrinksGivesTheInputBack) {
    allItemsIn();
    ASSERT_TRUE(startPuzzle());
    turns("GGRO");
    click("OrangeDial");
    wait(330);
    ASSERT_EQ(game->inputLockDepth, 1);
    // Leaving happens between the last valve opening and the end of the animation. The win belongs
    // to that end, so the variable must stay unset.
    host()->leave();
    expectClosed();
    EXPECT_FALSE(won());
}

}  // namespace
