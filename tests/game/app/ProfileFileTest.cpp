/*
 * Checks that a player's profile survives the way from the game state and session options into a
 * file and back, and that damaged files or failed writes lose nothing. Expected files are built
 * separately from the code under test, item by item in a fixed order, so saves can be compared
 * byte for byte and loads can be fed exact or deliberately broken input. Saving goes through a
 * temporary file that is renamed over the old one. Loading starts from an empty store, may refuse
 * the file, and may also answer false after reading all of it when there is no game to continue.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/ProfileFile.h"
#include "game/app/ProfileManagement.h"
#include "tests/game/app/ProfileFolderFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProfileBuilder.h"

using QV::String;
using QV::test::LogCapture;
using QV::test::ProfileBuilder;
using QV::test::profileChecksum;
using QV::test::ProfileContent;
using QV::test::profileFile;
using QV::test::readLe32;

namespace {

using Strings = std::vector<std::string>;

// Items are held by shared pointer, so each call makes a separate state that a level's list can
// keep.
HOItemRef hoItem(const char* name, bool found, const char* kind, int32_t count) {
    auto item = std::make_shared<HOItemState>();
    item->name = name;
    item->found = found;
    item->kind = kind;
    item->count = count;
    return item;
}

// A store and options with something distinct in every saved item.
void fillStore() {
    GameState& s = gameState();
    // Entered in reverse key order, so a file written in order of insertion would differ from the
    // expected one, which is in key order.
    s.variables[String("zeta")] = "1";
    s.variables[String("alpha")] = "two";
    // The four fields are value, screen, target and window, each with a different word, so that
    // two swapped fields cannot go unnoticed.
    s.goals.push(Goal{"find_key", "hall", "desk", "drawer"});
    s.goals.push(Goal{"open_gate", "", "", ""});
    s.removedGoals.push("find_key");
    s.removedGoals.push("older");
    s.mainChapter.screenValues[String("hall")][String("door")] = "open";
    s.mainChapter.screenValues[String("hall")][String("alamp")] = "on";
    s.mainChapter.screenValues[String("attic")][String("box")] = "shut";
    s.bonusChapter.screenValues[String("crypt")][String("gate")] = "locked";
    s.reservedString = "kept";
    HOLevelState desk;
    desk.reservedFlags[0] = true;
    desk.items[0].push(hoItem("pen", true, "default", 0));
    desk.items[0].push(nullptr);  // a gap the running level left: not saved
    desk.items[0].push(hoItem("coins", false, "grouped", 3));
    s.hoLevels[String("halldesk")] = desk;
    // A level without a list is still saved, with index 0, flag false and no items. After loading
    // it has an empty list at index 0 instead of none.
    s.hoLevels[String("atticbox")] = HOLevelState{};  // no list yet
    // Unlike the maps, lists keep their order, so "b2" has to stay before "b1".
    s.startedBlocks.push("b2");
    s.startedBlocks.push("b1");
    s.completedBlocks.push("b0");
    s.mainChapter.lastScreen = "hall";
    s.bonusChapter.lastScreen = "crypt";
    s.mainChapter.previousScreen = "cellar";
    s.bonusChapter.previousScreen = "nave";
    s.mainChapter.heldItems.push("key");
    s.mainChapter.heldItems.push("lamp");
    s.bonusChapter.heldItems.push("cross");
    s.usedItems.push("acid");
    s.journalPages.push("3");
    s.journalPages.push("37");
    s.collectibles.push("coin_1");
    s.persistentInts[String("zz")] = -7;
    s.persistentInts[String("hints")] = 3;
    gameSession().fullScreenOption = false;
    // The two volumes differ from each other and from 0.5, the value a new profile gets, so
    // neither a swap nor an unread option can pass.
    gameSession().soundVolumeOption = 0.25f;
    gameSession().musicVolumeOption = 0.75f;
    gameSession().voiceOption = false;
    gameSession().customCursorOption = false;
    gameSession().animatedWindows = false;
    gameSession().reservedOption = false;
    gameSession().journalPage = 5;
}

// The file fillStore's state makes, written independently: maps in key order,
// goals target before screen.
ProfileContent filledContent(const std::string& name) {
    ProfileContent c;
    c.name = name;
    c.goals = {{"find_key", "desk", "hall", "drawer"}, {"open_gate", "", "", ""}};
    c.removedGoals = {"find_key", "older"};
    c.mainLocations = {{"attic", {{"box", "shut"}}}, {"hall", {{"alamp", "on"}, {"door", "open"}}}};
    c.bonusLocations = {{"crypt", {{"gate", "locked"}}}};
    c.reservedString = "kept";
    // "atticbox" sorts before "halldesk", and the null gap between the pen and the coins takes no
    // place in the file: the level has two items, not three.
    c.hoLevels = {{"atticbox", 0, false, {}},
                  {"halldesk", 0, true, {{"pen", true, "default", 0}, {"coins", false, "grouped", 3}}}};
    c.startedBlocks = {"b2", "b1"};
    c.completedBlocks = {"b0"};
    c.variables = {{"alpha", "two"}, {"zeta", "1"}};
    c.fullScreen = false;
    c.soundVolume = 0.25f;
    c.musicVolume = 0.75f;
    c.voice = c.customCursor = c.animatedWindows = false;
    c.lastMain = "hall";
    c.lastBonus = "crypt";
    c.previousMain = "cellar";
    c.previousBonus = "nave";
    c.reservedFlag = false;
    c.heldMain = {"key", "lamp"};
    c.heldBonus = {"cross"};
    c.usedItems = {"acid"};
    c.journalPage = 5;
    c.journalPages = {"3", "37"};
    c.collectibles = {"coin_1"};
    c.namedInts = {{"hints", 3}, {"zz", -7}};
    return c;
}

// Holds the checks that the load tests share. expectFilled is the counterpart of fillStore, and
// setOptionsAside that of expectOptionsAside; a value changed in one of a pair has to be changed
// in the other.
class ProfileFileTest : public QV::test::ProfileFolderTest {
protected:
    // Every saved item of the store and every option as fillStore left them.
    void expectFilled() {
        const GameState& s = gameState();
        // An ASSERT inside a helper leaves just the helper, not the test that called it. It is
        // used before indexing, so a wrong count does not lead to reading past the end.
        ASSERT_EQ(s.variables.size(), 2u);
        EXPECT_EQ(text(getVariable("alpha")), "two");
        EXPECT_EQ(text(getVariable("zeta")), "1");
        ASSERT_EQ(s.goals.count(), 2);
        EXPECT_EQ(text(s.goals[0].value), "find_key");
        EXPECT_EQ(text(s.goals[0].screen), "hall");
        EXPECT_EQ(text(s.goals[0].target), "desk");
        EXPECT_EQ(text(s.goals[0].window), "drawer");
        EXPECT_EQ(text(s.goals[1].value), "open_gate");
        EXPECT_EQ(texts(s.removedGoals), (Strings{"find_key", "older"}));
        EXPECT_EQ(s.mainChapter.screenValues.size(), 2u);
        EXPECT_EQ(text(s.mainChapter.screenValues.at("hall").at("door")), "open");
        EXPECT_EQ(text(s.mainChapter.screenValues.at("hall").at("alamp")), "on");
        EXPECT_EQ(text(s.mainChapter.screenValues.at("attic").at("box")), "shut");
        EXPECT_EQ(s.bonusChapter.screenValues.size(), 1u);
        EXPECT_EQ(text(s.bonusChapter.screenValues.at("crypt").at("gate")), "locked");
        EXPECT_EQ(text(s.reservedString), "kept");
        ASSERT_EQ(s.hoLevels.size(), 2u);
        const HOLevelState& desk = s.hoLevels.at("halldesk");
        EXPECT_EQ(desk.reservedIndex, 0);
        EXPECT_TRUE(desk.reservedFlags.at(0));
        const HOItemList& items = desk.items.at(0);
        // Two items, although fillStore pushed three entries: the null one was dropped when
        // saving.
        ASSERT_EQ(items.count(), 2);
        EXPECT_EQ(text(items[0]->name), "pen");
        EXPECT_TRUE(items[0]->found);
        EXPECT_EQ(text(items[0]->kind), "default");
        EXPECT_EQ(text(items[1]->name), "coins");
        EXPECT_FALSE(items[1]->found);
        EXPECT_EQ(text(items[1]->kind), "grouped");
        EXPECT_EQ(items[1]->count, 3);
        EXPECT_EQ(s.hoLevels.at("atticbox").items.at(0).count(), 0);
        EXPECT_FALSE(s.hoLevels.at("atticbox").reservedFlags.at(0));
        EXPECT_EQ(texts(s.startedBlocks), (Strings{"b2", "b1"}));
        EXPECT_EQ(texts(s.completedBlocks), (Strings{"b0"}));
        EXPECT_EQ(text(s.mainChapter.lastScreen), "hall");
        EXPECT_EQ(text(s.bonusChapter.lastScreen), "crypt");
        EXPECT_EQ(text(s.mainChapter.previousScreen), "cellar");
        EXPECT_EQ(text(s.bonusChapter.previousScreen), "nave");
        EXPECT_EQ(texts(s.mainChapter.heldItems), (Strings{"key", "lamp"}));
        EXPECT_EQ(texts(s.bonusChapter.heldItems), (Strings{"cross"}));
        EXPECT_EQ(texts(s.usedItems), (Strings{"acid"}));
        EXPECT_EQ(texts(s.journalPages), (Strings{"3", "37"}));
        EXPECT_EQ(texts(s.collectibles), (Strings{"coin_1"}));
        EXPECT_EQ(s.persistentInts, (std::map<String, int32_t>{{"hints", 3}, {"zz", -7}}));
        EXPECT_FALSE(gameSession().fullScreenOption);
        EXPECT_EQ(gameSession().soundVolumeOption, 0.25f);
        EXPECT_EQ(gameSession().musicVolumeOption, 0.75f);
        EXPECT_FALSE(gameSession().voiceOption);
        EXPECT_FALSE(gameSession().customCursorOption);
        EXPECT_FALSE(gameSession().animatedWindows);
        EXPECT_FALSE(gameSession().reservedOption);
        EXPECT_EQ(gameSession().journalPage, 5);
    }

    // Options a failed load must leave alone.
    void setOptionsAside() {
        gameSession().fullScreenOption = false;
        // These values differ both from a new profile's 0.5 and from the 0.25 and 0.75 in the
        // filled file, so an option touched by the failed load shows up whichever way it was
        // changed.
        gameSession().soundVolumeOption = 0.9f;
        gameSession().musicVolumeOption = 0.8f;
        gameSession().animatedWindows = false;
        gameSession().journalPage = 7;
        // Forgets volumes applied earlier, so that what is recorded afterwards comes from the load
        // being tested.
        appliedVolumes.clear();
    }
    void expectOptionsAside() {
        EXPECT_FALSE(gameSession().fullScreenOption);
        EXPECT_EQ(gameSession().soundVolumeOption, 0.9f);
        EXPECT_EQ(gameSession().musicVolumeOption, 0.8f);
        EXPECT_FALSE(gameSession().animatedWindows);
        EXPECT_EQ(gameSession().journalPage, 7);
        EXPECT_TRUE(gameSession().voiceOption);  // switched on by the reset
        EXPECT_TRUE(appliedVolumes.empty());
    }
    // Samples items from the start, middle and end of the file, because a load refused late must
    // also drop what it had already read.
    void expectStoreEmpty() {
        const GameState& s = gameState();
        EXPECT_TRUE(s.variables.empty());
        EXPECT_EQ(s.goals.count(), 0);
        EXPECT_TRUE(s.mainChapter.screenValues.empty());
        EXPECT_TRUE(s.hoLevels.empty());
        EXPECT_EQ(s.mainChapter.heldItems.count(), 0);
        EXPECT_TRUE(s.mainChapter.lastScreen.isEmpty());
        EXPECT_TRUE(s.persistentInts.empty());
    }
};

}  // namespace

TEST_F(ProfileFileTest, ANewProfileIsExactlyTheEmptyFileOfItsName) {
    gameSession().soundVolumeOption = 0.9f;  // creation puts both volumes back to 0.5
    gameSession().musicVolumeOption = 0.1f;
    ASSERT_TRUE(createProfile("Zoë"));
    std::string bytes = bytesOf("Zoë.txt");
    ProfileContent fresh;
    fresh.name = "Zoë";
    // In UTF-8 "Z" and "o" take one byte each and "ë" takes two, so the name adds 4 bytes to the
    // 126 of the rest.
    EXPECT_EQ(bytes.size(), 126u + 4);  // "Zoë" is four bytes
    EXPECT_EQ(bytes, profileFile(fresh));
    // Item 1 is the checksum of everything after the version "62".
    EXPECT_EQ(profileChecksum("abc"), 96);
    // The text after the version starts at byte 10: 4 bytes of checksum, 4 of the version's length
    // and the 2 characters of "62".
    EXPECT_EQ(readLe32(bytes, 0), profileChecksum(bytes.substr(4 + 4 + 2)));
    EXPECT_EQ(text(currentProfileName()), "Zoë");
    // The temporary file must have been renamed, not left beside the profile.
    EXPECT_FALSE(has("Zoë.txt.tmp"));
}

TEST_F(ProfileFileTest, SaveWritesEveryItemInItsPlace) {
    fillStore();
    setCurrentProfile("Anna");
    saveProfile();
    // Comparing whole files covers order, lengths, key sorting and the dropped gap all at once.
    EXPECT_EQ(bytesOf("Anna.txt"), profileFile(filledContent("Anna")));
}

TEST_F(ProfileFileTest, LoadReadsEveryItemFromItsPlace) {
    // The file comes from the test's own builder and not from saveProfile, so a mistake made alike
    // in saving and loading cannot cancel out here.
    put("Anna.txt", profileFile(filledContent("Anna")));
    gameState().screenInts[String("kept?")] = 1;  // the load starts from a reset store
    LogCapture log;
    ASSERT_TRUE(loadProfile("Anna", false));
    expectFilled();
    EXPECT_TRUE(gameState().screenInts.empty());
    // Both volumes must also be applied, not just stored, and sound comes before music.
    EXPECT_EQ(appliedVolumes, (Strings{"sound " + std::to_string(0.25f), "music " + std::to_string(0.75f)}));
    EXPECT_EQ(text(gameSession().currentProfile), "Anna");
    EXPECT_EQ(log.count("Anna"), 1);  // the stored name goes to the log
}

TEST_F(ProfileFileTest, SaveThenLoadRestoresEveryItem) {
    fillStore();
    setCurrentProfile("Anna");
    saveProfile();
    resetGameState();
    GameSession& options = gameSession();
    // Turns each flag to the opposite of what was saved and moves the volumes and page away too,
    // so expectFilled can pass just with values that came from the file.
    options.fullScreenOption = options.voiceOption = options.customCursorOption = options.animatedWindows =
        options.reservedOption = true;
    options.soundVolumeOption = options.musicVolumeOption = 0.5f;
    options.journalPage = 1;
    gameState().persistentInts[String("stale")] = 9;  // replaced as a whole
    ASSERT_TRUE(loadProfile("Anna", false));
    expectFilled();
}

TEST_F(ProfileFileTest, ChangingAnyByteAfterTheVersionRefusesTheFile) {
    ProfileContent c = filledContent("Anna");
    std::string good = profileFile(c);
    const size_t afterVersion = 4 + 4 + 2;
    // Visits bytes 0 to 3, the checksum itself, then jumps from 4 to 10 and goes on to the end,
    // leaving out the version's length and characters.
    for (size_t at = 0; at < good.size(); ++at) {
        if (at == 4) at = afterVersion;  // the version: the listing's test, below
        std::string damaged = good;
        // Flips a single bit, so the byte is sure to differ from the good one.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        put("Anna.txt", damaged);
        EXPECT_FALSE(loadProfile("Anna", false)) << "byte " << at;
    }
    // The checksum does not cover the version: only the listing refuses "61".
    c.version = "61";
    std::string oldVersion = profileFile(c);
    // Equal checksums for "61" and "62" show that a changed version cannot be noticed by the
    // checksum.
    EXPECT_EQ(readLe32(oldVersion, 0), readLe32(good, 0));
    put("Anna.txt", good);
    // The undamaged file still loads, so the refusals above came from the changed bytes.
    EXPECT_TRUE(loadProfile("Anna", false));
}

TEST_F(ProfileFileTest, AThousandGoalsLoadAndOneMoreDoesNot) {
    ProfileContent c;
    c.name = "Anna";
    // Without a last location the load would answer false for that reason, and the limit on goals
    // could not be told apart from it.
    c.lastMain = "hall";
    c.goals.assign(1000, {"g", "t", "s", "w"});
    put("Anna.txt", profileFile(c));
    EXPECT_TRUE(loadProfile("Anna", false));
    EXPECT_EQ(gameState().goals.count(), 1000);

    c.goals.push_back({"g", "t", "s", "w"});
    put("Anna.txt", profileFile(c));
    setOptionsAside();
    LogCapture log;
    EXPECT_FALSE(loadProfile("Anna", false));
    EXPECT_TRUE(log.contains("Profile: 1001 goals, more than 1000"));
    // The goals come early in the file, and the refusal must leave neither them nor any option
    // behind.
    expectStoreEmpty();
    expectOptionsAside();
    EXPECT_EQ(text(gameSession().currentProfile), "Anna");
}

TEST_F(ProfileFileTest, WithoutALastLocationEverySavedItemStillReadsBack) {
    // Saved before the main story showed any location: the bonus content's
    // count and the other late items must survive the next load and save.
    fillStore();
    gameState().mainChapter.lastScreen = "";
    gameState().variables[String("BONUS_CHAPTER")] = "false";
    gameState().persistentInts[String("HICO_COUNT")] = 12;
    setCurrentProfile("Anna");
    saveProfile();
    const std::string saved = bytesOf("Anna.txt");
    resetGameState();
    GameSession& options = gameSession();
    options.fullScreenOption = options.voiceOption = options.customCursorOption = options.animatedWindows =
        options.reservedOption = true;
    options.journalPage = 1;
    appliedVolumes.clear();
    LogCapture log;
    // False here means that there is no game to continue, not that the file was refused: the state
    // and options have been read and the volumes applied.
    EXPECT_FALSE(loadProfile("Anna", false));  // no game to continue
    EXPECT_TRUE(log.contains("Profile: no last location outside the bonus chapter"));
    EXPECT_EQ(appliedVolumes.size(), 2u);
    // The next save (the menu's, say) writes the same file again.
    saveProfile();
    // Byte equality is the strict check: an item skipped by the load would be written back as
    // empty or with a default and change the file.
    EXPECT_EQ(bytesOf("Anna.txt"), saved);
    EXPECT_EQ(gameState().persistentInts.at("HICO_COUNT"), 12);
    // Takes back the three changes made on top of fillStore, so that the shared check fits again.
    gameState().persistentInts.erase("HICO_COUNT");
    gameState().variables.erase("BONUS_CHAPTER");
    gameState().mainChapter.lastScreen = "hall";
    expectFilled();
}

TEST_F(ProfileFileTest, WithoutALastLocationOnlyTheBonusChapterHasAGameToContinue) {
    ProfileContent c = filledContent("Anna");
    c.lastMain = "";
    // The same file is tried with "false" and then "true". The variable alone changes the answer,
    // while the held items are read in both cases.
    c.variables = {{"BONUS_CHAPTER", "false"}};
    put("Anna.txt", profileFile(c));
    EXPECT_FALSE(loadProfile("Anna", false));
    EXPECT_EQ(texts(gameState().mainChapter.heldItems), (Strings{"key", "lamp"}));

    c.variables = {{"BONUS_CHAPTER", "true"}};
    put("Anna.txt", profileFile(c));
    EXPECT_TRUE(loadProfile("Anna", false));
    EXPECT_EQ(texts(gameState().mainChapter.heldItems), (Strings{"key", "lamp"}));
    // The named integers are the last item, so finding both shows that reading went on to the end.
    EXPECT_EQ(gameState().persistentInts.size(), 2u);
}

TEST_F(ProfileFileTest, AFileThatEndsEarlyKeepsWhatItHolds) {
    const ProfileContent c = filledContent("Anna");
    struct Case {
        int lastItem;  // the file stops after this item
        const char* missing;
        bool answer;
    };
    // The items are numbered from 1, so a file that stops after 4 ends just before the goals, item
    // 5. The main last location is item 20: a file that reaches it has a game to continue and
    // loads, even though later items are absent.
    const Case cases[] = {
        {4, "goals", false},
        {13, "full screen", false},
        {20, "bonus last location", true},
        {30, "named integers", true},
    };
    for (const Case& k : cases) {
        ProfileBuilder b;
        b.items(c, 1, k.lastItem);
        // Sealed after cutting, so the checksum fits the shortened content and the early end is
        // the one thing left to notice.
        put("Anna.txt", b.sealed());
        setOptionsAside();
        LogCapture log;
        EXPECT_EQ(loadProfile("Anna", false), k.answer) << k.lastItem;
        EXPECT_TRUE(log.contains(std::string("Profile: the file ends before its ") + k.missing)) << k.lastItem;
        const GameState& s = gameState();
        // Each threshold is the number of the item looked at: 13 for the variables, 15 for the
        // sound volume, 20 for the main last location, 28 for the journal page and 30 for the
        // collectibles. Below it, the value from before the load must stand.
        EXPECT_EQ(s.variables.size(), k.lastItem >= 13 ? 2u : 0u) << k.lastItem;
        EXPECT_EQ(gameSession().soundVolumeOption, k.lastItem >= 15 ? 0.25f : 0.9f) << k.lastItem;
        EXPECT_EQ(text(s.mainChapter.lastScreen), k.lastItem >= 20 ? "hall" : "") << k.lastItem;
        EXPECT_EQ(s.collectibles.count(), k.lastItem >= 30 ? 1 : 0) << k.lastItem;
        EXPECT_EQ(gameSession().journalPage, k.lastItem >= 28 ? 5 : 7) << k.lastItem;  // never a zero from past the end
        EXPECT_TRUE(s.persistentInts.empty()) << k.lastItem;
    }
}

// A profile is read from the file it is written to; a file manager's copy
// beside it, listed first, is not that player's save and is never touched.
TEST_F(ProfileFileTest, TheProfileIsReadFromTheFileItIsSavedTo) {
    ProfileContent own = filledContent("Mira"), copy = filledContent("Mira");
    own.lastMain = "own";
    copy.lastMain = "copy";
    const std::string copyBytes = profileFile(copy);
    put("Mira (copy).txt", copyBytes);
    put("Mira.txt", profileFile(own));
    // A third file that holds the name Mira inside. Neither the stored name nor the place in the
    // listing may decide which file is read.
    put("Other.txt", profileFile(filledContent("Mira")));
    ASSERT_TRUE(loadProfile("Mira", false));
    EXPECT_EQ(text(gameState().mainChapter.lastScreen), "own");
    gameState().usedItems.push("rope");
    saveProfile();
    // Loading again finds the rope, so the save went to the same file that the load chooses.
    ASSERT_TRUE(loadProfile("Mira", false));
    EXPECT_EQ(texts(gameState().usedItems), (Strings{"acid", "rope"}));
    EXPECT_EQ(bytesOf("Mira (copy).txt"), copyBytes);

    // With its own file gone, a copy is no save of that player.
    deleteProfile("Mira", false);
    LogCapture log;
    EXPECT_FALSE(loadProfile("Mira", false));
    EXPECT_TRUE(log.contains("Profile: none is named Mira"));
    EXPECT_EQ(bytesOf("Mira (copy).txt"), copyBytes);

    // The file found ignoring case is the one a save writes, so it is the one read.
    put("bob.txt", profileFile(filledContent("Bob")));
    ASSERT_TRUE(loadProfile("Bob", false));
    gameState().usedItems.push("lamp");
    saveProfile();
    EXPECT_FALSE(has("Bob.txt.tmp"));
    // Had the save made a second file with another spelling, this load could pick the old one and
    // the lamp would be absent.
    ASSERT_TRUE(loadProfile("Bob", false));
    EXPECT_EQ(texts(gameState().usedItems), (Strings{"acid", "lamp"}));
}

// A deleted save folder is made again by the next save, and the name files with it.
TEST_F(ProfileFileTest, ASaveMakesTheFoldersItNeeds) {
    ASSERT_TRUE(createProfile("Anna"));
    std::filesystem::remove_all(tmp / "data");
    gameState().usedItems.push("rope");
    // Needed for the load below to answer true, since a new profile has no last location.
    gameState().mainChapter.lastScreen = "hall";
    EXPECT_TRUE(writeProfile());
    ASSERT_TRUE(loadProfile("Anna", false));
    EXPECT_EQ(texts(gameState().usedItems), Strings{"rope"});
    std::filesystem::remove_all(tmp / "data");
    setCurrentProfile("Anna");
    EXPECT_TRUE(has("restore_profile.txt"));
}

TEST_F(ProfileFileTest, TheTemporarySaveLoadsOnlyWhenAskedFor) {
    ProfileContent c = filledContent("_tempSave");
    put("_tempSave.txt", profileFile(c));
    // The flag decides: with false the temporary save is treated as not there, with true the same
    // file loads.
    EXPECT_FALSE(loadProfile("_tempSave", false));
    EXPECT_TRUE(loadProfile("_tempSave", true));
    // The developer keys save it under its own name.
    gameState().usedItems.push("rope");
    saveProfile();
    c.usedItems.push_back("rope");
    EXPECT_EQ(bytesOf("_tempSave.txt"), profileFile(c));
}

TEST_F(ProfileFileTest, WithNoCurrentProfileNothingIsWritten) {
    // A first start has no profile yet: there is nowhere to save.
    EXPECT_FALSE(writeProfile());
    saveProfile();
    // An empty name would lead to a file called just ".txt", so that is where a stray save would
    // show.
    EXPECT_EQ(bytesOf(".txt"), "");
}

TEST_F(ProfileFileTest, ACountLargerThanTheFileRefusesItAtOnce) {
    ProfileContent c = filledContent("Anna");
    struct Case {
        const char* what;
        int item;  // replaced by a huge count
        int32_t count;
    };
    // Each row gives the number of an item that starts with a count and the count to put there.
    // Negative counts have to be refused as well as huge ones; 0x7FFFFFFF is 2147483647 entries,
    // far more than the bytes that follow could hold, so the count must be checked before entries
    // are read.
    const Case cases[] = {
        {"goals, negative", 5, -1},     {"removed goals", 6, 0x7FFFFFFF},
        {"locations", 7, 0x40000000},   {"hidden-object levels", 10, 0x7FFFFFFF},
        {"started blocks", 11, -5},     {"variables", 13, 0x7FFFFFFF},
        {"held items", 25, 0x7FFFFFFF}, {"named integers", 31, 0x7FFFFFFF},
    };
    for (const Case& k : cases) {
        ProfileBuilder b;
        // Writes the items before the chosen one, a bare count in its place, then the items after
        // it. Sealing makes the checksum fit, so the count is what gets the file refused.
        b.items(c, 1, k.item - 1).int32(k.count).items(c, k.item + 1);
        put("Anna.txt", b.sealed());
        LogCapture log;
        EXPECT_FALSE(loadProfile("Anna", false)) << k.what;
        EXPECT_TRUE(log.contains("does not fit in the")) << k.what;
        // For the named integers, item 31, everything else has been read by the time the count is
        // refused, and still none of it may stay.
        expectStoreEmpty();
    }
    // Counts inside an entry: objects of a location, items of a level.
    ProfileBuilder inLocation;
    // Replaces item 7 with one location, "hall", whose number of objects is far too large. The
    // outer count of 1 is fine, so the inner one needs a check of its own.
    inLocation.items(c, 1, 6).int32(1).string("hall").int32(0x7FFFFFFF).items(c, 8);
    ProfileBuilder inLevel;
    // Replaces item 10 with one level: its name, index 0, flag false, then the oversized number of
    // items.
    inLevel.items(c, 1, 9).int32(1).string("desk").int32(0).boolean(false).int32(0x7FFFFFFF).items(c, 11);
    for (const ProfileBuilder* b : {&inLocation, &inLevel}) {
        put("Anna.txt", b->sealed());
        EXPECT_FALSE(loadProfile("Anna", false));
        expectStoreEmpty();
    }
}

TEST_F(ProfileFileTest, AChosenFileThatCannotBeOpenedIsRefusedBeforeAnyOptionChanges) {
    put("Anna.txt", profileFile(filledContent("Anna")));
    int reads = 0;
    files.refuseOpen = [&reads](const std::string& path, bool write) {
        // Counts just the openings of this file for reading. The first, made while listing, is let
        // through, and the second, made to load it, fails.
        return !write && path.ends_with("/Anna.txt") && ++reads > 1;  // listed, then gone
    };
    setOptionsAside();
    EXPECT_FALSE(loadProfile("Anna", false));
    // Exactly two openings: the refused one is not tried again.
    EXPECT_EQ(reads, 2);
    expectStoreEmpty();
    expectOptionsAside();
    EXPECT_EQ(text(gameSession().currentProfile), "Anna");
}

// No data lost: a save that fails leaves the old file byte for byte.

class ProfileSaveFailureTest : public ProfileFileTest {
protected:
    // The file's bytes are kept before the store changes, so a save that did get through would add
    // the rope and no longer match.
    void SetUp() override {
        ProfileFileTest::SetUp();
        ASSERT_TRUE(createProfile("Anna"));
        before = bytesOf("Anna.txt");
        gameState().usedItems.push("rope");  // something the failed save would have written
    }
    // After a failed save the old file is unchanged, no temporary file is left and the log says
    // which file was kept.
    void expectKept() {
        EXPECT_EQ(bytesOf("Anna.txt"), before);
        EXPECT_FALSE(has("Anna.txt.tmp"));
        EXPECT_TRUE(log.contains("kept as it was: " + pathOf("Anna.txt")));
    }
    std::string before;
    LogCapture log;
};

TEST_F(ProfileSaveFailureTest, AWriteThatFailsKeepsTheOldFile) {
    // The failure comes while the temporary file is being written, before the old file is touched.
    files.failFlush = true;
    EXPECT_FALSE(writeProfile());
    expectKept();
}

TEST_F(ProfileSaveFailureTest, ARenameThatFailsKeepsTheOldFile) {
    // Here the temporary file is complete and just the last step fails, so it still has to be
    // removed.
    files.failRename = true;
    saveProfile();
    expectKept();
}

TEST_F(ProfileSaveFailureTest, ATemporaryFileThatCannotBeMadeKeepsTheOldFile) {
    // Refuses just the temporary file. Profile.txt itself could still be opened for writing, so a
    // save that fell back to writing it directly would be caught.
    files.refuseOpen = [](const std::string& path, bool write) { return write && path.ends_with(".tmp"); };
    saveProfile();
    expectKept();
}

TEST_F(ProfileFileTest, ALeftoverTemporaryFileIsNeverAProfile) {
    ASSERT_TRUE(createProfile("Anna"));
    // A save that stopped after its file was complete but before the rename.
    put("Anna.txt.tmp", profileFile(filledContent("Ghost")));
    put("Bob.txt.TMP", "half a save");
    // The name check on temporary files must ignore case, as "Bob.txt.TMP" is left out of the list
    // too.
    QV::Array<ProfileEntry> listed = listProfiles(true);
    ASSERT_EQ(listed.count(), 1);
    EXPECT_EQ(text(listed[0].second), "Anna");
    EXPECT_FALSE(loadProfile("Ghost", true));
    EXPECT_TRUE(validateProfiles());
    EXPECT_TRUE(has("Bob.txt.TMP"));  // not examined, so not deleted
    // The next save of that profile takes its place.
    gameSession().currentProfile = "Anna";
    saveProfile();
    EXPECT_FALSE(has("Anna.txt.tmp"));
    ProfileContent fresh;
    fresh.name = "Anna";
    // The file holds the empty state of Anna and nothing from the leftover, whose content named
    // Ghost.
    EXPECT_EQ(bytesOf("Anna.txt"), profileFile(fresh));
}

TEST_F(ProfileFileTest, NamesThatReachOutOrTakeABookkeepingFileAreRefused) {
    setCurrentProfile("Anna");
    put("backup.txt", "kept");
    // Lies one folder above the saves, just where the name "../victim" would lead.
    tmp.write("data/Tarn Studios/victim.txt", "mine");
    const std::string restoreBefore = bytesOf("restore_profile.txt");
    // "my backup" would be saved as "my backup.txt", which no listing reads.
    for (const char* name : {"../evil", "sub/evil", "..\\evil", "backup", "BackUp", "restore_profile",
                             "Restore_Profile", "_tempSave", "_TEMPSAVE", "my backup", "a restore_profile b"}) {
        LogCapture log;
        EXPECT_FALSE(isValidProfileName(name)) << name;
        EXPECT_FALSE(createProfile(name)) << name;
        EXPECT_TRUE(log.contains(std::string("Profile: refused the name ") + name)) << name;
        EXPECT_EQ(text(gameSession().currentProfile), "Anna") << name;
    }
    // A refused name must not reach the file that remembers the current profile either.
    EXPECT_EQ(bytesOf("restore_profile.txt"), restoreBefore);
    EXPECT_EQ(bytesOf("backup.txt"), "kept");
    EXPECT_FALSE(tmp.exists("data/Tarn Studios/evil.txt"));
    EXPECT_FALSE(has("_tempSave.txt"));

    // A name from a stored file never takes a save or a deletion outside the folder.
    gameSession().currentProfile = "../victim";
    saveProfile();
    deleteProfile("../victim", false);
    deleteProfile("backup", false);
    EXPECT_EQ(tmp.read("data/Tarn Studios/victim.txt"), "mine");
    EXPECT_EQ(bytesOf("backup.txt"), "kept");

    // "my Backup" is allowed although "my backup" is not: inside a longer name the match depends
    // on case, while a whole name such as "BackUp" is compared ignoring case. A dot within a name
    // and the plain word "restore" are fine as well.
    for (const char* name : {"Anna", "Zoë", "my Backup", "a.b", "restore"})
        EXPECT_TRUE(isValidProfileName(name)) << name;
}
