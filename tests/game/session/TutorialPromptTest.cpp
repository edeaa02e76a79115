/*
 * Opens the tutorial question through the game and answers it with mouse events sent straight to
 * its buttons. A click stores the answer in a variable, runs section 11 of the location's blocks
 * and starts a fade, after which the prompt is gone. The prompt belongs to the game, so it also
 * works with no location shown.
 */
#include <gtest/gtest.h>

#include "engine/display/EventTypes.h"
#include "game/app/GameState.h"
#include "game/session/Game.h"
#include "game/session/TutorialPrompt.h"
#include "tests/game/script/ActionTestSupport.h"

using QV::test::clip;
using QV::test::leaf;
using QV::test::ScriptRunFixture;

namespace {

// Block "first" has two sections with id 11, of which just the first may run, and "second" has a
// section 10 that must be passed over. Each section sets a variable, so FIRST and SECOND end up
// true while TWICE and TEN stay false.
constexpr const char* kTutorialPromptHall = R"(<screen><location>
  <block id="first"><section id="11"><session id="FIRST"/></section><section id="11"><session id="TWICE"/></section></block>
  <block id="second"><section id="10"><session id="TEN"/></section><section id="11"><session id="SECOND"/></section></block>
</location></screen>)";

class TutorialPromptTest : public ScriptRunFixture {
protected:
    TutorialPromptTest() {
        // Art is registered as a function that builds the clip when it is asked for.
        art.add("data//swf//GUI_TutorialOptions.qvf", [] {
            return clip("prompt", {clip("yes"), clip("no"), leaf("yes_over"), leaf("no_over"), clip("yestext"),
                                   clip("notext"), clip("header"), clip("text")});
        });
        cursor->addCursorDef(CursorDef{"default", "default.ani"});
    }
    QV::DisplayObjectContainer* prompt() { return game->tutorialPrompt.prompt.get(); }
    QV::DisplayObject* part(const char* name) { return prompt()->getChildByName(name, true); }
    void send(int32_t type, const char* name) {
        // The event goes to the part itself, with no mouse position involved. The part has to
        // exist, as the pointer is not checked.
        QV::MouseEvent event(type, part(name));
        part(name)->dispatchEvent(&event);
    }
};

}  // namespace

TEST_F(TutorialPromptTest, TheAnswerIsStoredRunsSection11OfEachBlockAndFadesThePromptOut) {
    showLocation("hall", kTutorialPromptHall);
    game->showTutorialOptions();
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->getParent(), game);
    EXPECT_EQ(part("yes_over")->visible, 0);
    EXPECT_EQ(part("yestext")->mouseEnabled, 0);
    // Asked again while it shows: still the one prompt.
    QV::DisplayObjectContainer* first = prompt();
    game->showTutorialOptions();
    EXPECT_EQ(prompt(), first);

    send(QV::EVENT_ROLL_OVER, "yes");
    EXPECT_EQ(part("yes_over")->visible, 1);
    send(QV::EVENT_ROLL_OUT, "yes");
    EXPECT_EQ(part("yes_over")->visible, 0);

    send(QV::EVENT_CLICK, "no");
    EXPECT_EQ(getVariable("REQUSTED_TUTORIALS"), "false");
    EXPECT_EQ(getVariable("FIRST"), "true");
    EXPECT_EQ(getVariable("TWICE"), "false");
    EXPECT_EQ(getVariable("SECOND"), "true");
    EXPECT_EQ(getVariable("TEN"), "false");
    // During the fade-out the buttons are dead.
    QV::Handle<QV::DisplayObjectContainer> art(prompt());
    send(QV::EVENT_CLICK, "yes");
    EXPECT_EQ(getVariable("REQUSTED_TUTORIALS"), "false");
    wait(100);
    // Half of the 200 ms fade has passed, so the alpha has gone from 1 to 1 - 100/200 = 0.5.
    EXPECT_NEAR(art->alpha, 0.5f, 0.01f);
    wait(100);
    frame();
    EXPECT_FALSE(art.get());
    EXPECT_FALSE(game->tutorialPrompt.prompt.get());
}

TEST_F(TutorialPromptTest, WithoutALocationTheAnswerStillCountsAndWithoutArtNothingShows) {
    startGame();
    game->showTutorialOptions();
    send(QV::EVENT_CLICK, "yes");
    EXPECT_EQ(getVariable("REQUSTED_TUTORIALS"), "true");
    // With no screen there are no sections to run. That is logged once, after the answer has been
    // stored all the same.
    EXPECT_EQ(log.count("ERROR: Screen inactive."), 1);
    wait(200);
    EXPECT_FALSE(prompt());

    // The same path now yields null, so asking must leave the prompt empty.
    art.add("data//swf//GUI_TutorialOptions.qvf", [] { return nullptr; });
    game->showTutorialOptions();
    EXPECT_FALSE(prompt());
}
