/*
 * Sets the values the options hold until other code assigns them.
 */
#include "game/app/ProfileOptions.h"

bool fullScreenOption = true;
float soundVolumeOption = 0.5f;
float musicVolumeOption = 0.5f;
bool voiceOption = true;
bool customCursorOption = true;
bool animatedWindows = true;
bool reservedOption = true;
int32_t journalPage = 1;
