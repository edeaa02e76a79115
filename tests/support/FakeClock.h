#pragma once

#include <cstdint>

namespace QV::test {

// Replaces the system milliseconds while alive; time moves only when told.
class FakeClock {
public:
    explicit FakeClock(uint32_t startMs = 1000);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void advance(uint32_t ms);
    void set(uint32_t ms);
    uint32_t now() const;
};

}  // namespace QV::test
