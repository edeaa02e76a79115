/*
 * Links a CellBoard's numbers to display objects: a tile or button number is an index into a list
 * kept here. Tiles join the list as they are first found and buttons as the board accepts them,
 * and neither list is reordered, so the numbers stay valid. A turn reads the moves from the board,
 * starts the slides and then updates the board, so the board is ahead of the picture until the
 * slides end.
 */
#include "game/minigames/BoardPieces.h"

#include <algorithm>

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/OverChild.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Tween.h"

namespace {

constexpr int32_t kButtonFaceFlag = 2;

}  // namespace

int32_t BoardPieces::findTile(QV::DisplayObjectContainer* container, const char* prefix, int32_t a, int32_t b,
                              std::span<const char* const> suffixes) {
    if (!container) return CellBoard::kNoTile;
    for (const char* suffix : suffixes) {
        QV::DisplayObject* found = container->getChildByName(cellTileName(prefix, a, b, suffix), true);
        if (!found) continue;
        // Neighbouring buttons share cells, so the same object may be asked for again; it must get
        // its first number back, not a second entry.
        auto known = std::find(tiles.begin(), tiles.end(), found);
        if (known != tiles.end()) return static_cast<int32_t>(known - tiles.begin());
        tiles.push_back(found);
        return static_cast<int32_t>(tiles.size() - 1);
    }
    return CellBoard::kNoTile;
}

QV::DisplayObject* BoardPieces::tile(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(tiles.size()) ? tiles[static_cast<size_t>(index)] : nullptr;
}

// A tile keeps its starting name wherever it slides, so the suffix tells what it looks like, not
// where it is.
bool BoardPieces::shows(int32_t index, const char* suffix) const {
    QV::DisplayObject* t = tile(index);
    return t && tileShows(t->name.view(), t->alpha, suffix);
}

// Each name is followed by a space and an empty cell reads "none"; a button number out of range
// gives an empty line.
QV::String BoardPieces::ringNames(const CellBoard& board, int32_t button) const {
    QV::String line("");
    if (button < 0 || button >= board.buttonCount()) return line;
    for (int32_t cell : board.button(button).ring) {
        QV::DisplayObject* t = tile(board.allCells()[static_cast<size_t>(cell)].tile);
        line.append(t ? t->name : QV::String("none"));
        line.append(" ");
    }
    return line;
}

// Targets are the tiles' positions at the time of the call, so earlier slides should have ended
// first. A move with a missing tile has no slide, but the board still turns.
void BoardPieces::turn(CellBoard& board, int32_t button, float seconds) const {
    for (const CellBoard::Move& move : board.moves(button)) {
        QV::DisplayObject* moving = tile(move.first);
        QV::DisplayObject* place = tile(move.second);
        if (!moving || !place) continue;
        QV::tweenTo2(moving, seconds, QV::TWEEN_X, place->localMatrix.tx, QV::TWEEN_Y, place->localMatrix.ty);
    }
    // Must come after the loop, which needs the moves worked out from the cells as they were
    // before the turn.
    board.turn(button);
}

void BoardPieces::showStates(QV::DisplayObject* button, const char* face, bool faceShown, bool overShown) {
    QV::DisplayObject* resting = QV::childOf(button, face);
    QV::setShown(resting, faceShown);
    if (faceShown) QV::setOpacity(resting, 1.0f);
    QV::setOverVisible(button, overShown);
}

void BoardPieces::showPressed(QV::DisplayObject* button, const char* face) {
    QV::setOpacity(QV::childOf(button, face), 0.0f);
    QV::setOverVisible(button, false);
}

int32_t BoardPieces::buttonOf(const QV::DisplayObject* object) const {
    if (!object) return -1;
    auto found = std::find(buttons.begin(), buttons.end(), object);
    return found == buttons.end() ? -1 : static_cast<int32_t>(found - buttons.begin());
}

void BoardPieces::flagButtonFaces(const char* stateName) {
    for (QV::DisplayObject* button : buttons) {
        QV::DisplayObjectContainer* clip = QV::containerOf(button);
        QV::DisplayObject* state = QV::childOf(clip, stateName);
        QV::DisplayObjectContainer* stateClip = QV::containerOf(state);
        QV::DisplayObject* bitmap = stateClip ? stateClip->getChildAt(0) : nullptr;
        if (!bitmap || !bitmap->isBitmap()) continue;
        bitmap->addRenderFlag(kButtonFaceFlag);
        // Remembered so that the flag comes off exactly these bitmaps, which must still exist at
        // that time.
        flagged.push_back(bitmap);
    }
}

void BoardPieces::unflagButtonFaces() {
    for (QV::DisplayObject* bitmap : flagged) bitmap->removeRenderFlag(kButtonFaceFlag);
    flagged.clear();
}

void BoardPieces::addButtons(QV::DisplayObjectContainer* container,
                             const std::function<bool(const QV::String&)>& addToBoard) {
    if (!container) return;
    for (const QV::Handle<QV::DisplayObject>& h : container->children) {
        QV::DisplayObject* button = h.get();
        if (!button) continue;
        if (QV::DisplayObjectContainer* clip = button->asContainer())
            if (QV::DisplayObject* over = clip->getChildByName("over", true)) over->visible = 0;
        // The callback must add a board button exactly when it returns true, or the two numberings
        // drift apart. If the second of three children is refused, the first and third become
        // buttons 0 and 1.
        if (!addToBoard(button->name)) {
            debugLog(QV::String("ERROR: Not a button: ").concat(button->name).c_str());
            continue;
        }
        buttons.push_back(button);
    }
}
