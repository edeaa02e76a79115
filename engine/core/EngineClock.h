#pragma once

#include <cstdint>

namespace QV {

// System milliseconds (wrapping 32-bit, like a multimedia timer). The source
// is injectable so tests can step time exactly.
using TimeSource = uint32_t (*)();
uint32_t systemMilliseconds();
void setTimeSource(TimeSource source);  // null restores the steady clock
TimeSource currentTimeSource();

// Milliseconds since start minus the time spent paused; pauses nest.
// Kept in double: a float32 millisecond count loses whole milliseconds
// after a few hours of play.
class EngineClock {
public:
    static void start();  // the start stamp becomes now; no pause
    static double now();
    static void pause();
    static void resume();
    static int32_t pauseCount();
    static bool isFrozen();
    // Real milliseconds since start, pauses included.
    static uint32_t sinceStart();
};

}  // namespace QV
