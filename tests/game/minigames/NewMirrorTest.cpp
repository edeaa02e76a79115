#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/MirrorWheel.h"
#include "game/minigames/NewMirror.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/PuzzleState.h"

namespace {

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::QvfSprite;
using QV::test::QvfWriter;
using QV::test::solidQvp;
using QV::test::text;

constexpr const char* kNewMirrorArt = "data/swf/minigames/01_PUZ_Mirror.qvf";
const std::string kNewMirrorClick = "Sound data//audio//SFX//CH1//sfx_mask_wheel_click.ogg";
const std::string kClickOff = "Sound data//audio//SFX//CH1//sfx_mask_wheel_click_off.ogg";
const std::string kSlide = "Sound data//audio//SFX//CH1//sfx_mask_wheel_slide.ogg";
const std::string kGlow = "Sound data//audio//SFX//CH1//sfx_mask_wheel_glow.ogg";

// The numbers in slots 1 to 16 when every mask stands right.
std::vector<int32_t> solvedOrder() {
    std::vector<int32_t> order;
    for (int32_t slot = 1; slot <= MirrorWheel::kSlotCount; ++slot) order.push_back(slot <= 14 ? slot + 2 : slot - 14);
    return order;
}

// The wheel's art: masks with bitmap faces in the order given (their slots),
// the ones in `left` drawn left of the centre; glows; a transparent
// foreground over everything; eight pair animations that stop on their last frame.
QvfWriter mirrorArt(const std::vector<int32_t>& order, const std::set<int32_t>& left) {
    QvfWriter art;
    art.bitmap("mask", art.image(solidQvp(20, 20, 200, 180, 90)));
    art.bitmap("clear", art.image(solidQvp(1024, 768, 0, 0, 0, 0)));
    QvfSprite& content = art.sprite("content", 1);
    for (int32_t n : order) {
        std::string name = "piece" + std::to_string(n);
        float x = left.count(n) ? 466.0f : 510.0f;
        content.child("mask_sprite", name).place(x, 115);
        content.child("glow_sprite", name + "_glow").place(x, 115);
    }
    content.child("foreground_sprite", "foreground").place(0, 0);
    for (int32_t i = 1; i <= 8; ++i) content.child("pair_anim", "anim" + std::to_string(i)).place(0, 0);
    art.sprite("mask_sprite", 1).child("mask", "face").place(0, 0);
    art.sprite("glow_sprite", 1).shape(0).rect(0, 0, 24, 24, {255, 255, 255, 120});
    art.sprite("foreground_sprite", 1).child("clear", "face").place(0, 0);
    QvfSprite& pair = art.sprite("pair_anim", 6).stop(5);
    pair.shape(0).rect(0, 0, 10, 10, {255, 255, 0, 255});
    return art;
}

class NewMirrorTest : public QV::test::PuzzleKit {
protected:
    void open(const std::vector<int32_t>& order, const std::set<int32_t>& left = {}) {
        writeArt(kNewMirrorArt, mirrorArt(order, left));
        writePuzzleLocation("MIRROR", R"(<session id="MIRROR_PRIZE"/>)", R"(<session id="MIRROR_LEFT"/>)");
        ASSERT_TRUE(startPuzzle());
        EXPECT_EQ(shownMessage(), "CH1_MIRROR_START");
        run("<a><closeMessage/></a>");
        wait(1000);
        clearRecords();
    }
    NewMirror* mirror() { return dynamic_cast<NewMirror*>(gameSession().currentMinigame); }
    const NewMirror::Piece* piece(int32_t number) {
        NewMirror* m = mirror();
        if (!m) return nullptr;
        for (const NewMirror::Piece& p : PuzzleState::pieces(*m))
            if (p.number == number) return &p;
        return nullptr;
    }
    int32_t slotOf(int32_t number) {
        const NewMirror::Piece* p = piece(number);
        return p ? p->slot : -1;
    }
    // Press and release in frames of their own: a release in the press's
    // frame would be replayed as a second click.
    void pick(int32_t number) {
        press("piece" + std::to_string(number));
        frame();
        driver->release();
        frame();
    }
    // Spins turn by frames: enough for half the wheel at 5 degrees a frame.
    void spinFrames() {
        for (int32_t i = 0; i < 40; ++i) frame();
    }
    void swap(int32_t a, int32_t b) {
        pick(a);
        pick(b);
        spinFrames();
    }
    QV::Sprite* anim(int32_t n) { return dynamic_cast<QV::Sprite*>(puzzlePart("anim" + std::to_string(n))); }
    int32_t count(const Lines& lines, const std::string& line) {
        return static_cast<int32_t>(std::count(lines.begin(), lines.end(), line));
    }
    bool won() { return text(getVariable("MIRROR_PRIZE")) == "true"; }
    // The pivot stands at the angle of the mask's slot for its side.
    void expectAtItsSlot(int32_t number) {
        const NewMirror::Piece* p = piece(number);
        ASSERT_TRUE(p);
        float expected = std::fmod(MirrorWheel::slotAngle(p->slot, p->left), 360.0f);
        float gap = std::fabs(p->pivot->getRotation() - expected);
        EXPECT_LT(std::min(gap, 360.0f - gap), 1.0f) << "piece" << number << " in slot " << p->slot;
    }
};

TEST_F(NewMirrorTest, TheArtsOrderGivesTheSlotsAndTheMeterRunsAtOnce) {
    std::vector<int32_t> order = solvedOrder();
    open(order, {9, 10});
    ASSERT_TRUE(mirror());
    ASSERT_EQ(PuzzleState::pieces(*mirror()).size(), 16u);
    for (int32_t slot = 1; slot <= 16; ++slot) {
        int32_t n = order[static_cast<size_t>(slot - 1)];
        EXPECT_EQ(slotOf(n), slot);
        EXPECT_EQ(piece(n)->target, MirrorWheel::targetSlot(n));
        EXPECT_EQ(piece(n)->left, n == 9 || n == 10);
        expectAtItsSlot(n);
        EXPECT_FALSE(piece(n)->glow->visible);
    }
    EXPECT_TRUE(host()->skipMeterStarted);
    EXPECT_EQ(hintText(), "PUZ_MIRROR_HINT");
    // Standing right at the opening locks nothing yet.
    for (int32_t i = 1; i <= 8; ++i) EXPECT_FALSE(anim(i)->visible);
    EXPECT_TRUE(piece(3)->piece->mouseEnabled);
    EXPECT_FALSE(won());
}

TEST_F(NewMirrorTest, ClickingTheSelectedMaskAgainLetsItGo) {
    open(solvedOrder());
    pick(7);
    EXPECT_TRUE(piece(7)->glow->visible);
    pick(7);
    EXPECT_FALSE(piece(7)->glow->visible);
    EXPECT_EQ(sounds(), (Lines{kNewMirrorClick, kClickOff}));
    EXPECT_EQ(game->inputLockDepth, 0);
    spinFrames();
    EXPECT_EQ(slotOf(7), 5);
    // A fresh first pick after the let-go.
    pick(8);
    pick(9);
    EXPECT_EQ(slotOf(8), 7);
    EXPECT_EQ(slotOf(9), 6);
    spinFrames();
}

TEST_F(NewMirrorTest, ASwapLocksInputAndIgnoresClicksUntilItsSpinEnds) {
    std::vector<int32_t> order = solvedOrder();
    std::swap(order[0], order[8]);  // 11 in slot 1, 3 in slot 9: half the wheel apart
    std::swap(order[4], order[5]);  // 8 and 7
    open(order, {3});
    pick(11);
    pick(3);
    EXPECT_EQ(sounds(), (Lines{kNewMirrorClick, kSlide, kNewMirrorClick}));
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_TRUE(piece(11)->glow->visible);
    EXPECT_TRUE(piece(3)->glow->visible);
    EXPECT_EQ(slotOf(3), 1);
    EXPECT_EQ(slotOf(11), 9);
    // Pressed while it turns: nothing.
    clearRecords();
    pick(5);
    EXPECT_FALSE(piece(5)->glow->visible);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_FALSE(won());
    spinFrames();
    // A mask drawn left swapped with one drawn right: each at the angle for its side.
    expectAtItsSlot(3);
    expectAtItsSlot(11);
    EXPECT_FALSE(piece(11)->glow->visible);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_FALSE(won());
    swap(8, 7);
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(NewMirrorTest, APairLightsOnceAndItsMasksStayPut) {
    std::vector<int32_t> order = solvedOrder();
    std::swap(order[0], order[1]);  // 4, 3
    std::swap(order[2], order[3]);  // 6, 5
    open(order);
    swap(4, 3);
    EXPECT_EQ(count(sounds(), kGlow), 1);
    EXPECT_TRUE(anim(2)->visible);
    EXPECT_FALSE(anim(3)->visible);
    // Every pair already right lights with it.
    for (int32_t i : {1, 4, 5, 6, 7, 8}) EXPECT_TRUE(anim(i)->visible) << i;
    EXPECT_FALSE(piece(3)->piece->mouseEnabled);
    EXPECT_FALSE(piece(4)->piece->mouseEnabled);
    EXPECT_TRUE(piece(5)->piece->mouseEnabled);
    // A locked mask takes no click.
    clearRecords();
    pick(3);
    EXPECT_TRUE(sounds().empty());
    EXPECT_FALSE(piece(3)->glow->visible);
    EXPECT_FALSE(won());

    clearRecords();
    swap(6, 5);
    EXPECT_EQ(count(sounds(), kGlow), 1);
    EXPECT_EQ(text(getVariable("HINT_MIRROR_ACHIEVED")), "true");
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(NewMirrorTest, ASwapGivesBackOnlyTheInputLockItTook) {
    std::vector<int32_t> order = solvedOrder();
    order[0] = 12;
    order[1] = 3;
    order[9] = 4;
    std::swap(order[4], order[5]);  // 8 and 7
    open(order);
    swap(12, 3);
    EXPECT_EQ(slotOf(3), 1);
    EXPECT_EQ(slotOf(12), 2);
    // 12 started the first swap and ends this one, half the wheel away;
    // meanwhile something else holds a level of the game's lock.
    pick(4);
    pick(12);
    GameHold lock = game->takeHold(HoldKind::inputLock);
    spinFrames();
    EXPECT_EQ(slotOf(12), 10);
    EXPECT_EQ(game->inputLockDepth, 1);
    lock.release();
    EXPECT_FALSE(won());
    swap(8, 7);
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(NewMirrorTest, AWrongSwapSolvesNothing) {
    std::vector<int32_t> order = solvedOrder();
    std::swap(order[0], order[2]);
    open(order);
    swap(5, 4);
    EXPECT_FALSE(won());
    EXPECT_EQ(text(getVariable("HINT_MIRROR_ACHIEVED")), "false");
    EXPECT_FALSE(anim(2)->visible);
    EXPECT_TRUE(anim(1)->visible);
    EXPECT_TRUE(gameSession().currentMinigame);
}

TEST_F(NewMirrorTest, SkippingGrantsTheMirrorAndWins) {
    open(solvedOrder());
    mirror()->skip();
    EXPECT_EQ(text(getVariable("HINT_MIRROR_ACHIEVED")), "true");
    EXPECT_TRUE(won());
    expectClosed();
}

}  // namespace
