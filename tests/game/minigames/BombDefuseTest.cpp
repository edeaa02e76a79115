/*
 * Checks a three-stage bomb puzzle, first its rules as plain functions and then the whole puzzle
 * through clicks on art built here. Clamps released in the right order open a lid, buttons bring
 * four balls into line, and spark plugs slide between slots until their goals are met. Two session
 * variables record the first two stages, so a test can set them to begin at a later one. The
 * search in solve() yields a real solution, which is replayed on the bare rules and then clicked
 * through in the puzzle. Input stays locked while parts move, so the tests check the lock depth as
 * well as positions.
 */
#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/BombDefuse.h"
#include "game/minigames/BombDefuseRules.h"
#include "game/script/MinigameEntity.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/PuzzleState.h"
#include "tests/support/session/WindowKit.h"

using namespace BombDefuseRules;
using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::text;
using QV::test::WindowPart;
using QV::test::withMeterSound;

namespace {

// Rules

TEST(BombDefuseRulesTest, ClampsOpenOnlyInTheirOrder) {
    // The right order is 624513. A beginning of it, the empty one included, is still waiting; the
    // first digit out of place is wrong at once, as the 1 in 6241 is, and so is a seventh digit
    // after a full match.
    struct Case {
        const char* entered;
        ClampProgress progress;
    };
    const Case cases[] = {{"", ClampProgress::Waiting},      {"6", ClampProgress::Waiting},
                          {"624", ClampProgress::Waiting},   {"62451", ClampProgress::Waiting},
                          {"624513", ClampProgress::Open},   {"2", ClampProgress::Wrong},
                          {"6241", ClampProgress::Wrong},    {"624531", ClampProgress::Wrong},
                          {"6245133", ClampProgress::Wrong}, {"66", ClampProgress::Wrong}};
    for (const Case& c : cases) EXPECT_EQ(clampProgress(c.entered), c.progress) << c.entered;
}

TEST(BombDefuseRulesTest, ButtonsMoveTheirBallsWithinTheLimits) {
    // Balls count from 0 here but are named from ball_01 in the art, and direction -1 is up,
    // towards smaller y. Button 2 therefore raises ball_02 and lowers ball_04. Numbers outside 1
    // to 8 move nothing.
    struct Case {
        int32_t button;
        std::vector<std::pair<int32_t, int32_t>> moves;  // ball, direction
    };
    const Case cases[] = {{1, {{0, -1}}},          {2, {{1, -1}, {3, 1}}}, {3, {{2, -1}, {0, 1}}},
                          {4, {{3, -1}, {2, 1}}},  {5, {{0, 1}}},          {6, {{1, 1}, {3, -1}}},
                          {7, {{2, 1}, {0, -1}}},  {8, {{3, 1}, {2, -1}}}, {0, {}},
                          {9, {}}};
    for (const Case& c : cases) {
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const BallMove& m : buttonMoves(c.button)) got.emplace_back(m.ball, m.direction);
        EXPECT_EQ(got, c.moves) << c.button;
    }
    struct Step {
        float y;
        int32_t direction;
        std::optional<float> to;
    };
    // A step is 50 and the limits are 150 either way. From -150 an upward step would reach -200,
    // so there is no result at all instead of a value held at the limit.
    const Step steps[] = {{-100, -1, -150}, {-150, -1, std::nullopt}, {-150, 1, -100}, {100, 1, 150},
                          {150, 1, std::nullopt}, {150, -1, 100}, {0, 1, 50}};
    for (const Step& s : steps) EXPECT_EQ(movedBall(s.y, s.direction), s.to) << s.y << " " << s.direction;
    EXPECT_TRUE(ballsLinedUp({0, 0, 0, 0}));
    EXPECT_FALSE(ballsLinedUp({0, 0, 0, 50}));
    EXPECT_FALSE(ballsLinedUp(kBallStart));
}

