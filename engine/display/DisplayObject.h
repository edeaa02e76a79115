#pragma once

#include "engine/core/Handle.h"
#include "engine/display/EventDispatcher.h"

namespace QV {

// A node of the display list.
class DisplayObject : public HandleSupported, public EventDispatcher {
public:
    DisplayObject() = default;
    ~DisplayObject() override;
};

}  // namespace QV
