/*
 * Gives the script-wide delay count, held-item flag and message counter their starting values.
 */
#include "game/script/ScriptGlobals.h"

int32_t pendingDelays = 0;
bool keepHeldItem = false;
int32_t messageShowCount = 0;
