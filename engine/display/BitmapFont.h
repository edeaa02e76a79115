#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>

#include "engine/core/String.h"

namespace QV {

class Bitmap;

// One glyph record of a ".qvfnt" file: where the glyph lies in the atlas and
// how it sits on the pen.
struct BitmapGlyph {
    int32_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    // Whole numbers: the file's fractions are cut toward zero when read.
    float advance = 0.0f;
    int32_t xOffset = 0;
    float yOffset = 0.0f;
};

// A bitmap font: its glyphs by character code and the atlas holding their pixels.
class BitmapFont {
public:
    BitmapFont();
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // The glyph of a code point, or null.
    const BitmapGlyph* glyph(int32_t code) const;

    // Reads the glyphs of a ".qvfnt" stream (the whole file); null, with a log
    // line naming the path, when the file is damaged, which includes a padding
    // or a glyph that cannot lie in the atlas. No atlas is loaded.
    static std::unique_ptr<BitmapFont> read(std::FILE* stream, const String& path);

    // The glyphs' pixels, for an atlas FONT_ATLAS_SIZE pixels wide and high. Owned;
    // never in the display list.
    std::unique_ptr<Bitmap> atlas;
    // Pixels of margin around every glyph rectangle in the atlas.
    int32_t padding = 0;
    int32_t lineHeight = 0;
    std::map<int32_t, BitmapGlyph> glyphs;
};

// The file's bytes: three int32 (glyph count, padding, line height), then
// the glyph records in their file order.
constexpr int32_t FONT_HEADER_BYTES = 12;
constexpr int32_t FONT_GLYPH_BYTES = 32;
// The atlas is this many pixels wide and high.
constexpr int32_t FONT_ATLAS_SIZE = 1024;

}  // namespace QV
