#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/Matrix.h"
#include "engine/display/TimelineElement.h"

namespace QV {

class DisplayObject;

// A track showing an instance of a library symbol, posed by its keys.
class TimelineInstanceElement : public TimelineElement {
public:
    TimelineInstanceElement(const String& symbol, uint32_t start, uint32_t length, int32_t depth,
                            const String& instanceName);

    // Applies the keys in range and resets the applied ones out of range.
    void update(float position, float elapsedMs) override;
    // Resets the applied keys, then detaches the object and queues it for deletion.
    void deactivate() override;
    // Needs a live owner and library. A symbol the library cannot make leaves
    // the track active without an object.
    void activate() override;
    TimelineElement* clone() const override;

    Handle<DisplayObject> object;
    String symbol;
    String instanceName;
    // The pose a new object starts from; never changed.
    Matrix matrix;

protected:
    // Names and places a new object and adds it to the owner by depth.
    void adopt(DisplayObject* created);
    // The fields a copy of this track shares, keys included.
    void copyTo(TimelineInstanceElement& copy) const;
};

}  // namespace QV
