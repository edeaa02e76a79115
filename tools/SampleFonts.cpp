/*
 * Turns TrueType fonts into the game's bitmap fonts, each a glyph table and a PNG atlas.
 * writeBitmapFont renders the characters in order, packs them from left to right in rows, and
 * records for each where it lies and how it is set. Nothing is written until the whole set has
 * fitted.
 */
#include "tools/SampleFonts.h"

#include <iostream>

#include "tests/support/FontFileWriter.h"
#include "tests/support/PngWriter.h"
#include "tools/GlyphRasterizer.h"
#include "tools/SampleFolder.h"

namespace QV::sample {

namespace {

constexpr int kAtlasSize = 1024;
// Empty pixels between glyphs, so linear sampling never reaches a neighbour.
constexpr int kGap = 2;

// Gives 200 codes: 95 of ASCII, 96 of Latin-1 and nine further signs such as dashes and curly
// quotes.
std::vector<int32_t> fontCharacters() {
    std::vector<int32_t> codes;
    for (int32_t c = 32; c < 127; ++c) codes.push_back(c);
    for (int32_t c = 160; c < 256; ++c) codes.push_back(c);
    for (int32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC}) codes.push_back(c);
    return codes;
}

}  // namespace

std::vector<SampleFontSpec> sampleFonts(const std::string& fontFolder) {
    // writeSampleData takes the first entry for the journal, so the order matters.
    return {
        {"data/fonts/font_journal.qvfnt", fontFolder + "/DejaVuSerif.ttf", 20},
        {"data/fonts/font1.qvfnt", fontFolder + "/DejaVuSans-Bold.ttf", 22},
        {"data/fonts/bb_font.qvfnt", fontFolder + "/DejaVuSans.ttf", 18},
    };
}

bool writeBitmapFont(SampleFolder& folder, const SampleFontSpec& spec) {
    GlyphRasterizer face(spec.trueType, spec.pixelSize);
    if (!face.ok()) {
        std::cerr << "cannot read the font " << spec.trueType << "\n";
        return false;
    }
    test::FontContents contents;
    contents.padding = 0;
    contents.lineHeight = face.lineHeight();
    // White with zero alpha, so that sampling at a glyph's edge fades to transparent white and
    // leaves no dark fringe.
    std::vector<uint32_t> atlas(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0x00ffffffu);
    int penX = kGap, penY = kGap, rowHeight = 0;
    RenderedGlyph glyph;
    for (int32_t code : fontCharacters()) {
        // A character the face cannot render is left out of the font and is no error.
        if (!face.render(code, glyph)) continue;
        // With penX at 1000, a glyph 22 wide still fits, as 1000 + 22 + 2 is 1024; one 23 wide
        // starts a new row, below the tallest glyph of this one.
        if (penX + glyph.width + kGap > kAtlasSize) {
            penX = kGap;
            penY += rowHeight + kGap;
            rowHeight = 0;
        }
        if (penY + glyph.height + kGap > kAtlasSize) {
            std::cerr << "the glyphs of " << spec.file << " do not fit the atlas\n";
            return false;
        }
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x) {
                const uint32_t alpha = glyph.coverage[static_cast<size_t>(y) * glyph.width + x];
                atlas[static_cast<size_t>(penY + y) * kAtlasSize + penX + x] = alpha << 24 | 0x00ffffffu;
            }
        BitmapGlyph record;
        record.code = code;
        record.x = penX;
        record.y = penY;
        record.width = glyph.width;
        record.height = glyph.height;
        record.advance = static_cast<float>(glyph.advance);
        record.xOffset = glyph.left;
        // The layout puts a glyph's top 2 pixels below the line's top.
        record.yOffset = static_cast<float>(face.ascender() - glyph.top - 2);
        contents.glyphs.push_back(record);
        penX += glyph.width + kGap;
        rowHeight = std::max(rowHeight, glyph.height);
    }
    // Cuts the five letters of qvfnt and keeps the dot, so font1.qvfnt gives font1.png; each
    // spec.file must end that way.
    const std::string atlasFile = spec.file.substr(0, spec.file.size() - 5) + "png";
    return folder.write(spec.file, test::fontFileBytes(contents)) &&
           folder.write(atlasFile, test::encodePng(test::rgbaPng(kAtlasSize, kAtlasSize, atlas)));
}

}  // namespace QV::sample
