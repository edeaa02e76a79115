#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/PuzzlePieces.h"

namespace QV {
class DisplayObject;
class Sprite;
}  // namespace QV

// The rules of the wedding jewellery box: three figures on the lid, then
// four ring tiles of four positions (1 to 4), turned two at a time by four
// buttons until every tile stands at 1.
namespace JewleryBoxRules {

// In the order a held item is compared with them; `shown` is the figure's art.
extern const std::array<PuzzlePiece, 3> kFigures;
extern const std::array<int32_t, 3> kFigureSections;

constexpr int32_t kTileCount = 4;
using Positions = std::array<int32_t, kTileCount>;
constexpr Positions kStartPositions{3, 2, 4, 1};

struct TileTurn {
    int32_t tile;
    bool forward;
};
// The two turns each button makes, in order.
const std::array<TileTurn, 2>& turnsOf(int32_t button);

// A forward turn goes from k to k + 1 (4 to 1), a backward one from k to
// k - 1 (1 to 4). The animation a turn plays is named after the position it
// reaches ("to2") or the one it leaves ("from3"), and ends on the rest label
// of the new position.
int32_t turnedPosition(int32_t position, bool forward);
std::string turnLabel(int32_t position, bool forward);
// The position a tile's current label stands for: its first character as a
// digit 1 to 4; 0 when it is none.
int32_t positionOfLabel(const QV::String& label);
bool allAtOne(const Positions& positions);

}  // namespace JewleryBoxRules

// The chapter-four wedding jewellery box.
class JewleryBox : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit JewleryBox(MinigameEntity* host);

    bool win() override;
    bool isReady() override;
    void getHintKey(QV::String& key) override;

    static constexpr const char* defaultHintKey = "PUZ_JEWLERY_BOX_HINT";
    static constexpr const char* readyHintKey = "PUZ_JEWLERY_BOX_HINT";
private:
    friend struct QV::test::PuzzleState;

    // Takes every click, unseen, while tiles turn.
    QV::Sprite* inputBlocker = nullptr;
    bool bridePlaced = false;
    bool groomPlaced = false;
    bool dovePlaced = false;
    QV::Sprite* openAnim = nullptr;
    std::array<QV::Sprite*, JewleryBoxRules::kTileCount> tiles{};
    std::array<QV::DisplayObject*, JewleryBoxRules::kTileCount> buttons{};

    void onBoxClick(QV::Event* event);
    void onOpenAnimFrame(QV::Event* event);
    void onButtonClick(QV::Event* event);
    void onButtonDown(QV::Event* event);
    void onButtonUp(QV::Event* event);
    void onTurnDone(int32_t);

    void openBox();
    void turnTile(int32_t tile, bool forward);
    void checkTiles();
    void showRing();
    void listenToBox(bool on);
    void showFigures();
    void showButtonsAndTiles(bool shown);
    bool& placedFlag(size_t figure);
    void setButtonOver(QV::Event* event, bool shown);
};
