/*
 * Plays tutorial tips over a small study scene and checks when a tip appears, what dismisses it,
 * and whether clicks reach the scene below. The script's sections choose the tip from profile
 * variables, and finishing one tip sets the variable that the next one requires. The tests
 * therefore set variables before entering the study and drive the pointer frame by frame. A tip
 * locks input while it fades in, so a test waits for the fade before a click that should count.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/File.h"
#include "engine/display/EventTypes.h"
#include "engine/display/TextField.h"
#include "game/app/GameState.h"
#include "game/app/ProfileFile.h"
#include "game/app/ProfileManagement.h"
#include "game/script/TutorialEntity.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/support/ProfileBuilder.h"
#include "tests/support/session/SessionKit.h"

using QV::DisplayObject;
using QV::DisplayObjectContainer;
using QV::String;
using QV::test::QvfSprite;
using QV::test::QvfWriter;
using QV::test::SessionKit;
using QV::test::solidQvp;
using QV::test::text;

namespace {

// The study: a lever under the marked area of the lever tip. Entering with
// tutorials wanted shows the look tip once, whose finish shows the lever tip
// once; the answer to the tutorial prompt runs section "11", which does the same.
constexpr const char* kStudy = R"(<screen><location>
  <block id="study">
    <object name="lever" id="lever">
      <state id="up"><property name="cursor" value="hand"/><event type="click"><goal value="lever pulled"/></event></state>
    </object>
    <tutorial id="tipLook" src="tip_look" text="TIP_LOOK">
      <finished><session id="TIP_LOOK_SHOWN"/><setSection id="leverTip"/></finished>
    </tutorial>
    <tutorial id="tipLever" src="tip_lever" text="TIP_LEVER" clickArea="specific" cursor="south">
      <finish><session id="TIP_LEVER_SHOWN"/></finish>
    </tutorial>
    <tutorial id="tipTimer" src="tutorial7" text="TIP_TIMER"/>
    <section id="tips"><requirement type="session" id="REQUSTED_TUTORIALS" value="true"/>
      <setSection id="lookTip"/><setSection id="leverTip"/></section>
    <section id="lookTip"><requirement type="session" id="TIP_LOOK_SHOWN" value="false"/><startTutorial id="tipLook"/></section>
    <section id="leverTip"><requirement type="session" id="TIP_LOOK_SHOWN" value="true"/>
      <requirement type="session" id="TIP_LEVER_SHOWN" value="false"/><startTutorial id="tipLever"/></section>
    <section id="11"><setSection id="tips"/></section>
    <enterScreen><setSection id="tips"/></enterScreen>
  </block>
  <block id="box_item 49"/>
</location></screen>)";

// A panel over (400, 250) to (600, 400) with its marked area at (470, 320), 60 x 60.
QvfWriter panelArt() {
    // The areas nest: the border's box lands at (440, 260), and the marked area covers (470, 320)
    // to (530, 380) inside the panel.
    QvfWriter panel;
    QvfSprite& content = panel.sprite("content", 1);
    content.child("bg", "background").place(400, 250);
    content.child("border", "border").place(400, 250);
    content.child("area", "clickArea").place(470, 320);
    panel.bitmap("bg", panel.image(solidQvp(200, 150, 30, 30, 60)));
    panel.bitmap("spot", panel.image(solidQvp(60, 60, 255, 255, 0)));
    QvfSprite& border = panel.sprite("border", 1);
    border.shape(0).rect(0, 0, 200, 150, {200, 200, 200, 255});
    border.child("box", "box").place(40, 10);
    panel.sprite("box", 1);
    panel.sprite("area", 1).child("spot", "spot");
    return panel;
}

// Sets up the study, the art for three tips and the yes/no prompt in the constructor, but starts
// no game. A test can therefore set variables or load a profile first, and enterStudy() then
// starts the game with them.
class TutorialTest : public SessionKit {
protected:
    TutorialTest() {
        QvfWriter study;
        // The lever covers (450, 300) to (550, 400), wholly under the panel and larger than the
        // marked area. So (500, 350) is over both, while (455, 305) is over the lever but beside
        // the area.
        study.sprite("content", 1).child("lever", "lever").place(450, 300);
        study.sprite("lever", 1).shape(0).rect(0, 0, 100, 100, {140, 90, 30, 255});
        writeLevels(R"(<block id="box_item 49"/><block id="study"/>)");
        writeLocation("study", kStudy, study);
        // The three tips share the same art, marked area included, so differences in their
        // behaviour come from the script or the tip's source name.
        for (const char* tip : {"tip_look", "tip_lever", "tutorial7"})
            writeArt(std::string("data/swf/tutorial/") + tip + ".qvf", panelArt());

        QvfWriter prompt;
        QvfSprite& content = prompt.sprite("content", 1);
        // Each "_over" light has the art and place of its button, so it covers exactly what it
        // lights.
        content.child("button", "yes").place(300, 500);
        content.child("button", "no").place(600, 500);
        content.child("button", "yes_over").place(300, 500);
        content.child("button", "no_over").place(600, 500);
        for (const char* label : {"yestext", "notext", "header", "text"}) content.child("label", label);
        prompt.sprite("button", 1).shape(0).rect(0, 0, 100, 50, {0, 120, 0, 255});
        prompt.sprite("label", 1);
        writeArt("data/swf/GUI_TutorialOptions.qvf", prompt);
    }

    // Into the study: the game starts there the first time, then walks back in.
    void enterStudy() {
        if (!game) {
            startGame("study", "study");
            return;
        }
        game->showScreen("study");
        frame();
    }
    std::vector<std::string> goals() {
        std::vector<std::string> out;
        for (const Goal& g : getGoals()) out.push_back(text(g.value));
        return out;
    }

    // The panel of the tutorial while it is shown, else null.
    DisplayObjectContainer* panelOf(const char* id) {
        auto* t = dynamic_cast<TutorialEntity*>(entity("tutorial", id));
        return t ? t->panel.get() : nullptr;
    }
    int32_t panelsShown() {
        int32_t n = 0;
        for (const char* id : {"tipLook", "tipLever", "tipTimer"}) n += panelOf(id) ? 1 : 0;
        return n;
    }
    // The pointer moves one frame before the button goes down, so the press lands at the new
    // place. Kept apart from release() so that a test can let go somewhere else.
    void press(float x, float y) {
        driver->movePointer(x, y);
        frame();
        driver->press();
        frame();
    }
    void release(float x, float y) {
        driver->movePointer(x, y);
        frame();
        driver->release();
        frame(300);
    }
    void clickAtPoint(float x, float y) {
        press(x, y);
        release(x, y);
    }
    // Past the fade-in.
    void waitForFadeIn() { wait(600); }
    std::string variable(const char* name) { return text(getVariable(name)); }
};

TEST_F(TutorialTest, APanelFadesInWithInputLockedShowsItsTextAndAnyPressAfterwardsDismissesIt) {
    // Must be set before entering: the study's enterScreen runs section "tips" at once, and that
    // section requires the value "true".
    setVariable("REQUSTED_TUTORIALS", "true");
    enterStudy();
    DisplayObjectContainer* panel = panelOf("tipLook");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getParent(), game);
    // Section "tips" tries both tips, but the lever tip requires TIP_LOOK_SHOWN to be "true" and
    // is held back until the look tip finishes.
    EXPECT_EQ(panelsShown(), 1);
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_LT(panel->alpha, 1.0f);

    // A press during the fade-in does nothing.
    clickAtPoint(500, 300);
    EXPECT_EQ(panelOf("tipLook"), panel);
    // Nothing has set the variable yet, and it reads "false", the value section "lookTip"
    // requires.
    EXPECT_EQ(variable("TIP_LOOK_SHOWN"), "false");

    waitForFadeIn();
    EXPECT_FLOAT_EQ(panel->alpha, 1.0f);
    EXPECT_EQ(game->inputLockDepth, 0);
    auto* tip = dynamic_cast<TutorialEntity*>(entity("tutorial", "tipLook"));
    QV::TextField* message = tip->message.get();
    ASSERT_TRUE(message);
    EXPECT_EQ(text(message->getText()), "TIP_LOOK");  // no string table: the id itself
    EXPECT_EQ(text(message->getParent()->name), "box");
    EXPECT_FLOAT_EQ(message->width, 340.0f);
    EXPECT_FLOAT_EQ(panel->getChildByName("background", true)->alpha, 0.0f);

    // Over the lever: the panel takes the press, the lever below gets nothing.
    QV::Handle<DisplayObject> shown(panel);
    // The point is inside the lever, whose corner is at (450, 300), so a press that leaked through
    // would add the goal "lever pulled".
    clickAtPoint(460, 310);
    wait(400);
    EXPECT_EQ(shown.get(), nullptr);
    EXPECT_EQ(variable("TIP_LOOK_SHOWN"), "true");
    EXPECT_EQ(goals(), std::vector<std::string>{});
    // Its finish showed the next tip.
    EXPECT_TRUE(panelOf("tipLever"));
    waitForFadeIn();
}

TEST_F(TutorialTest, AMarkedAreaFinishesOnlyOnAReleaseInsideItAndPassesThatClickToTheSceneBelow) {
    setVariable("REQUSTED_TUTORIALS", "true");
    // With the look tip counted as shown, section "tips" goes straight to the lever tip.
    setVariable("TIP_LOOK_SHOWN", "true");
    enterStudy();
    DisplayObjectContainer* panel = panelOf("tipLever");
    ASSERT_TRUE(panel);
    waitForFadeIn();
    // Over the marked area the tip's cursor shows, "default" again beside it.
    clearRecords();
    driver->movePointer(500, 350);
    frame();
    driver->movePointer(100, 100);
    frame();
    EXPECT_EQ(cursorNames(), (std::vector<std::string>{"south", "default"}));

    // Pressed inside, released beside it (over the lever): the tip stays, the lever is not clicked.
    press(500, 350);
    // x = 455 is 15 pixels left of the marked area, which starts at 470, but still on the lever,
    // which starts at 450. Neither the tip nor the lever may take this as a click.
    release(455, 305);
    EXPECT_EQ(panelOf("tipLever"), panel);
    EXPECT_TRUE(panel->mouseEnabled);
    EXPECT_EQ(goals(), std::vector<std::string>{});
    // A press and release inside finish it, and the lever under the area gets the click.
    press(500, 350);
    release(510, 360);
    // Checked before the wait, so the click has to reach the lever without waiting for the panel
    // to disappear.
    EXPECT_EQ(goals(), (std::vector<std::string>{"lever pulled"}));
    EXPECT_EQ(variable("TIP_LEVER_SHOWN"), "true");
    wait(400);
    EXPECT_EQ(panelOf("tipLever"), nullptr);
    EXPECT_EQ(game->inputLockDepth, 0);
}

TEST_F(TutorialTest, EachTipIsShownOnceAndNotAgainAfterTheProfileIsReloaded) {
    setVariable("REQUSTED_TUTORIALS", "true");
    enterStudy();
    waitForFadeIn();
    // Well outside the panel, which starts at x = 400: a tip without a marked area accepts a press
    // at this point too.
    clickAtPoint(100, 100);
    waitForFadeIn();
    press(500, 350);
    release(500, 350);
    wait(400);
    ASSERT_EQ(variable("TIP_LEVER_SHOWN"), "true");
    EXPECT_EQ(panelsShown(), 0);
    // Started again in the same visit, a finished tip leaves no invisible panel over the game.
    setVariable("TIP_LOOK_SHOWN", "again");
    run(R"(<a><startTutorial id="tipLook"/></a>)", entity("block", "study"));
    EXPECT_EQ(panelsShown(), 0);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(variable("TIP_LOOK_SHOWN"), "again");
    // Put back before the profile is saved and reloaded, since the sections compare with "true"
    // and "false".
    setVariable("TIP_LOOK_SHOWN", "true");

    // Back in the study: neither shows again, nor once the profile is read back.
    enterStudy();
    EXPECT_EQ(panelsShown(), 0);
    reloadProfile();
    EXPECT_EQ(variable("TIP_LOOK_SHOWN"), "true");
    enterStudy();
    EXPECT_EQ(panelsShown(), 0);
    EXPECT_EQ(game->inputLockDepth, 0);
}

TEST_F(TutorialTest, WithTutorialsTurnedOffInTheProfileNoTipIsShown) {
    for (const char* wanted : {"false", ""}) {
        SCOPED_TRACE(wanted);
        // The game has to end before another profile is loaded; enterStudy() then finds no game
        // and starts one from that profile.
        endGame();
        QV::test::ProfileContent content;
        content.name = "Bo";
        content.startedBlocks = {"study"};
        content.lastMain = "study";
        // The empty case leaves the variable out of the profile altogether. Both a stored "false"
        // and a missing value must fail the requirement of section "tips".
        if (*wanted) content.variables = {{"REQUSTED_TUTORIALS", wanted}};
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before loadProfile() reads it.
        std::ofstream(text(profileFolder()) + "Bo.txt", std::ios::binary) << QV::test::profileFile(content);
        ASSERT_TRUE(loadProfile("Bo", false));
        enterStudy();
        EXPECT_EQ(panelsShown(), 0);
        EXPECT_EQ(game->inputLockDepth, 0);
    }
}

TEST_F(TutorialTest, TheFirstTimerTipStartsTheTimerAndHasNoMarkedArea) {
    enterStudy();
    // Started directly, without a section. Tutorials were not requested here, so entering the
    // study showed no tip and this is the first panel.
    run(R"(<a><startTutorial id="tipTimer"/></a>)", entity("block", "study"));
    DisplayObjectContainer* panel = panelOf("tipTimer");
    ASSERT_TRUE(panel);
    EXPECT_EQ(variable("START_TUTORIAL_TIMER"), "true");
    // The shared art does contain a "clickArea" clip, so its absence comes from how this tip is
    // set up, not from the art.
    EXPECT_EQ(panel->getChildByName("clickArea", true), nullptr);
    waitForFadeIn();
}

TEST_F(TutorialTest, LeavingDuringTheFadeInReleasesTheLockAndLeavesNoListener) {
    enterStudy();
    // Counted before the tip starts. Tutorials are not requested, so returning to the study shows
    // no new tip and the same counts must come back.
    int32_t frames = driver->stage->listenerCount(QV::EVENT_ENTER_FRAME);
    int32_t presses = driver->stage->listenerCount(QV::EVENT_MOUSE_DOWN);
    run(R"(<a><startTutorial id="tipLook"/></a>)", entity("block", "study"));
    EXPECT_EQ(game->inputLockDepth, 1);
    QV::Handle<DisplayObject> panel(panelOf("tipLook"));
    // Comes before the fade-in ends, while the tip still holds the input lock. Without the release
    // on leaving, the depth would stay at 1 and the new screen would not take input.
    game->showScreen("study");
    wait(600);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(panel.get(), nullptr);
    EXPECT_EQ(driver->stage->listenerCount(QV::EVENT_ENTER_FRAME), frames);
    EXPECT_EQ(driver->stage->listenerCount(QV::EVENT_MOUSE_DOWN), presses);
}

TEST_F(TutorialTest, TheTutorialPromptOfANewGameAsksOnceAndItsAnswerDecides) {
    for (const char* answer : {"yes", "no"}) {
        SCOPED_TRACE(answer);
        endGame();
        // Clears the first round's answer and shown tips, which would otherwise decide the second
        // round.
        resetGameState();
        // Starting from this block, rather than from "study", brings up the prompt.
        startGame("study", "box_item 49");
        DisplayObjectContainer* prompt = game->tutorialPrompt.prompt.get();
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->getParent(), game);
        EXPECT_EQ(prompt->getChildByName("yes_over", true)->visible, 0);
        // Asked again while it is up: still the one prompt.
        game->showTutorialOptions();
        EXPECT_EQ(game->tutorialPrompt.prompt.get(), prompt);
        frame();
        // Hovering a button lights it; leaving it puts the light and the cursor back.
        DisplayObject* light = prompt->getChildByName(std::string(answer).append("_over").c_str(), true);
        moveTo(answer);
        EXPECT_EQ(light->visible, 1);
        driver->movePointer(10, 10);
        frame();
        EXPECT_EQ(light->visible, 0);
        EXPECT_EQ(cursorNames().back(), "default");
        QV::Handle<DisplayObject> shown(prompt);
        click(answer);
        // The answer is stored as soon as the button is clicked, before the prompt has
        // disappeared.
        EXPECT_EQ(variable("REQUSTED_TUTORIALS"), std::string(answer) == "yes" ? "true" : "false");
        wait(400);
        EXPECT_EQ(shown.get(), nullptr);
        EXPECT_EQ(game->tutorialPrompt.prompt.get(), nullptr);
        // Yes: section "11" showed the first tip at once; no: nothing.
        EXPECT_EQ(panelsShown(), std::string(answer) == "yes" ? 1 : 0);
        // The tip began its fade-in when "yes" was clicked; a press during the fade would be
        // ignored.
        wait(600);
        if (panelOf("tipLook")) {
            clickAtPoint(100, 100);
            wait(400);
            // Asks about this tip alone, because its finish starts the lever tip and panelsShown()
            // would count that one.
            EXPECT_EQ(panelOf("tipLook"), nullptr);
        }
    }
}

}  // namespace
