/*
 * Resets the sound facade's global variables by assigning them directly.
 */
#include "tests/support/SoundSettings.h"

#include "engine/media/SoundFacade.h"

namespace QV::test {

void resetSoundSettings() {
    effectsVolume = 1.0f;
    musicVolume = 1.0f;
    soundsPaused = false;
}

}  // namespace QV::test
