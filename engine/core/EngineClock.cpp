/*
 * Engine time is a 32-bit millisecond count less the start stamp and the time spent paused. Pauses
 * nest: the first freezes the value, and the last resume adds the frozen span to pausedTotal, so
 * time continues where it stopped.
 */
#include "engine/core/EngineClock.h"

#include <chrono>

namespace QV {

namespace {

uint32_t steadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TimeSource timeSource = &steadyMilliseconds;
uint32_t startStamp = 0;
uint32_t pausedTotal = 0;
bool frozen = false;
double frozenValue = -1.0;
int32_t pauses = 0;

// Unsigned subtraction survives a wrap of the source: start 0xfffffff0 and reading 0x10 give 32.
double unfrozenNow() { return static_cast<double>(static_cast<uint32_t>(timeSource() - startStamp - pausedTotal)); }

}  // namespace

uint32_t systemMilliseconds() { return timeSource(); }

void setTimeSource(TimeSource source) { timeSource = source ? source : &steadyMilliseconds; }

TimeSource currentTimeSource() { return timeSource; }

void EngineClock::start() {
    startStamp = timeSource();
    pausedTotal = 0;
    frozen = false;
    frozenValue = -1.0;
    pauses = 0;
}

double EngineClock::now() { return frozen ? frozenValue : unfrozenNow(); }

void EngineClock::pause() {
    if (++pauses == 1) {
        frozenValue = unfrozenNow();
        frozen = true;
    }
}

void EngineClock::resume() {
    if (pauses == 0) return;  // unbalanced: nothing was frozen by it
    if (--pauses == 0 && frozen) {
        frozen = false;
        // Frozen at 1000 and resumed when the running value is 1500, this adds 500.
        pausedTotal += static_cast<uint32_t>(unfrozenNow()) - static_cast<uint32_t>(frozenValue);
    }
}

int32_t EngineClock::pauseCount() { return pauses; }
bool EngineClock::isFrozen() { return frozen; }
// Unlike now(), this includes paused time.
uint32_t EngineClock::sinceStart() { return timeSource() - startStamp; }

}  // namespace QV
