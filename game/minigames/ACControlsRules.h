#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/String.h"

// The rules of the air-conditioning panel: 25 boxes, each holding one pipe
// tile, and the 18 boxes that must hold a given pipe kind. A tile is named
// after its kind ("ns", "we", "ne", "se", "wn", "ws": the two sides its pipe
// joins), an underscore and the box it starts in; "fixed_" tiles never move.
namespace ACControlsRules {

constexpr int32_t kBoxCount = 25;
constexpr const char* kKnobsItem = "MachineKnobs";
constexpr int32_t kKnobsNeeded = 3;
constexpr const char* kKnobsInserted = "AC_CONTROLS_MACHINE_KNOB_INSERTED";

struct BoxKind {
    int32_t box;
    const char* kind;
};
// The boxes of the circuit in the order they are checked, with the kind each needs.
extern const std::array<BoxKind, 18> kSolution;

// "box_" followed by n.
QV::String boxName(int32_t box);
// The name of the tile that starts in box n: the first of "se_", "ns_", "ws_",
// "ne_", "wn_", "we_" followed by n that `exists` accepts, else "fixed_" + n.
QV::String findTileName(int32_t box, const std::function<bool(const QV::String&)>& exists);
// A name of at least six characters beginning "fixed" is a tile that never moves.
bool isFixedTile(const QV::String& tile);
// A tile's kind: the first two characters of its name.
QV::String tileKind(const QV::String& tile);

// Which tile stands in each box.
class Boxes {
public:
    void place(int32_t box, QV::String tile);
    // The tile in box n ("" for an empty box or n out of range).
    const QV::String& tileIn(int32_t box) const;
    // Exchanges the boxes of the two tiles. A tile with itself, or a name in
    // no box, changes nothing; answers whether two boxes were exchanged.
    bool swap(const QV::String& first, const QV::String& second);
    // The circuit's boxes that hold their kind now, in checking order.
    std::vector<int32_t> rightBoxes() const;
    bool solved() const;

private:
    int32_t boxOf(const QV::String& tile) const;
    std::array<QV::String, kBoxCount> tiles{};
};

}  // namespace ACControlsRules