TEST(BombDefuseRulesTest, TheSlotsFormARingWithTwoDeadEnds) {
    // A link must hold in both directions, or a plug could slide into a slot and not return the
    // same way.
    for (int32_t a = 1; a <= kSlots; ++a)
        for (int32_t b : SlotRing::neighbours(a)) EXPECT_TRUE(SlotRing::adjacent(b, a)) << a << "-" << b;
    // Slots 1, 2, 3, 5 and 6 close the ring; 4 hangs off 3 and 7 hangs off 6. Numbers outside 1 to
    // 7 have no neighbours.
    EXPECT_EQ(SlotRing::neighbours(3), (std::vector<int32_t>{2, 4, 5}));
    EXPECT_EQ(SlotRing::neighbours(4), (std::vector<int32_t>{3}));
    EXPECT_EQ(SlotRing::neighbours(7), (std::vector<int32_t>{6}));
    EXPECT_TRUE(SlotRing::neighbours(0).empty());
    EXPECT_TRUE(SlotRing::neighbours(8).empty());
    // Parsing is strict: the exact prefix and one digit from 1 to 7. Anything else gives 0, which
    // is no slot.
    EXPECT_EQ(slotNumber("slot_4"), 4);
    for (const char* bad : {"slot_0", "slot_8", "slot_", "slot_12", "Slot_1", "slots"}) EXPECT_EQ(slotNumber(bad), 0) << bad;
}

