#include "tests/tools/RandomPlayContinue.h"

#include <gtest/gtest.h>

namespace QV::test {
namespace {

// The story and the bonus chapter each go on where the player left them; a
// replay from the book, played between, leaves both as they were.
TEST(RandomPlayContinue, EachGameGoesOnWhereItWasLeftWhateverWasPlayedBetween) {
    ContinueCheck check;
    check.left(Played::Story, "03_LanternShop");
    check.left(Played::BonusChapter, "46_NAV_Gate");
    check.left(Played::Replay, "LX_screen");
    EXPECT_EQ(check.continued(Played::Replay, "LX_screen"), "");
    check.left(Played::Replay, "LX_screen");
    EXPECT_EQ(check.continued(Played::Story, "01_NAV_BourbonStreet"),
              "Continue opened 01_NAV_BourbonStreet, the player left 03_LanternShop");
    EXPECT_EQ(check.continued(Played::BonusChapter, "46_NAV_Gate"), "");
}

TEST(RandomPlayContinue, AQuitThatSavedNoLocationAsksNothingOfTheNextContinue) {
    ContinueCheck check;
    check.left(Played::Story, "03_LanternShop");
    EXPECT_EQ(check.continued(Played::Story, "03_LanternShop"), "");
    // Asked once: the next game of the story starts wherever it was saved.
    EXPECT_EQ(check.continued(Played::Story, "02_WillowLane"), "");
    check.left(Played::Story, "");
    EXPECT_EQ(check.continued(Played::Story, "02_WillowLane"), "");
}

TEST(RandomPlayContinue, AReplayThatMovesTheStorysLastLocationIsAFault) {
    ContinueCheck check;
    check.replayStarts("04_StoreRoom");
    EXPECT_EQ(check.replayEnds("04_StoreRoom"), "");
    EXPECT_EQ(check.replayEnds(""), "a bonus replay changed the story's last location from \"04_StoreRoom\" to \"\"");
    EXPECT_EQ(check.replayEnds("LX_screen"),
              "a bonus replay changed the story's last location from \"04_StoreRoom\" to \"LX_screen\"");
}

}  // namespace
}  // namespace QV::test
