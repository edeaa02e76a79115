#pragma once

#include <cstdint>

#include "engine/core/String.h"

namespace QV {

class DisplayObject;

// Frame moves on the parts of loaded art; each does nothing (or answers the
// empty value) for a null part or a part without a timeline.

void stopAt(DisplayObject* part, uint32_t frame);
void stopAt(DisplayObject* part, const char* label);
void playFrom(DisplayObject* part, uint32_t frame);
void playFrom(DisplayObject* part, const char* label);
// The label covering the part's current frame; "" when none.
String currentLabelOf(DisplayObject* part);
uint32_t currentFrameOf(DisplayObject* part);

}  // namespace QV
