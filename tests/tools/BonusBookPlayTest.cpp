// Replays a walk through the bonus content's selection book with the real
// program, headless, for a player who has finished the story and the bonus
// chapter: a search scene replayed to its end, a wallpaper saved, the concept
// art paged, the strategy guide read and a track played and saved; and every
// board of each puzzle entry replayed to its win.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/tools/BuiltSampleData.h"
#include "tests/tools/CellarDoorSolver.h"
#include "tests/tools/DiceTableSolver.h"
#include "tests/tools/ReplaySupport.h"
#include "tests/tools/RoseCageSolver.h"
#include "tests/tools/SampleReplays.h"
#include "tests/tools/SuitDoorSolver.h"
#include "tools/SampleBonusBook.h"
#include "tools/SampleCellarDoor.h"
#include "tools/SampleDiceTable.h"
#include "tools/SamplePlaces.h"
#include "tools/SampleRoseCage.h"
#include "tools/SampleSuitDoor.h"
#include "tools/SampleTexts.h"
#include "tools/SampleTracks.h"

namespace QV::test {
namespace {

using sample::Place;

Place inBook(const Place& place) { return place.within(sample::kBookX, sample::kBookY); }
// A place in an entry of a book's page.
Place inEntry(const Place& entry, const Place& place) { return inBook(place.within(entry.x, entry.y)); }

}  // namespace

RecordingBuilder bookWalk() {
    ClickScript script;
    script.pastTheLogos();
    script.click(sample::kMenuBonusArea).wait(600);
    // The challenges: a look at the puzzles, and the book closes; then the
    // search scenes: the store room is replayed and every thing on its list
    // found, which leads back to the book.
    script.click(sample::kHubPuzzles).wait(300).click(inBook(sample::kBookPuzzles)).wait(300);
    script.click(inBook(sample::kBookClose)).wait(600);
    script.click(sample::kHubPuzzles).wait(300).click(inBook(sample::kBookHiddenObjects)).wait(300);
    script.click(inEntry(sample::bookEntry(0), sample::kBookEntryPlay)).wait(1500);
    for (const sample::HiddenThing& thing : sample::kStoreRoomThings) script.click(thing.place).wait(2100);
    script.wait(2500).click(inBook(sample::kBookClose)).wait(300);
    // The extras: a wallpaper saved in the first size (the message says so),
    // then back to the extras and on to the concept art, paged forward, where
    // the first picture of the second page is shown large.
    script.click(sample::kHubExtras).wait(300).click(inBook(sample::kBookWallpapers)).wait(300);
    script.click(inEntry(sample::bookWallpaper(0), sample::bookWallpaperSize(0))).wait(300);
    script.click(sample::kMessageBoxCentre.within(sample::kMessageBoxX, sample::kMessageBoxY)).wait(300);
    script.click(inBook(sample::kBookClose)).wait(300).click(inBook(sample::kBookGallery)).wait(300);
    script.click(inBook(sample::kBookForward));
    const Place slot = sample::bookGallerySlot(0);
    script.click(inBook({slot.x + 6, slot.y + 5, 138, 103})).wait(300);
    // The strategy guide over the hub: a page on, then closed.
    script.click(inBook(sample::kBookClose)).wait(300).click(inBook(sample::kBookGuide)).wait(300);
    script.click(sample::kGuideForward).click(sample::kGuideClose);
    // The music: the first track plays a while and is saved (the message says
    // so), then the book closes and the hub goes.
    script.click(sample::kHubMusic).wait(300).click(inEntry(sample::bookTrack(0), sample::kBookTrackPlay)).wait(1500);
    script.click(inEntry(sample::bookTrack(0), sample::kBookTrackDownload)).wait(300);
    script.click(sample::kMessageBoxCentre.within(sample::kMessageBoxX, sample::kMessageBoxY)).wait(300);
    script.click(inBook(sample::kBookClose)).wait(300).click(sample::kHubExit);
    return script.wait(2500).end();
}

// Through the logos to the menu, its bonus content and the book's puzzle replays.
ClickScript toPuzzleReplays() {
    ClickScript script;
    script.pastTheLogos();
    script.click(sample::kMenuBonusArea).wait(600);
    script.click(sample::kHubPuzzles).wait(300).click(inBook(sample::kBookPuzzles)).wait(300);
    return script;
}

// The suit door's knobs turn its tiles into each board's pattern. A turn
// takes half a second, during which the knobs take no click.
void solveSuitDoor(ClickScript& script, int variant) {
    const auto turns = suitDoorSolution(variant);
    EXPECT_FALSE(turns.empty()) << variant;
    for (const auto& [column, row] : turns) script.click(sample::suitDoorButton(column, row), 800);
    script.wait(3500);
}

// The dice table's white chips go to the squares that solve each board.
void solveDiceTable(ClickScript& script, int variant) {
    const auto squares = diceTableSolution(variant);
    EXPECT_EQ(squares.size(), 4u) << variant;
    for (size_t chip = 0; chip < squares.size(); ++chip)
        script.click(sample::diceWhiteChip(static_cast<int>(chip) + 1))
            .click(sample::diceSquare(squares[chip].first, squares[chip].second));
    script.wait(2500);
}

// The cellar door's knobs light its lamps; a ring takes no press while it turns.
void solveCellarDoor(ClickScript& script, int) {
    const auto presses = cellarDoorSolution();
    EXPECT_FALSE(presses.empty());
    for (int ring : presses) script.click(sample::cellarKnob(ring), 2000);
    script.wait(3500);
}

// The rose cage's three boards are filled as their clues say.
void solveRoseCage(ClickScript& script, int variant) {
    for (const auto& board : roseCageSolution(variant)) {
        EXPECT_FALSE(board.empty()) << variant;
        for (const auto& [column, row] : board) script.click(sample::cageCell(column, row), 300);
        script.wait(2500);
    }
    script.wait(3500);
}

namespace {

// A puzzle entry of the book: how its boards are solved, the blocks its
// boards' replays start, the steps between a board's start and its win, and
// whether the game marks a board solved.
struct BookPuzzle {
    const char* name;
    const char* puzzle;
    void (*solve)(ClickScript&, int variant);
    const char* const* blocks;
    std::vector<std::string> between;
    bool marked;
};

const BookPuzzle& bookPuzzle(int entry) {
    // No puzzle of the game marks the cellar door's replays.
    static const BookPuzzle puzzles[] = {
        {"SuitDoor", "suit_replay", solveSuitDoor, sample::kSuitDoorReplayBlocks, {}, true},
        {"DiceTable", "dice_replay", solveDiceTable, sample::kDiceTableReplayBlocks, {}, true},
        {"CellarDoor", "cellar_replay", solveCellarDoor, sample::kCellarDoorReplayBlocks, {}, false},
        {"RoseCage", "rose_replay", solveRoseCage, sample::kRoseCageReplayBlocks, {"Winner", "Winner", "Winner"}, true},
    };
    return puzzles[entry - 1];
}

}  // namespace

const std::vector<BookBoards>& bookBoards() {
    static const std::vector<BookBoards> runs = [] {
        std::vector<BookBoards> all;
        const auto add = [&all](int entry, int first, int last, const std::string& name) {
            all.push_back({entry, first, last, name, bookPuzzle(entry).puzzle});
        };
        add(1, 1, 2, "SuitDoor1And2");
        add(1, 3, 4, "SuitDoor3And4");
        for (int entry = 2; entry <= 4; ++entry) add(entry, 1, 4, bookPuzzle(entry).name);
        return all;
    }();
    return runs;
}

void PrintTo(const BookBoards& boards, std::ostream* out) { *out << boards.name; }

// Each board from the book on the replay location, by the moves that solve it.
RecordingBuilder bookBoardsReplay(const BookBoards& boards) {
    ClickScript script = toPuzzleReplays();
    for (int variant = boards.first; variant <= boards.last; ++variant) {
        script.click(inEntry(sample::bookEntry(boards.entry - 1), sample::bookVariant(variant - 1))).wait(1500);
        bookPuzzle(boards.entry).solve(script, variant);
    }
    return script.wait(1000).end();
}

// Finished the story and the bonus chapter, with every hidden lantern found.
ProfileContent finishedPlayer() {
    ProfileContent player = newPlayer();
    player.variables = {{sample::kEndOfStory, "true"}, {"END_OF_HL_G_LX", "true"}};
    player.namedInts = {{"HICO_COUNT", 15}};
    return player;
}

namespace {

// The documents and music folders of the user, through the XDG user folders.
ChildProcess::Environment userFoldersIn(const TempFolder& folder, const std::string& name) {
    const std::string home = folder.makeFolder(name + "-home");
    const std::string config = folder.makeFolder(name + "-config");
    const std::string documents = folder.makeFolder(name + "-documents");
    const std::string music = folder.makeFolder(name + "-music");
    folder.write(name + "-config/user-dirs.dirs",
                 "XDG_DOCUMENTS_DIR=\"" + documents + "\"\nXDG_MUSIC_DIR=\"" + music + "\"\n");
    return {{"HOME", home}, {"XDG_CONFIG_HOME", config}};
}

TEST(BonusBookPlayTest, TheBookReplaysTheStoreRoomSavesAWallpaperPagesTheArtOpensTheGuideAndPlaysMusic) {
    if (quickStartEnabled) GTEST_SKIP() << kStartsPastTheMenu;
    TempFolder folder;
    ASSERT_TRUE(copyBuiltSampleData(folder.path()));
    folder.write("play.rec", bookWalk().bytes());

    Replay first(folder, "first", finishedPlayer(), userFoldersIn(folder, "first"));
    Replay second(folder, "second", finishedPlayer(), userFoldersIn(folder, "second"));
    first.collect();
    second.collect();
    ASSERT_EQ(first.exitCode, 0) << first.log;
    expectInOrder(first.log, {"challenges_marker", "ho_marker", "play_marker", std::string("\n") + sample::kStoreRoomReplayEntry + "\n",
                              "Created game", "Evaluating: startHOLevel", "ho_marker", "play_marker",
                              "extras_marker", "wallpaper_marker", "size_1_marker", "message_marker",
                              "extras_marker", "gallery_marker", "page_marker", "li0_marker", "music_marker",
                              "track_1_marker", "message_marker", "Replay: end of the recording"});
    expectNoneOf(first.log, {"ERROR: Unable", "art missing", "Not saved", "Failed to load bitmap 'data/images"});

    // The wallpaper saved under its name from the texts, a copy of the program's file.
    const auto documents = filesUnder(folder / "first-documents");
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents.begin()->first, "Hollow Lanterns - Dusk 800 x 600.jpg");
    EXPECT_EQ(documents.begin()->second, folder.read(sample::wallpaperFile(1, 1)));

