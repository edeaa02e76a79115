#pragma once

// The registries of puzzle minigames and window puzzles, filled by name with
// their creators in one interleaved sequence at start-up and emptied at
// shutdown. Each puzzle adds its own line here as it joins the program.
void registerPuzzles();
void clearPuzzleRegistries();
