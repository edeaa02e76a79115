#pragma once

#include "engine/core/String.h"

namespace QV {

// How a text field's text looks: the font (a key of the font registry) and
// the text colour. Glyph sizes come from the font; the size is only kept.
struct TextStyle {
    String fontName{"Main"};
    float size = 1.0f;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;

    TextStyle() = default;
    TextStyle(String fontName, float red, float green, float blue, float alpha, float size)
        : fontName(static_cast<String&&>(fontName)), size(size), red(red), green(green), blue(blue), alpha(alpha) {}
};

}  // namespace QV
