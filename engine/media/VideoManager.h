#pragma once

#include <cstdint>

#include "engine/core/String.h"

namespace QV {

class Video;

// The engine's video interface: clips by integer id, 0 meaning none.
// The defaults do nothing and answer 0, false or 0.0.
class VideoManager {
public:
    virtual ~VideoManager() = default;
    virtual int32_t open(String /*name*/) { return 0; }
    virtual void play(int32_t /*clipId*/) {}  // clips start when opened
    virtual bool isPlaying(int32_t /*clipId*/) { return false; }
    virtual float getWidth(int32_t /*clipId*/) { return 0.0f; }
    virtual float getHeight(int32_t /*clipId*/) { return 0.0f; }
    virtual void updateAndDraw(Video* /*video*/) {}
    virtual void close(int32_t /*clipId*/) {}
    virtual bool hasStarted(int32_t /*clipId*/) { return false; }
    virtual void setViewport(int32_t /*x*/, int32_t /*y*/, int32_t /*width*/, int32_t /*height*/) {}
};

}  // namespace QV
