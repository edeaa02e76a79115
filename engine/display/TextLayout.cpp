/*
 * Turns a field's text into glyph quads in one pass over its code points. A pen moves right by
 * each glyph's advance; before a glyph is placed, the pass decides whether the line must end
 * first. Ending a line aligns the quads already on it, then moves the pen down and back to the
 * left. One extra turn after the last character ends the final line, and then auto size reads the
 * pen.
 */
#include "engine/display/TextLayout.h"

#include <cmath>

#include "engine/core/Array.h"
#include "engine/display/BitmapFont.h"
#include "engine/display/TextField.h"

namespace QV {

namespace {

constexpr int32_t kSpace = 32;
constexpr int32_t kNewline = 10;
constexpr int32_t kReturn = 13;
constexpr int32_t kTab = 9;
constexpr int32_t kBackslash = 92;
constexpr float kAtlasSize = static_cast<float>(FONT_ATLAS_SIZE);

// Backslash counts because it may begin a written-out line break.
bool endsWord(int32_t code) {
    return code == kSpace || code == kNewline || code == kReturn || code == kTab || code == kBackslash;
}

// Writes the six vertices of one glyph: (left, top), (right, top),
// (right, bottom), (right, bottom), (left, bottom), (left, top).
void writeQuad(float* out, float left, float top, float right, float bottom) {
    const float v[12] = {left, top, right, top, right, bottom, right, bottom, left, bottom, left, top};
    for (int k = 0; k < 12; ++k) out[k] = v[k];
}

}  // namespace

void layOutText(TextField& field, const BitmapFont& font, TextLayout& layout) {
    String source = field.text;
    // The caret takes part in wrapping, alignment and auto size like a typed character, while
    // field.text stays without it.
    if (field.isEditable()) source.append("|");
    Array<int32_t> codes;
    source.toCodePoints(codes);
    const int32_t n = codes.count();
    const size_t floats = static_cast<size_t>(n) * TextLayout::FLOATS_PER_GLYPH;
    layout.glyphCount = n;
    layout.positions.assign(floats, 0.0f);
    layout.texCoords.assign(floats, 0.0f);
    layout.scratch.assign(floats, 0.0f);

    const float lineHeight = static_cast<float>(font.lineHeight);
    const float pad = static_cast<float>(font.padding);
    const BitmapGlyph* space = font.glyph(kSpace);
    float penX = 0.0f;
    // Runs one line behind: with line height 20 it is -20 on the first line, where the quads add
    // 20 back, and 0 once a single line without extra spacing is closed, giving an auto height of
    // 20.
    float penY = -lineHeight;
    int32_t onLine = 0;
    int32_t skip = 0;
    int32_t wordEnd = 0;

    // i = n closes the last line.
    for (int32_t i = 0; i <= n; ++i) {
        if (skip > 0) {
            --skip;
            continue;
        }
        bool lineBreak = i == n;
        // wordEnd keeps the rest of a measured word from being measured again: in "ab cd" the word
        // "cd" is measured at i = 3, wordEnd becomes 4, and i = 4 passes by.
        if (field.wordWrap && i > wordEnd && i < n) {
            float wordWidth = 0.0f;
            int32_t j = i;
            for (; j < n && !endsWord(codes[j]); ++j)
                if (const BitmapGlyph* g = font.glyph(codes[j])) wordWidth += g->advance;
            wordEnd = j < n ? j : n - 1;
            // A word that does not fit the rest of the line but fits an empty one moves down.
            if (i > 1 && field.width < penX + wordWidth && field.width > wordWidth) lineBreak = true;
        }
        // A newline is itself laid out at the start of the next line.
        if (i < n && codes[i] == kNewline) lineBreak = true;
        // Backslash and n: a line break that draws neither character.
        if (i + 1 < n && codes[i] == kBackslash && codes[i + 1] == 'n') {
            skip = 1;
            lineBreak = true;
        }
        const BitmapGlyph* glyph = i == n ? space : font.glyph(codes[i]);
        // An unknown character takes the space's place and advance; if the font has no space
        // either, it gets no width and an empty quad.
        if (!glyph) glyph = space;
        // Characters of a word wider than the field wrap one by one.
        if (field.wordWrap && glyph && field.width < penX + glyph->advance) lineBreak = true;

        if (lineBreak) {
            float offset = 0.0f;
            if (field.wordWrap || !field.autoSize) {
                if (field.alignment == TEXT_ALIGN_CENTER)
                    offset = std::trunc((field.width - penX) * 0.5f);
                else if (field.alignment == TEXT_ALIGN_RIGHT)
                    offset = std::trunc(field.width - penX);
            }
            if (offset != 0.0f) {
                float* p = layout.positions.data();
                // The line's width is known only now, so its quads are shifted afterwards,
                // touching just the x values at even indexes.
                for (size_t k = static_cast<size_t>(i - onLine) * TextLayout::FLOATS_PER_GLYPH;
                     k < static_cast<size_t>(i) * TextLayout::FLOATS_PER_GLYPH; k += 2)
                    p[k] += offset;
            }
            penY += field.lineSpacing + lineHeight;
            // The closing turn leaves penX alone, since auto size reads it as the text's width.
            if (i < n) {
                penX = 0.0f;
                onLine = 0;
            }
        }
        if (i == n) break;
        ++onLine;
        if (skip > 0 || !glyph) continue;

        // Padding widens the quad but not the advance: with penX 50, pad 2, xOffset 1 and width
        // 10, it spans 49 to 63.
        const float left = penX - pad + static_cast<float>(glyph->xOffset);
        const float right = penX + static_cast<float>(glyph->width) + pad + static_cast<float>(glyph->xOffset);
        const float top = penY + 2.0f - pad + glyph->yOffset + lineHeight;
        const float bottom = penY + 2.0f + static_cast<float>(glyph->height) + pad + glyph->yOffset + lineHeight;
        const size_t at = static_cast<size_t>(i) * TextLayout::FLOATS_PER_GLYPH;
        writeQuad(layout.positions.data() + at, left, top, right, bottom);
        const float gx = static_cast<float>(glyph->x);
        const float gy = static_cast<float>(glyph->y);
        writeQuad(layout.texCoords.data() + at, gx / kAtlasSize, (gy - pad) / kAtlasSize,
                  (gx + static_cast<float>(glyph->width) + 2.0f * pad) / kAtlasSize,
                  (gy + static_cast<float>(glyph->height) + 2.0f * pad) / kAtlasSize);
        penX += glyph->advance;
    }

    if (n > 0 && field.autoSize) {
        if (field.wordWrap) {
            field.height = lineHeight + penY;
        } else {
            field.width = penX;
            field.height = lineHeight;
        }
    }
}

}  // namespace QV
