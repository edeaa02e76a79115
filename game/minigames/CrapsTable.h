#pragma once

#include <cstdint>

#include "engine/display/FrameWatch.h"
#include "engine/display/Sprite.h"
#include "game/minigames/CrapsRules.h"
#include "game/minigames/Minigame.h"

// The craps table: five gold chips paid into it, then four white chips
// dragged onto an 8 x 8 board until they stand on the target squares. The
// story's table then runs three dialogues and two dice rolls, the second
// with the loaded dice; the four replay boards end as soon as they are solved.
class CrapsTable : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit CrapsTable(MinigameEntity* host);
    ~CrapsTable() override;

    bool win() override;
    bool isReady() override;
    void getHintKey(QV::String& key) override;
    void skip() override;

private:
    friend struct QV::test::PuzzleState;

    bool onReplayLocation = false;
    QV::Sprite* tableClickArea = nullptr;
    QV::Sprite* diceRoll1 = nullptr;
    QV::Sprite* diceRoll2 = nullptr;
    QV::DisplayObjectContainer* squares = nullptr;
    QV::DisplayObject* draggedChip = nullptr;
    CrapsRules::CrapsBoard board{0};
    // 1 to 4 for the replay boards, -1 for the story's.
    int32_t variant = -1;

    void onTableClick(QV::Event* event);
    void onKeyClick(QV::Event* event);
    void onChipDragStart(QV::Event* event);
    void onChipDrop(QV::Event* event);
    void onBoxRollOver(QV::Event* event);
    void onBoxRollOut(QV::Event* event);
    void onStageFrame(QV::Event* event);

    void enableChips();
    void checkSolution();
    void showSolved();
    void solveReplay();
    void clearHighlights();
    void createTableClickArea();
    void dropTableClickArea();
    // Follows a dice roll: its sound on reaching frame 7; true once it has
    // reached frame 28, where it then rests.
    bool followDice(QV::Sprite* dice, QV::FrameWatch& watch);
    QV::DisplayObject* chip(const std::string& name) const;
    QV::DisplayObject* square(CrapsRules::Square at) const;
    // Puts the chip's centre on the square's centre, whatever lies between their parents.
    static void centreOn(QV::DisplayObject* piece, QV::DisplayObject* onto);

    bool listeningToStage = false;
    QV::FrameWatch dice1Watch;
    QV::FrameWatch dice2Watch;
};
