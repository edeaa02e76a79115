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

    void addUse() { ++useCount; }
    void dropUse() {
        if (useCount > 0) --useCount;
    }

    int32_t useCount = 0;
};

}  // namespace QV
