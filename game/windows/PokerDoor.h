#pragma once

#include <cstdint>
#include <map>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "game/windows/Custom_Window.h"

// One kind of stripe: the numbers (1 to 13) or the suits (1 to 4).
struct StripeRange {
    int32_t top;
};
constexpr StripeRange kNumberStripes{13};
constexpr StripeRange kSuitStripes{4};

// Stripe cells are this far apart: position p shows cell p.
constexpr float kStripeCell = 70.0f;
// How far above its art position a stripe at the position sits.
float stripeLift(int32_t position);
// A stored position within the stripe's range; anything else (a missing
// entry reads 0) goes to the nearest end.
int32_t clampStripe(int32_t position, StripeRange range);
// The position stripe n (1 to 5) shows first, and the one the hand needs.
int32_t firstPosition(int32_t stripe, StripeRange range);
int32_t solutionPosition(int32_t stripe, StripeRange range);

// The poker door: five cards, each a number stripe and a suit stripe moved a
// cell at a time by their arrows. The right hand slides the panels apart and
// uncovers the keyhole; the high roller's key opens the door. The stripes
// stay where the player left them, in named integers.
class PokerDoor : public Custom_Window {
public:
    explicit PokerDoor(WindowEntity* window);
    ~PokerDoor() override;
    static Custom_Window* create(WindowEntity* window);

private:
    friend struct QV::test::PuzzleState;

    QV::DisplayObjectContainer* topPanel = nullptr;
    QV::DisplayObjectContainer* bottomPanel = nullptr;
    QV::DisplayObjectContainer* keyhole = nullptr;
    QV::DisplayObjectContainer* numbers = nullptr;
    QV::DisplayObjectContainer* suits = nullptr;
    // A stripe is moving; the arrows wait.
    bool busy = false;
    // By stripe name, "stripe_1" to "stripe_5".
    std::map<QV::String, int32_t> numberPositions;
    std::map<QV::String, int32_t> suitPositions;

    void onNumberButton(QV::Event* event);
    void onSuitButton(QV::Event* event);
    void moveStripe(QV::Event* event, QV::DisplayObjectContainer* stripes, std::map<QV::String, int32_t>& positions,
                    StripeRange range);
    void onStripeMoved();
    void onKeyholeClick(QV::Event* event);
    void onKeyClick(QV::Event* event);
    void fadeKeyhole(int32_t);
    void onKeyholeFaded();
    void savePositions();
    bool handIsWinning();
    void checkHand();
    void onReopenedWinning(int32_t);
    void showKeyhole();
    void showKey();
    int32_t& positionOf(std::map<QV::String, int32_t>& positions, const QV::String& stripe);
    // Each panel's arrows, "Up_1" to "Down_5".
    template <class F>
    void forEachArrow(F visit);
};
