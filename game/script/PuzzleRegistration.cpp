/*
 * Connects the puzzle keys to the functions that create the puzzles. registerPuzzles() walks one
 * constant table and passes each row to the minigame registry or the window registry, depending on
 * which creator the row carries. The registries belong to MinigameEntity and WindowEntity, so a
 * host finds its puzzle only after registerPuzzles() has run and before clearPuzzleRegistries()
 * empties them.
 */
#include "game/script/PuzzleRegistration.h"

#include "engine/core/DebugLog.h"
#include "game/minigames/ACControls.h"
#include "game/minigames/AuctionRoomDoor.h"
#include "game/minigames/BombDefuse.h"
#include "game/minigames/Cage.h"
#include "game/minigames/CrapsTable.h"
#include "game/minigames/CurtainControls.h"
#include "game/minigames/FamilyDoor.h"
#include "game/minigames/FloorSelection.h"
#include "game/minigames/JewleryBox.h"
#include "game/minigames/MachineDisable.h"
#include "game/minigames/MapTranslation.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/NewMirror.h"
#include "game/minigames/NutrientDelivery.h"
#include "game/minigames/PHLevels.h"
#include "game/minigames/PhoneBox.h"
#include "game/minigames/SewerLid.h"
#include "game/minigames/SlotMachine.h"
#include "game/minigames/SuitDoor.h"
#include "game/minigames/Trap_Door.h"
#include "game/minigames/Vital_Signs.h"
#include "game/script/MinigameEntity.h"
#include "game/script/WindowEntity.h"
#include "game/windows/AuctionSafe.h"
#include "game/windows/ChemicalStorage.h"
#include "game/windows/Clock.h"
#include "game/windows/DressingRoomDoor.h"
#include "game/windows/MaximeDoor.h"
#include "game/windows/PokerDoor.h"
#include "game/windows/Safe.h"
#include "game/windows/SecretDoor.h"
#include "game/windows/SewerGrate.h"
#include "game/windows/StatueBase.h"

namespace {

// In the table each row fills exactly one of the two creators and leaves the other null; that null
// is what steers the row to its registry. A new row should keep to this.
struct PuzzleRow {
    // The key must match the script's text letter for letter, so unusual spellings such as
    // "NUTRIENT_DERLIVERY" and "JEWLERY_BOX" cannot be tidied here alone. It need not resemble the
    // class: "CELLAR_DOOR" creates a Trap_Door.
    const char* name;
    // Several keys may share a creator: "SUITDOOR" and "SUITDOOR_1" to "SUITDOOR_4" are five rows
    // with the same function.
    MinigameFactory minigame;
    WindowPuzzleFactory window;
};

// Every puzzle key of the program, minigames and window puzzles in one pass.
const PuzzleRow kPuzzles[] = {
    {"SUITDOOR_1", &SuitDoor::create, nullptr},
    {"SUITDOOR_2", &SuitDoor::create, nullptr},
    {"SUITDOOR_3", &SuitDoor::create, nullptr},
    {"SUITDOOR_4", &SuitDoor::create, nullptr},
    {"CRAPS_TABLE_1", &CrapsTable::create, nullptr},
    {"CRAPS_TABLE_2", &CrapsTable::create, nullptr},
    {"CRAPS_TABLE_3", &CrapsTable::create, nullptr},
    {"CRAPS_TABLE_4", &CrapsTable::create, nullptr},
    {"SUITDOOR", &SuitDoor::create, nullptr},
    {"SLOT_MACHINE", &SlotMachine::create, nullptr},
    {"CRAPS_TABLE", &CrapsTable::create, nullptr},
    {"MIRROR", &NewMirror::create, nullptr},
    {"NUTRIENT_DERLIVERY", &NutrientDelivery::create, nullptr},
    {"PH_LEVELS", &PHLevels::create, nullptr},
    {"AC_CONTROLS", &ACControls::create, nullptr},
    {"AUCTION_ROOM_DOOR", &AuctionRoomDoor::create, nullptr},
    {"BOMB_DEFUSE", &BombDefuse::create, nullptr},
    {"FLOOR_SELECTION", &FloorSelection::create, nullptr},
    {"JEWLERY_BOX", &JewleryBox::create, nullptr},
    {"CURTAIN_CONTROLS", &CurtainControls::create, nullptr},
    {"SEWER_LID", &SewerLid::create, nullptr},
    {"FAMILY_DOOR", &FamilyDoor::create, nullptr},
    {"MACHINE_DISABLE", &MachineDisable::create, nullptr},
    {"01_MINI_SewerGrate", nullptr, &SewerGrate::create},
    {"09_MINI_Safe", nullptr, &Safe::create},
    {"07_MINI_PokerDoor", nullptr, &PokerDoor::create},
    {"22_MINI_AuctionSafe", nullptr, &AuctionSafe::create},
    {"19_MINI_StatueBase", nullptr, &StatueBase::create},
    {"29_MINI_Clock", nullptr, &Clock::create},
    {"15_MINI_ChemicalStorage", nullptr, &ChemicalStorage::create},
    {"36_MINI_SecretDoor", nullptr, &SecretDoor::create},
    {"33_MINI_DressingRoomDoor", nullptr, &DressingRoomDoor::create},
    {"39_MINI_MaximesDoor", nullptr, &MaximeDoor::create},
    {"ALTER_CAGE_1", &Cage::create, nullptr},
    {"ALTER_CAGE_2", &Cage::create, nullptr},
    {"ALTER_CAGE_3", &Cage::create, nullptr},
    {"ALTER_CAGE_4", &Cage::create, nullptr},
    {"ALTER_CAGE", &Cage::create, nullptr},
    {"PHONE_BOX", &PhoneBox::create, nullptr},
    {"CELLAR_DOOR", &Trap_Door::create, nullptr},
    {"RED_VITAL_SIGNS", &Vital_Signs::create, nullptr},
    {"BLUE_VITAL_SIGNS", &Vital_Signs::create, nullptr},
    {"YELLOW_VITAL_SIGNS", &Vital_Signs::create, nullptr},
    {"GREEN_VITAL_SIGNS", &Vital_Signs::create, nullptr},
    {"MAP_TRANSLATION", &MapTranslation::create, nullptr},
};

}  // namespace

// A host whose key is not registered logs it and shows nothing; a window
// whose "src" is not registered is a plain close-up.
void registerPuzzles() {
    for (const PuzzleRow& row : kPuzzles) {
        // The two tests are independent, so a row with both creators would enter both registries
        // under one name, and a row with neither would be passed over silently.
        if (row.minigame) MinigameEntity::registerMinigame(row.name, row.minigame);
        if (row.window) WindowEntity::registerWindowPuzzle(row.name, row.window);
    }
}

// Empties both registries whole, including entries that did not come from the table above. Puzzles
// can be created by key again only after another registration.
void clearPuzzleRegistries() {
    MinigameEntity::clearRegistry();
    WindowEntity::clearRegistry();
}
