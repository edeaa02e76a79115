#pragma once

#include "engine/core/String.h"

namespace QV {

class TextField;
struct RenderState;

// The text renderer as text fields and the render traversal see it. The
// defaults do nothing, so fields work without a renderer.
class Manager_TextField {
public:
    virtual ~Manager_TextField() = default;
    virtual void addTextField(TextField* /*field*/) {}
    // Forgets the field's glyphs.
    virtual void removeLayout(TextField* /*field*/) {}
    // Lays the field's text out again.
    virtual void layout(TextField* /*field*/) {}
    // Draws the field under the state's matrix, its colours multiplied by color (red, green, blue, alpha).
    virtual void render(TextField* /*field*/, RenderState* /*state*/, const float* /*color*/) {}
};

// The one text renderer is `services().textFieldManager`, or null; test it before every call.

// The font loader's type, `FontLoader`, is with `services().fontLoader`.

}  // namespace QV
