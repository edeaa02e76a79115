#pragma once

#include <cstdint>

// The player's options, kept beside the game state and saved with the profile.
extern bool fullScreenOption;
extern float soundVolumeOption;
extern float musicVolumeOption;
extern bool voiceOption;
extern bool customCursorOption;
extern bool animatedWindows;
// Saved and loaded, read by nobody.
extern bool reservedOption;
// The journal's left-hand page.
extern int32_t journalPage;