TEST(BombDefuseRulesTest, APlugReachesEmptySlotsUpToTwoStepsAwayAndSlidesThroughTheOneBetween) {
    SlotRing ring;
    EXPECT_EQ(ring.plugAt(1), "yellow_spark");
    EXPECT_EQ(ring.plugAt(4), "");
    // A plug that is not on the ring has slot 0.
    EXPECT_EQ(ring.slotOf("red_spark"), 6);
    EXPECT_EQ(ring.slotOf("white_spark"), 0);
    // From the start only the dead ends are free.
    EXPECT_EQ(ring.reachable(3), (std::vector<int32_t>{4}));
    EXPECT_EQ(ring.reachable(6), (std::vector<int32_t>{7}));
    EXPECT_TRUE(ring.reachable(1).empty());
    ASSERT_TRUE(ring.move(3, 4));
    // slot_3 is free; slot_4 beyond it is full now.
    EXPECT_EQ(ring.reachable(2), (std::vector<int32_t>{3}));
    EXPECT_EQ(ring.reachable(5), (std::vector<int32_t>{3}));
    ASSERT_TRUE(ring.move(6, 7));
    // slot_1 sees slot_6 free and nothing free past it; slot_5 sees both free slots.
    EXPECT_EQ(ring.reachable(1), (std::vector<int32_t>{6}));
    EXPECT_EQ(ring.reachable(5), (std::vector<int32_t>{3, 6}));
    // Two steps: with slot_3 and slot_4 free, slot_2's plug reaches the dead end through slot_3.
    ring = SlotRing();
    // These moves empty two slots in a row: 6 to 7 frees 6, 5 to 6 frees 5, 3 to 5 frees 3, and 4
    // was free from the start.
    ASSERT_TRUE(ring.move(6, 7));
    ASSERT_TRUE(ring.move(5, 6));
    ASSERT_TRUE(ring.move(3, 5));
    EXPECT_EQ(ring.reachable(2), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(ring.reachable(5), (std::vector<int32_t>{3, 4}));
    // A route leaves out its starting slot and ends with the target, so two entries mean a slide
    // through a middle slot.
    EXPECT_EQ(SlotRing::route(ring.reachable(2), 2, 4), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(SlotRing::route(ring.reachable(2), 2, 3), (std::vector<int32_t>{3}));
    // A refused move returns false and leaves the ring as it was, which is why slot 2 still holds
    // its plug afterwards.
    EXPECT_FALSE(ring.move(2, 6)) << "onto a full slot";
    EXPECT_FALSE(ring.move(4, 3)) << "from an empty slot";
    EXPECT_EQ(ring.plugAt(2), "blue_spark");
}

// The shortest play from the starting plugs to the goal, as (from, to) moves.
std::vector<std::pair<int32_t, int32_t>> solve() {
    // Names the plugs slot by slot. The comma after an empty slot keeps its place, so the same
    // plugs in other slots give another key.
    auto key = [](const SlotRing& r) {
        std::string k;
        for (int32_t s = 1; s <= kSlots; ++s) k += r.plugAt(s) + ",";
        return k;
    };
    // Maps a position already met to the moves that first reached it. With five plugs in seven
    // slots there are at most 7 * 6 * 5 * 4 * 3 = 2520 positions, so the search ends.
    std::map<std::string, std::vector<std::pair<int32_t, int32_t>>> seen;
    std::queue<SlotRing> open;
    open.push(SlotRing());
    seen[key(open.front())] = {};
    while (!open.empty()) {
        SlotRing ring = open.front();
        open.pop();
        std::vector<std::pair<int32_t, int32_t>> path = seen[key(ring)];
        // The queue hands out positions in order of move count, so the first solved one has a
        // shortest path. A slide through a middle slot counts as one move.
        if (ring.solved()) return path;
        for (int32_t from = 1; from <= kSlots; ++from) {
            if (ring.plugAt(from).empty()) continue;
            for (int32_t to : ring.reachable(from)) {
                SlotRing next = ring;
                next.move(from, to);
                // Positions are recorded when queued, not when taken out, so none is queued twice
                // and a later, longer path cannot replace the first.
                if (seen.count(key(next))) continue;
                std::vector<std::pair<int32_t, int32_t>> longer = path;
                longer.emplace_back(from, to);
                seen[key(next)] = longer;
                open.push(next);
            }
        }
    }
    // Empty means that no play was found. A start that is already solved would give the same
    // result, so callers check for an empty play before using it.
    return {};
}

TEST(BombDefuseRulesTest, TheGoalCanBeReachedFromTheStartingPlugs) {
    SlotRing ring;
    // With no goal met at the start, an empty play from solve() can only mean failure.
    for (bool met : ring.goalsMet()) EXPECT_FALSE(met);
    std::vector<std::pair<int32_t, int32_t>> play = solve();
    ASSERT_FALSE(play.empty());
    // Replaying on a fresh ring checks that the moves are legal one after another, not just that
    // the search reached a solved position.
    for (auto [from, to] : play) ASSERT_TRUE(ring.move(from, to));
    EXPECT_TRUE(ring.solved());
}

// The puzzle

constexpr const char* kBombDefuseArt = "data/swf/minigames/19_PUZ_BombDiffuse.qvf";

// Slots are 90 apart, slot 1 at 190 and slot 7 at 730. Since they differ in x alone, the tests can
// tell a plug's slot from its tx.
float slotX(int32_t slot) { return 100.0f + 90.0f * static_cast<float>(slot); }

// Builds the art with the part names and nesting the tests click through: clamps in TOP_Puzzle,
// buttons and balls in MIDDLE_Puzzle, plugs and slot markers in BOTTOM_Puzzle. The lid's labels
// and the 80 frames of Anim_Electric give the animations real lengths to run.
QV::test::QvfWriter bombArt() {
    std::vector<WindowPart> clamps, middle, balls, plugs, markers;
    for (int32_t n = 1; n <= 6; ++n)
        clamps.push_back(WindowPart("clamp_" + std::to_string(n), 60.0f * n, 40, 40, 0, {"open", "close"}));
    for (int32_t n = 1; n <= 8; ++n)
        middle.push_back(WindowPart("button_" + std::to_string(n), 60.0f * n, 150, 40, 0, {"over"}));
    // The balls' y is relative to Metal_Balls at 360. At the upper limit of -150 a ball stands at
    // 210, so it cannot cover a button in the row at 150 and take its click.
    for (int32_t n = 1; n <= 4; ++n) balls.push_back(WindowPart("ball_0" + std::to_string(n), 60.0f * n, 0, 30));
    // Below the buttons however far the balls move.
    middle.push_back(WindowPart("Metal_Balls", 0, 360, 4).holding(balls));
    // Plugs are drawn where a fresh ring has them, so the picture and the rules begin in
    // agreement. Slots 4 and 7 start empty and get a marker but no plug.
    SlotRing start;
    for (int32_t slot = 1; slot <= kSlots; ++slot) {
        markers.push_back(WindowPart(slotName(slot), slotX(slot), 0, 40).bitmapFace());
        if (!start.plugAt(slot).empty())
            plugs.push_back(WindowPart(start.plugAt(slot), slotX(slot), 0, 40).bitmapFace());
    }
    std::vector<WindowPart> bottom{WindowPart("sparkplugs", 0, 0, 4).bitmapFace().holding(plugs),
                                   WindowPart("slots", 0, 0, 4).bitmapFace().holding(markers),
                                   WindowPart("occlusion_shadow", 0, -40, 20)};
    std::vector<WindowPart> parts{WindowPart("Anim_Electric", 900, 20).animated(80),
                                  WindowPart("TOP_Puzzle", 0, 0, 4).holding(clamps),
                                  WindowPart("lid", 700, 40).animated(10, {{1, "start"}, {8, "end"}}),
                                  WindowPart("MIDDLE_Puzzle", 0, 0, 4).holding(middle),
                                  WindowPart("BOTTOM_Puzzle", 0, 450, 4).holding(bottom)};
    // Five parts are in the list already, so size() - 5 counts the bulbs: they stand at 600, 660
    // and so on to 840. Another part added above would shift them.
    for (const char* bulb : {"Anim_Bulb_A", "Anim_Bulb_B", "Anim_Bulb_C", "Anim_Bulb_D", "Anim_Bulb_E"})
        parts.push_back(WindowPart(bulb, 600.0f + 60.0f * static_cast<float>(parts.size() - 5), 520, 30));
    return QV::test::windowArt(parts);
}

class BombDefuseTest : public QV::test::PuzzleKit {
protected:
    // The first script runs on a win and the second on leaving, so BOMB_PRIZE and BOMB_LEFT tell
    // the two ways out apart.
    BombDefuseTest() {
        writeArt(kBombDefuseArt, bombArt());
        writePuzzleLocation("BOMB_DEFUSE", R"(<session id="BOMB_PRIZE"/>)", R"(<session id="BOMB_LEFT"/>)");
    }
    // Clears the records after starting, so a test sees just the sounds of its own actions. The
    // result is null if the puzzle did not start, which the tests assert first.
    BombDefuse* open() {
        startPuzzle();
        clearRecords();
        return dynamic_cast<BombDefuse*>(gameSession().currentMinigame);
    }
    BombDefuse* bomb() { return dynamic_cast<BombDefuse*>(gameSession().currentMinigame); }
    // A part that cannot be found counts as not shown.
    bool shown(const std::string& path) { return puzzlePart(path) && puzzlePart(path)->visible; }
    float y(const std::string& path) { return puzzlePart(path)->localMatrix.ty; }
    std::vector<float> ballYs() {
        std::vector<float> out;
        for (int32_t n = 1; n <= 4; ++n) out.push_back(y("Metal_Balls/ball_0" + std::to_string(n)));
        return out;
    }
    // Follows the order of kGoals, not the order of the bulbs in the art.
    std::vector<bool> bulbs() {
        std::vector<bool> out;
        for (const PlugGoal& goal : kGoals) out.push_back(shown(goal.bulb));
        return out;
    }
    // The wait outlasts the clamp's movement and the input lock that goes with it; without it the
    // next click would come too early.
    void releaseClamp(int32_t n) {
        click("TOP_Puzzle/clamp_" + std::to_string(n));
        wait(450);
    }
    // The wait covers the balls' whole move, during which further clicks are ignored.
    void pressButton(int32_t n) {
        click("MIDDLE_Puzzle/button_" + std::to_string(n));
        wait(700);
    }
    // Fills the meter and presses the skip button.
    void skipByHud() {
        // Waits 151 seconds, long enough for the meter to fill; a click before that does not skip.
        wait(151000);
        click("skip_btn");
    }
    void frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) frame();
    }
    uint32_t lidFrame() {
        auto* lid = dynamic_cast<QV::Sprite*>(puzzlePart("lid"));
        return lid ? lid->timeline.get()->currentFrame : 99;
    }
};

