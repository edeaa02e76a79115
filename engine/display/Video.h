#pragma once

#include <cstdint>

#include "engine/core/String.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Geometry.h"

namespace QV {

// A video clip played by the video manager, drawn into its destination
// rectangle. The clip is closed when the video object is destroyed.
class Video : public DisplayObject {
public:
    Video() = default;
    ~Video() override;

    // Opens the clip; false (nothing else changed) when the manager cannot.
    bool open(String name);
    // Closes the clip (the destroyed-event listener).
    void closeClip(Event* event);

    // The clip's size; 0 without a video manager.
    float getWidth() override;
    float getHeight() override;

    int32_t clipId = 0;
    Rect destinationRect{0.0f, 0.0f, 1024.0f, 768.0f};
};

}  // namespace QV
