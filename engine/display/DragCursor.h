#pragma once

#include "engine/core/String.h"

namespace QV {

// What a drag needs of the game's mouse cursor: the cursor carries the
// dragged object's name while the drag lasts, and a drag whose name the
// cursor no longer carries is cancelled.
class DragCursor {
public:
    virtual ~DragCursor() = default;
    // Unless kept, the name is cleared again a moment later.
    virtual void setCursorName(bool keep, const String& name) = 0;
    virtual String getCursorName() const = 0;
};

}  // namespace QV
