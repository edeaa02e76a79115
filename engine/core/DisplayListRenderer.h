#pragma once

#include "engine/core/RenderState.h"

namespace QV {

class DisplayObject;
class System;

// Draws the object and its subtree under the state, writing every visited
// object's world matrix and screen rectangle on the way. Children and masks
// are drawn through the runtime's render operation; render flag 2 overlays
// the runtime's glide bitmap.
void renderDisplayObject(System& runtime, DisplayObject* object, RenderState* state);

// The screen rectangle the traversal would write for the object, were it
// visible and drawn under a parent with that matrix, found without drawing:
// so a size can be read before the first frame or while the object is hidden.
// Clip rectangles are not applied; videos and effects measure nothing.
Rect measureDisplayObject(DisplayObject* object, const Matrix& parentMatrix);

// Texture coordinates (top-left, top-right, bottom-right, bottom-left) of a
// bitmap showing the uv rectangle of a texture whose image fills uScale x
// vScale of it, drawn width x height pixels at scale 1. With halfTexel each
// is moved half a screen pixel into the image, so a pixel samples the centre
// of its texel.
void bitmapTextureCoordinates(const float uvRect[4], float uScale, float vScale, float width, float height,
                              bool halfTexel, float out[8]);

// The glide band's position for a bitmap of that area at the engine time:
// 0 up to just below 2.5, repeating every 5000 ms.
float glidePhase(double engineMs, float area);

}  // namespace QV
