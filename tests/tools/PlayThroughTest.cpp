// Plays the sample game through the real program, headless, from a recording
// made of clicks on the places the sample art puts its buttons and objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/tools/BuiltSampleData.h"
#include "tests/tools/ReplaySupport.h"
#include "tests/tools/CellarDoorSolver.h"
#include "tests/tools/DiceTableSolver.h"
#include "tests/tools/LampLockSolver.h"
#include "tests/tools/RoseCageSolver.h"
#include "tests/tools/SampleReplays.h"
#include "tests/tools/SampleStartPoints.h"
#include "tests/tools/SuitDoorSolver.h"
#include "tools/SampleCellarDoor.h"
#include "tools/SampleDiceTable.h"
#include "tools/SampleLamplighter.h"
#include "tools/SampleLocations.h"
#include "tools/SampleLocks.h"
#include "tools/SampleRoseCage.h"
#include "tools/SampleSuitDoor.h"
#include "tools/SampleTexts.h"
#include "tools/SamplePlaces.h"

namespace QV::test {

using sample::Place;

// Through the logos and the loading screen to the menu and its screens, then
// the game: the pause menu and its help, the oil can, the strongbox's pins
// and the card cupboard's suit door, which gives the key, in the shop, the flint from the lane, oil and flint used on the square's
// lantern, the film, the roses for the cage in the lane, which gives the
// gold chips for the dice table in the square, which gives the skull gems of
// the shop's cellar trap door, the key and the lamp lock of
// the store-room door, the store room's search and the end of the story,
// which leads back to the menu.
RecordingBuilder samplePlayThrough() {
    ClickScript script;
    script.pastTheLogos();
    script.click(sample::kMenuOptions).click(sample::kOptionsDone.within(sample::kOptionsX, sample::kOptionsFromMenuY));
    script.click(sample::kMenuSneakPeek).click(sample::kSneakPeekClose.within(sample::kSneakPeekX, sample::kSneakPeekY));
    const auto inList = [](const Place& place) { return place.within(sample::kProfileListX, sample::kProfileListY); };
    script.click(sample::kMenuChangeProfile).click(inList(sample::profileRow(0))).click(inList(sample::kProfileSelect));
    script.click(sample::kMenuPlay).wait(1000);
    // The first visit of the square shows a tip; a click on the sky puts it away.
    script.click(512, 60);
    const auto inPause = [](const Place& place) { return place.within(sample::kPauseX, sample::kPauseY); };
    script.click(sample::kHudMenu).pausedClick(inPause(sample::kPauseHelp)).pausedClick(sample::kHelpClose);
    script.pausedClick(inPause(sample::kPauseResume));
    // The HUD's tab opens the strategy guide; its X closes it.
    script.click(sample::kHudGuide).wait(600).click(sample::kGuideClose);
    // In the shop the oil can is taken; then the strongbox's close-up opens,
    // its code on the dial opens the safe, whose four suit pins go to the bar
    // by themselves, and it closes. Each item found with a popup shows in it,
    // and its OK sends it to the bar.
    script.click(sample::kShopDoor).click(sample::kOilCan).wait(600).click(sample::kPopupOk).wait(1000);
    script.click(sample::kStrongbox);
    for (int digit : {2, 9, 7, 4})
        script.click(sample::safeButton(digit).within(sample::kStrongboxContentX, sample::kStrongboxContentY));
    script.wait(2500).click(sample::kWindowClose);
    // The card cupboard's suit door: the pins go in one by one (each is second
    // in the bar, after the oil), the door slides open, the knobs turn the
    // tiles into the clue's pattern and the cupboard gives the key.
    script.click(sample::kSuitCupboardPlace).wait(600);
    for (int pin = 0; pin < 4; ++pin) script.click(sample::inventorySlot(1)).click(sample::kSuitDoorKnock);
    script.wait(600);
    const auto turns = suitDoorSolution(-1);
    EXPECT_FALSE(turns.empty());
    for (const auto& [column, row] : turns) script.click(sample::suitDoorButton(column, row));
    script.wait(3000).click(sample::kPopupOk).wait(1000);
    script.click(sample::kShopExit);
    // In the lane a click where the flint will lie finds nothing yet. The
    // lamplighter speaks two lines (a click each once they have faded in),
    // then her conversation opens: a click brings up the choices, two
    // questions are asked and the promise ends it. Her film of the pond
    // plays, then the journal opens on her page and closes, and the flint
    // that the film showed is taken.
    script.click(sample::kToLane).click(sample::kFlint);
    script.click(sample::kLamplighter).wait(800).click(512, 384).click(512, 384).wait(1500);
    script.click(512, 300);
    for (int choice = 0; choice < 3; ++choice) script.click(sample::dialogueChoice(choice));
    script.wait(4500).click(sample::kJournalButton).wait(600);
    script.click(sample::kJournalClose.within(sample::kJournalX, sample::kJournalY));
    script.click(sample::kFlint).wait(600).click(sample::kPopupOk).wait(1000);
    script.click(sample::kToSquare).wait(600);
    // The oil first, from the bar's first slot; then the flint, which is
    // second once the oil has gone (the key is first).
    script.click(sample::inventorySlot(0)).click(sample::kLanternPost).wait(600);
    script.click(sample::inventorySlot(1)).click(sample::kLanternPost);
    // The film plays, then the chapter's message: a click closes it (or it
    // goes by itself after a while).
    script.wait(8000).click(512, 300);
    // By the lantern now stands a basket of glass roses, which go to the bar
    // after the key. In the lane the rose cage takes them one by one (each is
    // second in the bar); its straps drop away, and its three boards are
    // filled as their clues say. Each board frees a padlock, then the chains
    // fall and the cage opens.
    script.click(sample::kRoseBasketPlace).wait(600);
    script.click(sample::kToLane).click(sample::kRoseCagePlace).wait(600);
    for (int rose = 0; rose < 4; ++rose) script.click(sample::inventorySlot(1)).click(sample::kCageStraps);
    script.wait(1200);
    const auto boards = roseCageSolution(0);
    for (const auto& board : boards) {
        EXPECT_FALSE(board.empty());
        for (const auto& [column, row] : board) script.click(sample::cageCell(column, row), 300);
        script.wait(2500);
    }
    script.wait(3500).click(sample::kToSquare).wait(600);
    // The cage gave five gold chips, which pay for a game at the watchman's
    // dice table in the square (they are second in the bar, after the key).
    // The four white chips go on the squares that leave no two chips on one
    // line; then he talks (a click closes each message) and rolls, hands over
    // his loaded dice, which go back on the cloth from the bar, rolls again
    // and owns up.
    const Place messageButton = sample::kMessageBoxCentre.within(sample::kMessageBoxX, sample::kMessageBoxY);
    script.click(sample::kDiceTablePlace).wait(600);
    script.click(sample::inventorySlot(1)).click(sample::kDiceCloth).wait(600);
    const auto squares = diceTableSolution(0);
    EXPECT_EQ(squares.size(), 4u);
    for (size_t chip = 0; chip < squares.size(); ++chip)
        script.click(sample::diceWhiteChip(static_cast<int>(chip) + 1)).click(sample::diceSquare(squares[chip].first, squares[chip].second));
    script.wait(1500).click(messageButton).wait(4000).click(messageButton);
    script.click(sample::inventorySlot(1)).click(sample::kDiceCloth).wait(4000).click(messageButton).wait(1500);
    // The store-room door is locked: a click without the key is refused; the
    // key, the only thing left in the bar, opens its lamp lock. The lamps
    // that light them all are clicked, the bolt draws back while the bells
    // ring, and the door opens.
    // The watchman's prize, three skull gems, goes into the shop's cellar
    // trap door (each second in the bar); then its knobs turn the rings of
    // gems until the four lamps burn, and the door opens.
    script.click(sample::kShopDoor).click(sample::kCellarDoorPlace).wait(600);
    for (int gem = 0; gem < 3; ++gem) script.click(sample::inventorySlot(1)).click(sample::kCellarFace);
    const auto presses = cellarDoorSolution();
    EXPECT_FALSE(presses.empty());
    // A ring turns for a while, and takes no press meanwhile.
    for (int ring : presses) script.click(sample::cellarKnob(ring), 2000);
    script.wait(3000);
    script.click(sample::kStoreRoomDoor);
    script.click(sample::inventorySlot(0)).click(sample::kStoreRoomDoor).wait(600);
    for (int lamp : lampLockSolution()) script.click(sample::lampTile(lamp));
    script.wait(5000);
    // The store room behind the shop: every thing on the list is found, and
    // the message that ends the story is clicked away.
    script.click(sample::kStoreRoomDoor).wait(600);
    // One find at a time: a find's flight to the list may pass over the next thing.
    for (const sample::HiddenThing& thing : sample::kStoreRoomThings) script.click(thing.place).wait(2100);
    script.wait(1500).click(512, 300).wait(6000);
    // The menu settles before the last frame is taken.
    return script.wait(2500).end();
}

namespace {

TEST(PlayThroughTest, TheSampleGamePlaysFromTheLogosToTheEndOfTheStoryTheSameWayTwice) {
    if (quickStartEnabled) GTEST_SKIP() << kStartsPastTheMenu;
    TempFolder folder;
    ASSERT_TRUE(copyBuiltSampleData(folder.path()));
    folder.write("play.rec", samplePlayThrough().bytes());

    // Both at once: they share nothing but the data, which they only read.
    // The second draws on as many threads as the program chooses by itself,
    // the first on one: the same end either way.
    Replay first(folder, "first");
    Replay second(folder, "second", newPlayer(), {{"QV_RENDER_THREADS", ""}});
    first.collect();
    second.collect();
    ASSERT_EQ(first.exitCode, 0) << first.log;
    expectInOrder(first.log,
                  {"_currentLogoId:0", "_currentLogoId:1", "_currentLogoId:2", "window_marker", "Created game",
                   "Evaluating: startTutorial", "Help_marker", "talkcursor_marker", "clicked on object\nshop_door",
                   "Evaluating: portal", "clicked on object\noil_can", "Evaluating: item\noil_can",
                   "clicked on object\nstrongbox", "DISABLING: safedoor", "Evaluating: item\nSpadePin",
                   "clicked on object\ncard_cupboard", "Minigame mode", "SpadePin_REMOVED 1", "HeartPin_REMOVED 1",
                   "MinigameEntity::winGame()", "Evaluating: item\nbrass_key", "clicked on object\nshop_exit",
                   "Evaluating: portal", "clicked on object\nto_lane", "Evaluating: portal",
                   "clicked on object\nlamplighter", "Evaluating: startSpeech", "data/swf/dialogs/02_WillowLane",
                   "Evaluating: startDialog", "DLG_H_PROMISE", "\ninfo\n", "setSection id: promised",
                   "Evaluating: startCutscene", "pagelamplighter_marker", "clicked on object\nflint",
                   "Evaluating: item\nflint", "clicked on object\nto_square",
                   "Evaluating: portal", "setSection id: pour_oil", "oil_can_REMOVED 1",
                   "setSection id: strike_flint", "flint_REMOVED 1", "Evaluating: startCutscene",
                   "completeBlock blockId: 159", "Evaluating: showMessage", "clicked on object\nrose_basket",
                   "Evaluating: item\nRedRose", "YellowRose", "clicked on object\nrose_cage",
                   "Minigame mode", "RedRose_REMOVED 1", "YellowRose_REMOVED 1", "Winner", "Winner", "Winner",
                   "MinigameEntity::winGame()", "clicked on object\nto_square", "clicked on object\ndice_table",
                   "Minigame mode", "GoldChip_REMOVED 1", "Evaluating: showMessage", "Evaluating: item\nLoadedDice",
                   "LoadedDice_REMOVED 1", "Evaluating: showMessage", "MinigameEntity::winGame()",
                   "clicked on object\nshop_door",
                   "setSection id: strongbox_shown", "Disabling state shut", "clicked on object\ncellar_door",
                   "Minigame mode", "GreenSkull_REMOVED 1", "VioletSkull_REMOVED 1", "MinigameEntity::winGame()",
                   "clicked on object\nstoreroom_door",
                   "setSection id: unlock_storeroom", "brass_key_REMOVED 1", "Minigame mode", "Clicked x: ",
                   "MinigameEntity::winGame()", "clicked on object\nstoreroom_door", "Evaluating: startHOLevel",
                   "Evaluating: showMessage",
                   "Evaluating: session", "change_profile_marker", "Replay: end of the recording", "Last frame written to ",
                   "exiting full screen"});
    // The flint is taken only once the lamplighter's promise has shown it.
    EXPECT_GT(first.log.find("Evaluating: item\nflint"), first.log.find("setSection id: promised"));
    expectNoneOf(first.log, {"ERROR: Unable", "Publisher logo missing", "has no art", "art missing",
                             "Failed to load bitmap"});

    // The profile, written as the story ended, holds every step's flag.
    const std::string profile = first.profile();
    ASSERT_FALSE(profile.empty()) << "the player's profile is gone";
    for (const char* flag : {"OIL_TAKEN", "FLINT_TAKEN", "LOOK_TIP_SHOWN", "LANTERN_OILED", "LANTERN_LIT",
                             sample::kEndOfStory, sample::kLamplighterTalked, "PAGE_lamplighter", "JOURNAL_ACHIEVED",
                             "CH3_AUCTION_SAFE_OPENED", sample::kBrassKeyTaken, sample::kStoreRoomKeyUsed,
                             sample::kStoreRoomUnlocked, sample::kSuitPinsTaken, sample::kSuitCupboardOpened,
                             "SUITDOOR_SPADE_INSERTED", "SUITDOOR_DIAMOND_INSERTED", "SUITDOOR_CLUB_INSERTED",
                             "SUITDOOR_HEART_INSERTED", sample::kRosesTaken, sample::kRoseCageOpened, "RED_ROSE_PLACED",
                             "GREEN_ROSE_PLACED", "BLUE_ROSE_PLACED", "YELLOW_ROSE_PLACED", "PUZZLE_CAGE_STARTED",
                             sample::kDiceTableWon, "CH1_CRAPS_CHIPS_INSERTED", "CH1_PUZ_CRAPS_SOLVED",
                             "CH1_CRAPS_DICE_INSERTED", "DIALOG_1_AFTER_PUZZLE_FINISHED",
                             "DIALOG_3_AFTER_PUZZLE_FINISHED", sample::kCellarOpened, "PUZZLE_CELLAR_DOOR_STARTED",
                             "PUZZLE_CELLAR_DOOR_GREEN_PLACED", "PUZZLE_CELLAR_DOOR_ORANGE_PLACED",
                             "PUZZLE_CELLAR_DOOR_PURPLE_PLACED"})
        EXPECT_NE(profile.find(storedVariable(flag, "true")), std::string::npos) << flag;
    // The story ended in the store room, with every thing on its list found.
    EXPECT_NE(profile.find(sample::kStoreRoom), std::string::npos);
    for (const sample::HiddenThing& thing : sample::kStoreRoomThings)
        EXPECT_NE(profile.find(thing.name), std::string::npos) << thing.name;
    // The oil can, used on the lantern, stayed gone in the shop after the chapter.
    EXPECT_NE(profile.find(ProfileBuilder().string("oil_can").string(std::string(sample::kEpilogueBlock) + "_gone").bytes()),
              std::string::npos);
    EXPECT_NE(profile.find(storedVariable(sample::kHintsEarned, "true")), std::string::npos);
    expectSameEnd(first, second);
}

// After the end Play goes on where the story ended, as the end left it: the
// searched store room, with nothing to find and no end again.
TEST(PlayThroughTest, AfterTheEndPlayGoesOnInTheSearchedStoreRoom) {
    if (quickStartEnabled) GTEST_SKIP() << kStartsPastTheMenu;
    TempFolder folder;
    ASSERT_TRUE(copyBuiltSampleData(folder.path()));
    ClickScript script;
    script.pastTheLogos();
    script.click(sample::kMenuPlay).wait(3000);
    // The way out of the room leads on into the shop.
    script.click(sample::kStoreRoomExit).wait(1500);
    folder.write("play.rec", script.wait(1000).end().bytes());

    // As the story's end left the player: its last block still running.
    ProfileContent player = newPlayer();
    player.lastMain = sample::kStoreRoom;
    player.startedBlocks = {sample::kEpilogueBlock};
    player.completedBlocks = {sample::kFirstBlock};
    player.variables = {{sample::kEndOfStory, "true"}};
    Replay after(folder, "after", player);
    after.collect();
    ASSERT_EQ(after.exitCode, 0) << after.log;
    expectInOrder(after.log, {"Main menu shown", "Created game", "completeBlock blockId: 160",
                              "clicked on object\nstoreroom_exit", "Evaluating: portal", "Replay: end of the recording"});
    // The block after the end is in the profile the way out saved.
    EXPECT_NE(after.profile().find(ProfileBuilder()
                                       .list({sample::kAfterTheEndBlock})
                                       .list({sample::kFirstBlock, sample::kEpilogueBlock})
                                       .bytes()),
              std::string::npos);
    const std::string played = after.log.substr(after.log.find("Created game"));
    for (const char* again : {"startHOLevel", "Evaluating: showMessage", "Main menu shown"})
        EXPECT_EQ(played.find(again), std::string::npos) << again;
    expectNoneOf(after.log, {"ERROR: Unable", "art missing", "has no art"});
}

// The store-room door is chapter two's last step: the key, held since the
// suit door, opens its lamp lock only once the cellar trap door is open, so
// that the roses, the cage, the dice table and the cellar cannot be passed by.
TEST(PlayThroughTest, TheStoreRoomDoorTakesTheKeyOnlyOnceTheCellarDoorIsOpen) {
    if (quickStartEnabled) GTEST_SKIP() << kStartsPastTheMenu;
    TempFolder folder;
    ASSERT_TRUE(copyBuiltSampleData(folder.path()));
    // From the square (or the shop) with the key first in the bar: into the
    // shop, the key on the door.
    const auto tryTheKey = [](bool fromTheSquare) {
        ClickScript script;
        script.pastTheLogos();
        script.click(sample::kMenuPlay).wait(3000);
        if (fromTheSquare) script.click(sample::kShopDoor).wait(600);
        script.click(sample::inventorySlot(0)).click(sample::kStoreRoomDoor).wait(1500);
        return script.wait(1000).end();
    };
    struct Case {
        const char* startPoint;
        bool fromTheSquare;
        bool opens;
    };
    const Case cases[] = {{"the lantern lit", true, false}, {"the rose cage opened", true, false},
                          {"the dice table won", false, false}, {"the cellar door opened", false, true}};
    // All at once: they share nothing but the data, which they only read.
    std::vector<std::unique_ptr<Replay>> replays;
    for (const Case& c : cases) {
        const auto point = std::find_if(sampleStartPoints().begin(), sampleStartPoints().end(),
                                        [&](const StartPoint& p) { return p.name == c.startPoint; });
        ASSERT_NE(point, sampleStartPoints().end()) << c.startPoint;
        const std::string name = "door-" + std::to_string(replays.size());
        folder.write(name + ".rec", tryTheKey(c.fromTheSquare).bytes());
        replays.push_back(std::make_unique<Replay>(folder, name, point->player, ChildProcess::Environment{}, name + ".rec"));
    }
    for (size_t i = 0; i < replays.size(); ++i) {
        const Case& c = cases[i];
        Replay& replay = *replays[i];
        SCOPED_TRACE(c.startPoint);
        replay.collect();
        ASSERT_EQ(replay.exitCode, 0) << replay.log;
        expectInOrder(replay.log, {"Created game", "clicked on object\nstoreroom_door", "Replay: end of the recording"});
        EXPECT_EQ(replay.log.find("brass_key_REMOVED") != std::string::npos, c.opens);
        EXPECT_EQ(replay.profile().find(storedVariable(sample::kStoreRoomKeyUsed, "true")) != std::string::npos, c.opens);
    }
}

}  // namespace
}  // namespace QV::test
