#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "engine/display/FrameWatch.h"
#include "game/minigames/Minigame.h"

namespace QV {
class DisplayObject;
class DisplayObjectContainer;
class Sprite;
}  // namespace QV

// The rules of the pipe board: 9 x 9 pipe pieces, turned four at a time. A
// piece's shape is the frame its art shows; its connectors are named after
// the side the flow comes in by and the sides it leaves by ("flow_1_3").
// Sides: 1 top, 2 right, 3 bottom, 4 left.
namespace MachineDisableRules {

constexpr int32_t kSize = 9;

template <class T>
using Board = std::array<std::array<T, kSize>, kSize>;

struct Place {
    int32_t row = 0;
    int32_t column = 0;
    bool operator==(const Place&) const = default;
};

// The frame each piece starts on.
extern const Board<int32_t> kStartFrames;
// The source (entered from the top) and the three outlets, each with the
// frames that open towards the outside there.
struct EndPlace {
    Place place;
    std::array<int32_t, 4> frames;
};
extern const std::array<EndPlace, 4> kEnds;

// The top-left corner of the block a click on the place turns: a piece on
// the last row or column turns with the block before it.
Place blockOf(Place clicked);
// The block's pieces a step clockwise: top-left to top-right, top-right to
// bottom-right, bottom-right to bottom-left, bottom-left to top-left.
template <class T>
void turnBlock(Board<T>& board, Place corner) {
    auto& tl = board[corner.row][corner.column];
    auto& tr = board[corner.row][corner.column + 1];
    auto& br = board[corner.row + 1][corner.column + 1];
    auto& bl = board[corner.row + 1][corner.column];
    T oldTopLeft = tl;
    tl = bl;
    bl = br;
    br = tr;
    tr = oldTopLeft;
}

// The connectors a shape's art holds, in order.
std::vector<QV::String> connectorsOf(int32_t frame);
// Where the flow leaving a place by a side comes in, and by which side;
// false off the board or for no side.
bool follow(Place from, int32_t side, Place& to, int32_t& entry);

// The connector names of the piece standing at a place.
using ConnectorsAt = std::function<std::vector<QV::String>(Place)>;
// The places the flow from the source reaches, depth first, in the order
// they were reached.
std::vector<Place> traceFlow(const ConnectorsAt& connectorsAt);
// Every end place reached and open towards the outside.
bool solved(const std::vector<Place>& reached, const std::function<int32_t(Place)>& frameAt);

}  // namespace MachineDisableRules

// The machine's pipes: clicking a piece turns its 2 x 2 block a step
// clockwise. The flow runs through the pieces from the source as they join
// up; with the source and all three outlets connected, the gears turn with
// the input locked and the puzzle is won.
class MachineDisable : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit MachineDisable(MinigameEntity* host);
    ~MachineDisable() override;

    bool win() override;
    bool isReady() override { return true; }
    void getHintKey(QV::String& key) override { key = "PUZ_MACHINE_DISABLE_HINT"; }

private:
    friend struct QV::test::PuzzleState;

    // The piece standing at each place now.
    MachineDisableRules::Board<QV::Sprite*> pieces{};
    QV::DisplayObject* highlight = nullptr;
    bool busy = false;

    void onPieceClick(QV::Event* event);
    void onPieceOver(QV::Event* event);
    void onPieceOut(QV::Event* event);
    void onConnectorFrame(QV::Event* event);
    void onGearsFrame(QV::Event* event);
    void onRotationDone();
    void afterRotation(int32_t packedCorner);
    void rotateBlock(MachineDisableRules::Place clicked);
    void startFlow(MachineDisableRules::Place place, int32_t entry);
    void propagateFlow(QV::Sprite* connector);
    void refillPiece(MachineDisableRules::Place place);
    void playConnector(QV::Sprite* connector);
    bool placeOf(const QV::DisplayObject* piece, MachineDisableRules::Place& place) const;
    void endSequence();

    QV::Sprite* gears = nullptr;
    QV::Sprite* steam = nullptr;
    bool solvedOnce = false;
    // The gears followed to their last frame, each running connector to the
    // frame before its last.
    QV::FrameWatch gearsWatch;
    std::map<const QV::DisplayObject*, QV::FrameWatch> connectorWatches;
};
