/*
 * Renders single glyphs from a font file through FreeType into 8-bit coverage rows and adds up
 * their advances for a line of text. The constructor opens the library, then the face, then sets
 * the size; when a step fails the object stays empty and render() returns false. Rendering goes
 * through the face's one glyph slot, so a result is copied out before the next call replaces it.
 */
#include "tools/GlyphRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Array.h"
#include "engine/core/String.h"

namespace QV::sample {

struct GlyphRasterizer::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes first, because closing the library also destroys the faces it still owns.
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

GlyphRasterizer::GlyphRasterizer(const std::string& fontFile, int pixelSize) : face(std::make_unique<Face>()) {
    if (FT_Init_FreeType(&face->library) != 0) {
        face->library = nullptr;
        return;
    }
    if (FT_New_Face(face->library, fontFile.c_str(), 0, &face->face) != 0) {
        face->face = nullptr;
        return;
    }
    FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelSize));
    // FreeType gives these in 64ths of a pixel, so 1216 becomes 19.
    ascent = static_cast<int>(face->face->size->metrics.ascender >> 6);
    lineSpacing = static_cast<int>(face->face->size->metrics.height >> 6);
}

GlyphRasterizer::~GlyphRasterizer() = default;

bool GlyphRasterizer::ok() const { return face && face->face; }

bool GlyphRasterizer::render(int32_t code, RenderedGlyph& out) const {
    if (!ok()) return false;
    FT_UInt index = FT_Get_Char_Index(face->face, static_cast<FT_ULong>(code));
    if (index == 0 && code != 32) return false;
    if (FT_Load_Glyph(face->face, index, FT_LOAD_DEFAULT) != 0) return false;
    if (FT_Render_Glyph(face->face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_GlyphSlot slot = face->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.code = code;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // Adding 32, half a pixel, rounds to the nearest: 666 gives 10 and 680 gives 11.
    out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    // FreeType's rows are `pitch` bytes apart, which may exceed the width; the copy is packed
    // tight.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.coverage[static_cast<size_t>(y) * out.width + x] = bitmap.buffer[y * bitmap.pitch + x];
    return true;
}

int GlyphRasterizer::measure(const std::string& utf8) const {
    int width = 0;
    RenderedGlyph glyph;
    for (int32_t code : codePoints(utf8))
        if (render(code, glyph)) width += glyph.advance;
    return width;
}

std::vector<int32_t> codePoints(const std::string& utf8) {
    Array<int32_t> codes;
    String(utf8.c_str()).toCodePoints(codes);
    std::vector<int32_t> out;
    for (int32_t i = 0; i < codes.count(); ++i) out.push_back(codes[i]);
    return out;
}

}  // namespace QV::sample