TEST_F(BombDefuseTest, TheClampsResetOnAWrongOneAndOpenTheLidInTheirOrder) {
    ASSERT_TRUE(open());
    EXPECT_FALSE(shown("Anim_Electric"));
    EXPECT_TRUE(shown("lid"));
    for (const PlugGoal& goal : kGoals) EXPECT_FALSE(shown(goal.bulb));
    EXPECT_TRUE(shown("clamp_1/close"));
    EXPECT_FALSE(shown("clamp_1/open"));

    click("TOP_Puzzle/clamp_6");
    EXPECT_TRUE(shown("clamp_6/open"));
    // The click opens the clamp and takes one lock level, which must be given back by the end of
    // the movement.
    EXPECT_EQ(game->inputLockDepth, 1);
    wait(450);
    EXPECT_EQ(game->inputLockDepth, 0);
    releaseClamp(2);
    releaseClamp(4);
    clearRecords();
    // The entry is now 6241, so the fourth clamp breaks the order: all six close again and the
    // entry is emptied.
    releaseClamp(1);
    EXPECT_EQ(sounds(),
              withMeterSound({"sfx data/audio/SFX/CH2/sfx_clamplock.ogg", "sfx data/audio/SFX/CH2/sfx_flick.ogg"}, 1));
    for (int32_t n = 1; n <= 6; ++n) EXPECT_TRUE(shown("clamp_" + std::to_string(n) + "/close")) << n;
    EXPECT_EQ(std::string(PuzzleState::enteredOrder(*bomb()).c_str()), "");

    // Five right clamps are still a waiting entry, so the lid's variable must not change yet.
    for (int32_t n : {6, 2, 4, 5, 1}) releaseClamp(n);
    EXPECT_EQ(text(getVariable("BOMB_DEFUSE_LID_OPENED")), "false");
    click("TOP_Puzzle/clamp_3");
    // Shorter than the usual 450, to look while the lid still moves: the variable is already set,
    // the next stage can be seen and input is locked.
    wait(400);
    EXPECT_EQ(text(getVariable("BOMB_DEFUSE_LID_OPENED")), "true");
    EXPECT_EQ(game->inputLockDepth, 1) << "the lid is moving";
    EXPECT_TRUE(shown("Anim_Electric"));
    EXPECT_EQ(music(), (Lines{"data/audio/SFX/CH3/sfx_bombloop1.ogg"}));
    EXPECT_EQ(ballYs(), (std::vector<float>{-100, 50, 100, -100}));
    // The lid's animation has ten frames, so this carries it to its end, where the lid disappears
    // and the lock is released.
    frames(10);
    EXPECT_FALSE(shown("lid"));
    EXPECT_EQ(game->inputLockDepth, 0);
    wait(1100);
    EXPECT_EQ(hintText(), "PUZ_BOMB_DEFUSE_HINT_2");
    EXPECT_FALSE(puzzlePart("TOP_Puzzle")->mouseEnabled);
}

