#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "engine/display/FrameWatch.h"
#include "engine/display/PointGraph.h"
#include "game/minigames/Minigame.h"

namespace QV {
class DisplayObject;
class Sprite;
}  // namespace QV

// The rules of the lit floor: sixteen tiles in a 4 x 4 grid, numbered 1 to
// 17 in row order without 13. Pressing a tile switches its light and those
// of its orthogonal neighbours; the floor is solved with every light on.
namespace FloorSelectionRules {

constexpr int32_t kTileCount = 16;

// The number of the tile at that place in row order (0 to 15).
int32_t tileNumber(int32_t index);

// A tile: a vertex of the grid at its column and row, with its light and
// the parts of the art that show it.
struct FloorTile : PointGraphNode {
    int32_t number = 0;
    bool lit = false;
    QV::DisplayObject* tile = nullptr;
    QV::DisplayObject* light = nullptr;
};

// The tiles in row order, each joined to its orthogonal neighbours.
class FloorGrid {
public:
    FloorGrid();

    FloorTile* tileAt(int32_t index) const;
    // The first tile at exactly that point, or null.
    FloorTile* findTile(float x, float y) const;
    // The tile that shows as that part of the art, or null.
    FloorTile* tileShownBy(const QV::DisplayObject* part) const;
    // Switches the tile's neighbours, then the tile; answers the tiles
    // switched in that order.
    std::vector<FloorTile*> press(FloorTile* tile);
    bool allLit() const;

    PointGraph graph;

private:
    void addTile(float x, float y, int32_t number);
};

}  // namespace FloorSelectionRules

// The floor of numbered tiles: clicking a tile switches its light and its
// neighbours'; with every light on the tiles go, the rod rings four bells
// and the puzzle is won at the end of its animation.
class FloorSelection : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit FloorSelection(MinigameEntity* host);
    ~FloorSelection() override;

    bool win() override;
    bool isReady() override { return true; }
    void getHintKey(QV::String& key) override;

private:
    void onTileClick(QV::Event* event);
    void onRodFrame(QV::Event* event);
    void checkLights();

    FloorSelectionRules::FloorGrid grid;
    QV::Sprite* rod = nullptr;
    // The rod's frames: each bell rings as the rod reaches or passes its
    // frame, once, however long the frame is shown.
    QV::FrameWatch rodWatch;
};
