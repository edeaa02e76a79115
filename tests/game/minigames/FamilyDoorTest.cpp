/*
 * Takes the door puzzle through its stages: masks on the plate, the can behind it, the pieces of
 * the portrait, then the buttons of the crest. Progress is kept in session variables, so a test
 * can set them before open() and begin at a later stage. The tests recognise a stage by which
 * parts answer clicks, which sections of the location have run and how deep the input lock is. The
 * door locks the input while parts move or a wrong attempt is shown, and the last tests check that
 * closing it returns its own lock and nobody else's.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/FamilyDoor.h"
#include "game/script/MinigameEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/PuzzleState.h"
#include "tests/support/session/WindowKit.h"

namespace {

using FamilyDoorRules::CrestEntry;
using FamilyDoorRules::judgeCrestEntry;
using QV::test::PuzzleState;
using QV::test::text;
using QV::test::WindowPart;

constexpr const char* kFamilyDoorArt = "data/swf/minigames/42_PUZ_FamilyDoor.qvf";
// A mask and its variable share an index in this array and the next. Tests rely on that when they
// preset the first three masks and fit the fourth by hand.
constexpr const char* kMasks[] = {"PatriarchMask", "MatriarchMask", "MaskOfTheSon", "MaskOfTheDaughter"};
constexpr const char* kMaskVariables[] = {"FAMILY_DOOR_PATRIARCH_MASK_INSERTED", "FAMILY_DOOR_MATRIARCH_MASK_INSERTED",
                                          "FAMILY_DOOR_MASKOFTHESON_INSERTED",
                                          "FAMILY_DOOR_MASKOFTHEDAUGHTER_INSERTED"};
constexpr const char* kPieceVariables[] = {
    "FAMILY_DOOR_PORTRAITPIECE1_INSERTED", "FAMILY_DOOR_PORTRAITPIECE2_INSERTED",
    "FAMILY_DOOR_PORTRAITPIECE3_INSERTED", "FAMILY_DOOR_PORTRAITPIECE4_INSERTED"};

TEST(FamilyDoorCrest, TheDigitsPressedAreJudgedAgainstTheCrestsOrder) {
    struct Case {
        const char* entered;
        CrestEntry expected;
    };
    // A correct beginning is Partial, the empty entry included. The first digit that departs from
    // 536124 makes the entry Wrong, and so does a seventh digit after the full code.
    const Case cases[] = {
        {"", CrestEntry::Partial},      {"5", CrestEntry::Partial},        {"53612", CrestEntry::Partial},
        {"536124", CrestEntry::Complete}, {"3", CrestEntry::Wrong},         {"531", CrestEntry::Wrong},
        {"536125", CrestEntry::Wrong},  {"5361244", CrestEntry::Wrong},
    };
    for (const Case& c : cases) EXPECT_EQ(judgeCrestEntry(c.entered), c.expected) << c.entered;
}

// The door's art: the plate with its four holders, the can behind them, the
// portrait and the crest, all above the HUD's band.
std::vector<WindowPart> doorArt() {
    std::vector<WindowPart> holders;
    for (int i = 0; i < 4; ++i)
        holders.push_back(WindowPart(kMasks[i], 70.0f * static_cast<float>(i), 0, 60, 0, {"maskLayer"}));
    std::vector<WindowPart> portrait{WindowPart("Frame", 0, 0, 100)};
    for (int n = 1; n <= 4; ++n)
        portrait.push_back(WindowPart("piece" + std::to_string(n), 110.0f + 50.0f * static_cast<float>(n), 0, 40));
    std::vector<WindowPart> crest;
    for (int n = 1; n <= 6; ++n)
        crest.push_back(
            WindowPart("button_" + std::to_string(n), 60.0f * static_cast<float>(n - 1), 0, 50, 0, {"over", "down"}));
    return {WindowPart("wall", 0, 0, 580), WindowPart("MaskPlate", 40, 40, 10).holding(holders),
            WindowPart("bugSpray", 100, 300, 60), WindowPart("Portrait", 380, 40, 10).holding(portrait),
            WindowPart("FamilyCrest", 300, 450, 10).holding(crest)};
}

class FamilyDoorTest : public QV::test::PuzzleKit {
protected:
    FamilyDoorTest() { writeArt(kFamilyDoorArt, QV::test::windowArt(doorArt())); }

    // The host's location, with the can's section under its plain id.
    void open() {
        writeLevels(R"(<block id="start"/>)");
        std::string script = R"(<screen><location><block id="start">
            <minigame id="puzzle" src="FAMILY_DOOR"><prize><session id="DOOR_OPEN"/></prize><leave/></minigame>
            <section id="18"><goal value="section 18"/></section>)";
        // The door runs these sections by number as it progresses: the first five for the masks
        // and the plate, the rest for the portrait and the crest. Each has its number in its goal,
        // so the tests can compare the order in which they ran.
        for (int n : {131, 122, 113, 103, 140, 177, 216, 168, 225, 186})
            script += "<section id=\"Section " + std::to_string(n) + "\"><goal value=\"section " +
                      std::to_string(n) + "\"/></section>";
        script += "</block></location></screen>";
        writeLocation("room", script, {{"door", 100, 100, 80, 160}});
        ASSERT_TRUE(startPuzzle());
    }
    FamilyDoor* door() { return dynamic_cast<FamilyDoor*>(gameSession().currentMinigame); }
    // The click past the filter of the one before.
    void tap(const std::string& path) {
        wait(250);
        click(path);
    }
    void giveAndTap(const std::string& item) {
        hold(item);
        tap("wall");
    }
    // False also for a part that does not exist. Only the part's own flag is read, so a hidden
    // parent goes unnoticed.
    bool shown(const std::string& path) { return puzzlePart(path) && puzzlePart(path)->visible; }
    // Positions are relative to the parent, so the masks start at 0, 70, 140 and 210 on the plate.
    float x(const std::string& path) { return puzzlePart(path)->localMatrix.tx; }
    float y(const std::string& path) { return puzzlePart(path)->localMatrix.ty; }
    // Enters digits on the crest and hides the kit's press(), which takes a part's path. The wait
    // after each tap outlasts the pause that follows a wrong button, so the attempt has been
    // cleared when this returns.
    void press(const std::string& digits) {
        for (char d : digits) {
            tap(std::string("button_") + d);
            wait(450);
        }
    }
    bool opened() { return text(getVariable("DOOR_OPEN")) == "true"; }
    void allSet(const char* const (&variables)[4]) {
        for (const char* v : variables) setVariable(v, "true");
    }
    // Counts the click listeners on the art as a whole, through which masks and pieces are
    // offered. It is 0 while only the can or the crest's buttons should answer. The door must be
    // open, since door() is dereferenced.
    int artListeners() { return door()->getChildAt(0)->listenerCount(QV::EVENT_CLICK); }
};

TEST_F(FamilyDoorTest, TheMasksGoOnInAnyOrderAndTheFourthOpensThePlate) {
    open();
    EXPECT_FALSE(door()->isReady());
    for (const char* mask : kMasks) EXPECT_FALSE(shown(std::string(mask) + "/maskLayer")) << mask;

    tap("wall");
    EXPECT_EQ(shownMessage(), "MG_FAMILY_DOOR_NEEDS_MASKS");
    for (int i : {2, 0, 3}) giveAndTap(kMasks[i]);
    // The sections follow the order of fitting, not that of kMasks: 113 for the son, 131 for the
    // patriarch, 103 for the daughter.
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{113, 131, 103}));
    EXPECT_EQ(text(getVariable(kMaskVariables[2])), "true");
    EXPECT_EQ(game->hud->itemCount("MaskOfTheSon"), 0);
    EXPECT_TRUE(shown("MaskOfTheSon/maskLayer"));
    EXPECT_FALSE(shown("MatriarchMask/maskLayer"));

    // A piece of the portrait is no mask: refused, kept, nothing opens.
    giveAndTap("PortraitPiece1");
    EXPECT_EQ(shownMessage(), "MG_FAMILY_DOOR_NEEDS_MASKS");
    EXPECT_EQ(game->hud->itemCount("PortraitPiece1"), 1);
    EXPECT_EQ(x("PatriarchMask"), 0.0f);

    giveAndTap("MatriarchMask");
    // The fourth mask runs its own section, 122, and then 140 for the opening plate. Until the
    // holders have slid aside the input is locked.
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{113, 131, 103, 122, 140}));
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_EQ(artListeners(), 0);
    wait(500);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(x("PatriarchMask"), 215.0f);
    EXPECT_EQ(y("PatriarchMask"), 215.0f);
    EXPECT_EQ(x("MatriarchMask"), 70.0f - 215.0f);
    EXPECT_EQ(y("MaskOfTheDaughter"), -215.0f);
    // The masks alone do not make the door ready: no skip meter yet.
    EXPECT_FALSE(host()->skipMeterStarted);

    moveTo("bugSpray");
    EXPECT_EQ(cursorNames().back(), "hand");
    tap("bugSpray");
    EXPECT_FALSE(shown("bugSpray"));
    EXPECT_EQ(text(getVariable("CH6_GOT_BUG_SPRAY")), "true");
    EXPECT_EQ(sectionsRun().back(), 18);
    EXPECT_EQ(artListeners(), 1);
}

TEST_F(FamilyDoorTest, BetweenTheMasksAndTheCanOnlyTheCanAnswers) {
    allSet(kMaskVariables);
    open();
    // Opened with all four masks in, the door shows the holders already moved aside, and it runs
    // none of the sections again.
    EXPECT_EQ(x("MaskOfTheSon"), 140.0f + 215.0f);
    EXPECT_TRUE(shown("bugSpray"));
    EXPECT_TRUE(puzzlePart("bugSpray")->mouseEnabled);
    hold("PortraitPiece2");
    tap("wall");
    EXPECT_EQ(shownMessage(), "");
    EXPECT_EQ(game->hud->itemCount("PortraitPiece2"), 1);
    EXPECT_TRUE(sectionsRun().empty());
}

TEST_F(FamilyDoorTest, WithoutTheLocationsSectionTheCanIsNotTaken) {
    allSet(kMaskVariables);
    // This location has no section 18. The can disappears when clicked, yet its variable stays
    // false and the art takes no clicks, so the portrait's stage does not begin.
    writePuzzleLocation("FAMILY_DOOR");
    ASSERT_TRUE(startPuzzle());
    tap("bugSpray");
    EXPECT_FALSE(shown("bugSpray"));
    EXPECT_EQ(text(getVariable("CH6_GOT_BUG_SPRAY")), "false");
    EXPECT_EQ(artListeners(), 0);
}

TEST_F(FamilyDoorTest, ThePortraitsPiecesFillTheirPlacesAndTheLastUncoversTheCrest) {
    allSet(kMaskVariables);
    setVariable("CH6_GOT_BUG_SPRAY", "true");
    setVariable(kPieceVariables[1], "true");
    open();
    EXPECT_FALSE(shown("bugSpray"));
    EXPECT_TRUE(shown("Frame"));
    EXPECT_TRUE(shown("piece2"));
    EXPECT_FALSE(shown("piece1"));

    tap("wall");
    EXPECT_EQ(shownMessage(), "MG_FAMILY_DOOR_NEEDS_PIECES");
    // The first piece and the last fill each other's place.
    giveAndTap("PortraitPiece1");
    EXPECT_TRUE(shown("piece4"));
    EXPECT_FALSE(shown("piece1"));
    EXPECT_EQ(game->hud->itemCount("PortraitPiece1"), 0);
    giveAndTap("PortraitPiece4");
    EXPECT_TRUE(shown("piece1"));
    EXPECT_FALSE(puzzlePart("FamilyCrest")->mouseEnabled);

    float portraitY = y("Portrait");
    giveAndTap("PortraitPiece3");
    // One section runs for each piece in the order of fitting, then 186 for the crest. Piece 2 was
    // in place from the start, so its section is absent. The crest accepts the mouse at once, but
    // the input stays locked until the portrait has slid down by 500.
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{177, 225, 168, 186}));
    EXPECT_EQ(artListeners(), 0);
    EXPECT_TRUE(puzzlePart("FamilyCrest")->mouseEnabled);
    EXPECT_EQ(game->inputLockDepth, 1);
    wait(800);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(y("Portrait"), portraitY + 500.0f);
    EXPECT_TRUE(door()->isReady());
    frame();
    EXPECT_TRUE(host()->skipMeterStarted);

    press("536124");
    EXPECT_TRUE(opened());
    expectClosed();
}

TEST_F(FamilyDoorTest, AWrongButtonPopsTheAttemptBackAfterThePause) {
    allSet(kMaskVariables);
    setVariable("CH6_GOT_BUG_SPRAY", "true");
    allSet(kPieceVariables);
    open();
    EXPECT_FALSE(shown("Portrait"));
    EXPECT_TRUE(door()->isReady());
    EXPECT_TRUE(host()->skipMeterStarted);

    roll("button_5");
    press("53");
    EXPECT_TRUE(shown("button_5/down"));
    EXPECT_EQ(text(PuzzleState::enteredSequence(*door())), "53");
    // A pressed button is dead until the attempt ends.
    press("5");
    // Had the second 5 counted, 535 would be a wrong entry and the sequence would have been
    // emptied by now.
    EXPECT_EQ(text(PuzzleState::enteredSequence(*door())), "53");

    // This makes 531, wrong at the third digit. The buttons are still down after 300, and by 450
    // they are up again and the input is free.
    tap("button_1");
    EXPECT_EQ(game->inputLockDepth, 1);
    wait(300);
    EXPECT_TRUE(shown("button_1/down"));
    wait(150);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(text(PuzzleState::enteredSequence(*door())), "");
    for (int n = 1; n <= 6; ++n) {
        std::string button = "button_" + std::to_string(n);
        EXPECT_FALSE(shown(button + "/down")) << n;
        // Exactly one listener: none would leave the button dead, and two would enter its digit
        // twice on one click.
        EXPECT_EQ(puzzlePart(button)->listenerCount(QV::EVENT_CLICK), 1) << n;
    }
    press("53612");
    EXPECT_FALSE(opened());
    press("4");
    EXPECT_TRUE(opened());
    expectClosed();
}

TEST_F(FamilyDoorTest, TheSkipOpensTheCrestedDoor) {
    allSet(kMaskVariables);
    setVariable("CH6_GOT_BUG_SPRAY", "true");
    allSet(kPieceVariables);
    open();
    gameSession().currentMinigame->skip();
    EXPECT_TRUE(opened());
    expectClosed();
}

TEST_F(FamilyDoorTest, LeavingGivesBackTheInputLevelsTheDoorHoldsAndNoOthers) {
    for (int i = 0; i < 3; ++i) setVariable(kMaskVariables[i], "true");
    open();
    giveAndTap(kMasks[3]);
    EXPECT_EQ(game->inputLockDepth, 1);
    // Closes the door in the middle of the slide, while it still holds its lock and has to give it
    // back.
    host()->tearDown();
    expectClosed();

    // Reopened at rest, while something else holds the input.
    ASSERT_TRUE(startPuzzle());
    GameHold lock = game->takeHold(HoldKind::inputLock);
    host()->tearDown();
    frame();
    // A door at rest holds no lock, so this one is the test's. A door that lowered the depth
    // regardless would leave 0 here.
    EXPECT_EQ(game->inputLockDepth, 1);
    lock.release();
    expectClosed();
}

TEST_F(FamilyDoorTest, AfterAChangeOfLocationTheDoorGivesBackNothing) {
    for (int i = 0; i < 3; ++i) setVariable(kMaskVariables[i], "true");
    writeLocation("hall", R"(<screen><location><block id="start"/></location></screen>)");
    open();
    giveAndTap(kMasks[3]);
    EXPECT_EQ(game->inputLockDepth, 1);
    // The new location starts from no lock and takes one of its own before the door is gone.
    game->showScreen("hall");
    GameHold lock = game->takeHold(HoldKind::inputLock);
    frame();
    EXPECT_EQ(gameSession().currentMinigame, nullptr);
    // The door's lock ended with the old location. If the door returned it now, it would take away
    // the test's lock and the depth would be 0.
    EXPECT_EQ(game->inputLockDepth, 1);
    lock.release();
}

}  // namespace
