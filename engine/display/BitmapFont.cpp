/*
 * Builds a font from an open stream, checking the header, the stream's length, the padding and
 * then each glyph before anything is returned. A failed check logs the path with a reason and
 * answers null, so a partly read font never reaches the caller. The path serves only the log, and
 * the stream is left open.
 */
#include "engine/display/BitmapFont.h"

#include <cmath>
#include <vector>

#include "engine/core/DebugLog.h"
#include "engine/display/Bitmap.h"
#include "host/LittleEndian.h"

namespace QV {

namespace {

using Bytes = host::ByteSpan;

// 7.9 becomes 7 and -1.5 becomes -1.
float readTruncatedFloat(const Bytes& bytes, size_t at) { return std::trunc(bytes.f32(at)); }

void logDamaged(const String& path, const char* why) {
    String line("Font file '");
    line.append(path);
    line.append("' refused: ");
    line.append(why);
    debugLog(line.c_str());
}

// A glyph's rectangle lies in the atlas, with its padding it is no larger
// than the atlas, and its offsets on the pen are within an atlas' size: a
// damaged record otherwise makes a quad of any size.
bool liesInAtlas(const BitmapGlyph& g, int32_t padding) {
    // Widened first, because x + w of two large int32 values would overflow before the comparison.
    const int64_t x = g.x, y = g.y, w = g.width, h = g.height, pad = padding;
    // NaN fails both comparisons, so a damaged yOffset is refused as well.
    const auto offsetFits = [](double offset) { return offset >= -FONT_ATLAS_SIZE && offset <= FONT_ATLAS_SIZE; };
    // Padding counts on both sides: a width of 1000 fits with padding 12, exactly 1024, but not
    // with 13.
    return w >= 0 && h >= 0 && x >= 0 && y >= 0 && x + w <= FONT_ATLAS_SIZE && y + h <= FONT_ATLAS_SIZE &&
           w + 2 * pad <= FONT_ATLAS_SIZE && h + 2 * pad <= FONT_ATLAS_SIZE && offsetFits(g.xOffset) &&
           offsetFits(g.yOffset);
}

}  // namespace

BitmapFont::BitmapFont() = default;
BitmapFont::~BitmapFont() = default;

// The pointer leads into the map, so it must not outlive the font or the entry.
const BitmapGlyph* BitmapFont::glyph(int32_t code) const {
    auto it = glyphs.find(code);
    return it == glyphs.end() ? nullptr : &it->second;
}

std::unique_ptr<BitmapFont> BitmapFont::read(std::FILE* stream, const String& path) {
    uint8_t header[FONT_HEADER_BYTES];
    if (!stream || std::fread(header, 1, sizeof header, stream) != sizeof header) {
        logDamaged(path, "shorter than its header");
        return nullptr;
    }
    const Bytes head{header, sizeof header};
    const int32_t count = head.i32(0);
    // The records must all be there before anything is allocated for them.
    const long start = std::ftell(stream);
    // The length is found by seeking to the end and back, so the stream must be seekable.
    if (start < 0 || std::fseek(stream, 0, SEEK_END) != 0) {
        logDamaged(path, "cannot be measured");
        return nullptr;
    }
    const long end = std::ftell(stream);
    if (end < start || std::fseek(stream, start, SEEK_SET) != 0) {
        logDamaged(path, "cannot be measured");
        return nullptr;
    }
    // Multiplied in 64 bits so that a huge count cannot wrap past the test. Three glyphs need 96
    // bytes; bytes beyond the records are tolerated. Refusing negative counts also keeps the
    // size_t cast below in range.
    if (count < 0 || static_cast<int64_t>(count) * FONT_GLYPH_BYTES > static_cast<int64_t>(end - start)) {
        logDamaged(path, "its glyph count does not fit its size");
        return nullptr;
    }
    std::vector<uint8_t> records(static_cast<size_t>(count) * FONT_GLYPH_BYTES);
    // A count of 0 skips the read and yields a valid font without glyphs.
    if (!records.empty() && std::fread(records.data(), 1, records.size(), stream) != records.size()) {
        logDamaged(path, "its glyph count does not fit its size");
        return nullptr;
    }
    auto font = std::make_unique<BitmapFont>();
    font->padding = head.i32(4);
    font->lineHeight = head.i32(8);
    // Tested before the glyphs, whose own check relies on it; 512 is the largest padding accepted.
    if (font->padding < 0 || 2 * static_cast<int64_t>(font->padding) > FONT_ATLAS_SIZE) {
        logDamaged(path, "its padding does not fit its atlas");
        return nullptr;
    }
    for (int32_t i = 0; i < count; ++i) {
        const Bytes r{records.data() + static_cast<size_t>(i) * FONT_GLYPH_BYTES, FONT_GLYPH_BYTES};
        BitmapGlyph g;
        g.code = r.i32(0);
        g.x = r.i32(4);
        g.y = r.i32(8);
        g.width = r.i32(12);
        g.height = r.i32(16);
        g.advance = readTruncatedFloat(r, 20);
        // A whole number in the file already, unlike advance and yOffset.
        g.xOffset = r.i32(24);
        g.yOffset = readTruncatedFloat(r, 28);
        if (!liesInAtlas(g, font->padding)) {
            logDamaged(path, "a glyph does not lie in its atlas");
            return nullptr;
        }
        // A later record of the same code replaces the earlier one.
        font->glyphs[g.code] = g;
    }
    return font;
}

}  // namespace QV
