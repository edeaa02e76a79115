#pragma once

#include <cstdint>

#include "engine/core/String.h"

namespace QV {

struct TextureRecord;

struct TexturePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// The image loader's interface. The defaults answer neutrally so code can run
// without an image loader.
class Manager_Bitmap {
public:
    virtual ~Manager_Bitmap() = default;
    virtual float alphaAt(int32_t /*id*/, uint32_t /*x*/, uint32_t /*y*/) { return -1.0f; }
    virtual bool hitTestRect(int32_t /*id*/, uint32_t /*x*/, uint32_t /*y*/, int32_t /*r*/, float /*uMin*/,
                             float /*vMin*/, float /*uMax*/, float /*vMax*/) {
        return false;
    }
    virtual TexturePoint hitTestSegment(int32_t /*id*/, float xs, float ys, float /*xe*/, float /*ye*/) {
        return {xs, ys};
    }
    virtual void addRef(int32_t /*id*/) {}
    virtual void release(int32_t /*id*/) {}
    virtual TextureRecord* findById(int32_t /*id*/) { return nullptr; }
    virtual TextureRecord* findByName(String /*name*/) { return nullptr; }
    virtual void setSmoothing(int32_t /*id*/, bool /*on*/) {}
};

}  // namespace QV
