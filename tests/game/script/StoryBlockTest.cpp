/*
 * Shows a location full of story blocks and checks which actions run as blocks are enabled,
 * disabled, started or left. Each test marks "hall" as started before the location is shown, so
 * that showing it enables the block. Results are read from goals, variables or the log, which
 * visitHall() empties so that later checks leave out the first showing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/StoryBlockEntities.h"
#include "game/script/WindowEntity.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/game/script/ActionTestSupport.h"

using QV::String;
using QV::test::ScriptRunFixture;
using QV::test::text;

namespace {

class StoryBlockTest : public ScriptRunFixture {
protected:
    void visitHall() {
        showLocation("hall", kHall);
        log.clear();
    }
    BlockEntity* block(const char* id) { return dynamic_cast<BlockEntity*>(entity("block", id)); }
    // Keeps log order, so a test can compare the sequence. rfind() with position 0 matches at the
    // start of a line or not at all.
    std::vector<std::string> blockLines() {
        std::vector<std::string> lines;
        for (const std::string& l : log.lines())
            if (l.rfind("BlockEntity::", 0) == 0 || l == "got screen") lines.push_back(l);
        return lines;
    }

    // Two windows share the id "w1" and two blocks the id "twin", which separates acting on the
    // first match from acting on every match.
    static constexpr const char* kHall = R"(<screen><location>
      <block id="hall">
        <enterScreen id="first" repeat="false"><goal value="firstVisit"/></enterScreen>
        <enterScreen id="every"><goal value="visit"/></enterScreen>
        <enterScreen repeat="false"><goal value="nameless"/></enterScreen>
        <startBlock id="go" blockId="twin"><goal value="started"/></startBlock>
        <startBlock id="again" blockId="hall"><goal value="again"/></startBlock>
        <exitBlock id="peek" blockId="twin"/>
        <window id="w1" src="a"><content><enterScreen id="n" repeat="false"><goal value="inWindow"/></enterScreen>
        </content></window>
        <window id="w2" src="b"/>
        <window id="w1" src="c"/>
        <closeWindow id="shut"><source><w id="w2"/><x id="w1"/><y id="nowhere"/></source></closeWindow>
      </block>
      <block id="twin"><enterScreen id="t"><goal value="twinA"/></enterScreen></block>
      <block id="twin"><enterScreen id="t"><goal value="twinB"/></enterScreen></block>
    </location></screen>)";
};

}  // namespace

TEST_F(StoryBlockTest, EnablingRunsTheEnterScreenElementsOnceUntilTheNextDisable) {
    markBlockStarted("hall");
    showLocation("hall", kHall);
    QV::Array<Goal> goals = getGoals();
    ASSERT_EQ(goals.count(), 3);
    EXPECT_EQ(text(goals[0].value), "firstVisit");
    EXPECT_EQ(text(goals[1].value), "visit");
    EXPECT_EQ(text(goals[2].value), "nameless");
    // The name joins block id, element id and window id with underscores: "hall", "first" and no
    // window give ENTER_SCREEN_hall_first_. Without an element id it is ENTER_SCREEN_hall__.
    EXPECT_EQ(getVariable("ENTER_SCREEN_hall_first_"), String("true"));
    EXPECT_EQ(getVariable("ENTER_SCREEN_hall__"), String("true"));

    log.clear();
    block("hall")->enable();
    EXPECT_EQ(effects(), "");
    EXPECT_TRUE(blockLines().empty());
    // The second disable adds no log line. The enable then reaches the block's three own
    // enterScreen elements, hence three "got screen" lines, but two are already remembered and
    // give no goal.
    block("hall")->disable();
    block("hall")->disable();
    block("hall")->enable();
    EXPECT_EQ(effects(), "save goal:visit");
    EXPECT_EQ(blockLines(), (std::vector<std::string>{"BlockEntity::disable", "BlockEntity::enable", "got screen",
                                                      "got screen", "got screen"}));
}

TEST_F(StoryBlockTest, ANonRepeatingEnterScreenRunsOncePerProfile) {
    markBlockStarted("hall");
    visitHall();
    // Another visit, and a new game on the same profile.
    game->showScreen("hall");
    frame();
    endGame();
    startGame();
    game->showScreen("hall");
    frame();
    EXPECT_EQ(effects(), "goal:visit goal:visit");
}

TEST_F(StoryBlockTest, AWindowsEnterScreenIsRememberedUnderTheWindowsId) {
    markBlockStarted("hall");
    visitHall();
    XMLEntity* content = findEntitiesByTag(entity("window", "w1"), "content")[0];
    auto* arrival = dynamic_cast<EnterScreenEntity*>(findEntitiesByTag(content, "enterScreen")[0]);
    ASSERT_TRUE(arrival);
    // Inside a window the block part of the name stays empty and the window id fills the last
    // part.
    EXPECT_EQ(text(arrival->onceVariable()), "ENTER_SCREEN__n_w1");
    arrival->run();
    arrival->run();
    EXPECT_EQ(effects(), "save ENTER_SCREEN__n_w1=true goal:inWindow");
}

TEST_F(StoryBlockTest, StartAndExitBlocksEnableEveryBlockOfTheirId) {
    markBlockStarted("hall");
    visitHall();
    run(block("hall"), R"(<a><startExitBlock id="peek"/></a>)");
    EXPECT_EQ(effects(), "save goal:twinA goal:twinB");
    block("twin")->disable();
    // Both twins must be off again, since enabling an enabled block runs nothing and the second
    // half would see no twin goals.
    for (XMLEntity* b : findEntitiesByTag(gameSession().currentScreen, "block")) b->disable();
    takeBaseline();
    run(block("hall"), R"(<a><startStartBlock id="go"/></a>)");
    // Unlike the exitBlock above, this also records "twin" as started. The twins' enter actions
    // come before the startBlock's own goal.
    EXPECT_EQ(effects(), "save goal:twinA goal:twinB goal:started started:twin");
}

TEST_F(StoryBlockTest, StartingAStartedBlockStillEnablesItAndRunsItsActions) {
    markBlockStarted("hall");
    visitHall();
    block("hall")->disable();
    run(block("hall"), R"(<a><startStartBlock id="again"/></a>)");
    EXPECT_EQ(effects(), "save goal:visit goal:again");
    EXPECT_EQ(getStartedBlocks().count(), 1);
}

TEST_F(StoryBlockTest, ACloseWindowElementClosesTheFirstWindowOfEachListedId) {
    markBlockStarted("hall");
    visitHall();
    auto* w2 = dynamic_cast<WindowEntity*>(entity("window", "w2"));
    game->showing(w2);
    // Opened by hand, without art. "w1" was not opened, yet its close is logged too, once for its
    // two windows; "nowhere" matches nothing and is passed over.
    w2->isOpen = true;
    run(block("hall"), R"(<a><startCloseWindow id="shut"/></a>)");
    std::vector<std::string> closed;
    for (const std::string& l : log.lines())
        if (l.rfind("closeWindow: ", 0) == 0) closed.push_back(l);
    EXPECT_EQ(closed, (std::vector<std::string>{"closeWindow: w2", "closeWindow: w1"}));
    EXPECT_FALSE(w2->isOpen);
    EXPECT_EQ(game->openWindow, nullptr);
}
