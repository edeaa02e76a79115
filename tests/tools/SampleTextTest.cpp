// Every text the sample game shows on the screens its replays reach fits its
// box and the screen and stands out from what lies behind it, judged on the
// frames as drawn (TextLegibility). A screen joins the check by being reached
// by one of these replays; a new replay joins by a line in checkedWalks(), with
// the texts it must have seen judged.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "game/app/Main.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/CheckedReplay.h"
#include "tests/tools/ReplaySupport.h"
#include "tests/tools/SampleReplays.h"
#include "tests/tools/SampleStartPoints.h"
#include "tools/SampleBonusBook.h"
#include "tools/SampleLamplighter.h"
#include "tools/SamplePlaces.h"
#include "tools/SampleTracks.h"

namespace QV::test {
namespace {

using sample::Place;

// The screens the story's and the bonus content's walks pass by: the credits,
// the name panel and the refused deletion, the questions before quitting, the
// options over the game, the journal's two tabs and every page of the
// strategy guide, for a player whose journal holds the lamplighter's page.
RecordingBuilder screensWalk() {
    ClickScript script;
    script.pastTheLogos();
    const Place no = sample::kMessageBoxRight.within(sample::kMessageBoxX, sample::kMessageBoxY);
    const Place ok = sample::kMessageBoxCentre.within(sample::kMessageBoxX, sample::kMessageBoxY);
    script.click(sample::kMenuCredits).wait(3000).click(sample::kCreditsClose.within(sample::kCreditsX, sample::kCreditsY));
    const auto inList = [](const Place& place) { return place.within(sample::kProfileListX, sample::kProfileListY); };
    script.click(sample::kMenuChangeProfile).click(inList(sample::kProfileNew));
    script.click(sample::kProfileNewCancel.within(sample::kProfileNewX, sample::kProfileNewY));
    // The one player cannot be deleted: the notice says so.
    script.click(inList(sample::profileRow(0))).click(inList(sample::kProfileDelete)).click(ok);
    script.click(inList(sample::kProfileBack));
    script.click(sample::kMenuQuit).click(no);
    script.click(sample::kMenuPlay).wait(1000).click(512, 60);
    const auto inPause = [](const Place& place) { return place.within(sample::kPauseX, sample::kPauseY); };
    script.click(sample::kHudMenu).pausedClick(inPause(sample::kPauseOptions));
    script.pausedClick(sample::kOptionsDone.within(sample::kOptionsX, sample::kOptionsFromPauseY));
    script.pausedClick(inPause(sample::kPauseQuit)).pausedClick(no).pausedClick(inPause(sample::kPauseResume));
    const auto inJournal = [](const Place& place) { return place.within(sample::kJournalX, sample::kJournalY); };
    script.click(sample::kJournalButton).wait(600).click(inJournal(sample::kJournalIllusionsTab));
    script.click(inJournal(sample::kJournalCluesTab)).click(inJournal(sample::kJournalClose));
    script.click(sample::kHudGuide).wait(600);
    for (int page = 0; page < 16; ++page) script.click(sample::kGuideForward);
    script.click(sample::kGuideHome).click(sample::guideContentsEntry(sample::kGuideChapters - 1));
    script.click(sample::kGuideClose);
    return script.wait(2500).end();
}

// A start point's player, by its name.
ProfileContent startedAt(const std::string& name) {
    for (const StartPoint& point : sampleStartPoints())
        if (point.name == name) return point.player;
    ADD_FAILURE() << "no start point \"" << name << "\"";
    return newPlayer();
}

// The basket's four roses are found without a popup: their pictures show
// above everything and fly into the bar one after the other, over the
// strategy guide opened meanwhile, whose contents wait beneath them.
RecordingBuilder foundItemsOverTheGuide() {
    ClickScript script;
    script.pastTheLogos();
    script.click(sample::kMenuPlay).wait(1000);
    script.click(sample::kRoseBasketPlace, 300).click(sample::kHudGuide).wait(8000).click(sample::kGuideClose);
    return script.wait(1500).end();
}

// The lantern lit, the basket of roses beside it.
ProfileContent lanternLit() { return startedAt("the lantern lit"); }

// In the first chapter, a game in progress, with the lamplighter's page in
// the journal and three hidden lanterns found. (A profile without a game in
// progress starts a new one, which keeps nothing of it.)
ProfileContent journalKeeper() {
    ProfileContent player = startedAt("the lamplighter's promise");
    player.namedInts.emplace_back("HICO_COUNT", 3);
    return player;
}

// A text a walk must have seen judged: how its text begins, and whether
// faded (a found name crossed off its list).
struct SeenText {
    std::string text;
    bool faded = false;
};

// A file a walk saves into the player's folders: its path under the home
// folder (which holds Documents and Music), and the program's file it copies.
struct SavedFile {
    std::string name;
    std::string source;
};

struct CheckedWalk {
    std::string name;
    std::function<RecordingBuilder()> recording;
    ProfileContent (*player)();
    std::vector<SeenText> seen;
    std::vector<SavedFile> saved = {};
};

std::vector<CheckedWalk> checkedWalks() {
    std::vector<CheckedWalk> walks{
        // The help screen's header and rows, the films' captions, and the store
        // room's search list before and after each find.
        {"Story",
         samplePlayThrough,
         newPlayer,
         {{"How to play\""},
          {"An arrow: a click walks that way."},
          {"The lantern burns, and the square is bright again."},
          {"Her lantern's light finds something by the water: the flint."},
          {"Candle\""},
          {"Candle\"", true},
          {"Teapot\"", true}}},
        {"BonusChapter", bonusPlayThrough, storyFinished, {}},
        {"Screens",
         screensWalk,
         journalKeeper,
         {{"Credits\""},
          // The names rolling up.
          {"Hollow Lanterns - Gallantry\n"},
          {"This player cannot be deleted: it is the only one, or the one in play."},
          {"Do you really want to quit?"},
          {"Leave for the main menu? Your progress is saved."},
          {"Illusions found"},
          {"4. The bonus chapter"}}},
        {"FoundItemsOverTheGuide", foundItemsOverTheGuide, lanternLit, {{"3. The store room\""}}},
        // The search replayed; a wallpaper and a track saved.
        {"SelectionBook",
         bookWalk,
         finishedPlayer,
         {{"Bell\"", true}},
         {{"Documents/Hollow Lanterns - Dusk 800 x 600.jpg", sample::wallpaperFile(1, 1)},
          {"Music/Hollow Lanterns - Main theme.mp3", sample::savedTrackFile(sample::kTrackFiles[0])}}},
    };
    // Every board of the book's puzzles, in runs.
    for (const BookBoards& boards : bookBoards())
        walks.push_back({boards.name + "Replays", [boards] { return bookBoardsReplay(boards); }, finishedPlayer, {}});
    return walks;
}

// A walk shows by its name in the tests' names (its bytes would differ from build to build).
void PrintTo(const CheckedWalk& walk, std::ostream* out) { *out << walk.name; }

class SampleTextTest : public testing::TestWithParam<CheckedWalk> {};

TEST_P(SampleTextTest, EveryTextOnEveryScreenFitsItsBoxAndTheScreenAndReads) {
    if (quickStartEnabled) GTEST_SKIP() << kStartsPastTheMenu;
    const CheckedWalk& walk = GetParam();
    TempFolder folder;
    const ProfileContent player = walk.player();
    folder.write(std::string("saves/") + kProfileFolder + "/" + player.name + ".txt", profileFile(player));
    folder.write("play.rec", walk.recording().bytes());
    CheckedReplayRun run;
    run.dataFolder = std::filesystem::path(QV_PROGRAM_PATH).parent_path().string();
    run.savesFolder = folder / "saves";
    run.homeFolder = folder.makeFolder("home");
    run.recording = folder / "play.rec";

    ChildProcess child = startCheckedReplay(run);
    ASSERT_TRUE(child.finish());
    const std::string& log = child.output();
    ASSERT_EQ(child.exitCode(), 0) << log;
    EXPECT_EQ(firstFault(log), "");
    const size_t judged = log.find(kTextsJudged);
    ASSERT_NE(judged, std::string::npos) << log;
    std::printf("%s\n", log.substr(judged, log.find('\n', judged) - judged).c_str());
    std::string faults;
    for (size_t at = log.find(kTextFault); at != std::string::npos; at = log.find(kTextFault, at + 1))
        faults += log.substr(at, log.find('\n', at) - at) + "\n";
    EXPECT_EQ(faults, "");
    for (const SeenText& text : walk.seen) {
        bool found = false;
        const std::string quoted = std::string(kTextSeen) + "\"" + text.text;
        for (size_t at = log.find(quoted); at != std::string::npos && !found; at = log.find(quoted, at + 1)) {
            const std::string line = log.substr(at, log.find('\n', at) - at);
            found = (line.find(") faded at ") != std::string::npos) == text.faded;
        }
        EXPECT_TRUE(found) << "never judged" << (text.faded ? " faded: " : ": ") << text.text;
    }
    // The hidden lanterns the player had found stay counted (the walks that
    // start with some find no more).
    for (const auto& [name, value] : player.namedInts) {
        if (name != "HICO_COUNT") continue;
        bool kept = false;
        for (const auto& [path, bytes] : filesUnder(run.savesFolder))
            kept = kept || bytes.find(storedCount(name, value)) != std::string::npos;
        EXPECT_TRUE(kept) << "the saved profile lost the " << value << " hidden lanterns found";
    }
    const auto home = filesUnder(run.homeFolder);
    for (const SavedFile& file : walk.saved) {
        const auto copy = home.find(file.name);
        ASSERT_NE(copy, home.end()) << "not saved: " << file.name;
        std::ifstream source(run.dataFolder + "/" + file.source, std::ios::binary);
        EXPECT_TRUE(copy->second == std::string(std::istreambuf_iterator<char>(source), {})) << file.name;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleTextTest, SampleTextTest, testing::ValuesIn(checkedWalks()),
                         [](const testing::TestParamInfo<CheckedWalk>& info) { return info.param.name; });

}  // namespace
}  // namespace QV::test
