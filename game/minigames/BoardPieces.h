#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/String.h"
#include "game/minigames/CellBoard.h"

namespace QV {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace QV

// The display objects that stand for a CellBoard's tiles and buttons: tiles
// are found by the names of their starting cells, and a turn moves each of
// them onto the place of the tile it replaces.
class BoardPieces {
public:
    // The tile of the first name `prefix`, a, "_", b, "_", suffix that the
    // container holds (suffixes tried in order); a tile found before keeps
    // its number. kNoTile when none is there.
    int32_t findTile(QV::DisplayObjectContainer* container, const char* prefix, int32_t a, int32_t b,
                     std::span<const char* const> suffixes);
    QV::DisplayObject* tile(int32_t index) const;
    // Whether the tile is there, fully opaque and named with the suffix.
    bool shows(int32_t index, const char* suffix) const;
    // The names of the tiles on the button's cells, for the log.
    QV::String ringNames(const CellBoard& board, int32_t button) const;
    // Each tile of the button's ring slides, over the seconds, to where the
    // tile whose cell it takes stands now; the board's cells take their new
    // tiles at once.
    void turn(CellBoard& board, int32_t button, float seconds) const;
    // Shows or hides a button's face child (its resting look) and its "over".
    static void showStates(QV::DisplayObject* button, const char* face, bool faceShown, bool overShown);
    // The pressed look of a button drawn only by its face and "over": both
    // vanish, but the face is only made transparent, so the button keeps
    // the area its release is tested against; showStates brings it back.
    static void showPressed(QV::DisplayObject* button, const char* face);

    // Each child of the container, in order, with its "over" hidden, becomes
    // the next button when `addToBoard` reads its name and adds it to the
    // board; a name it cannot read is logged and left out.
    void addButtons(QV::DisplayObjectContainer* container, const std::function<bool(const QV::String&)>& addToBoard);
    // The board button each of these display objects stands for, by index.
    std::vector<QV::DisplayObject*> buttons;
    // The button whose display object it is, or -1.
    int32_t buttonOf(const QV::DisplayObject* object) const;
    // Render flag 2 on the bitmap that is the first child of each button's
    // child of that name, while the buttons are live; `unflagButtonFaces`
    // takes them off again.
    void flagButtonFaces(const char* stateName);
    void unflagButtonFaces();

private:
    std::vector<QV::DisplayObject*> tiles;
    std::vector<QV::DisplayObject*> flagged;
};
