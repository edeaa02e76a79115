#include "game/script/PuzzleRegistration.h"

#include "game/script/WindowEntity.h"
#include "game/windows/AuctionSafe.h"

// A host whose key is not registered logs it and shows nothing; a window
// whose "src" is not registered is a plain close-up.
void registerPuzzles() { WindowEntity::registerWindowPuzzle("22_MINI_AuctionSafe", &AuctionSafe::create); }

void clearPuzzleRegistries() { WindowEntity::clearRegistry(); }
