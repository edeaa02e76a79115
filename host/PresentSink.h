#pragma once

#include <cstdint>

namespace QV::host {

// Where a finished frame goes: rows of 32-bit A8R8G8B8 pixels (0xAARRGGBB),
// pitch in bytes between row starts. The sink copies what it needs before returning.
class PresentSink {
public:
    virtual ~PresentSink() = default;
    virtual void present(const uint32_t* pixels, int width, int height, int pitch) = 0;
    // True while the sink still shows the last frame it was given, so that
    // the same pixels again would change nothing on screen.
    virtual bool holdsLastFrame() const { return false; }
};

}  // namespace QV::host
