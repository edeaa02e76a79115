#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rules of the bomb's three stages: the clamps released in one order,
// the balls lined up by the buttons, and the spark plugs slid along a ring
// of slots with two dead ends until each stands in its bulb's slot.
namespace BombDefuseRules {

// The clamps' digits (the last character of each clamp's name) in the order
// they open the lid.
constexpr std::string_view kClampOrder = "624513";

enum class ClampProgress { Wrong, Waiting, Open };
// What the digits released so far amount to: a digit out of order, a right
// beginning, or the whole order.
ClampProgress clampProgress(std::string_view entered);

constexpr int32_t kBalls = 4;
constexpr float kBallStep = 50.0f;
// A ball moves up only while above -150 and down only while below 150.
constexpr float kBallLimit = 150.0f;
// How far each ball stands from its lined-up place when the stage begins.
constexpr std::array<float, kBalls> kBallStart{-100.0f, 50.0f, 100.0f, -100.0f};

// A ball (0 to 3) moving up (-1) or down (+1).
struct BallMove {
    int32_t ball;
    int32_t direction;
};
// The moves of button 1 to 8, the first ball first; none for other numbers.
std::vector<BallMove> buttonMoves(int32_t button);
// Where the ball ends up, or nothing when its limit forbids the move.
std::optional<float> movedBall(float y, int32_t direction);
bool ballsLinedUp(const std::array<float, kBalls>& y);

constexpr int32_t kSlots = 7;
constexpr int32_t kPlugs = 5;

// The slot a plug must stand in, the plug, and the bulb lit when it does.
struct PlugGoal {
    int32_t slot;
    const char* plug;
    const char* bulb;
};
extern const std::array<PlugGoal, kPlugs> kGoals;

// "slot_1" to "slot_7"; 0 for any other name.
int32_t slotNumber(std::string_view name);
std::string slotName(int32_t slot);

// The seven slots and the plugs standing in them (slots numbered 1 to 7).
class SlotRing {
public:
    // The plugs where the stage starts.
    SlotRing();

    // The slot's neighbours in their order; none for a slot not on the ring.
    static const std::vector<int32_t>& neighbours(int32_t slot);
    static bool adjacent(int32_t a, int32_t b);

    // The plug's name, "" when the slot is empty or not on the ring.
    const std::string& plugAt(int32_t slot) const;
    // The slot holding the plug, 0 when none does.
    int32_t slotOf(std::string_view plug) const;
    // The empty slots a plug in the slot can reach: each empty neighbour,
    // followed by the empty neighbours of that one (two steps at most).
    std::vector<int32_t> reachable(int32_t from) const;
    // The slots a plug passes from `from` to `to`, the last being `to`:
    // what `reachable` offered, kept where it neighbours both ends.
    static std::vector<int32_t> route(std::vector<int32_t> offered, int32_t from, int32_t to);
    // The plug of `from` goes to the empty slot `to`; false (nothing moves)
    // otherwise.
    bool move(int32_t from, int32_t to);
    // Which goals hold, in the order of `kGoals`.
    std::array<bool, kPlugs> goalsMet() const;
    bool solved() const;

private:
    std::array<std::string, kSlots + 1> plugs;
};

}  // namespace BombDefuseRules
