/*
 * Pins down the game state store through its free functions: a call changes gameState() or
 * gameSession(), and the result is read back through the getters, the raw containers or the calls
 * a FakeSession recorded. Small edge cases sit in the kStoreCases table and run through one
 * parameterised test with a FakeSession installed; longer sequences have tests of their own. The
 * hidden-object and screen-int functions build their keys from the names the running session
 * reports, so they need one, while variables, items, blocks and pages also work without it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/InputRecording.h"
#include "engine/display/XML.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "tests/game/FakeSession.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingBuilder.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

using QV::String;
using QV::test::FakeSession;
using QV::test::LogCapture;

namespace {

using QV::test::text;

// Copies into standard strings so that one EXPECT_EQ compares content, order and duplicates
// together.
std::vector<std::string> texts(const StringList& list) {
    std::vector<std::string> out;
    for (const String& s : list) out.push_back(text(s));
    return out;
}

// A null entry comes out as "null", so a list that still holds one cannot pass for a list without
// it.
std::vector<std::string> names(const HOItemList& list) {
    std::vector<std::string> out;
    for (const HOItemRef& item : list) out.push_back(item ? text(item->name) : "null");
    return out;
}

// The record is shared: the test's handle and the store's can refer to the same object, which the
// ownership tests further down rely on.
HOItemRef item(const char* name, const char* kind = "default") {
    auto record = std::make_shared<HOItemState>();
    record->name = name;
    record->kind = kind;
    return record;
}

using Calls = std::vector<std::string>;

// One edge case of the store: acts on it with a session installed and checks the result.
struct StoreCase {
    // Becomes part of the gtest test name, so it must be unique in the table and made of letters,
    // digits and underscores only.
    const char* name;
    void (*run)(FakeSession& session);
};

// gtest finds this by argument-dependent lookup and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// StoreCase. A case therefore reaches everything through its session argument or the global store.
const StoreCase kStoreCases[] = {
    {"UnsetVariableReadsFalseAndEmptyIsAValue",
     [](FakeSession& session) {
         EXPECT_EQ(text(getVariable("NEVER_SET")), "false");
         setVariable("EMPTY", "");
         EXPECT_EQ(text(getVariable("EMPTY")), "");
         // One write and three reads or writes in all, yet one task update: reading a variable
         // does not run the tasks.
         EXPECT_EQ(session.count("updateTasks"), 1);
     }},
    {"StartingACompletedBlockChangesNothing",
     [](FakeSession& session) {
         markBlockComplete("b1");
         // Drops the "updateTasks" that completing b1 recorded, so the check below sees only what
         // the start does.
         session.calls.clear();
         markBlockStarted("b1");
         EXPECT_TRUE(texts(getStartedBlocks()).empty());
         EXPECT_TRUE(session.calls.empty());
         markBlockStarted("b2");
         markBlockStarted("b2");
         EXPECT_EQ(texts(getStartedBlocks()), (std::vector<std::string>{"b2"}));
         // The second start of b2 finds it already started and stops before the task update, so
         // two calls give one update.
         EXPECT_EQ(session.count("updateTasks"), 1);
     }},
    {"CompletingABlockStartedTwiceRemovesBothCopies",
     [](FakeSession& session) {
         // Pushed straight into the container because markBlockStarted keeps a single copy and
         // could not produce the duplicate.
         gameState().startedBlocks.push("b1");
         gameState().startedBlocks.push("b2");
         gameState().startedBlocks.push("b1");
         markBlockComplete("b1");
         EXPECT_EQ(texts(getStartedBlocks()), (std::vector<std::string>{"b2"}));
         EXPECT_TRUE(isBlockComplete("b1"));
         EXPECT_FALSE(isBlockStarted("b1"));
         EXPECT_EQ(session.calls, (Calls{"updateTasks"}));
     }},
    {"AStartedIgnoredBlockHidesEveryStartedBlock",
     [](FakeSession&) {
         markBlockStarted("b1");
         EXPECT_TRUE(isBlockStarted("b1"));
         // Listing "skip" as ignored has no effect by itself. Only once "skip" is also started do
         // isBlockStarted("b1") and isBlockStarted("skip") both turn false.
         gameSession().storyIgnoredBlocks.push("skip");
         EXPECT_TRUE(isBlockStarted("b1"));
         markBlockStarted("skip");
         EXPECT_FALSE(isBlockStarted("b1"));
         EXPECT_FALSE(isBlockStarted("skip"));
     }},
    {"EveryRequiredBlockMustBeStarted",
     [](FakeSession&) {
         markBlockStarted("b1");
         // From here b1 reads as not started although it was, until "need" is started as well. The
         // last check shows the condition is an extra one: meeting it does not make an unstarted
         // block read as started.
         gameSession().storyRequiredBlocks.push("need");
         EXPECT_FALSE(isBlockStarted("b1"));
         markBlockStarted("need");
         EXPECT_TRUE(isBlockStarted("b1"));
         EXPECT_FALSE(isBlockStarted("never"));
     }},
    {"UnstartingRemovesEveryCopy",
     [](FakeSession&) {
         gameState().startedBlocks.push("b1");
         gameState().startedBlocks.push("b1");
         unstartBlock("b1");
         EXPECT_TRUE(texts(getStartedBlocks()).empty());
         // Unlike completing, unstarting leaves nothing behind that blocks a new start.
         markBlockStarted("b1");
         EXPECT_TRUE(isBlockStarted("b1"));
     }},
    // The tutorial prompt is the location's to open, when it enables the block.
    {"TheNewGameBlockSavesAndHidesTheJournalButton",
     [](FakeSession& session) {
         markBlockStarted("box_item 49");
         // The whole list is compared, so both the order and the absence of further calls count.
         // "saveProfile" comes from the writer FakeSession installs, not from a real file write.
         EXPECT_EQ(session.calls, (Calls{"updateTasks", "saveProfile", "clearSavePending", "hideJournalButton"}));
     }},
    {"MirrorMaskBlocksRefreshTheMasks",
     [](FakeSession& session) {
         for (const char* id : {"Chapter 5_5", "2", "box_item 156", "box_item 119", "box_item 77", "box_item 49"})
             markBlockComplete(id);
         // One refresh for each of the six ids in the loop.
         EXPECT_EQ(session.count("updateMirrorMasks"), 6);
         // Near misses: "Chapter 5_" is the beginning of "Chapter 5_5" and "box_item 4" that of
         // "box_item 49". The count stays at 6, so an id has to match whole and not by a shared
         // beginning.
         markBlockComplete("Chapter 5_");
         markBlockComplete("box_item 4");
         EXPECT_EQ(session.count("updateMirrorMasks"), 6);
     }},
    {"RemovingAnItemHeldTwiceRemovesOneAndRecordsTheUseOnce",
     [](FakeSession& session) {
         // Pushed directly because addInventoryItem would refuse the second copy.
         gameState().mainChapter.heldItems.push("key");
         gameState().mainChapter.heldItems.push("key");
         removeInventoryItem("key");
         EXPECT_EQ(texts(getInventoryItems()), (std::vector<std::string>{"key"}));
         EXPECT_EQ(texts(gameState().usedItems), (std::vector<std::string>{"key"}));
         EXPECT_EQ(gameSession().itemUseCount, 1);
         removeInventoryItem("key");
         EXPECT_TRUE(texts(getInventoryItems()).empty());
         EXPECT_EQ(texts(gameState().usedItems), (std::vector<std::string>{"key"}));
         // The counter and the list part ways here: itemUseCount goes up with each successful
         // removal, 1 and then 2, while usedItems still names "key" once.
         EXPECT_EQ(gameSession().itemUseCount, 2);
         EXPECT_EQ(session.count("updateTasks"), 2);
     }},
    {"RemovingAnItemNotHeldChangesNothing",
     [](FakeSession& session) {
         addInventoryItem("rope");
         // Forgets the update caused by adding the rope, so the final check is about the failed
         // removal alone.
         session.calls.clear();
         removeInventoryItem("key");
         EXPECT_EQ(texts(getInventoryItems()), (std::vector<std::string>{"rope"}));
         EXPECT_FALSE(isItemUsed("key"));
         EXPECT_EQ(gameSession().itemUseCount, 0);
         EXPECT_TRUE(session.calls.empty());
     }},
    {"AddingAnItemKeepsOneCopy",
     [](FakeSession& session) {
         addInventoryItem("rope");
         addInventoryItem("key");
         addInventoryItem("rope");
         EXPECT_EQ(texts(getInventoryItems()), (std::vector<std::string>{"rope", "key"}));
         EXPECT_TRUE(hasInventoryItem("key"));
         // Three updates for two held items: adding "rope" again leaves the list as it is but
         // still runs the tasks, unlike a repeated markBlockStarted.
         EXPECT_EQ(session.count("updateTasks"), 3);
     }},
    {"JournalPage37IsSilentAndAPageIsNotifiedOnce",
     [](FakeSession& session) {
         addJournalPage("37");
         // Page 37 is stored like the others, as the final list shows, but without the hint.
         EXPECT_EQ(session.count("playJournalHintReceived"), 0);
         addJournalPage("2");
         addJournalPage("2");
         // One hint for two adds of page 2, since the second finds the page already there.
         EXPECT_EQ(session.count("playJournalHintReceived"), 1);
         EXPECT_EQ(texts(getJournalPages()), (std::vector<std::string>{"37", "2"}));
     }},
    {"MissingScreenValueReadsEmptyAndCreatesNothing",
     [](FakeSession&) {
         EXPECT_EQ(text(getScreenValue("door", "hall")), "");
         // The read above must not leave an empty entry for "hall", or the location would look as
         // if it had state.
         EXPECT_FALSE(hasScreenState("hall"));
         // The setter takes the location first and the value name second; the getter takes them
         // the other way round. The read of ("hall", "door") below comes back empty and guards
         // that order.
         setScreenValue("hall", "door", "open");
         EXPECT_EQ(text(getScreenValue("door", "hall")), "open");
         EXPECT_EQ(text(getScreenValue("window", "hall")), "");
         EXPECT_EQ(text(getScreenValue("hall", "door")), "");
         EXPECT_TRUE(hasScreenState("hall"));
     }},
    {"NewScreenIntReadsZeroAndIsCreatedUnderLocationDialogueAndName",
     [](FakeSession&) {
         EXPECT_EQ(getScreenInt("group"), 0);
         // Unlike getScreenValue, reading a missing screen int creates it. The key joins the
         // session's location and dialogue names with the given one: "hall", "butler" and "group"
         // give "hall_butler_group".
         EXPECT_EQ(gameState().screenInts.count(String("hall_butler_group")), 1u);
         setScreenInt("group", 3);
         EXPECT_EQ(getScreenInt("group"), 3);
         EXPECT_EQ(gameState().screenInts[String("hall_butler_group")], 3);
     }},
    {"SwapDropsNullsAndExchangesPositions",
     [](FakeSession&) {
         HOItemRef a = item("A"), b = item("B"), r = item("R");
         HOItemList list;
         list.push(a);
         list.push(nullptr);
         list.push(b);
         list.push(r);
         storeHOLevelItems(list);
         // R is already in the list, so B and R trade places: A, B, R becomes A, R, B. The null
         // stored between A and B is gone from the result.
         swapHOLevelItems("B", r);
         EXPECT_EQ(names(getHOLevelState()), (std::vector<std::string>{"A", "R", "B"}));
     }},
    {"SwapWithAReserveItemPutsTheFoundItemFirst",
     [](FakeSession&) {
         HOItemList list;
         list.push(item("A"));
         list.push(item("B"));
         list.push(item("C"));
         storeHOLevelItems(list);
         // R is not in the list, so it takes B's place and B moves to the front: A, B, C becomes
         // B, A, R, C. The list grows by one and no item is lost.
         swapHOLevelItems("B", item("R"));
         EXPECT_EQ(names(getHOLevelState()), (std::vector<std::string>{"B", "A", "R", "C"}));
     }},
    {"SwapOfAnUnknownNameOrNoReplacementKeepsTheOrder",
     [](FakeSession&) {
         HOItemList list;
         list.push(item("A"));
         list.push(nullptr);
         list.push(item("B"));
         storeHOLevelItems(list);
         // Neither call finds a pair to exchange: "Z" matches no record and the second has no
         // replacement. A and B keep their order, and only the null disappears.
         swapHOLevelItems("Z", item("R"));
         swapHOLevelItems("A", nullptr);
         EXPECT_EQ(names(getHOLevelState()), (std::vector<std::string>{"A", "B"}));
     }},
    {"FindSkipsNullRecordsAndReadsTheFoundFlag",
     [](FakeSession&) {
         HOItemList list;
         // The null comes first, so the search has to step over it before it can reach A.
         list.push(nullptr);
         list.push(item("A"));
         storeHOLevelItems(list);
         ASSERT_NE(findHOLevelItem("A"), nullptr);
         EXPECT_EQ(findHOLevelItem("Z"), nullptr);
         EXPECT_FALSE(isHOLevelItemFound("A"));
         // The lookup returns the stored record itself, so writing through it changes what
         // isHOLevelItemFound reads.
         findHOLevelItem("A")->found = true;
         EXPECT_TRUE(isHOLevelItemFound("A"));
         // An unknown name answers false, the same as an item still to be found.
         EXPECT_FALSE(isHOLevelItemFound("Z"));
     }},
    {"GoalsKeepDuplicatesAndRemovalsAreAppended",
     [](FakeSession&) {
         // The goal was never added. A removal is noted all the same, and each call appends
         // another copy.
         removeGoal("find_key");
         removeGoal("find_key");
         EXPECT_EQ(texts(getRemovedGoals()), (std::vector<std::string>{"find_key", "find_key"}));
         EXPECT_TRUE(isGoalRemoved("find_key"));
         EXPECT_FALSE(hasGoal("find_key"));
     }},
    {"CollectiblesAndNamedListsKeepOneCopy",
     [](FakeSession&) {
         markCollectibleFound("HICO_1");
         markCollectibleFound("HICO_1");
         EXPECT_EQ(texts(gameState().collectibles), (std::vector<std::string>{"HICO_1"}));
         EXPECT_TRUE(isCollectibleFound("HICO_1"));
         EXPECT_FALSE(isCollectibleFound("HICO_2"));

         EXPECT_TRUE(texts(getNamedList("butler")).empty());
         // Asking for a list that does not exist creates an empty one under that name.
         EXPECT_EQ(gameState().namedLists.count(String("butler")), 1u);
         addToNamedList("butler", "opt1");
         addToNamedList("butler", "opt1");
         addToNamedList("butler", "opt2");
         EXPECT_EQ(texts(getNamedList("butler")), (std::vector<std::string>{"opt1", "opt2"}));
         StringList replacement;
         replacement.push("opt9");
         setNamedList("butler", replacement);
         // Changing the caller's list after setNamedList must not reach the store, which still
         // reads just "opt9".
         replacement.push("later");
         EXPECT_EQ(texts(getNamedList("butler")), (std::vector<std::string>{"opt9"}));
     }},
};

// Each case starts with the empty store of the test's game session.
class StoreEdgeCase : public testing::TestWithParam<StoreCase> {};

}  // namespace

TEST_P(StoreEdgeCase, Holds) {
    // Must be installed before the case runs, because the hidden-object and screen-int functions
    // ask it for the location. Its destructor takes it out again at the end of the test.
    FakeSession session;
    GetParam().run(session);
}

// The generator puts the case name in place of an index, so a failure reads as
// GameState/StoreEdgeCase.Holds/ followed by that name.
INSTANTIATE_TEST_SUITE_P(GameState, StoreEdgeCase, testing::ValuesIn(kStoreCases),
                         [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

namespace {

// Left empty on purpose of use: tests that need a running game create a FakeSession themselves,
// since others check the behaviour with none.
class GameStateTest : public testing::Test {};

}  // namespace

// BONUS_CHAPTER decides whether location values, held items and the last and previous location go
// to mainChapter or bonusChapter. Each copy keeps its contents while the other is in use, so
// switching back and forth loses nothing.
TEST_F(GameStateTest, BonusChapterSwitchesTheLocationAndItemCopies) {
    setScreenValue("hall", "door", "open");
    addInventoryItem("key");
    setPreviousScreen("street");
    setLastScreen("hall");

    setVariable("BONUS_CHAPTER", "true");
    EXPECT_EQ(text(getScreenValue("door", "hall")), "");
    EXPECT_FALSE(hasScreenState("hall"));
    EXPECT_TRUE(texts(getInventoryItems()).empty());
    EXPECT_EQ(text(getLastScreen()), "");
    setScreenValue("hall", "door", "burnt");
    addInventoryItem("acid");
    setPreviousScreen("road");
    setLastScreen("phone");
    removeInventoryItem("key");  // held only in the main story
    // The key sits in the main copy, so this removal finds nothing and does not count as a use.
    EXPECT_EQ(gameSession().itemUseCount, 0);

    // Only the exact text "true" selects the bonus copy. Other capitals, a leading space and an
    // empty value all give the main story.
    for (const char* other : {"TRUE", "false", " true", ""}) {
        SCOPED_TRACE(other);
        setVariable("BONUS_CHAPTER", other);
        EXPECT_EQ(text(getScreenValue("door", "hall")), "open");
        EXPECT_EQ(texts(getInventoryItems()), (std::vector<std::string>{"key"}));
        EXPECT_EQ(text(getPreviousScreen()), "street");
        EXPECT_EQ(text(getLastScreen()), "hall");
    }

    setVariable("BONUS_CHAPTER", "true");
    EXPECT_EQ(text(getScreenValue("door", "hall")), "burnt");
    EXPECT_EQ(texts(getInventoryItems()), (std::vector<std::string>{"acid"}));
    EXPECT_EQ(text(getPreviousScreen()), "road");
    EXPECT_EQ(text(getLastScreen()), "phone");
    // Used items, pages and blocks are shared by both chapters.
    removeInventoryItem("acid");
    setVariable("BONUS_CHAPTER", "false");
    EXPECT_TRUE(isItemUsed("acid"));
    // Read from the containers directly, so both chapters can be checked whichever one is switched
    // on.
    EXPECT_TRUE(texts(gameState().bonusChapter.heldItems).empty());
    EXPECT_EQ(texts(gameState().mainChapter.heldItems), (std::vector<std::string>{"key"}));
}

TEST_F(GameStateTest, GoalsReadTheirFourAttributesAndGoToTheGameStateRecording) {
    QV::test::TempFolder tmp;
    QV::File files;
    QV::test::FakeClock clock;
    // This 70 is the time expected in the recorded entry below.
    clock.advance(70);
    std::string path = tmp.write("goals.xml",
                                 "<goals><goal value=\"find_key\" screen=\"hall\" target=\"desk\" window=\"drawer\"/>"
                                 "<goal value=\"find_key\"/></goals>");
    std::unique_ptr<QV::XML> root(QV::XML::load(String(path.c_str())));
    ASSERT_NE(root, nullptr);
    // Recorded only while the stream is open and the recording on.
    ASSERT_TRUE(QV::openGameStateStream(String((tmp / "state.rec").c_str())));
    for (int32_t i = 0; i < root->getChildCount(); ++i) {
        // The child object is deleted at the end of its pass, while the goals are read back after
        // the loop, so a stored goal must not depend on it.
        std::unique_ptr<QV::XML> goal(root->getChildAt(i));
        addGoal(goal.get());
        // Switched on after the add, so the first goal passes with the stream open but the
        // recording off, and only the second one is recorded.
        QV::setGameStateRecording(true);
    }
    QV::setGameStateRecording(false);
    QV::closeGameStateStream();
    // A null goal is ignored: the count below is still 2.
    addGoal(nullptr);
    // Exactly one entry, with empty texts because the second goal element has nothing but a value.
    EXPECT_EQ(tmp.read("state.rec"), QV::test::RecordingBuilder().goalAdded(70, "find_key", "", "").bytes());

    QV::Array<Goal> goals = getGoals();
    // Both goals have the value "find_key"; adding does not merge duplicates.
    ASSERT_EQ(goals.count(), 2);
    EXPECT_EQ(text(goals[0].value), "find_key");
    EXPECT_EQ(text(goals[0].screen), "hall");
    EXPECT_EQ(text(goals[0].target), "desk");
    EXPECT_EQ(text(goals[0].window), "drawer");
    EXPECT_EQ(text(goals[1].value), "find_key");
    EXPECT_EQ(text(goals[1].screen), "");
    EXPECT_EQ(text(goals[1].window), "");
    EXPECT_TRUE(hasGoal("find_key"));
    // "desk" is the target of the first goal. hasGoal compares values only.
    EXPECT_FALSE(hasGoal("desk"));
}

TEST_F(GameStateTest, HiddenObjectStateIsKeptPerLocationAndLevel) {
    FakeSession session;
    EXPECT_FALSE(hasHOLevelState());
    EXPECT_EQ(getHOLevelState().count(), 0);
    HOItemList list;
    list.push(item("lamp"));
    storeHOLevelItems(list);
    EXPECT_TRUE(hasHOLevelState());
    // The key is the location name directly followed by the level id, with no separator: "hall"
    // and "desk" give "halldesk".
    EXPECT_EQ(gameState().hoLevels.count(String("halldesk")), 1u);
    const HOLevelState& level = gameState().hoLevels[String("halldesk")];
    EXPECT_EQ(level.reservedIndex, 0);
    EXPECT_EQ(level.reservedFlags, (std::map<int32_t, bool>{{0, false}}));

    // Changing either half of the key leads to a different, empty state; the stored one comes back
    // once both names are restored.
    session.hoLevelId = "shelf";
    EXPECT_FALSE(hasHOLevelState());
    EXPECT_EQ(findHOLevelItem("lamp"), nullptr);
    session.hoLevelId = "desk";
    session.screenName = "cellar";
    EXPECT_FALSE(hasHOLevelState());
    session.screenName = "hall";
    EXPECT_EQ(names(getHOLevelState()), (std::vector<std::string>{"lamp"}));

    // The level changes its records in place; the store sees the change.
    list[0]->found = true;
    // The store holds the same record as list, not a copy, so no second store call is needed for
    // the find to show.
    EXPECT_TRUE(isHOLevelItemFound("lamp"));
    EXPECT_EQ(getHOLevelState()[0], list[0]);
}

TEST_F(GameStateTest, ResetLeavesRecordsHeldByARunningLevelAlive) {
    FakeSession session;
    HOItemList levelItems;
    levelItems.push(item("lamp"));
    storeHOLevelItems(levelItems);
    // Watches the record without keeping it alive, so the test can tell when the last owner lets
    // go.
    std::weak_ptr<HOItemState> stored = levelItems[0];

    // Drops the store's reference only. levelItems still owns the record, which must stay valid
    // for a level in progress.
    resetGameState();
    EXPECT_FALSE(hasHOLevelState());
    // The level still owns its record and may keep changing it.
    ASSERT_FALSE(stored.expired());
    levelItems[0]->found = true;
    EXPECT_EQ(text(levelItems[0]->name), "lamp");
    // The record changed above is no longer in the store, so the find made after the reset does
    // not reappear there.
    EXPECT_FALSE(isHOLevelItemFound("lamp"));

    levelItems.clear();
    // With the level's list emptied nothing else holds the record, which shows that the reset kept
    // no reference behind.
    EXPECT_TRUE(stored.expired());
}

TEST_F(GameStateTest, ANewPickReleasesTheRecordsItReplaces) {
    FakeSession session;
    std::weak_ptr<HOItemState> old;
    {
        HOItemList first;
        first.push(item("lamp"));
        old = first[0];
        storeHOLevelItems(first);
    }
    // The local list has gone out of scope, so the store alone keeps the lamp alive here.
    ASSERT_FALSE(old.expired());
    HOItemList second;
    second.push(item("vase"));
    storeHOLevelItems(second);
    // The second pick has the same location and level, so it replaces the entry under that key and
    // frees the old record.
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(names(getHOLevelState()), (std::vector<std::string>{"vase"}));
    EXPECT_EQ(gameState().hoLevels.size(), 1u);
}

TEST_F(GameStateTest, WithoutALocationTheLocationOperationsLogAndAnswerNeutrally) {
    FakeSession session;
    HOItemList list;
    list.push(item("lamp"));
    storeHOLevelItems(list);
    setScreenInt("group", 4);
    session.withScreen = false;

    LogCapture log;
    // Without a location there is no key to store under, so this empty list must not overwrite the
    // lamp saved above.
    storeHOLevelItems({});
    EXPECT_FALSE(hasHOLevelState());
    EXPECT_EQ(getHOLevelState().count(), 0);
    EXPECT_EQ(findHOLevelItem("lamp"), nullptr);
    EXPECT_FALSE(isHOLevelItemFound("lamp"));
    swapHOLevelItems("lamp", item("vase"));
    EXPECT_EQ(getScreenInt("group"), 0);
    setScreenInt("group", 9);
    // One message for each of the eight calls above, so isHOLevelItemFound logs once and not again
    // for a lookup inside it.
    EXPECT_EQ(log.count("ERROR: Screen inactive."), 8);

    session.withScreen = true;
    EXPECT_EQ(names(getHOLevelState()), (std::vector<std::string>{"lamp"}));
    EXPECT_EQ(getScreenInt("group"), 4);
    // The refused read and write left no entry under a shortened key; the only one is
    // "hall_butler_group", still 4.
    EXPECT_EQ(gameState().screenInts.size(), 1u);
}

// No FakeSession is created, so there is no running game to update tasks, save or show anything.
// The store itself must change just as it does inside a game.
TEST_F(GameStateTest, OutsideAGameTheSessionStepsAreSkipped) {
    LogCapture log;
    setVariable("FLAG", "true");
    addInventoryItem("key");
    removeInventoryItem("key");
    markBlockStarted("box_item 49");
    markBlockComplete("2");
    addJournalPage("5");
    EXPECT_EQ(getHOLevelState().count(), 0);
    EXPECT_EQ(getScreenInt("group"), 0);

    EXPECT_EQ(text(getVariable("FLAG")), "true");
    EXPECT_TRUE(isItemUsed("key"));
    EXPECT_TRUE(isBlockComplete("2"));
    EXPECT_TRUE(isBlockStarted("box_item 49"));
    EXPECT_EQ(texts(getJournalPages()), (std::vector<std::string>{"5"}));
    // No game, so no game is missing its HUD.
    EXPECT_EQ(log.count("ERROR: Unable to find inventory."), 0);
    // From getHOLevelState and getScreenInt, the two calls here that need a location for their
    // key.
    EXPECT_EQ(log.count("ERROR: Screen inactive."), 2);
}

TEST_F(GameStateTest, WithoutAHudTheHudStepsAreLoggedAndSkipped) {
    FakeSession session;
    session.withHud = false;
    LogCapture log;
    addJournalPage("5");
    markBlockComplete("2");
    markBlockStarted("box_item 49");
    // One each for the journal hint, the mirror masks of block "2" and the journal button of
    // "box_item 49".
    EXPECT_EQ(log.count("ERROR: Unable to find inventory."), 3);
    EXPECT_EQ(texts(getJournalPages()), (std::vector<std::string>{"5"}));
    // Starting "box_item 49" still saves: a missing HUD cancels the button step alone, not the
    // write before it.
    EXPECT_EQ(session.count("saveProfile"), 1);
    EXPECT_EQ(session.count("hideJournalButton"), 0);
}

TEST_F(GameStateTest, ResetEmptiesEveryContainerAndSwitchesVoiceAndCursorOn) {
    FakeSession session;
    // Both chapters are filled, the bonus copy first, because a reset that cleared only the active
    // one would otherwise go unnoticed.
    setVariable("BONUS_CHAPTER", "true");
    setScreenValue("hall", "door", "burnt");
    addInventoryItem("acid");
    setLastScreen("phone");
    setPreviousScreen("road");
    setVariable("BONUS_CHAPTER", "false");
    setScreenValue("hall", "door", "open");
    addInventoryItem("key");
    // Puts "key" into usedItems, while the rope added next stays held, so both lists have
    // something to lose.
    removeInventoryItem("key");
    addInventoryItem("rope");
    setLastScreen("hall");
    setPreviousScreen("street");
    removeGoal("g");
    markBlockStarted("b1");
    markBlockComplete("b2");
    addJournalPage("3");
    markCollectibleFound("HICO_1");
    // Constructing the counter is enough to create its stored entry.
    PersistentInt counter("HICO_COUNT", 2);
    gameState().reservedString = "kept";
    HOItemList list;
    list.push(item("lamp"));
    storeHOLevelItems(list);
    setScreenInt("group", 1);
    addToNamedList("butler", "opt1");
    gameState().goals.push(Goal{"g", "hall", "desk", ""});
    // Set to false so that the reset has to turn voice and cursor on; left at true, the checks
    // would prove nothing.
    gameSession().voiceOption = false;
    gameSession().customCursorOption = false;
    gameSession().fullScreenOption = false;
    gameSession().animatedWindows = false;
    gameSession().soundVolumeOption = 0.25f;
    gameSession().itemUseCount = 7;

    resetGameState();

    const GameState& state = gameState();
    EXPECT_TRUE(state.variables.empty());
    EXPECT_EQ(state.goals.count(), 0);
    EXPECT_EQ(state.removedGoals.count(), 0);
    EXPECT_EQ(state.startedBlocks.count(), 0);
    EXPECT_EQ(state.completedBlocks.count(), 0);
    // Goes to the containers directly, as the getters show only the chapter that BONUS_CHAPTER
    // selects.
    for (const ChapterState* chapter : {&state.mainChapter, &state.bonusChapter}) {
        EXPECT_TRUE(chapter->screenValues.empty());
        EXPECT_EQ(chapter->heldItems.count(), 0);
        EXPECT_TRUE(chapter->lastScreen.isEmpty());
        EXPECT_TRUE(chapter->previousScreen.isEmpty());
    }
    EXPECT_TRUE(state.hoLevels.empty());
    EXPECT_EQ(state.usedItems.count(), 0);
    EXPECT_EQ(state.journalPages.count(), 0);
    EXPECT_EQ(state.collectibles.count(), 0);
    EXPECT_TRUE(state.persistentInts.empty());
    EXPECT_FALSE(hasPersistentInt("HICO_COUNT"));
    EXPECT_TRUE(state.reservedString.isEmpty());
    EXPECT_TRUE(state.screenInts.empty());
    EXPECT_TRUE(state.namedLists.empty());
    EXPECT_TRUE(gameSession().voiceOption);
    EXPECT_TRUE(gameSession().customCursorOption);
    // Other options and the use counter are not part of the store.
    EXPECT_FALSE(gameSession().fullScreenOption);
    EXPECT_FALSE(gameSession().animatedWindows);
    EXPECT_EQ(gameSession().soundVolumeOption, 0.25f);
    EXPECT_EQ(gameSession().itemUseCount, 7);
    // The reset leaves these three options alone, so the test sets them again itself.
    gameSession().fullScreenOption = true;
    gameSession().animatedWindows = true;
    gameSession().soundVolumeOption = 0.5f;
}

// The running game owes a save after each change to what the profile holds,
// and after nothing else: not a write of what is already there, not a read,
// not the never-saved working values.
TEST_F(GameStateTest, EveryChangeToSavedStateOwesTheGameASaveAndNothingElseDoes) {
    FakeSession session;
    QV::test::TempFolder folder;
    QV::File files;
    std::string path = folder.write("goal.xml", R"(<goal value="g" screen="hall"/>)");
    std::unique_ptr<QV::XML> goal(QV::XML::load(String(path.c_str())));
    ASSERT_TRUE(goal);
    HOItemRef key = item("key");
    HOItemRef coin = item("coin");
    struct Row {
        const char* change;
        // A std::function and not a plain pointer, because some rows capture the goal, the items
        // or the session's records by reference.
        std::function<void()> make;
        // The exact number of markSaveOwed calls expected, so a change that marks twice fails too.
        int marks;
    };
    // The rows run in order on one store, and many need the state left by those before them: "an
    // item used" works only after "an item held". "a count read" passes 5 for a counter already
    // made with 0, so nothing is created and nothing is owed. Moving, adding or removing a row can
    // change the marks of later ones.
    const Row rows[] = {
        {"a new variable", [] { setVariable("V", "1"); }, 1},
        {"the same value again", [] { setVariable("V", "1"); }, 0},
        {"another value", [] { setVariable("V", "2"); }, 1},
        {"a goal", [&] { addGoal(goal.get()); }, 1},
        {"a goal removed", [] { removeGoal("g"); }, 1},
        {"a block started", [] { markBlockStarted("b"); }, 1},
        {"a started block started again", [] { markBlockStarted("b"); }, 0},
        {"a block unstarted", [] { unstartBlock("b"); }, 1},
        {"a block not started unstarted", [] { unstartBlock("b"); }, 0},
        {"a block completed", [] { markBlockComplete("b"); }, 1},
        {"a location value", [] { setScreenValue("hall", "door", "open"); }, 1},
        {"the same location value", [] { setScreenValue("hall", "door", "open"); }, 0},
        {"a location left", [] { setPreviousScreen("hall"); }, 1},
        {"a location shown", [] { setLastScreen("cellar"); }, 1},
        {"the same location shown", [] { setLastScreen("cellar"); }, 0},
        {"an item held", [] { addInventoryItem("key"); }, 1},
        {"an item held already", [] { addInventoryItem("key"); }, 0},
        {"an item used", [] { removeInventoryItem("key"); }, 1},
        {"an item not held used", [] { removeInventoryItem("key"); }, 0},
        {"a journal page", [] { addJournalPage("3"); }, 1},
        {"a journal page again", [] { addJournalPage("3"); }, 0},
        {"the journal turned", [] { setJournalPage(gameSession().journalPage + 2); }, 1},
        {"the journal left where it is", [] { setJournalPage(gameSession().journalPage); }, 0},
        {"a collectible", [] { markCollectibleFound("HICO_1"); }, 1},
        {"a count made", [] { PersistentInt("coins", 0); }, 1},
        {"a count read", [] { (void)PersistentInt("coins", 5).getValue(); }, 0},
        {"a count raised", [] { ++PersistentInt("coins", 0); }, 1},
        {"a level's pick",
         [&] {
             // The picked records are shared with the rows below: the first find turns key's flag
             // on, and telling the same find again changes nothing.
             HOItemList pick;
             pick.push(key);
             pick.push(coin);
             storeHOLevelItems(pick);
         },
         1},
        {"a find", [&] { updateHOLevelItem(key, true, key->kind, 0); }, 1},
        {"a find told again", [&] { updateHOLevelItem(key, true, key->kind, 0); }, 0},
        {"a refill", [&] { swapHOLevelItems("key", coin); }, 1},
        {"reads",
         [] {
             (void)getVariable("V");
             (void)getGoals();
             (void)getScreenValue("door", "hall");
             (void)getHOLevelState();
         },
         0},
        {"dialogue working values",
         [] {
             // Screen ints and named lists are changed here without owing a save.
             setScreenInt("mood", 2);
             addToNamedList("said", "hello");
         },
         0},
        {"a reset", [] { resetGameState(); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        int before = session.saveOwedMarks;
        row.make();
        // saveOwedMarks keeps adding up over all rows, so each row is judged by the difference it
        // makes.
        EXPECT_EQ(session.saveOwedMarks - before, row.marks);
    }
}
