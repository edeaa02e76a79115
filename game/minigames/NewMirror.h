#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/minigames/Minigame.h"

namespace QV {
class Sprite;
}

// The mask wheel: the player clicks two masks in turn and they exchange
// slots. Neighbouring masks that both stand right lock and their pair lights
// up; with every mask right the hint mirror is granted, and the HUD's mirror
// ends the puzzle. Nothing lasts between openings.
class NewMirror : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit NewMirror(MinigameEntity* host);
    ~NewMirror() override;

    bool win() override;
    bool isReady() override { return true; }
    void getHintKey(QV::String& key) override { key = "PUZ_MIRROR_HINT"; }
    // Grants the mirror; the HUD's mirror then wins.
    void skip() override;

    // One mask on the wheel.
    struct Piece {
        QV::DisplayObjectContainer* pivot = nullptr;
        QV::DisplayObject* piece = nullptr;
        QV::DisplayObject* glow = nullptr;
        QV::Sprite* pairAnimation = nullptr;
        int32_t number = 0;
        int32_t slot = 0;
        int32_t target = 0;
        bool left = false;
    };

private:
    friend struct QV::test::PuzzleState;

    void setUpPieces();
    void onPieceDown(QV::Event* event);
    bool swapPieces(int32_t numberA, int32_t numberB);
    void onSwapDone(QV::Event* event);
    bool lockPairIfPlaced(int32_t slotA, int32_t slotB, QV::Sprite* animation);
    void checkWheel();
    void bringForegroundUp();
    Piece* pieceOf(const QV::DisplayObject* target);
    Piece* pieceNumbered(int32_t number);

    std::vector<Piece> wheel;
    int32_t first = -1;
    int32_t second = -1;
    std::array<QV::Sprite*, 8> pairAnimations{};
    QV::DisplayObject* foreground = nullptr;
    int32_t busy = 0;
    // The pivot whose spin end closes the swap under way.
    QV::Handle<QV::DisplayObject> closingPivot;
};
