#pragma once

// Fills the window-puzzle registry with every window puzzle the game has, in
// the order their windows are looked up; the application calls it once at
// start-up and empties the registry with `WindowEntity::clearRegistry` at shutdown.
void registerWindowPuzzles();
