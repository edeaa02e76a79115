#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/BitmapFont.h"

namespace QV::test {

// A ".qvfnt" file's contents.
struct FontContents {
    int32_t padding = 0;
    int32_t lineHeight = 16;
    std::vector<BitmapGlyph> glyphs;
    // The count written in the header instead of the real one.
    std::optional<int32_t> declaredCount;
};

// The bytes of a ".qvfnt" file.
std::string fontFileBytes(const FontContents& contents);

// A 1024 x 1024 atlas, transparent except each glyph's rectangle (padding
// not included), which is opaque white.
bool writeFontAtlas(const std::string& pngPath, const FontContents& contents);

// Writes a ".qvfnt" file and its atlas, the PNG of the same base name beside
// it (the path must end in ".qvfnt" and its folder exist).
bool writeFontFiles(const std::string& fontPath, const FontContents& contents);

// A small font for layout and drawing tests: line height 16, no padding;
// space, "|" and the letters a-z and A-Z are 8 x 12 with advance 10, except
// "W" (18 wide, advance 20) and "i" (2 wide, advance 4). Glyphs lie 20
// pixels apart in rows 20 pixels apart in the atlas. Other characters have no glyph.
FontContents testFont();

}  // namespace QV::test
