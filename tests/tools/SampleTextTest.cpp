// Every text the sample game shows on the screens its replays reach fits its
// box and the screen and stands out from what lies behind it, judged on the
// frames as drawn (TextLegibility). A screen joins the check by being reached
// by one of these replays, or by the random player, which judges its frames
// the same way; a new replay joins by a line in kReplays.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/app/Main.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/CheckedReplay.h"
#include "tests/tools/ReplaySupport.h"
#include "tests/tools/SampleReplays.h"

namespace QV::test {
namespace {

struct CheckedWalk {
    const char* name;
    RecordingBuilder (*recording)();
    ProfileContent (*player)();
};

const CheckedWalk kReplays[] = {
    {"Story", samplePlayThrough, newPlayer},
    {"BonusChapter", bonusPlayThrough, storyFinished},
    {"SelectionBook", bookWalk, finishedPlayer},
    {"SuitDoorReplays", suitDoorReplays, finishedPlayer},
    {"DiceTableReplays", diceTableReplays, finishedPlayer},
    {"CellarDoorReplays", cellarDoorReplays, finishedPlayer},
    {"RoseCageReplays", roseCageReplays, finishedPlayer},
};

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
}

INSTANTIATE_TEST_SUITE_P(SampleTextTest, SampleTextTest, testing::ValuesIn(kReplays),
                         [](const testing::TestParamInfo<CheckedWalk>& info) { return info.param.name; });

}  // namespace
}  // namespace QV::test