TEST_F(BombDefuseTest, TheBallsStopAtTheirLimitsAndLinedUpStartTheBottomStage) {
    // With this variable set the puzzle opens past the clamps: no lid, clamps drawn open, balls at
    // their starting heights.
    setVariable("BOMB_DEFUSE_LID_OPENED", "true");
    ASSERT_TRUE(open());
    EXPECT_FALSE(shown("lid"));
    EXPECT_TRUE(shown("clamp_4/open"));
    EXPECT_EQ(ballYs(), (std::vector<float>{-100, 50, 100, -100}));

    roll("MIDDLE_Puzzle/button_3");
    EXPECT_EQ(sounds(), (Lines{"sfx data/audio/SFX/CH3/sfx_click01.ogg"}));
    pressButton(1);
    EXPECT_EQ(ballYs(), (std::vector<float>{-150, 50, 100, -100}));
    // ball_01 at the top: button 1 does nothing, button 7 moves only ball_03.
    pressButton(1);
    EXPECT_EQ(ballYs(), (std::vector<float>{-150, 50, 100, -100}));
    pressButton(7);
    EXPECT_EQ(ballYs(), (std::vector<float>{-150, 50, 150, -100}));
    // ball_03 at the bottom holds button 7 back entirely.
    pressButton(7);
    EXPECT_EQ(ballYs(), (std::vector<float>{-150, 50, 150, -100}));
    clearRecords();
    pressButton(3);
    EXPECT_EQ(ballYs(), (std::vector<float>{-100, 50, 100, -100}));
    // A click during a move is ignored.
    click("MIDDLE_Puzzle/button_2");
    click("MIDDLE_Puzzle/button_2");
    wait(700);
    // One press of button 2 takes ball_02 from 50 to 0 and ball_04 from -100 to -50. Had both
    // clicks counted, they would be at -50 and 0.
    EXPECT_EQ(ballYs(), (std::vector<float>{-100, 0, 100, -50}));

    clearRecords();
    // From -100, 0, 100, -50, button 8 gives -100, 0, 50, 0, and button 3 gives -50, 0, 0, 0.
    // Button 5 then moves ball_01 alone to 0, so the stage must not finish before it.
    for (int32_t n : {8, 3}) pressButton(n);
    EXPECT_EQ(text(getVariable("BOMB_DEFUSE_MIDDLE_COMPLETED")), "false");
    click("MIDDLE_Puzzle/button_5");
    wait(700);
    EXPECT_EQ(ballYs(), (std::vector<float>{0, 0, 0, 0}));
    // The stage is recorded as soon as the balls line up, while its parts stay visible until the
    // electric animation has ended.
    EXPECT_EQ(text(getVariable("BOMB_DEFUSE_MIDDLE_COMPLETED")), "true");
    EXPECT_EQ(sounds().back(), "sfx data/audio/SFX/CH3/sfx_bombdiffuse.ogg");
    EXPECT_TRUE(shown("Anim_Electric"));
    EXPECT_TRUE(shown("MIDDLE_Puzzle"));
    // The electric animation runs from its frame 1 to its frame 73, a frame at a time.
    frames(60);
    EXPECT_TRUE(shown("MIDDLE_Puzzle"));
    frames(15);
    EXPECT_FALSE(shown("MIDDLE_Puzzle"));
    EXPECT_FALSE(shown("Anim_Electric"));
    EXPECT_EQ(bulbs(), (std::vector<bool>{true, true, true, true, true}));
}

