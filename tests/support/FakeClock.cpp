/*
 * Feeds the engine clock from one shared counter, so two fakes alive at once would move the same
 * time.
 */
#include "tests/support/FakeClock.h"

#include "engine/core/EngineClock.h"

namespace QV::test {

namespace {
uint32_t fakeNow = 0;
uint32_t readFake() { return fakeNow; }
}  // namespace

FakeClock::FakeClock(uint32_t startMs) {
    fakeNow = startMs;
    setTimeSource(&readFake);
    // Started last, so the clock begins at the fake time.
    EngineClock::start();
}

FakeClock::~FakeClock() { setTimeSource(nullptr); }

void FakeClock::advance(uint32_t ms) { fakeNow += ms; }
void FakeClock::set(uint32_t ms) { fakeNow = ms; }
uint32_t FakeClock::now() const { return fakeNow; }

}  // namespace QV::test
