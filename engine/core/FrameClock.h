#pragma once

#include <cstdint>

#include "engine/core/EngineClock.h"

namespace QV {

// A time source that moves on by one frame's time when told, and stands still
// in between. A replay runs on it: a slow frame (a location loading, a busy
// machine) then costs the game no time, so every recorded click meets the
// game in the state it met it in before, however fast the machine is.
// A frame is a whole number of milliseconds, so the engine clock, which
// leaves out the time it spends paused, keeps to the same steps however many
// frames a pause lasts. The time is read on any thread.
class FrameClock {
public:
    static constexpr uint32_t kFrameMs = 16;

    // Becomes the engine's time source at frame 0; the time source it replaces
    // stays the real time that pacing compares with. Installing it again
    // starts it again at frame 0.
    static void install();
    // Gives the real time source back.
    static void remove();
    static bool isInstalled();

    // The time moves on by one frame.
    static void nextFrame();
    static uint32_t frames();
    static uint32_t now();
    // Milliseconds by which the frame time is ahead of the real time passed
    // since install; 0 when it is not.
    static uint32_t aheadOfRealTime();
};

}  // namespace QV
