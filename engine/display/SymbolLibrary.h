#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/String.h"

namespace QV {

class DisplayObject;

// The source of the objects a timeline's elements show: the symbols of one
// art file. Its use count is the number of live timeline clones made from it;
// a library nothing uses any more may be freed.
class SymbolLibrary : public HandleSupported {
public:
    // A new object for the symbol, owned by the caller; null when there is
    // no such symbol or it cannot be made.
    virtual DisplayObject* createInstance(const char* symbol) = 0;
    // A new particle effect playing the named effect, owned by the caller;
    // null when no effect can be made.
    virtual DisplayObject* createParticleEffect(const String& effectName);

    // A timeline clone with that many element tracks came to life, or died.
    void addUse(int32_t tracks = 0) {
        ++useCount;
        liveTracks += tracks;
    }
    void dropUse(int32_t tracks = 0) {
        if (useCount > 0) --useCount;
        liveTracks = liveTracks > tracks ? liveTracks - tracks : 0;
    }

    int32_t useCount = 0;
    // The element tracks of the live clones, a measure of what the library's
    // instances hold.
    int64_t liveTracks = 0;
};

}  // namespace QV
