/*
 * Answers questions about three puzzle stages and never touches the display: callers pass in what
 * was entered, where the balls stand or which slot is meant, and get back a verdict, a position or
 * a list. Only the plug stage keeps state, in the names held by `SlotRing`. There `reachable`
 * offers slots, `route` narrows that offer to one path, `move` changes the ring, and `solved`
 * measures the result against `kGoals`.
 */
#include "game/minigames/BombDefuseRules.h"

#include <algorithm>

namespace BombDefuseRules {

// The goals use slots 1, 2, 3, 5 and 6, so a solved ring leaves both dead ends empty.
const std::array<PlugGoal, kPlugs> kGoals{{{1, "orange_spark", "Anim_Bulb_A"},
                                           {2, "green_spark", "Anim_Bulb_B"},
                                           {3, "red_spark", "Anim_Bulb_C"},
                                           {5, "yellow_spark", "Anim_Bulb_D"},
                                           {6, "blue_spark", "Anim_Bulb_E"}}};

// Compares the entry with an equally long beginning of the order: "62" waits, "64" is wrong. An
// empty entry waits too.
ClampProgress clampProgress(std::string_view entered) {
    if (entered.size() > kClampOrder.size() || kClampOrder.substr(0, entered.size()) != entered)
        return ClampProgress::Wrong;
    return entered.size() == kClampOrder.size() ? ClampProgress::Open : ClampProgress::Waiting;
}

// Buttons 1 and 5 move ball 0 alone; the others move two balls in opposite directions. Button n +
// 4 reverses button n, unless a limit holds one of the balls.
std::vector<BallMove> buttonMoves(int32_t button) {
    constexpr int32_t up = -1, down = 1;
    switch (button) {
        case 1: return {{0, up}};
        case 2: return {{1, up}, {3, down}};
        case 3: return {{2, up}, {0, down}};
        case 4: return {{3, up}, {2, down}};
        case 5: return {{0, down}};
        case 6: return {{1, down}, {3, up}};
        case 7: return {{2, down}, {0, up}};
        case 8: return {{3, down}, {2, up}};
        default: return {};
    }
}

// The limit is tested before the step, so a ball at -100 still goes to -150, and one at -150
// stays. Direction 0 moves nothing.
std::optional<float> movedBall(float y, int32_t direction) {
    if (direction < 0 && y > -kBallLimit) return y - kBallStep;
    if (direction > 0 && y < kBallLimit) return y + kBallStep;
    return std::nullopt;
}

bool ballsLinedUp(const std::array<float, kBalls>& y) {
    // Exact comparison works because `kBallStart` and `kBallStep` are whole multiples of 50, which
    // a float holds without rounding.
    return std::all_of(y.begin(), y.end(), [](float v) { return v == 0.0f; });
}

int32_t slotNumber(std::string_view name) {
    constexpr std::string_view prefix = "slot_";
    // Exactly one character may follow the prefix, so "slot_10" fails here, while "slot_8" fails
    // the range test below.
    if (name.size() != prefix.size() + 1 || name.substr(0, prefix.size()) != prefix) return 0;
    int32_t n = name.back() - '0';
    return n >= 1 && n <= kSlots ? n : 0;
}

std::string slotName(int32_t slot) { return "slot_" + std::to_string(slot); }

// The dead ends 4 and 7 start empty, so the first move can only be from 3 into 4 or from 6 into 7.
// Index 0 of `plugs` stays unused.
SlotRing::SlotRing() {
    plugs[1] = "yellow_spark";
    plugs[2] = "blue_spark";
    plugs[3] = "green_spark";
    plugs[5] = "orange_spark";
    plugs[6] = "red_spark";
}

const std::vector<int32_t>& SlotRing::neighbours(int32_t slot) {
    // A ring 1, 2, 3, 5, 6 with the dead ends 4 (off 3) and 7 (off 6).
    static const std::array<std::vector<int32_t>, kSlots + 1> lists{
        {{}, {6, 2}, {1, 3}, {2, 4, 5}, {3}, {3, 6}, {5, 7, 1}, {6}}};
    static const std::vector<int32_t> none;
    return slot >= 1 && slot <= kSlots ? lists[static_cast<size_t>(slot)] : none;
}

bool SlotRing::adjacent(int32_t a, int32_t b) {
    const std::vector<int32_t>& list = neighbours(a);
    return std::find(list.begin(), list.end(), b) != list.end();
}

const std::string& SlotRing::plugAt(int32_t slot) const {
    // The result is a reference, so a slot off the ring needs a string that outlives the call.
    static const std::string empty;
    return slot >= 1 && slot <= kSlots ? plugs[static_cast<size_t>(slot)] : empty;
}

int32_t SlotRing::slotOf(std::string_view plug) const {
    // Without this test an empty name would match the first empty slot.
    if (plug.empty()) return 0;
    for (int32_t slot = 1; slot <= kSlots; ++slot)
        if (plugs[static_cast<size_t>(slot)] == plug) return slot;
    return 0;
}

// With slots 3 and 4 empty, a plug in 2 is offered 3, then 4. An occupied neighbour also closes
// the way behind it.
std::vector<int32_t> SlotRing::reachable(int32_t from) const {
    std::vector<int32_t> out;
    for (int32_t next : neighbours(from)) {
        if (!plugAt(next).empty()) continue;
        out.push_back(next);
        for (int32_t further : neighbours(next))
            if (plugAt(further).empty()) out.push_back(further);
    }
    return out;
}

// From 2 to 4 the offer 3, 4 stays whole, since 3 touches both ends. From 2 to 3 the second pass
// drops 4, which does not touch 2.
std::vector<int32_t> SlotRing::route(std::vector<int32_t> offered, int32_t from, int32_t to) {
    std::erase_if(offered, [to](int32_t slot) { return slot != to && !adjacent(to, slot); });
    std::erase_if(offered, [from, to](int32_t slot) { return slot != to && !adjacent(from, slot); });
    return offered;
}

bool SlotRing::move(int32_t from, int32_t to) {
    // `plugAt` gives "" for a slot off the ring as well, so the range of `to` needs its own test
    // before it is used as an index. Distance is not tested here; `reachable` is what limits it.
    if (plugAt(from).empty() || !plugAt(to).empty() || to < 1 || to > kSlots) return false;
    plugs[static_cast<size_t>(to)] = std::move(plugs[static_cast<size_t>(from)]);
    // A moved-from string has no guaranteed content, and the slot counts as empty only when its
    // name is "".
    plugs[static_cast<size_t>(from)].clear();
    return true;
}

std::array<bool, kPlugs> SlotRing::goalsMet() const {
    std::array<bool, kPlugs> met{};
    for (size_t i = 0; i < kGoals.size(); ++i) met[i] = plugAt(kGoals[i].slot) == kGoals[i].plug;
    return met;
}

bool SlotRing::solved() const {
    std::array<bool, kPlugs> met = goalsMet();
    return std::all_of(met.begin(), met.end(), [](bool m) { return m; });
}

}  // namespace BombDefuseRules
