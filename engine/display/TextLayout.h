#pragma once

#include <cstdint>
#include <vector>

namespace QV {

class BitmapFont;
class TextField;

// The glyph quads of one laid-out text field: two triangles a glyph, six
// vertices of (x, y) each, in the field's own coordinates (origin at its
// top-left corner). Characters that draw nothing keep all-zero vertices.
struct TextLayout {
    static constexpr int32_t FLOATS_PER_GLYPH = 12;

    int32_t glyphCount = 0;
    std::vector<float> positions;
    // For an atlas 1024 pixels wide and high.
    std::vector<float> texCoords;
    // The positions transformed for drawing.
    std::vector<float> scratch;
};

// Lays the field's text out (with the caret "|" after it while the field is
// editable) into the layout, replacing what it held. Auto size writes the
// field's width and height.
void layOutText(TextField& field, const BitmapFont& font, TextLayout& layout);

}  // namespace QV
