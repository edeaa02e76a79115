#pragma once

namespace QV {

class DisplayObject;

// How a part of loaded art shows; each does nothing for a null part.

void setShown(DisplayObject* part, bool shown);
// Whether the part takes the mouse; no enabled or disabled event is sent.
void setMouse(DisplayObject* part, bool enabled);
// The part's opacity.
void setOpacity(DisplayObject* part, float alpha);
// The part's colour multiplier.
void tint(DisplayObject* part, float r, float g, float b, float a = 1.0f);
// Drawn above its siblings: moved to the top of its own parent.
void raise(DisplayObject* part);

}  // namespace QV
