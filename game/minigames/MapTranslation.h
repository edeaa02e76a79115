#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "game/minigames/DigitWheels.h"
#include "game/minigames/Minigame.h"

namespace QV {
class DisplayObject;
class Sprite;
}  // namespace QV

// The bonus chapter's coded plan: the decoder on it and the six clue pages
// found, then the code "1558" dialled on four digit wheels translates it; the
// threat is read, the plan burnt, and a click on it ends the puzzle.
class MapTranslation : public Minigame {
public:
    static constexpr const char* kCode = "1558";
    static constexpr int32_t kWheelCount = 4;
    static constexpr int32_t kClueCount = 6;

    static Minigame* create(MinigameEntity* host);
    explicit MapTranslation(MinigameEntity* host);
    ~MapTranslation() override;

    bool win() override;
    bool isReady() override { return started; }
    void getHintKey(QV::String& key) override;
    // Solves the code only: the plan must still be read, burnt and clicked.
    void skip() override;

private:
    friend struct QV::test::PuzzleState;

    bool won = false;
    bool started = false;
    bool decoderPlaced = false;
    std::array<bool, kClueCount> clues{};
    int32_t frameCounter = 0;
    QV::DisplayObject* outerRing = nullptr;
    QV::DisplayObject* innerRing = nullptr;
    std::vector<QV::DisplayObject*> digitWheels;
    std::vector<QV::DisplayObject*> arrows;
    DigitWheels digits{kWheelCount, 10};

    void onPuzzleClick(QV::Event* event);
    void onPuzzleOver(QV::Event* event);
    void onStartedFrame(QV::Event* event);
    void turnOuterRing(QV::Event* event);
    void turnInnerRing(QV::Event* event);
    void onDigitUp(QV::Event* event);
    void onDigitDown(QV::Event* event);
    void onArrowOver(QV::Event* event);
    void onArrowOut(QV::Event* event);
    void onMapClick(QV::Event* event);
    void armBurnClick(int32_t);
    void armCloseCannotRead(int32_t);
    void burnMap(QV::Event* event);
    void closeCannotRead(QV::Event* event);

    void buildWheel(float x);
    void listenBeforeStart(bool on);
    void turnRing(QV::DisplayObject* ring, float degrees);
    void pressArrow(QV::Event* event, bool up);
    void changeDigit(int32_t index, bool up);
    void checkCode();
    void showDigit(int32_t index);
    void hideReadingView();
    void startBurning();
};
