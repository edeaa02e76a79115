#pragma once

#include <cstdint>

#include "engine/core/String.h"

namespace QV {

// The engine's audio interface: sounds by integer id, 0 meaning none.
// The defaults do nothing and answer 0, false or 0.0.
class AudioManager {
public:
    virtual ~AudioManager() = default;
    virtual void init() {}
    virtual int32_t open(String /*path*/) { return 0; }
    virtual bool play(int32_t /*id*/) { return false; }
    virtual void pause(int32_t /*id*/) {}
    virtual void stop(int32_t /*id*/) {}
    virtual void setVolume(int32_t /*id*/, float /*gain*/) {}
    virtual void close(int32_t /*id*/) {}
    virtual void setLoop(int32_t /*id*/, bool /*loop*/) {}
    virtual float getDuration(int32_t /*id*/) { return 0.0f; }
    virtual float getCurrentTime(int32_t /*id*/) { return 0.0f; }
    virtual bool hasDevices() { return false; }
    virtual float getVolume(int32_t /*id*/) { return 0.0f; }
    virtual void resetCurrentTime(int32_t /*id*/) {}
    virtual float getLastAdvance(int32_t /*id*/) { return 0.0f; }
    virtual void resume(int32_t /*id*/) {}
    virtual float getStartTime(int32_t /*id*/) { return 0.0f; }
    virtual bool isPlaying(int32_t /*id*/) { return false; }
};

}  // namespace QV