TEST_F(BombDefuseTest, ThePlugsSlideThroughTheSlotsAndTheRightOnesWin) {
    // Both variables are needed to open straight on the plugs.
    setVariable("BOMB_DEFUSE_LID_OPENED", "true");
    setVariable("BOMB_DEFUSE_MIDDLE_COMPLETED", "true");
    ASSERT_TRUE(open());
    wait(1100);
    EXPECT_EQ(hintText(), "PUZ_BOMB_DEFUSE_HINT_3");
    // The bulbs are lit when the stage opens although the starting plugs meet no goal. After the
    // first slide they go dark and from then on have to be earned.
    EXPECT_EQ(bulbs(), (std::vector<bool>{true, true, true, true, true}));
    EXPECT_FALSE(shown("MIDDLE_Puzzle"));

    // Only the dead end next to the chosen plug lights; another plug replaces the choice.
    click("sparkplugs/green_spark");
    EXPECT_TRUE(shown("slots/slot_4"));
    EXPECT_FALSE(shown("slots/slot_7"));
    click("sparkplugs/yellow_spark");
    EXPECT_FALSE(shown("slots/slot_4"));
    click("sparkplugs/red_spark");
    EXPECT_TRUE(shown("slots/slot_7"));
    click("slots/slot_7");
    EXPECT_EQ(game->inputLockDepth, 1);
    wait(400);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_FLOAT_EQ(puzzlePart("red_spark")->localMatrix.tx, slotX(7));
    EXPECT_EQ(bulbs(), (std::vector<bool>{false, false, false, false, false}));

    // Reopened, the bottom stage starts again from the starting plugs.
    std::vector<std::pair<int32_t, int32_t>> play = solve();
    ASSERT_FALSE(play.empty());
    // The replay below needs the starting plugs, because solve() begins there and a plug has just
    // been moved.
    host()->leave();
    expectClosed();
    ASSERT_TRUE(open());
    bool twoStepSeen = false;
    for (auto [from, to] : play) {
        // The name is read before the clicks, because the slide empties the slot it is looked up
        // by.
        std::string moved = PuzzleState::slots(*bomb()).plugAt(from);
        click("sparkplugs/" + moved);
        click("slots/" + slotName(to));
        // Passing all seven slots makes the route ignore what is occupied. That is enough here,
        // since two slots that are two steps apart share just one slot between them.
        std::vector<int32_t> between = SlotRing::route({1, 2, 3, 4, 5, 6, 7}, from, to);
        bool passed = false;
        // Looks after each frame, because the plug stands exactly on the middle slot only in
        // passing; a check after the slide would miss it.
        for (int32_t i = 0; i < 25; ++i) {
            frame();
            if (between.size() == 2 && puzzlePart(moved)->localMatrix.tx == slotX(between[0])) passed = true;
        }
        // Compared both ways: a two-step slide has to touch the middle slot, and a one-step slide
        // has none to touch.
        EXPECT_EQ(passed, between.size() == 2) << moved << " " << from << " to " << to;
        twoStepSeen = twoStepSeen || passed;
        EXPECT_FLOAT_EQ(puzzlePart(moved)->localMatrix.tx, slotX(to));
        EXPECT_EQ(game->inputLockDepth, 0);
        // Leaves before the check below, which covers unsolved positions; the delayed win is timed
        // after the loop.
        if (PuzzleState::slots(*bomb()).solved()) break;
        EXPECT_EQ(text(getVariable("BOMB_PRIZE")), "false");
    }
    // Makes sure that the play held at least one two-step slide, or the check on the middle slot
    // would have proved nothing.
    EXPECT_TRUE(twoStepSeen);
    EXPECT_EQ(bulbs(), (std::vector<bool>{true, true, true, true, true}));
    wait(200);
    EXPECT_EQ(text(getVariable("BOMB_PRIZE")), "false") << "the win waits a second";
    wait(1000);
    EXPECT_EQ(text(getVariable("BOMB_PRIZE")), "true");
    expectClosed();
}

