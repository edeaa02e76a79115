/*
 * Static accessors that give a test a view into one puzzle or window object. The caller passes the
 * object, overloads that share a name such as `busy` or `code` are told apart by its class, and
 * the body returns the matching member. Nothing is stored here and no call order is needed. Most
 * results are references into the puzzle, so they follow its later changes and must not be used
 * once it is deleted.
 */
#pragma once

// The puzzle kit's reader of what puzzles keep to themselves: the state their
// tests check that the game has no use for outside the puzzle. Each puzzle
// lets it in with one friend declaration; it only reads.
//
//   EXPECT_EQ(text(PuzzleState::enteredSequence(*door())), "1234");

#include "game/minigames/BombDefuse.h"
#include "game/minigames/Cage.h"
#include "game/minigames/CrapsTable.h"
#include "game/minigames/FamilyDoor.h"
#include "game/minigames/JewleryBox.h"
#include "game/minigames/MachineDisable.h"
#include "game/minigames/MapTranslation.h"
#include "game/minigames/NewMirror.h"
#include "game/minigames/PHLevels.h"
#include "game/minigames/PhoneBox.h"
#include "game/minigames/SlotMachine.h"
#include "game/minigames/Trap_Door.h"
#include "game/windows/AuctionSafe.h"
#include "game/windows/ChemicalStorage.h"
#include "game/windows/Clock.h"
#include "game/windows/DressingRoomDoor.h"
#include "game/windows/MaximeDoor.h"
#include "game/windows/PokerDoor.h"
#include "game/windows/Safe.h"
#include "game/windows/SecretDoor.h"
#include "game/windows/SewerGrate.h"

namespace QV::test {

// Being members of one struct lets a single friend declaration in a puzzle cover all its
// accessors; all are static, so no instance is needed. The `auto` return types are deduced from
// the bodies, which need the complete puzzle classes, hence the full includes above.
struct PuzzleState {
    // Puzzles.
    static const auto& enteredOrder(const BombDefuse& p) { return p.enteredOrder; }
    static const auto& slots(const BombDefuse& p) { return p.slots; }
    static const auto& board(const Cage& p) { return p.board; }
    static const auto& buttonRows(const Cage& p) { return p.buttonRows; }
    static const auto& pattern(const Cage& p) { return p.pattern; }
    static const auto& rowClues(const Cage& p) { return p.rowClues; }
    static const auto& variant(const Cage& p) { return p.variant; }
    static const auto& board(const CrapsTable& p) { return p.board; }
    static const auto& tableClickArea(const CrapsTable& p) { return p.tableClickArea; }
    static const auto& variant(const CrapsTable& p) { return p.variant; }
    static const auto& enteredSequence(const FamilyDoor& p) { return p.enteredSequence; }
    static const auto& inputBlocker(const JewleryBox& p) { return p.inputBlocker; }
    // A reference, not a snapshot: a test comparing the value before and after a frame has to copy
    // the first one.
    static const auto& busy(const MachineDisable& p) { return p.busy; }
    static const auto& highlight(const MachineDisable& p) { return p.highlight; }
    static const auto& pieces(const MachineDisable& p) { return p.pieces; }
    static const auto& arrows(const MapTranslation& p) { return p.arrows; }
    static const auto& digitWheels(const MapTranslation& p) { return p.digitWheels; }
    // Reads the field `wheel`; the accessor's name is not the field's, unlike `pieces` for
    // MachineDisable.
    static const auto& pieces(const NewMirror& p) { return p.wheel; }
    // This and the next two return int32_t by value, so a result kept across frames stays as it
    // was read.
    static int32_t ph(const PHLevels& p) { return p.pH; }
    // The column is the puzzle's `x` and the row its `y`.
    static int32_t column(const PHLevels& p) { return p.x; }
    static int32_t row(const PHLevels& p) { return p.y; }
    static const auto& numberWheels(const PhoneBox& p) { return p.numberWheels; }
    static const auto& padButtons(const PhoneBox& p) { return p.padButtons; }
    // Returns the field `targets`, under a longer name.
    static const auto& reelTargets(const SlotMachine& p) { return p.targets; }
    static const auto& rings(const Trap_Door& p) { return p.ringRecords; }

    // Window puzzles.
    static const auto& buttons(const AuctionSafe& p) { return p.buttons; }
    static const auto& code(const AuctionSafe& p) { return p.code; }
    static const auto& brushSoundCount(const ChemicalStorage& p) { return p.brushSoundCount; }
    static const auto& code(const ChemicalStorage& p) { return p.code; }
    static const auto& dust(const ChemicalStorage& p) { return p.dust; }
    static const auto& handsBlocker(const Clock& p) { return p.handsBlocker; }
    static const auto& inside(const Clock& p) { return p.inside; }
    static const auto& lockAnim(const Clock& p) { return p.lockAnim; }
    static const auto& code(const DressingRoomDoor& p) { return p.code; }
    static const auto& eye(const DressingRoomDoor& p) { return p.eye; }
    static const auto& colours(const MaximeDoor& p) { return p.colours; }
    static const auto& busy(const PokerDoor& p) { return p.busy; }
    static const auto& busy(const Safe& p) { return p.busy; }
    static const auto& dialValues(const Safe& p) { return p.dialValues; }
    // Calls the puzzle's own check at that moment instead of reading a stored result, so a test
    // judges the combination by the same code as the puzzle.
    static bool isCombinationRight(const Safe& p) { return p.isCombinationRight(); }
    static const auto& ringingBell(const SecretDoor& p) { return p.ringingBell; }
    static const auto& sequence(const SecretDoor& p) { return p.sequence; }
    static const auto& rodAnimation(const SewerGrate& p) { return p.rodAnimation; }
};

}  // namespace QV::test
