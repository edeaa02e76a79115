#include "game/windows/WindowPuzzleRegistry.h"

#include "game/script/WindowEntity.h"
#include "game/windows/AuctionSafe.h"

void registerWindowPuzzles() {
    // Keys are the windows' "src" names.
    WindowEntity::registerWindowPuzzle("22_MINI_AuctionSafe", &AuctionSafe::create);
}
