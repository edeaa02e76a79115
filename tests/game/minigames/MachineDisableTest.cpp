/*
 * Tests a pipe puzzle on a 9 by 9 board, where a click turns a block of four pieces and water must
 * run from the source to the outlets. The first tests call the rule functions on plain boards of
 * frame numbers. The fixture then writes art and a location, starts the real puzzle and turns
 * pieces with the pointer, comparing the frames on screen with what the rules predict. Both halves
 * share kSolution, a full list of clicks that solves the start layout, and played(), which gives
 * the board after the first few of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/MachineDisable.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/PuzzleState.h"

using namespace MachineDisableRules;
using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::QvfColour;
using QV::test::QvfSprite;
using QV::test::QvfWriter;
using QV::test::text;

namespace {

std::vector<std::string> names(const std::vector<QV::String>& list) {
    std::vector<std::string> out;
    for (const QV::String& s : list) out.push_back(text(s));
    return out;
}

// The flow rule asks for connectors place by place, so this hands it a lookup into the frame
// board. The result lists the places the water reaches.
std::vector<Place> trace(const Board<int32_t>& frames) {
    return traceFlow([&](Place p) { return connectorsOf(frames[p.row][p.column]); });
}

bool isSolved(const Board<int32_t>& frames) {
    // Reaching an outlet is not enough, so the rule also gets the frame of each place to see
    // whether the outlet piece opens to the outside.
    return solved(trace(frames), [&](Place p) { return frames[p.row][p.column]; });
}

// A way through: each entry is the top-left piece of the block turned.
const std::vector<Place> kSolution{
    {7, 7}, {7, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {1, 6}, {2, 6}, {3, 6}, {4, 7}, {4, 7}, {2, 5}, {2, 5}, {2, 6},
    {2, 6}, {3, 7}, {3, 7}, {2, 7}, {2, 7}, {1, 7}, {1, 7}, {1, 6}, {1, 5}, {1, 5}, {1, 5}, {0, 5}, {1, 4}, {0, 5},
    {0, 5}, {0, 4}, {0, 4}, {1, 2}, {1, 2}, {1, 3}, {3, 2}, {3, 2}, {2, 3}, {2, 3}, {2, 2}, {3, 3}, {6, 0}, {5, 0},
    {4, 0}, {3, 0}, {4, 0}, {3, 1}, {3, 2}, {4, 3}, {2, 2}, {4, 4}, {4, 4}, {4, 4}, {7, 1}, {6, 2}, {6, 1}, {6, 2},
    {6, 3}, {7, 6}, {7, 6}, {6, 5}, {6, 5}, {5, 4}, {5, 4}, {6, 6}, {6, 5}, {6, 4}, {6, 4}, {7, 4}, {7, 4}, {7, 4}};

// The count is capped at the length of kSolution, so a larger number gives the solved board. A
// place listed several times in a row is simply turned several times: the list opens with two
// turns of block (7, 7).
Board<int32_t> played(size_t clicks) {
    Board<int32_t> board = kStartFrames;
    for (size_t i = 0; i < clicks && i < kSolution.size(); ++i) turnBlock(board, blockOf(kSolution[i]));
    return board;
}

TEST(MachineDisableRules, EachShapeHoldsOneConnectorPerOpenSide) {
    struct Case {
        int32_t frame;
        std::vector<std::string> connectors;
    };
    // Sides are numbered clockwise from the top: 1 top, 2 right, 3 bottom, 4 left. A connector's
    // first number is the open side it belongs to and the rest are the piece's other open sides,
    // so frame 0, open right and down, has "flow_2_3" and "flow_3_2". The cross has four, and a
    // frame outside 0 to 6 has none.
    const Case cases[] = {{0, {"flow_2_3", "flow_3_2"}},
                          {1, {"flow_4_3", "flow_3_4"}},
                          {2, {"flow_1_4", "flow_4_1"}},
                          {3, {"flow_1_2", "flow_2_1"}},
                          {4, {"flow_4_2", "flow_2_4"}},
                          {5, {"flow_1_3", "flow_3_1"}},
                          {6, {"flow_1_2_3_4", "flow_2_1_3_4", "flow_3_1_2_4", "flow_4_1_2_3"}},
                          {7, {}},
                          {-1, {}}};
    for (const Case& c : cases) EXPECT_EQ(names(connectorsOf(c.frame)), c.connectors) << c.frame;
}

TEST(MachineDisableRules, ClicksOnTheLastRowOrColumnTurnTheBlockBeforeThem) {
    struct Case {
        Place clicked, corner;
    };
    // A block needs a row below and a column to the right, so its corner can be at most (7, 7).
    // Larger values are pulled back: (8, 3) becomes (7, 3) and (2, 8) becomes (2, 7).
    const Case cases[] = {{{0, 0}, {0, 0}}, {{3, 5}, {3, 5}}, {{8, 3}, {7, 3}},
                          {{2, 8}, {2, 7}}, {{8, 8}, {7, 7}}, {{7, 7}, {7, 7}}};
    for (const Case& c : cases) EXPECT_EQ(blockOf(c.clicked), c.corner) << c.clicked.row << "," << c.clicked.column;
}

TEST(MachineDisableRules, ATurnMovesEachPieceOfTheBlockOnePlaceClockwise) {
    Board<int32_t> board{};
    // The numbers are laid out clockwise from the top left, so after one turn the same reading
    // order gives 4, 1, 2, 3. The pieces only change places; their frame numbers stay as they are.
    board[3][4] = 1, board[3][5] = 2, board[4][5] = 3, board[4][4] = 4;
    turnBlock(board, {3, 4});
    EXPECT_EQ((std::vector<int32_t>{board[3][4], board[3][5], board[4][5], board[4][4]}),
              (std::vector<int32_t>{4, 1, 2, 3}));
    // Four turns bring the block back.
    for (int i = 0; i < 3; ++i) turnBlock(board, {3, 4});
    EXPECT_EQ((std::vector<int32_t>{board[3][4], board[3][5], board[4][5], board[4][4]}),
              (std::vector<int32_t>{1, 2, 3, 4}));
    // The places checked lie just above, below, left and right of the block. They started at 0 and
    // a turn must not touch them.
    EXPECT_EQ(board[2][4] + board[5][5] + board[3][3] + board[4][6], 0);
}

TEST(MachineDisableRules, TheFlowFollowsOpenSidesAndBranchesAtTheCross) {
    // Nothing opens upwards at the source at the start.
    EXPECT_TRUE(trace(kStartFrames).empty());
    EXPECT_FALSE(isSolved(kStartFrames));

    Board<int32_t> board{};
    for (auto& row : board) row.fill(0);
    // The source down to a cross, then left, right and down a step each.
    board[0][4] = 5, board[1][4] = 6, board[1][3] = 4, board[1][5] = 4, board[2][4] = 5;
    std::vector<Place> reached = trace(board);
    EXPECT_EQ(reached.front(), (Place{0, 4}));
    for (Place p : {Place{1, 4}, Place{1, 3}, Place{1, 5}, Place{2, 4}})
        EXPECT_NE(std::find(reached.begin(), reached.end(), p), reached.end()) << p.row << "," << p.column;
    // (1, 5) leaves right into (1, 6), an elbow of sides 2 and 3 that does not open to the left.
    EXPECT_EQ(std::find(reached.begin(), reached.end(), Place{1, 6}), reached.end());
    EXPECT_FALSE(isSolved(board));
}

TEST(MachineDisableRules, TheWayThroughSolvesOnlyOnItsLastTurn) {
    // Each shorter run of clicks must leave the board unsolved, or the window test below would win
    // before its last click.
    for (size_t clicks = 0; clicks < kSolution.size(); ++clicks) EXPECT_FALSE(isSolved(played(clicks))) << clicks;
    Board<int32_t> done = played(kSolution.size());
    EXPECT_TRUE(isSolved(done));
    // Three outlets of four reached: the bottom one is still cut off.
    std::vector<Place> nearly = trace(played(kSolution.size() - 1));
    EXPECT_NE(std::find(nearly.begin(), nearly.end(), Place{7, 8}), nearly.end());
    EXPECT_NE(std::find(nearly.begin(), nearly.end(), Place{2, 0}), nearly.end());
    // The last click turns block (7, 4) and is what joins the bottom outlet to the flow.
    EXPECT_EQ(std::find(nearly.begin(), nearly.end(), Place{8, 1}), nearly.end());
    // Reached but closed to the outside does not count: the right outlet turned to a straight down.
    Board<int32_t> closed = done;
    closed[7][8] = 5;
    EXPECT_FALSE(isSolved(closed));
}

constexpr const char* kMachineDisableArt = "data/swf/minigames/45_PUZ_MachineDisable.qvf";
constexpr uint32_t kConnectorFrames = 4;
constexpr uint32_t kGearFrames = 20;

// Adds a symbol of its own holding a single filled square, with x and y as the corner relative to
// the symbol's origin.
void box(QvfWriter& art, const std::string& symbol, float x, float y, float size, QvfColour colour) {
    art.sprite(symbol, 1).shape(0).rect(x, y, size, size, colour);
}

// The art: the gears, the steam, the highlight and the hidden "pipe" whose
// library holds the pipe symbol: seven frames, each with a "piece" clip of
// the shape's connectors, each connector empty on frame 0 and full on its last.
QvfWriter machineArt() {
    QvfWriter art;
    QvfSprite& content = art.sprite("content", 1);
    content.child("gears", "Anim_GearsOfIron").place(60, 60);
    content.child("steam", "Anim_SteamPunk").place(60, 200);
    content.child("highlight", "highlight").place(0, 0);
    content.child("pipe\\69", "pipe").place(40, 600);
    // The clip stops on its first frame, so it stands still until the puzzle plays it, and again
    // on its last frame.
    QvfSprite& gears = art.sprite("gears", kGearFrames).stop(0).stop(kGearFrames - 1);
    gears.child("cog", "cog").over(0, kGearFrames);
    box(art, "cog", 0, 0, 40, {120, 120, 120, 255});
    QvfSprite& steam = art.sprite("steam", 2).stop(0);
    steam.child("cog", "cog").over(0, 2);
    art.sprite("highlight", 1).child("frame", "frame");
    // The highlight sits on the bottom right piece of a block. A square from -75 to 25 around that
    // point covers both rows and columns, as pieces are 50 apart.
    box(art, "frame", -75, -75, 100, {250, 250, 0, 255});
    QvfSprite& pipe = art.sprite("pipe\\69", 7);
    for (int32_t f = 0; f < 7; ++f) {
        // A stop on each frame keeps a piece on the shape it was given. The frame number is
        // therefore also the shape number.
        pipe.stop(f);
        std::string shape = "shape_" + std::to_string(f);
        pipe.child(shape, "piece").over(f, 1);
        QvfSprite& s = art.sprite(shape, 1);
        s.child("tile", "tile");
        // The names come from the same rule function that the flow uses, so the art and the rules
        // cannot drift apart.
        for (const QV::String& name : connectorsOf(f)) s.child("connector", text(name));
    }
    box(art, "tile", -24, -24, 48, {90, 60, 40, 255});
    QvfSprite& connector = art.sprite("connector", kConnectorFrames).stop(0).stop(kConnectorFrames - 1);
    connector.child("water", "water").over(0, kConnectorFrames);
    box(art, "water", -4, -4, 8, {40, 80, 250, 255});
    return art;
}

class MachineDisableTest : public QV::test::PuzzleKit {
protected:
    MachineDisableTest() {
        writeArt(kMachineDisableArt, machineArt());
        writePuzzleLocation("MACHINE_DISABLE", R"(<session id="PRIZE_TAKEN"/>)");
    }
    MachineDisable* puzzle() { return dynamic_cast<MachineDisable*>(gameSession().currentMinigame); }
    static QV::Timeline* timeline(QV::DisplayObject* o) {
        auto* s = dynamic_cast<QV::Sprite*>(o);
        return s ? s->timeline.get() : nullptr;
    }
    // The piece grid is indexed by current place, so after a turn this gives the frame of
    // whichever piece has moved there.
    uint32_t frameAt(Place p) { return timeline(PuzzleState::pieces(*puzzle())[p.row][p.column])->currentFrame; }
    Board<int32_t> frames() {
        Board<int32_t> out{};
        for (int32_t r = 0; r < MachineDisableRules::kSize; ++r)
            for (int32_t c = 0; c < MachineDisableRules::kSize; ++c) out[r][c] = static_cast<int32_t>(frameAt({r, c}));
        return out;
    }
    std::vector<QV::Sprite*> connectors(Place p) {
        std::vector<QV::Sprite*> out;
        auto* clip = PuzzleState::pieces(*puzzle())[p.row][p.column]->getChildByName("piece", true);
        for (const auto& h : clip->asContainer()->children)
            if (auto* s = dynamic_cast<QV::Sprite*>(h.get())) out.push_back(s);
        return out;
    }
    bool full(Place p) {
        // One full connector is enough. Frames count from 0, so the last of four is frame 3. The
        // plain tile in the same clip has a single frame and can never match.
        for (QV::Sprite* c : connectors(p))
            if (c->timeline->currentFrame + 1 == kConnectorFrames) return true;
        return false;
    }
    void pointAt(Place p) {
        // Pieces stand 50 apart from (287, 120), so (8, 8) is at (687, 520). The frame afterwards
        // lets the puzzle see the pointer there before a press.
        driver->movePointer(287.0f + 50 * p.column, 120.0f + 50 * p.row);
        frame();
    }
    // A click on the piece, then time for its block to turn.
    void turn(Place p, uint32_t settle = 350) {
        // Press and release fall in separate frames. The default settle time lets the turn finish,
        // while a small value returns in mid-turn so that a test can look at the moving block.
        pointAt(p);
        driver->press();
        frame();
        driver->release();
        frame();
        frame(settle);
        frame();
    }
    bool won() { return text(getVariable("PRIZE_TAKEN")) == "true"; }
};

TEST_F(MachineDisableTest, TheBoardIsBuiltFromTheStartLayoutAndIsReadyAtOnce) {
    ASSERT_TRUE(startPuzzle());
    ASSERT_TRUE(puzzle());
    EXPECT_TRUE(host()->skipMeterStarted);
    wait(1500);
    EXPECT_EQ(hintText(), "PUZ_MACHINE_DISABLE_HINT");
    EXPECT_EQ(frames(), kStartFrames);
    QV::Sprite* corner = PuzzleState::pieces(*puzzle())[8][8];
    EXPECT_FLOAT_EQ(corner->localMatrix.tx, 687.0f);
    EXPECT_FLOAT_EQ(corner->localMatrix.ty, 520.0f);
    EXPECT_FALSE(puzzlePart("pipe")->visible);
    EXPECT_FALSE(PuzzleState::highlight(*puzzle())->visible);
    EXPECT_EQ(timeline(puzzlePart("Anim_GearsOfIron"))->currentFrame, 0u);
    EXPECT_FALSE(timeline(puzzlePart("Anim_GearsOfIron"))->playing);
}

TEST_F(MachineDisableTest, TheHighlightMarksTheBlockAClickTurnsAndHidesWhileItTurns) {
    ASSERT_TRUE(startPuzzle());
    struct Case {
        Place over;
        float x, y;
    };
    // The expected point is the bottom right piece of the block a click would turn. Over (4, 8)
    // the block starts at (4, 7), so the highlight goes to (5, 8), which is x = 287 + 400 and y =
    // 120 + 250.
    const Case cases[] = {{{0, 0}, 337, 170}, {{4, 8}, 687, 370}, {{8, 3}, 487, 520}, {{8, 8}, 687, 520}};
    for (const Case& c : cases) {
        pointAt(c.over);
        EXPECT_TRUE(PuzzleState::highlight(*puzzle())->visible) << c.over.row << "," << c.over.column;
        EXPECT_FLOAT_EQ(PuzzleState::highlight(*puzzle())->localMatrix.tx, c.x);
        EXPECT_FLOAT_EQ(PuzzleState::highlight(*puzzle())->localMatrix.ty, c.y);
    }
    driver->movePointer(1000, 20);
    frame();
    EXPECT_FALSE(PuzzleState::highlight(*puzzle())->visible);

    // A click on the corner piece turns the last block.
    clearRecords();
    // The pieces are noted clockwise from the top left, so after one turn each is found where the
    // next one stood.
    QV::Sprite* before[4] = {PuzzleState::pieces(*puzzle())[7][7], PuzzleState::pieces(*puzzle())[7][8], PuzzleState::pieces(*puzzle())[8][8],
                             PuzzleState::pieces(*puzzle())[8][7]};
    turn({8, 8}, 100);
    EXPECT_EQ(sounds(), (Lines{"Sfx data/audio/SFX/CH6/sfx_tubes_rotate.ogg"}));
    EXPECT_TRUE(PuzzleState::busy(*puzzle()));
    // The grid already holds the new order while the pieces are still moving. Only their
    // coordinates lag behind, and those are checked after the wait.
    EXPECT_EQ(PuzzleState::pieces(*puzzle())[7][8], before[0]);
    EXPECT_EQ(PuzzleState::pieces(*puzzle())[8][8], before[1]);
    EXPECT_EQ(PuzzleState::pieces(*puzzle())[8][7], before[2]);
    EXPECT_EQ(PuzzleState::pieces(*puzzle())[7][7], before[3]);
    // Mid-turn the highlight stays away, and a second click only sounds.
    pointAt({7, 7});
    EXPECT_FALSE(PuzzleState::highlight(*puzzle())->visible);
    // A second turn would have moved before[0] on to (8, 8). It is still at (7, 8), so the click
    // was heard but did not turn anything.
    turn({7, 8}, 0);
    EXPECT_EQ(sounds().size(), 2u);
    EXPECT_EQ(PuzzleState::pieces(*puzzle())[7][8], before[0]);
    wait(400);
    EXPECT_FALSE(PuzzleState::busy(*puzzle()));
    EXPECT_FLOAT_EQ(before[0]->localMatrix.tx, 687.0f);
    EXPECT_FLOAT_EQ(before[0]->localMatrix.ty, 470.0f);
    EXPECT_FLOAT_EQ(before[3]->localMatrix.tx, 637.0f);
    EXPECT_FLOAT_EQ(before[3]->localMatrix.ty, 470.0f);
    Board<int32_t> expect = kStartFrames;
    turnBlock(expect, {7, 7});
    EXPECT_EQ(frames(), expect);
}

TEST_F(MachineDisableTest, TheWayThroughFillsThePipesAndTheGearsWinWithTheInputLocked) {
    ASSERT_TRUE(startPuzzle());
    for (size_t i = 0; i + 1 < kSolution.size(); ++i) turn(kSolution[i]);
    EXPECT_EQ(frames(), played(kSolution.size() - 1));
    EXPECT_FALSE(won());
    EXPECT_EQ(game->inputLockDepth, 0);
    // The flow has run from the source along what is joined up, and only there.
    wait(3000);
    std::vector<Place> reached = trace(frames());
    int32_t filled = 0;
    for (int32_t r = 0; r < MachineDisableRules::kSize; ++r)
        for (int32_t c = 0; c < MachineDisableRules::kSize; ++c) {
            if (!full({r, c})) continue;
            ++filled;
            // The check goes one way: a full piece must be on the flow, but a reached piece need
            // not be full. The count below keeps the loop from passing on a board with no water.
            EXPECT_NE(std::find(reached.begin(), reached.end(), Place{r, c}), reached.end()) << r << "," << c;
        }
    EXPECT_TRUE(full({0, 4}));
    EXPECT_TRUE(full({7, 8}));
    EXPECT_GT(filled, 15);

    // With no settle time the checks run while the block would still be moving. The lock, the
    // steam and the gears thus start with the winning click, and the win itself waits for the
    // gears.
    turn(kSolution.back(), 0);
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_EQ(timeline(puzzlePart("Anim_SteamPunk"))->currentFrame, 1u);
    EXPECT_TRUE(timeline(puzzlePart("Anim_GearsOfIron"))->playing);
    EXPECT_FALSE(won());
    wait(1000);
    EXPECT_TRUE(won());
    EXPECT_EQ(game->inputLockDepth, 0);
    expectClosed();
}

TEST_F(MachineDisableTest, LeavingWhileTheGearsTurnGivesTheInputBack) {
    ASSERT_TRUE(startPuzzle());
    for (size_t i = 0; i + 1 < kSolution.size(); ++i) turn(kSolution[i]);
    turn(kSolution.back(), 0);
    EXPECT_EQ(game->inputLockDepth, 1);
    // Something else holds the input too: only the puzzle's own level goes.
    GameHold lock = game->takeHold(HoldKind::inputLock);
    // The second hold makes the depth 2. Leaving must take off one level and no more, and it must
    // not count as a win although the board is solved.
    host()->leave();
    EXPECT_FALSE(won());
    frame();
    EXPECT_EQ(game->inputLockDepth, 1);
    lock.release();
    expectClosed();
}

TEST_F(MachineDisableTest, APieceTurnedAwayFromTheFlowEmptiesAndOneTurnedIntoItFills) {
    ASSERT_TRUE(startPuzzle());
    // Up to the source standing straight down, joined to the two pieces under it.
    size_t upTo = 31;
    for (size_t i = 0; i < upTo; ++i) turn(kSolution[i]);
    wait(2000);
    ASSERT_TRUE(full({0, 4}));
    ASSERT_TRUE(full({1, 4}));
    // Turning the source's block away empties the pieces no longer reached.
    turn({0, 3});
    wait(500);
    // The turn carries the former source piece from (0, 4) to (1, 4), so the second place shows
    // that a piece which was full has emptied.
    for (Place p : {Place{0, 4}, Place{1, 4}}) EXPECT_FALSE(full(p)) << p.row << "," << p.column;
    // Three more turns bring it back, and the flow fills it again.
    for (int i = 0; i < 3; ++i) turn({0, 3});
    wait(2000);
    EXPECT_TRUE(full({0, 4}));
    EXPECT_TRUE(full({1, 4}));
}

TEST_F(MachineDisableTest, ASkipWinsAtOnceWithoutTheGearsOrTheLock) {
    ASSERT_TRUE(startPuzzle());
    turn({4, 4});
    host()->skipGame(nullptr);
    // The win is there straight after the call, with no wait for the gears and no level of input
    // lock left behind.
    EXPECT_TRUE(won());
    EXPECT_EQ(game->inputLockDepth, 0);
    expectClosed();
    // Reopened, the board starts again.
    setVariable("PRIZE_TAKEN", "false");
    // The win variable is cleared first, then the puzzle is started afresh. The turn made before
    // the skip must not survive.
    ASSERT_TRUE(startPuzzle());
    EXPECT_EQ(frames(), kStartFrames);
}

}  // namespace
