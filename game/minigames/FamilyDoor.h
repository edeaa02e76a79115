#pragma once

#include <array>
#include <cstdint>

#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/PuzzlePieces.h"

namespace QV {
class DisplayObjectContainer;
}

// The crest's buttons in the order they open the door, by the last digit of
// their names.
constexpr const char* familyDoorSequence = "536124";

// The rules of the family's door: four masks on the plate, the bug spray
// behind them, four pieces of the portrait, then the crest's six buttons in
// one order.
namespace FamilyDoorRules {

// What the digits pressed so far in one attempt amount to.
enum class CrestEntry { Wrong, Partial, Complete };
CrestEntry judgeCrestEntry(const QV::String& entered);

// In the order a held item is compared with them; `shown` is the holder on
// the plate whose "maskLayer" shows the mask.
extern const std::array<PuzzlePiece, 4> kMasks;
// `shown` is the piece of the portrait's art that the item fills.
extern const std::array<PuzzlePiece, 4> kPortraitPieces;
// The story section each mask or piece runs, in table order.
extern const std::array<int32_t, 4> kMaskSections;
extern const std::array<int32_t, 4> kPieceSections;
constexpr int32_t kMasksOpenSection = 140;
constexpr int32_t kPortraitDoneSection = 186;
// Where each holder moves when the masks open, in table order.
struct Offset {
    float dx;
    float dy;
};
extern const std::array<Offset, 4> kMaskOffsets;

}  // namespace FamilyDoorRules

// The chapter-six door of the family.
class FamilyDoor : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit FamilyDoor(MinigameEntity* host);
    ~FamilyDoor() override;

    bool win() override;
    bool isReady() override;
    void getHintKey(QV::String& key) override;

private:
    friend struct QV::test::PuzzleState;

    QV::DisplayObjectContainer* maskPlate = nullptr;
    QV::DisplayObjectContainer* portrait = nullptr;
    QV::DisplayObjectContainer* familyCrest = nullptr;
    // The digits of the buttons pressed in the current attempt.
    QV::String enteredSequence{""};

    void onDoorClick(QV::Event* event);
    void onRollOver(QV::Event* event);
    void onBugSprayClick(QV::Event* event);
    void onButtonClick(QV::Event* event);
    void checkSequence(int32_t);

    void insertMask(const PuzzlePiece& mask);
    void openMasks();
    void moveMasksApart();
    void armBugSpray();
    void listenToDoor(bool on);
    void resetButtons();
    QV::DisplayObject* crestButton(int32_t n) const;
    static bool allMasksIn();
    static bool allPiecesIn();
};
