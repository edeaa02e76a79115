#pragma once

#include <cstdint>

namespace QV::host::d3d9 {

// Where a presented frame goes: the window layer shows it, tests may keep it.
class PresentSink {
public:
    virtual ~PresentSink() = default;
    // The A8R8G8B8 back buffer, rows of width pixels; valid during the call only.
    virtual void present(const uint32_t* pixels, int32_t width, int32_t height) = 0;
};

}  // namespace QV::host::d3d9