TEST_F(BombDefuseTest, EachSkipClearsOneStageAndTheLastWins) {
    ASSERT_TRUE(open());
    log.clear();
    // The first skip stands in for the clamps: the lid still opens with its animation, and input
    // is free again once that has ended.
    skipByHud();
    EXPECT_TRUE(log.contains("HANDLING SKIP FOR GAME"));
    EXPECT_EQ(text(getVariable("BOMB_DEFUSE_LID_OPENED")), "true");
    EXPECT_EQ(text(getVariable("BOMB_PRIZE")), "false");
    EXPECT_GT(lidFrame(), 0u) << "the lid opens";
    EXPECT_EQ(ballYs(), (std::vector<float>{-100, 50, 100, -100}));
    frames(10);
    EXPECT_FALSE(shown("lid"));
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_LT(skipFrame(), 2u) << "a fresh meter";
    // The meter must fill again before the next skip.
    click("skip_btn");
    EXPECT_EQ(text(getVariable("BOMB_DEFUSE_MIDDLE_COMPLETED")), "false");

    // Here the skip goes straight to the plugs: the middle stage is gone and the bulbs are lit
    // with no electric animation to wait for.
    skipByHud();
    EXPECT_EQ(text(getVariable("BOMB_DEFUSE_MIDDLE_COMPLETED")), "true");
    EXPECT_FALSE(shown("MIDDLE_Puzzle"));
    EXPECT_EQ(bulbs(), (std::vector<bool>{true, true, true, true, true}));
    EXPECT_EQ(text(getVariable("BOMB_PRIZE")), "false");

    // The last skip wins at once, without the second's delay that follows a solved ring.
    skipByHud();
    EXPECT_EQ(text(getVariable("BOMB_PRIZE")), "true");
    expectClosed();
}

