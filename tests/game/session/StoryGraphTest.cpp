/*
 * Builds story graphs from level XML, directly or through a starting game, and checks the links
 * between blocks and the rule that completing blocks starts their successors. The graph holds the
 * blocks and links, while the started and completed blocks and the ignored and required names live
 * in global state. Results are therefore read partly from the graph and partly from the game state
 * and the session.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/session/Game.h"
#include "game/session/StoryGraph.h"
#include "tests/game/SessionTestSupport.h"

using QV::String;
using QV::test::SessionFixture;
using QV::test::text;

namespace {

class StoryGraphTest : public SessionFixture {
protected:
    ~StoryGraphTest() override {
        // These lists belong to the session and outlive the graph, so names left here would reach
        // the next test.
        gameSession().storyIgnoredBlocks.clear();
        gameSession().storyRequiredBlocks.clear();
    }

    // A graph of the text's "level" elements.
    void build(const std::string& levels) {
        std::unique_ptr<QV::XML> root = tables.parse("<story>" + levels + "</story>");
        ASSERT_TRUE(root);
        QV::Array<QV::XML*> list = root->getChildrenByName("level");
        graph.load(list);
        // The caller owns the elements that getChildrenByName returns. They are deleted while the
        // graph is still in use, so load has to copy what it needs from them.
        for (QV::XML* level : list) delete level;
    }

    std::vector<std::string> ids(const QV::Array<StoryBlock*>& blocks) {
        std::vector<std::string> out;
        for (const StoryBlock* b : blocks) out.push_back(text(b->id));
        return out;
    }

    std::vector<std::string> started() {
        std::vector<std::string> out;
        for (const String& s : getStartedBlocks()) out.push_back(text(s));
        return out;
    }

    StoryGraph graph;
};

// Holds the awkward inputs on purpose: X names Z twice and a block "ghost" that is not defined,
// and the second level defines X again with another label and another connection.
constexpr const char* kStory = R"(
  <level>
    <block id="X" label="Cellar door"><connections><c id="Z"/><c id="Z"/><c id="ghost"/></connections></block>
    <block id="Y"><connections><c id="Z"/></connections></block>
  </level>
  <level>
    <block id="Z"><ignored><i name="undefined"/><i name="skip"/></ignored><required><r name="undefined"/></required>
    </block>
    <block id="X" label="again"><connections><c id="Y"/></connections></block>
  </level>)";

}  // namespace

TEST_F(StoryGraphTest, BlocksOfEveryLevelAreLinkedOncePerConnection) {
    build(kStory);
    // Four block elements give three blocks, because the second X is not added.
    ASSERT_EQ(graph.blocks.count(), 3);
    StoryBlock* x = graph.findBlock("X");
    ASSERT_TRUE(x);
    EXPECT_EQ(text(x->getLabel()), "Cellar door");
    // The repeated Z gives one link, "ghost" gives none, and the second X does not contribute its
    // link to Y.
    EXPECT_EQ(ids(x->successors), (std::vector<std::string>{"Z"}));
    StoryBlock* z = graph.findBlock("Z");
    EXPECT_EQ(ids(z->predecessors), (std::vector<std::string>{"X", "Y"}));
    EXPECT_FALSE(graph.findBlock("ghost"));
    // A null block is allowed here and yields an error text in place of an id.
    EXPECT_EQ(text(StoryGraph::getBlockId(nullptr)), "ERROR: Unable to find ID.");
    // "undefined" names are not collected.
    EXPECT_EQ(gameSession().storyIgnoredBlocks.count(), 1);
    EXPECT_EQ(text(gameSession().storyIgnoredBlocks[0]), "skip");
    EXPECT_TRUE(gameSession().storyRequiredBlocks.empty());
}

TEST_F(StoryGraphTest, ABlockStartsWhenItsLastPredecessorCompletes) {
    build(kStory);
    // Loading put "skip" into this list. With it emptied, the outcome below rests on the
    // predecessors alone.
    gameSession().storyIgnoredBlocks.clear();
    StoryGraph::completeBlock(&graph, "X");
    // Z has the predecessors X and Y. With X complete and Y still open it has to wait, and the
    // wait is logged once.
    EXPECT_TRUE(started().empty());
    EXPECT_EQ(log.count("Required block is incomplete"), 1);
    StoryGraph::completeBlock(&graph, "Y");
    EXPECT_EQ(started(), (std::vector<std::string>{"Z"}));
    // Again: Z is started already.
    StoryGraph::completeBlock(&graph, "Y");
    EXPECT_EQ(started(), (std::vector<std::string>{"Z"}));
    // A block the graph does not hold is still recorded.
    StoryGraph::completeBlock(nullptr, "W");
    EXPECT_TRUE(isBlockComplete("W"));
}

TEST_F(StoryGraphTest, StartingRecordsABlockOnce) {
    StoryGraph::startBlock("A");
    StoryGraph::startBlock("A");
    EXPECT_EQ(started(), (std::vector<std::string>{"A"}));
    StoryGraph::startBlock(String());
    EXPECT_EQ(log.count("ERROR: Unable to read ID."), 1);
}

TEST_F(StoryGraphTest, TheGameBuildsItsGraphFromTheLevelFile) {
    // In the file the story element sits below a root element. The levels are the ones build()
    // gets in the tests above, hence the same three blocks.
    tables.folder.write("data/xml/levels/start.xml", std::string("<start><story>") + kStory + "</story></start>");
    startGame();
    game->start();
    ASSERT_TRUE(game->storyGraph);
    EXPECT_EQ(game->storyGraph->blocks.count(), 3);
}

TEST_F(StoryGraphTest, EachGraphCollectsTheIgnoredAndRequiredNamesAfresh) {
    const std::string levels = R"(<level><block id="A"><ignored><i name="skip"/></ignored>
        <required><r name="A"/></required></block></level>)";
    // The second round is the one that matters: if a new graph added to the session's lists
    // instead of replacing them, the counts would be 2.
    for (int game = 0; game < 2; ++game) {
        StoryGraph next;
        std::unique_ptr<QV::XML> root = tables.parse("<story>" + levels + "</story>");
        QV::Array<QV::XML*> list = root->getChildrenByName("level");
        next.load(list);
        for (QV::XML* level : list) delete level;
        EXPECT_EQ(gameSession().storyIgnoredBlocks.count(), 1);
        EXPECT_EQ(gameSession().storyRequiredBlocks.count(), 1);
    }
    // A graph whose blocks name none forgets the names of the one before.
    build("<level><block id=\"B\"/></level>");
    EXPECT_TRUE(gameSession().storyIgnoredBlocks.empty());
    EXPECT_TRUE(gameSession().storyRequiredBlocks.empty());
    markBlockStarted("B");
    EXPECT_TRUE(isBlockStarted("B"));
}

TEST_F(StoryGraphTest, WithoutALevelFileTheGraphIsEmpty) {
    startGame();
    game->start();
    // A missing file still leaves a graph object, one without blocks, rather than a null pointer.
    ASSERT_TRUE(game->storyGraph);
    EXPECT_TRUE(game->storyGraph->blocks.empty());
}
