#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/display/FrameWatch.h"
#include "game/minigames/Minigame.h"

namespace QV {
class Sprite;
}

// The pH apparatus: a beaker of solution and a circuit board go in, then a
// marker drop slides over a hidden board, its pH rising on "plus" tiles and
// falling on "minus" ones. Reaching the final tile at pH 4 makes plant
// killer, whose click wins; any other pH drains the board. Only the items
// and the completion last between openings.
class PHLevels : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit PHLevels(MinigameEntity* host);
    ~PHLevels() override;

    bool win() override;
    bool isReady() override;
    void getHintKey(QV::String& key) override { key = "PUZ_PH_LEVELS_HINT"; }

private:
    friend struct QV::test::PuzzleState;

    void resetBoard();
    void showArrows();
    void stepMove();
    void finish();
    void onOverlayClick(QV::Event* event);
    void onArrowClick(QV::Event* event);
    void onAnimFrame(QV::Event* event);
    void onPlantKillerClick(QV::Event* event);
    void hideOverlay();
    void showOnly(QV::DisplayObjectContainer* clip, const std::string& name);
    QV::DisplayObject* tileNamed(const std::string& name) const;
    // The tile's place in the marker's parent.
    QV::Point markerPlaceOf(const std::string& tile) const;
    void playLiquidFrom(const char* label);
    void holdFor(bool& held);
    void releaseFor(bool& held);

    QV::DisplayObject* overlay = nullptr;
    QV::DisplayObjectContainer* tiles = nullptr;
    QV::DisplayObjectContainer* led = nullptr;
    QV::Sprite* marker = nullptr;
    QV::Sprite* cover = nullptr;
    QV::Sprite* liquid = nullptr;
    std::vector<std::string> moveList;
    int32_t pH = 7;
    int32_t x = 2;
    int32_t y = 5;
    bool finalReached = false;
    bool startSoundPlayed = false;
    // The cover's opening, followed from the frame it was last sent to.
    QV::FrameWatch coverWatch;
    // The input lock is held once for the cover's and once for the liquid's
    // animation, however the two overlap.
    bool coverHoldsInput = false;
    bool liquidHoldsInput = false;
};
