/*
 * Starts with no running session and with saveProfile as the writer.
 */
#include "game/app/SessionServices.h"

#include "game/app/ProfileFile.h"

SessionServices* runningSession = nullptr;

void (*profileWriter)() = &saveProfile;
