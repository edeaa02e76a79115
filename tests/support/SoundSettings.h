#pragma once

namespace QV::test {

// Puts the sound facade's volumes and pause flag back at their start-up
// values (full volume, not paused), which a test may have changed.
void resetSoundSettings();

}  // namespace QV::test