    // The track saved under its name from the texts, a copy of the program's MP3 file.
    const auto music = filesUnder(folder / "first-music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music.begin()->first, "Hollow Lanterns - Main theme.mp3");
    EXPECT_EQ(music.begin()->second, folder.read(sample::savedTrackFile(sample::kTrackFiles[0])));

    // The replay ran as a replay, and its search was stored.
    const std::string profile = first.profile();
    ASSERT_FALSE(profile.empty());
    EXPECT_NE(profile.find(storedVariable("BONUS_PLAY", "true")), std::string::npos);
    EXPECT_NE(profile.find(sample::kStoreRoomReplayBlock), std::string::npos);
    expectSameEnd(first, second);
    EXPECT_TRUE(filesUnder(folder / "second-documents") == documents);
    EXPECT_TRUE(filesUnder(folder / "second-music") == music);
}

// Plays the run's replays twice, and checks that each started its board's
// block, won (after the steps between) and came back to the book, and that
// the game marked the boards played solved, and no other, where it does.
class BonusBookBoardsTest : public testing::TestWithParam<BookBoards> {};

TEST_P(BonusBookBoardsTest, TheBookReplaysEachBoardToItsWinAndMarksItSolvedWhereTheGameDoes) {
    if (quickStartEnabled) GTEST_SKIP() << kStartsPastTheMenu;
    const BookBoards& boards = GetParam();
    const BookPuzzle& puzzle = bookPuzzle(boards.entry);
    TempFolder folder;
    ASSERT_TRUE(copyBuiltSampleData(folder.path()));
    folder.write("play.rec", bookBoardsReplay(boards).bytes());

    Replay first(folder, "first", finishedPlayer());
    Replay second(folder, "second", finishedPlayer());
    first.collect();
    second.collect();
    ASSERT_EQ(first.exitCode, 0) << first.log;
    const std::string name = "puz_" + std::to_string(boards.entry);
    std::vector<std::string> steps{"challenges_marker", "puzzle_marker"};
    for (int variant = boards.first; variant <= boards.last; ++variant) {
        steps.insert(steps.end(), {"\n" + name + "\n", puzzle.blocks[variant - 1], "Minigame mode"});
        steps.insert(steps.end(), puzzle.between.begin(), puzzle.between.end());
        steps.insert(steps.end(), {"MinigameEntity::winGame()", "puzzle_marker"});
    }
    steps.push_back("Replay: end of the recording");
    expectInOrder(first.log, steps);
    expectNoneOf(first.log, {"ERROR: Unable", "art missing", "has no art", "Failed to load bitmap"});

    const std::string profile = first.profile();
    ASSERT_FALSE(profile.empty());
    for (int variant = 1; variant <= 4; ++variant) {
        const std::string solved = name + "play_" + std::to_string(variant) + "_completed";
        EXPECT_EQ(profile.find(storedVariable(solved, "true")) != std::string::npos,
                  puzzle.marked && variant >= boards.first && variant <= boards.last)
            << solved;
    }
    expectSameEnd(first, second);
}

INSTANTIATE_TEST_SUITE_P(BonusBookPlayTest, BonusBookBoardsTest, testing::ValuesIn(bookBoards()),
                         [](const testing::TestParamInfo<BookBoards>& info) { return info.param.name; });

}  // namespace
}  // namespace QV::test
