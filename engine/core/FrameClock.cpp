/*
 * Swaps the engine's time source for a frame count times a fixed step. The source it replaces is
 * kept in realTime, for pacing and for remove to put back.
 */
#include "engine/core/FrameClock.h"

#include <atomic>

namespace QV {

namespace {

std::atomic<uint32_t> frameCount{0};
TimeSource realTime = nullptr;
uint32_t realStart = 0;

// Wraps like the system's millisecond counter, after about 3 years of frames.
uint32_t frameTime() { return frameCount.load() * FrameClock::kFrameMs; }

}  // namespace

void FrameClock::install() {
    // On a repeated install the current source is frameTime itself, which must not be saved as the
    // real one.
    if (!isInstalled()) realTime = currentTimeSource();
    realStart = realTime();
    frameCount = 0;
    setTimeSource(&frameTime);
}

void FrameClock::remove() {
    if (!isInstalled()) return;
    setTimeSource(realTime);
    realTime = nullptr;
}

bool FrameClock::isInstalled() { return currentTimeSource() == &frameTime; }

void FrameClock::nextFrame() { frameCount.fetch_add(1); }

uint32_t FrameClock::frames() { return frameCount.load(); }

uint32_t FrameClock::now() { return frameTime(); }

uint32_t FrameClock::aheadOfRealTime() {
    if (!isInstalled()) return 0;
    const uint32_t passed = realTime() - realStart;
    const uint32_t time = frameTime();
    // After 10 frames (160 ms) and 100 ms of real time, 60.
    return time > passed ? time - passed : 0;
}

}  // namespace QV
