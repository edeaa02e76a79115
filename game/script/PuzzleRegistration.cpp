#include "game/script/PuzzleRegistration.h"

// No puzzle has joined the program yet: a host whose key is not registered
// logs it and shows nothing.
void registerPuzzles() {}

void clearPuzzleRegistries() {}
