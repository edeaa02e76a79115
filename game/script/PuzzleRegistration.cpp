#include "game/script/PuzzleRegistration.h"

#include "game/script/WindowEntity.h"
#include "game/windows/AuctionSafe.h"
#include "game/windows/ChemicalStorage.h"
#include "game/windows/DressingRoomDoor.h"
#include "game/windows/MaximeDoor.h"
#include "game/windows/SecretDoor.h"

// A host whose key is not registered logs it and shows nothing; a window
// whose "src" is not registered is a plain close-up.
void registerPuzzles() {
    WindowEntity::registerWindowPuzzle("22_MINI_AuctionSafe", &AuctionSafe::create);
    WindowEntity::registerWindowPuzzle("15_MINI_ChemicalStorage", &ChemicalStorage::create);
    WindowEntity::registerWindowPuzzle("36_MINI_SecretDoor", &SecretDoor::create);
    WindowEntity::registerWindowPuzzle("33_MINI_DressingRoomDoor", &DressingRoomDoor::create);
    WindowEntity::registerWindowPuzzle("39_MINI_MaximesDoor", &MaximeDoor::create);
}

void clearPuzzleRegistries() { WindowEntity::clearRegistry(); }
