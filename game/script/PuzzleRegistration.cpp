#include "game/script/PuzzleRegistration.h"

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

// A host whose key is not registered logs it and shows nothing; a window
// whose "src" is not registered is a plain close-up.
void registerPuzzles() {
    WindowEntity::registerWindowPuzzle("01_MINI_SewerGrate", &SewerGrate::create);
    WindowEntity::registerWindowPuzzle("09_MINI_Safe", &Safe::create);
    WindowEntity::registerWindowPuzzle("07_MINI_PokerDoor", &PokerDoor::create);
    WindowEntity::registerWindowPuzzle("22_MINI_AuctionSafe", &AuctionSafe::create);
    WindowEntity::registerWindowPuzzle("19_MINI_StatueBase", &StatueBase::create);
    WindowEntity::registerWindowPuzzle("29_MINI_Clock", &Clock::create);
    WindowEntity::registerWindowPuzzle("15_MINI_ChemicalStorage", &ChemicalStorage::create);
    WindowEntity::registerWindowPuzzle("36_MINI_SecretDoor", &SecretDoor::create);
    WindowEntity::registerWindowPuzzle("33_MINI_DressingRoomDoor", &DressingRoomDoor::create);
    WindowEntity::registerWindowPuzzle("39_MINI_MaximesDoor", &MaximeDoor::create);
}

void clearPuzzleRegistries() { WindowEntity::clearRegistry(); }
