/*
 * Writes a bitmap font as a metrics file of little-endian 32-bit values and a matching PNG atlas,
 * both from the same glyph list. Glyphs are plain white boxes at their atlas rectangles, so a test
 * can work out positions by hand.
 */
#include "tests/support/FontFileWriter.h"

#include <cstring>
#include <fstream>

#include "tests/support/PngWriter.h"

namespace QV::test {

namespace {

void putInt(std::string& out, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void putFloat(std::string& out, float value) {
    // Copies the bit pattern rather than converting the value: 1.0 is stored as 0x3f800000.
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putInt(out, bits);
}

constexpr int32_t kAtlasSize = 1024;

}  // namespace

std::string fontFileBytes(const FontContents& contents) {
    std::string out;
    // A declared count may differ from the number of glyphs that follow, which lets a test make a
    // file that contradicts itself.
    putInt(out, contents.declaredCount.value_or(static_cast<int32_t>(contents.glyphs.size())));
    putInt(out, contents.padding);
    putInt(out, contents.lineHeight);
    for (const BitmapGlyph& g : contents.glyphs) {
        putInt(out, g.code);
        putInt(out, g.x);
        putInt(out, g.y);
        putInt(out, g.width);
        putInt(out, g.height);
        putFloat(out, g.advance);
        putInt(out, g.xOffset);
        putFloat(out, g.yOffset);
    }
    return out;
}

bool writeFontAtlas(const std::string& pngPath, const FontContents& contents) {
    std::vector<uint32_t> pixels(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0u);
    // Boxes are clipped to the atlas, so a glyph placed partly or wholly outside it can still be
    // written.
    for (const BitmapGlyph& g : contents.glyphs)
        for (int32_t y = g.y; y < g.y + g.height; ++y)
            for (int32_t x = g.x; x < g.x + g.width; ++x)
                if (x >= 0 && y >= 0 && x < kAtlasSize && y < kAtlasSize)
                    pixels[static_cast<size_t>(y) * kAtlasSize + x] = 0xffffffffu;
    return writeArgbPng(pngPath, pixels.data(), kAtlasSize, kAtlasSize);
}

bool writeFontFiles(const std::string& fontPath, const FontContents& contents) {
    const std::string extension = ".qvfnt";
    if (fontPath.size() < extension.size() ||
        fontPath.compare(fontPath.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    std::ofstream out(fontPath, std::ios::binary);
    const std::string bytes = fontFileBytes(contents);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the file, so a write that fails late still shows in the check below.
    out.close();
    // Dropping 5 characters keeps the dot: "a.qvfnt" becomes "a." and then "a.png".
    return out.good() && writeFontAtlas(fontPath.substr(0, fontPath.size() - 5) + "png", contents);
}

FontContents testFont() {
    FontContents contents;
    std::string codes = " |";
    for (char c = 'a'; c <= 'z'; ++c) codes += c;
    for (char c = 'A'; c <= 'Z'; ++c) codes += c;
    int32_t slot = 0;
    for (char c : codes) {
        BitmapGlyph g;
        g.code = static_cast<unsigned char>(c);
        // Fifty cells of 20 pixels take 1000 of the 1024 in a row. 'W' is slot 50, so it starts
        // the second row at (0, 20).
        g.x = (slot % 50) * 20;
        g.y = (slot / 50) * 20;
        g.width = c == 'W' ? 18 : c == 'i' ? 2 : 8;
        g.height = 12;
        g.advance = c == 'W' ? 20.0f : c == 'i' ? 4.0f : 10.0f;
        contents.glyphs.push_back(g);
        ++slot;
    }
    return contents;
}

}  // namespace QV::test
