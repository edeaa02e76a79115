/*
 * Decides when the circuit is whole from tile names alone, without touching the display. place()
 * fills a box, swap() exchanges two names, and solved() compares the kind at the front of each
 * name with kSolution. Boxes are numbered from 1 and stored one lower, so boxOf() can use 0 for a
 * name in no box.
 */
#include "game/minigames/ACControlsRules.h"

#include <utility>

namespace ACControlsRules {

// Only the kind counts, not the particular tile: box 3 needs "ns", so "ns_6" fits there as well as
// "ns_3". The seven boxes not listed may hold anything.
const std::array<BoxKind, 18> kSolution{{{3, "ns"},
                                         {8, "wn"},
                                         {7, "ne"},
                                         {1, "se"},
                                         {6, "ns"},
                                         {12, "we"},
                                         {13, "we"},
                                         {14, "wn"},
                                         {4, "se"},
                                         {15, "ns"},
                                         {20, "ns"},
                                         {25, "wn"},
                                         {24, "ne"},
                                         {19, "ws"},
                                         {18, "we"},
                                         {17, "we"},
                                         {16, "se"},
                                         {22, "we"}}};

QV::String boxName(int32_t box) { return QV::String("box_").concatInt(box); }

QV::String findTileName(int32_t box, const std::function<bool(const QV::String&)>& exists) {
    for (const char* prefix : {"se_", "ns_", "ws_", "ne_", "wn_", "we_"}) {
        QV::String name = QV::String(prefix).concatInt(box);
        if (exists && exists(name)) return name;
    }
    return QV::String("fixed_").concatInt(box);
}

bool isFixedTile(const QV::String& tile) { return tile.length() >= 6 && tile.view().starts_with("fixed"); }

// A fixed tile gives "fi", which matches no kind in kSolution, so it never counts as right.
QV::String tileKind(const QV::String& tile) { return tile.substring(0, 2); }

void Boxes::place(int32_t box, QV::String tile) {
    if (box < 1 || box > kBoxCount) return;
    tiles[static_cast<size_t>(box - 1)] = std::move(tile);
}

const QV::String& Boxes::tileIn(int32_t box) const {
    // Static because a reference is returned and must outlive the call.
    static const QV::String empty("");
    if (box < 1 || box > kBoxCount) return empty;
    return tiles[static_cast<size_t>(box - 1)];
}

int32_t Boxes::boxOf(const QV::String& tile) const {
    for (int32_t box = 1; box <= kBoxCount; ++box)
        if (tileIn(box).equals(tile)) return box;
    return 0;
}

bool Boxes::swap(const QV::String& first, const QV::String& second) {
    int32_t a = boxOf(first);
    int32_t b = boxOf(second);
    // One tile picked twice gives the same box for both, for example 5 and 5, and is refused like
    // an unknown name.
    if (a == 0 || b == 0 || a == b) return false;
    std::swap(tiles[static_cast<size_t>(a - 1)], tiles[static_cast<size_t>(b - 1)]);
    return true;
}

std::vector<int32_t> Boxes::rightBoxes() const {
    std::vector<int32_t> right;
    for (const BoxKind& need : kSolution)
        if (tileKind(tileIn(need.box)).equals(need.kind)) right.push_back(need.box);
    return right;
}

bool Boxes::solved() const { return rightBoxes().size() == kSolution.size(); }

}  // namespace ACControlsRules