TEST_F(BombDefuseTest, ClosedMidAnimationItGivesBackOnlyItsOwnLockAndStopsItsLoop) {
    setVariable("BOMB_DEFUSE_LID_OPENED", "true");
    ASSERT_TRUE(open());
    // Starts a ball movement and does not wait for it, so the puzzle is left in the middle of one.
    click("MIDDLE_Puzzle/button_2");
    // Someone else's level: the puzzle must leave it in place.
    GameHold lock = game->takeHold(HoldKind::inputLock);
    host()->leave();
    frame();
    EXPECT_EQ(gameSession().currentMinigame, nullptr);
    // One level remains, the test's own. Resetting the depth to zero would have released a lock
    // that others rely on.
    EXPECT_EQ(game->inputLockDepth, 1);
    lock.release();
    EXPECT_EQ(text(getVariable("BOMB_LEFT")), "true");
    EXPECT_EQ(text(getVariable("BOMB_DEFUSE_MIDDLE_COMPLETED")), "false");
    expectClosed();
}

TEST_F(BombDefuseTest, ClosedWhileThePlugSlidesOrTheLidMovesNothingStaysLocked) {
    setVariable("BOMB_DEFUSE_LID_OPENED", "true");
    setVariable("BOMB_DEFUSE_MIDDLE_COMPLETED", "true");
    ASSERT_TRUE(open());
    click("sparkplugs/green_spark");
    click("slots/slot_4");
    EXPECT_EQ(game->inputLockDepth, 1);
    host()->leave();
    // Runs past the time the slide would have ended, so a late finish that touched the lock or the
    // closed puzzle would show up.
    wait(500);
    expectClosed();

    // Both stages are unset so that the next opening begins with the clamps and can be left while
    // the lid moves.
    setVariable("BOMB_DEFUSE_LID_OPENED", "false");
    setVariable("BOMB_DEFUSE_MIDDLE_COMPLETED", "false");
    ASSERT_TRUE(open());
    for (int32_t n : {6, 2, 4, 5, 1}) releaseClamp(n);
    click("TOP_Puzzle/clamp_3");
    wait(450);
    EXPECT_EQ(game->inputLockDepth, 1);
    host()->leave();
    expectClosed();
    // The lid counts as open from the moment it starts to move, so leaving during the animation
    // does not lose the stage.
    EXPECT_EQ(text(getVariable("BOMB_DEFUSE_LID_OPENED")), "true");
}

}  // namespace
