// Plays the sample game's bonus content through the real program, headless,
// for a player who has finished the story: More Games, the hub, a locked
// button, the case files and the bonus chapter to its end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ProfileBuilder.h"
#include "tests/tools/BuiltSampleData.h"
#include "tests/tools/ReplaySupport.h"
#include "tests/tools/SampleReplays.h"
#include "tools/SampleBonusChapter.h"
#include "tools/SamplePlaces.h"
#include "tools/SampleTexts.h"

namespace QV::test {

using sample::Place;

// The player as the story's end left them: the last location the store room,
// the end-of-story switch set.
ProfileContent storyFinished() {
    ProfileContent player = newPlayer();
    player.lastMain = sample::kStoreRoom;
    player.variables = {{sample::kEndOfStory, "true"}};
    return player;
}

RecordingBuilder bonusPlayThrough() {
    ClickScript script;
    script.pastTheLogos();
    // More Games opens and closes; the menu's buttons fade back in.
    script.click(sample::kMenuMoreGames).wait(600);
    script.click(sample::kMoreGamesClose.within(sample::kMoreGamesX, sample::kMoreGamesY)).wait(600);
    // The lantern in the corner opens the hub. The challenges are still
    // locked: their message is closed again.
    script.click(sample::kMenuBonusArea).wait(600);
    script.click(sample::kHubPuzzles)
        .click(sample::kMessageBoxCentre.within(sample::kMessageBoxX, sample::kMessageBoxY));
    script.click(sample::kHubCaseFiles).click(sample::kCaseFileClose);
    // The bonus chapter: every illusion at the gate is found, one after the
    // other, then the gate's message ends the chapter and the menu returns.
    script.click(sample::kHubPlay).wait(1500);
    for (const Place& illusion : sample::kBonusIllusions) script.click(illusion);
    // A click on the sky, clear of the gate, closes the message.
    script.wait(1500).click(sample::kBonusGate).wait(600).click(512, 150).wait(6000);
    return script.wait(2500).end();
}

namespace {

TEST(BonusPlayThroughTest, TheBonusContentPlaysFromMoreGamesThroughTheHubToTheBonusChaptersEndTheSameWayTwice) {
    if (quickStartEnabled) GTEST_SKIP() << kStartsPastTheMenu;
    TempFolder folder;
    ASSERT_TRUE(copyBuiltSampleData(folder.path()));
    folder.write("play.rec", bonusPlayThrough().bytes());

    // The second on as many threads as the program chooses, the first on one.
    Replay first(folder, "first", storyFinished());
    Replay second(folder, "second", storyFinished(), {{"QV_RENDER_THREADS", ""}});
    first.collect();
    second.collect();
    ASSERT_EQ(first.exitCode, 0) << first.log;
    // Each screen's boxes are filled as it opens; a panel left open would
    // stand in the way of the next click.
    std::vector<std::string> order{"_currentLogoId:2",
                                   "Main menu shown",
                                   "hover: over moregames",
                                   "store_4_marker",
                                   "hover: over close data/swf/GUI_moregames.qvf",
                                   "hover: area bonus_area",
                                   "hover: over puzzles data/swf/Bonus_Content.qvf",
                                   "message_marker",
                                   "hover: over center data//swf//GUI_MessagePopup.qvf",
                                   "hover: over casefiles data/swf/Bonus_Content.qvf",
                                   "text6_marker",
                                   "hover: over close data/swf/GUI_casefile.qvf",
                                   "hover: over play data/swf/Bonus_Content.qvf",
                                   "Created game",
                                   sample::kBonusBlock};
    for (size_t n = 1; n <= std::size(sample::kBonusIllusions); ++n) {
        order.push_back("hover: area HICO_" + std::to_string(n) + " " + sample::kBonusLocation);
        order.push_back("label_marker");
    }
    for (const char* step : {"clicked on object\nold_gate", "Evaluating: showMessage", "Evaluating: session",
                             "Main menu shown", "Replay: end of the recording", "Last frame written to "})
        order.push_back(step);
    expectInOrder(first.log, order);
    expectNoneOf(first.log, {"ERROR: Unable", "art missing", "has no art", "Failed to load screen", "Failed to load xml"});

    const std::string profile = first.profile();
    ASSERT_FALSE(profile.empty()) << "the player's profile is gone";
    for (const auto& [name, value] : {std::pair{sample::kEndOfBonusChapter, "true"}, std::pair{"BONUS_CHAPTER", "true"},
                                      std::pair{"BONUS_PLAY", "false"}, std::pair{sample::kEndOfStory, "true"}})
        EXPECT_NE(profile.find(storedVariable(name, value)), std::string::npos) << name;
    EXPECT_NE(profile.find(storedCount("HICO_COUNT", static_cast<int32_t>(std::size(sample::kBonusIllusions)))),
              std::string::npos);
    for (size_t n = 1; n <= std::size(sample::kBonusIllusions); ++n)
        EXPECT_NE(profile.find(ProfileBuilder().string("HICO_" + std::to_string(n)).bytes()), std::string::npos) << n;
    // The chapter kept its own last location beside the story's.
    EXPECT_NE(profile.find(ProfileBuilder().string(sample::kBonusLocation).bytes()), std::string::npos);
    EXPECT_NE(profile.find(ProfileBuilder().string(sample::kStoreRoom).bytes()), std::string::npos);
    expectSameEnd(first, second);
}

}  // namespace
}  // namespace QV::test
