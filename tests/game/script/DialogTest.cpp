/*
 * Drives conversations in a loaded location through simulated clicks and checks what the player
 * sees and what the game records. The fixture builds one hall holding six conversations that
 * differ in groups, replies and end choices. A test opens one by clicking the door or by running
 * the start action; where there are choices, the next click brings them up and later clicks take
 * them. Progress is read back from the goals the actions write, from the tinted choice lines and
 * from the list of taken choices kept under the conversation's id. A shared check compares
 * listeners and layers with their state before the conversation.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/display/Bitmap.h"
#include "engine/display/EventTypes.h"
#include "engine/display/TextField.h"
#include "engine/display/Tooltip.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/StringTable.h"
#include "game/script/DialogEntity.h"
#include "game/session/Game.h"
#include "tests/game/script/ConversationFixture.h"

using QV::test::ConversationFixture;
using QV::test::text;

namespace {

// The door starts the conversation; the same click must not move it on.
constexpr const char* kDialogHall = R"(<screen><location>
  <block id="hall">
    <object name="door"><state id="s"><event type="click"><startDialog id="butler"/><goal value="door"/></event></state></object>
    <dialog id="butler" x="12" y="-3">
      <source>
        <dialogText text="DLG_HELLO" src="butler"/>
        <dialogText text="DLG_IGNORED" src="maid"/>
        <dialogOption id="ask" heading="H_ASK" text="R_ASK" src="butler"><goal value="asked"/></dialogOption>
        <dialogOption id="tea" heading="H_TEA" text="R_TEA" src="maid" group="drinks"><goal value="tea"/></dialogOption>
        <dialogOption id="cake" heading="H_CAKE" text="R_CAKE" group="drinks"><goal value="cake"/></dialogOption>
        <dialogOption id="hint" heading="H_HINT" text="R_HINT" group="infoDesk"/>
        <dialogOption id="bye" heading="H_BYE" text="R_BYE" end="Yes"><goal value="bye"/></dialogOption>
      </source>
    </dialog>
    <dialog id="rota">
      <source>
        <dialogText text="DLG_HELLO"/>
        <dialogOption id="r0" heading="H_R0" group="g"/>
        <dialogOption id="r1" heading="H_R1" group="g"/>
        <dialogOption id="r2" heading="H_R2" group="g"/>
        <dialogOption id="quit" heading="H_BYE" end="Yes"><goal value="quit"/></dialogOption>
      </source>
    </dialog>
    <dialog id="nudge">
      <source>
        <dialogText text="DLG_HELLO"/>
        <dialogOption id="push" heading="H_PUSH" text="R_PUSH" group="advance"><goal value="pushed"/></dialogOption>
        <dialogOption id="done" heading="H_BYE" text="R_BYE" end="Yes"><goal value="done"/></dialogOption>
      </source>
    </dialog>
    <dialog id="exit">
      <source>
        <dialogText text="DLG_HELLO"/>
        <dialogOption id="go" heading="H_PUSH" text="R_PUSH">
          <goal value="went"/><portal target="cellar"/>
        </dialogOption>
      </source>
    </dialog>
    <dialog id="quiet"><source><dialogText text="DLG_HELLO"/></source></dialog>
    <dialog id="silent">
      <source>
        <dialogText text="DLG_HELLO"/>
        <dialogOption id="hush" heading="H_BYE" end="Yes"><goal value="hushed"/></dialogOption>
      </source>
    </dialog>
  </block>
</location></screen>)";

// The base fixture receives the string table, then the constructor writes the art and shows the
// hall, so a test begins with the location open and no conversation running. The checks compare
// with the baselines stageClicks and gameLayers rather than with zero, because the stage and the
// game have listeners and layers of their own.
class DialogTest : public ConversationFixture {
protected:
    // R_CAKE, R_HINT and DLG_IGNORED appear in the markup but have no string here, so a test that
    // wants to show one of them has to add its entry first.
    DialogTest()
        : ConversationFixture(R"(<string id="DLG_HELLO">Good evening</string><string id="H_ASK">Who are you?</string>
            <string id="R_ASK">The butler.</string><string id="H_TEA">Tea?</string>
            <string id="R_TEA">Earl Grey.</string><string id="H_CAKE">Cake?</string>
            <string id="H_HINT">Any hint?</string><string id="H_BYE">Goodbye</string>
            <string id="R_BYE">Farewell.</string><string id="H_PUSH">Go on</string>
            <string id="R_PUSH">Very well.</string><string id="H_R0">zero</string>
            <string id="H_R1">one</string><string id="H_R2">two</string>)") {
        QV::test::QvfWriter panel;
        QV::test::QvfSprite& content = panel.sprite("content", 1);
        content.child("piece", "background");
        content.child("piece", "left").place(20, 0);
        content.child("piece", "right");
        content.child("piece", "close");
        // The four pieces share this one 40 by 40 square; they differ by child name and place, not
        // by look.
        panel.sprite("piece", 1).shape(0).rect(0, 0, 40, 40, {200, 200, 200, 255});
        writeArt("data/swf/speech.qvf", panel);

        QV::test::QvfWriter hud;
        // The sprite named dialog_options stays empty, so the choice texts read later come from
        // the conversation and not from the art.
        hud.sprite("content", 1).child("lines", "dialog_options");
        hud.sprite("lines", 1);
        writeArt("data/swf/hud.qvf", hud);

        folder.write("data/images/characters/butler.png", QV::test::solidPng(32, 48, 0xff336699));
        showHall(kDialogHall);
    }

    // Null when the entity is missing or of another type; the tests use the result unchecked, so
    // the id must be one from the hall's markup.
    DialogEntity* dialog(const char* id) { return dynamic_cast<DialogEntity*>(entity("dialog", id)); }
    // Opens a conversation without touching the door, so no "door" goal is recorded and the
    // expected goals begin with the conversation's own.
    void start(const char* id) {
        run(std::string("<a><startDialog id=\"") + id + "\"/></a>", entity("block", "hall"));
        step();
    }

    // Near the top of a choice line, below the one before it.
    void clickLine(int n) { clickPoint(300, 678.0f + 25.0f * static_cast<float>(n)); }

    // The choice lines on screen, "(grey)", "(blue)" or "(red)" after the tinted ones.
    std::vector<std::string> lines(DialogEntity* d) {
        std::vector<std::string> out;
        for (const DialogEntity::OptionLine& l : d->optionButtons) {
            QV::TextField* line = l.line.get();
            // An entry whose text field is gone is skipped, so the index in the result can differ
            // from the index in optionButtons once lines have been removed.
            if (!line) continue;
            std::string s = text(line->getText());
            // Only the first style of the line is looked at. The tints are compared as exact
            // floats, so a colour changed in the game by even a little makes the marker vanish
            // here and the expected lists fail.
            const QV::TextStyle& style = line->styles[0];
            if (style.red == 0.5f && style.green == 0.5f) s += " (grey)";
            if (style.red == 0.4f) s += " (blue)";
            if (style.red == 0.93f) s += " (red)";
            out.push_back(s);
        }
        return out;
    }
    // An empty string stands for a missing text field as well as for an empty one.
    std::string shownText(DialogEntity* d) { return d->textField.get() ? text(d->textField->getText()) : ""; }
    // What the conversation may leave on the game and the stage.
    void expectNothingLeft(DialogEntity* d) {
        // Pass null once the location has been left: the entity went with it, and only the game,
        // the stage and the tooltips can still be examined.
        EXPECT_EQ(driver->stage->listenerCount(QV::EVENT_CLICK), stageClicks);
        EXPECT_FALSE(gameSession().userArea->hasEventListener(QV::EVENT_CLICK));
        if (d) {
            EXPECT_FALSE(d->isShowing());
            EXPECT_FALSE(d->dimLayer.get());
            QV::DisplayObjectContainer* clip = d->optionsClip.get();
            // The clip may live on after the conversation as long as it is no longer a child of
            // the game.
            EXPECT_TRUE(!clip || clip->getParent() != game) << "the choices' clip stays on the game";
        }
        EXPECT_EQ(game->inputLockDepth, 0);
        EXPECT_TRUE(QV::Tooltip::items().empty());
    }
};

}  // namespace

// The longest walk: opening line, two choices with replies, an end choice with a reply, then the
// door again. The goals accumulate in order over the test, so each expected list repeats the
// earlier entries and would show an action that ran twice.
TEST_F(DialogTest, AConversationWalksThroughTwoChoicesRunningEachOnesActionsAndBlocksTheLocationWhileOpen) {
    DialogEntity* d = dialog("butler");
    EXPECT_EQ(d->x, 12);
    EXPECT_EQ(d->y, -3);
    clickDoor();
    EXPECT_EQ(game->currentDialog, d);
    // The opening line: the first "dialogText" counts, with its portrait.
    EXPECT_EQ(shownText(d), "Good evening");
    ASSERT_TRUE(d->panel.get());
    EXPECT_EQ(d->panel->getParent(), locationArt());
    EXPECT_TRUE(dynamic_cast<QV::Bitmap*>(d->portrait.get()));
    EXPECT_EQ(d->panel->localMatrix.tx, 130.0f);
    EXPECT_EQ(d->panel->localMatrix.ty, 150.0f);
    EXPECT_FALSE(d->closeClip->visible);
    ASSERT_TRUE(d->dimLayer.get());
    // The tooltip on the panel lasts while the opening line waits for a click; it is gone as soon
    // as the choices are up.
    EXPECT_TRUE(QV::Tooltip::itemOf(d->panel.get()));
    EXPECT_TRUE(lines(d).empty()) << "the click that started it does not bring up the choices";
    EXPECT_EQ(goals(), (std::vector<std::string>{"door"}));

    // The door is under the dim layer: the click only brings up the choices.
    clickDoor();
    EXPECT_EQ(goals(), (std::vector<std::string>{"door"}));
    // Five options give four lines, because "tea" and "cake" share the group "drinks" and only its
    // current member is listed.
    EXPECT_EQ(lines(d), (std::vector<std::string>{"Who are you?", "Tea?", "Any hint? (blue)", "Goodbye"}));
    EXPECT_TRUE(QV::Tooltip::items().empty());
    ASSERT_TRUE(d->optionsClip.get());
    EXPECT_EQ(d->optionsClip->getParent(), game);
    // The third line starts at 718 and clickLine(2) aims at 678 + 2 * 25 = 728, ten below that,
    // which keeps the click inside the line. Moving the list means changing clickLine too.
    EXPECT_EQ(d->optionButtons[2].line->localMatrix.ty, 718.0f);

    clickLine(0);
    EXPECT_EQ(shownText(d), "The butler.");
    EXPECT_EQ(goals(), (std::vector<std::string>{"door", "asked"}));
    EXPECT_EQ(lines(d), (std::vector<std::string>{"Who are you? (grey)", "Tea?", "Any hint? (blue)", "Goodbye"}));

    // The second choice shows the next member of its group from then on.
    clickLine(1);
    EXPECT_EQ(shownText(d), "Earl Grey.");
    EXPECT_EQ(goals(), (std::vector<std::string>{"door", "asked", "tea"}));
    EXPECT_EQ(lines(d), (std::vector<std::string>{"Who are you? (grey)", "Cake?", "Any hint? (blue)", "Goodbye"}));
    // The counter is the position of the member on show: 0 was "tea", 1 is "cake".
    EXPECT_EQ(getScreenInt("drinks"), 1);

    // The end choice with a reply: the reply waits for one more click, the
    // choices and the dim layer go at once.
    clickLine(3);
    EXPECT_EQ(goals(), (std::vector<std::string>{"door", "asked", "tea", "bye"}));
    EXPECT_EQ(shownText(d), "Farewell.");
    EXPECT_TRUE(lines(d).empty());
    EXPECT_FALSE(d->dimLayer.get());
    // The entity still holds the clip, so its parent can be asked for.
    EXPECT_NE(d->optionsClip->getParent(), game);
    clickBeside();
    expectNothingLeft(d);
    EXPECT_EQ(text(d->id), "butler");
    // Three choices were taken, "ask", "tea" and "bye", and the list is named after the
    // conversation's id.
    EXPECT_EQ(getNamedList("butler").count(), 3);

    // Open no more: the door takes its click again.
    clickDoor();
    EXPECT_EQ(goals(), (std::vector<std::string>{"door", "asked", "tea", "bye", "door"}));
}

TEST_F(DialogTest, AGroupShowsOneMemberAtATimeInTurnPerLocationAndStartsOverAfterTheLast) {
    DialogEntity* d = dialog("rota");
    start("rota");
    clickBeside();
    std::vector<std::string> shown;
    for (int round = 0; round < 4; ++round) {
        std::vector<std::string> now = lines(d);
        // One member of the group plus the end choice. The check has to stop the test, since the
        // next line reads the first element.
        ASSERT_EQ(now.size(), 2u) << round;
        shown.push_back(now[0]);
        clickLine(0);
    }
    // These options have no reply text, so a click only moves the group on. The fourth round is
    // back at the first member, now grey because it was taken in round one.
    EXPECT_EQ(shown, (std::vector<std::string>{"zero", "one", "two", "zero (grey)"}));
    // The counter is kept per location and dialogue.
    EXPECT_EQ(text(game->getDialogId()), "rota");
    // Four picks over three members move the counter 0, 1, 2, 0, 1.
    EXPECT_EQ(getScreenInt("g"), 1);
}

TEST_F(DialogTest, TakenChoicesStayGreyInLaterConversationsUntilTheGameStateIsReset) {
    DialogEntity* d = dialog("butler");
    start("butler");
    clickBeside();
    // Takes "ask" and then the end choice; the last click dismisses the end reply.
    clickLine(0);
    clickLine(3);
    clickBeside();
    expectNothingLeft(d);

    start("butler");
    clickBeside();
    // "Tea?" was on show but not taken, so it keeps its plain colour: the tint follows the
    // remembered choices, not the lines already seen.
    EXPECT_EQ(lines(d),
              (std::vector<std::string>{"Who are you? (grey)", "Tea?", "Any hint? (blue)", "Goodbye (grey)"}));
    clickLine(3);
    clickBeside();

    resetGameState();
    // The reset covers the progress of blocks too, so the hall is marked as started again before
    // its conversation is run from it.
    markBlockStarted("hall");
    start("butler");
    clickBeside();
    EXPECT_EQ(lines(d), (std::vector<std::string>{"Who are you?", "Tea?", "Any hint? (blue)", "Goodbye"}));
}

// Neither choice is clicked directly here. A click elsewhere takes the red "advance" choice first
// and, once that one is grey, falls through to the end choice.
TEST_F(DialogTest, AClickBesideTheChoicesTakesTheAdvanceChoiceOnceThenEndsThroughTheEndChoice) {
    DialogEntity* d = dialog("nudge");
    start("nudge");
    clickBeside();
    EXPECT_EQ(lines(d), (std::vector<std::string>{"Go on (red)", "Goodbye"}));
    // The user-area listener comes 150 ms after the choices.
    clickBeside();
    EXPECT_EQ(goals(), (std::vector<std::string>{"pushed"}));
    EXPECT_EQ(shownText(d), "Very well.");
    // Having been taken, the choice loses its red tint for grey, which is what sends the next
    // click on to the end choice.
    EXPECT_EQ(lines(d), (std::vector<std::string>{"Go on (grey)", "Goodbye"}));

    clickBeside();
    EXPECT_EQ(goals(), (std::vector<std::string>{"pushed", "done"}));
    // The end choice's reply is not left on screen.
    expectNothingLeft(d);
    EXPECT_FALSE(d->textNode);
    // Choices taken by a click beside the list are remembered just like those clicked on their
    // line.
    StringList remembered = getNamedList("nudge");
    EXPECT_TRUE(remembered.contains("push"));
    EXPECT_TRUE(remembered.contains("done"));
}

TEST_F(DialogTest, WithoutChoicesTheFirstClickClosesItAndLeavesNothingBehind) {
    DialogEntity* d = dialog("quiet");
    start("quiet");
    EXPECT_TRUE(d->isShowing());
    // An open conversation adds two click listeners to the stage; the shared check below expects
    // both to be gone.
    EXPECT_EQ(driver->stage->listenerCount(QV::EVENT_CLICK), stageClicks + 2);
    clickBeside();
    // The extra steps give any delayed call time to run, so that a listener added after the close
    // would be caught.
    steps(10);
    expectNothingLeft(d);
    EXPECT_FALSE(d->optionsArt.get()) << "no choice list was built";
    clickDoor();
    EXPECT_EQ(goals(), (std::vector<std::string>{"door"}));
}

// Unlike "bye" in the first test, this end choice has no text, so there is no reply to dismiss and
// no further click between the choice and the check.
TEST_F(DialogTest, AnEndChoiceWithoutReplyClosesRightAfterItsActions) {
    DialogEntity* d = dialog("silent");
    start("silent");
    clickBeside();
    clickLine(0);
    EXPECT_EQ(goals(), (std::vector<std::string>{"hushed"}));
    expectNothingLeft(d);
    EXPECT_FALSE(d->textNode);
    clickDoor();
    EXPECT_EQ(goals(), (std::vector<std::string>{"hushed", "door"}));
}

TEST_F(DialogTest, WithoutItsArtTheConversationStillRunsAndCloses) {
    // The files are deleted after the hall is already on screen, which works because the art is
    // read when the conversation starts.
    std::remove((folder / "data/swf/speech.qvf").c_str());
    std::remove((folder / "data/swf/hud.qvf").c_str());
    DialogEntity* d = dialog("quiet");
    start("quiet");
    EXPECT_FALSE(d->panel.get());
    EXPECT_TRUE(log.contains("Unable to load art: data//swf//speech.qvf"));
    clickBeside();
    expectNothingLeft(d);
}

TEST_F(DialogTest, ALocationChangeCutsTheConversationShortWithoutLeavingItsChoicesOrListeners) {
    DialogEntity* d = dialog("butler");
    clickDoor();
    clickBeside();
    ASSERT_EQ(lines(d).size(), 4u);
    // The user-area listener arrives with a delay. The change of location has to come after it, or
    // the test would not show that it is removed.
    steps(5);
    ASSERT_TRUE(gameSession().userArea->hasEventListener(QV::EVENT_CLICK));
    // The handle reads null once its object is destroyed, so it can be asked after the change,
    // when the entity itself must not be touched.
    QV::Handle<QV::DisplayObjectContainer> choices = d->optionsClip;

    goToCellar();
    step();
    steps(3);
    EXPECT_EQ(game->currentDialog, nullptr);
    EXPECT_FALSE(choices.get()) << "the choices went with the conversation";
    expectNothingLeft(nullptr);
    clickDoor();
    // The same click position now hits the cellar's door, which shows that no dim layer from the
    // hall still covers it.
    EXPECT_EQ(goals(), (std::vector<std::string>{"door", "cellarDoor"}));
}

// Conversations that move the story on through fixed blocks.
TEST_F(DialogTest, StoryBlocksMoveOnWhenTheirConversationShowsAndEnds) {
    markBlockStarted("box_item 31");
    start("silent");
    // Showing the conversation is enough for this step; no choice has been taken yet.
    EXPECT_TRUE(isBlockComplete("box_item 31"));
    EXPECT_TRUE(isBlockStarted("box_item 9"));
    // Marked while the conversation is open, so that its end finds this block started but not
    // complete.
    markBlockStarted("box_item 7");
    clickBeside();
    clickLine(0);
    EXPECT_TRUE(isBlockComplete("box_item 9"));
    // An end choice without reply starts the block after "box_item 7".
    EXPECT_TRUE(isBlockStarted("box_item 38"));
    EXPECT_FALSE(isBlockComplete("box_item 7"));
}

// The option has no end mark: it is the portal among its actions that ends the conversation, while
// the click on it is still being handled.
TEST_F(DialogTest, AChoiceWhoseActionsLeaveTheLocationEndsTheConversationThere) {
    writeCellar();
    start("exit");
    clickBeside();
    clickLine(0);
    steps(3);
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "cellar");
    EXPECT_EQ(goals(), (std::vector<std::string>{"went"}));
    EXPECT_EQ(game->currentDialog, nullptr);
    // Back to the number of layers before the conversation, so neither the choices nor another
    // clip stayed on the game.
    EXPECT_EQ(game->children.count(), gameLayers);
    expectNothingLeft(nullptr);
    clickDoor();
    EXPECT_EQ(goals(), (std::vector<std::string>{"went", "cellarDoor"}));
}
