#pragma once

#include <array>
#include <cstdint>

#include "engine/display/Sprite.h"
#include "game/minigames/CageRules.h"
#include "game/minigames/Minigame.h"

// The rose cage: four roses lift its panel, then three picture-logic boards
// each unlock a skull; after the third the chains fall. The story's cage
// keeps its roses in game variables; the four replays start with the boards.
class Cage : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit Cage(MinigameEntity* host);
    ~Cage() override;

    bool win() override;
    bool isReady() override { return started; }
    void getHintKey(QV::String& key) override;
    void skip() override { openCage(); }

private:
    friend struct QV::test::PuzzleState;

    bool won = false;
    bool started = false;
    // By rose, in the order of `CageRules::kRoses`.
    std::array<bool, 4> placed{};
    int32_t frameCount = 0;
    // The board being played; 3 once the chains fall.
    int32_t board = 0;
    int32_t variant = 0;
    CageRules::Grid pattern{};
    // [row][column]
    std::array<std::array<QV::DisplayObjectContainer*, CageRules::kSize>, CageRules::kSize> buttonRows{};
    std::array<std::array<QV::DisplayObjectContainer*, CageRules::kCluesPerLine>, CageRules::kSize> rowClues{};
    std::array<std::array<QV::DisplayObjectContainer*, CageRules::kCluesPerLine>, CageRules::kSize> columnClues{};
    QV::Sprite* panel = nullptr;
    QV::Sprite* skulls = nullptr;

    QV::DisplayObjectContainer* makeInstance(const char* symbol);
    void buildGrid();
    void raiseRoses(int32_t);
    void onCageClick(QV::Event* event);
    void onCageOver(QV::Event* event);
    void onPanelRaised();
    void onStartDelayFrame(QV::Event* event);
    void startBoards();
    void buildPattern();
    void showClues();
    static void setClue(QV::DisplayObjectContainer* display, int32_t value);
    void onButtonDown(QV::Event* event);
    void onButtonOver(QV::Event* event);
    void onButtonOut(QV::Event* event);
    void checkBoard();
    void onBoardSolved();
    void onSkullsFrame(QV::Event* event);
    void clearBoard();
    void openCage();
    void dropCageListeners();
    // `Main` ignores the mouse while a skull or the chains move.
    void blockStage(bool blocked);

    bool stageBlocked = false;
};
