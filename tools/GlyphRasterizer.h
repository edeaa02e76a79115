#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QV::sample {

// One rendered glyph: 8-bit coverage rows and where they sit on the pen.
struct RenderedGlyph {
    int32_t code = 0;
    int width = 0;
    int height = 0;
    // From the pen to the bitmap's left edge, and from the baseline up to its top row.
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
};

// A TrueType face at one pixel size, rendered with FreeType.
class GlyphRasterizer {
public:
    // Empty (ok() false) when the file cannot be opened as a font.
    GlyphRasterizer(const std::string& fontFile, int pixelSize);
    ~GlyphRasterizer();
    GlyphRasterizer(const GlyphRasterizer&) = delete;
    GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

    bool ok() const;
    // The glyph of a code point; false when the face has none.
    bool render(int32_t code, RenderedGlyph& out) const;
    int ascender() const { return ascent; }
    int lineHeight() const { return lineSpacing; }
    // The pen advance of a UTF-8 text on one line.
    int measure(const std::string& utf8) const;

private:
    struct Face;
    std::unique_ptr<Face> face;
    int ascent = 0;
    int lineSpacing = 0;
};

// The code points of UTF-8 text.
std::vector<int32_t> codePoints(const std::string& utf8);

}  // namespace QV::sample
