#pragma once

#include <cstdint>

namespace QV::host {

// Where a finished frame goes: rows of 32-bit A8R8G8B8 pixels (0xAARRGGBB),
// pitch in bytes between row starts. The sink copies what it needs before returning.
class PresentSink {
public:
    virtual ~PresentSink() = default;
    virtual void present(const uint32_t* pixels, int width, int height, int pitch) = 0;
};

}  // namespace QV::host
