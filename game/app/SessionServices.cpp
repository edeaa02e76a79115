#include "game/app/SessionServices.h"

SessionServices* runningSession = nullptr;

void (*profileWriter)() = nullptr;
