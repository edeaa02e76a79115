/*
 * Loads bitmap fonts with their atlases, lays out text fields and draws them. loadFont registers a
 * font by name; layout finds it through the field's first style and caches glyph positions per
 * field; render then draws from that cache under the current matrix. A field that was never laid
 * out, or whose font is not found, draws nothing, not even its background. Cached layouts are
 * keyed by field pointer and stay until removeLayout.
 */
#include "engine/display/QvFontManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/DebugLog.h"
#include "engine/core/DeviceTextures.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/FileManager.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/PrimitiveDrawing.h"
#include "engine/core/RenderState.h"
#include "engine/display/Bitmap.h"
#include "engine/display/BitmapFont.h"
#include "engine/display/FontRegistry.h"
#include "engine/display/TextField.h"

namespace QV {

namespace {

// A font file's extension, "qvfnt", gives way to "png" for its atlas.
constexpr int32_t kFontExtensionChars = 5;
// Glyphs one triangle list can hold.
constexpr int32_t kGlyphsPerDraw = MAX_PRIMITIVE_VERTICES / 6;
// Within each 1000 ms of engine time, an editable field's last glyph is drawn from 0 to 600 and
// left out from 601 to 999.
constexpr int32_t kCaretHiddenAfterMs = 600;

void logQuotedPath(const char* text, const String& path) {
    String line(text);
    line.append(path);
    line.append("'");
    debugLog(line.c_str());
}

// The first style alone decides the font. A non-null answer also proves that styles[0] exists,
// which render depends on.
BitmapFont* fontOf(const TextField& field) {
    return field.styles.count() > 0 ? findFont(field.styles[0].fontName) : nullptr;
}

}  // namespace

QvFontManager::QvFontManager() = default;

QvFontManager::~QvFontManager() {
    // Another manager may have been installed since, and its pointer must survive this one.
    if (services().textFieldManager == this) services().textFieldManager = nullptr;
    // The fonts' atlases must go while the image loader is still there.
    deleteRegisteredFonts();
}

bool QvFontManager::loadFont(const String& path, const String& name) {
    const int32_t chars = path.length();
    if (chars < kFontExtensionChars) {
        logQuotedPath("Font path too short for its extension: '", path);
        return false;
    }
    std::FILE* stream = fileOpenStream(path, String("rb"));
    if (!stream) {
        logQuotedPath("Could not open font file '", path);
        return false;
    }
    std::unique_ptr<BitmapFont> font = BitmapFont::read(stream, path);
    std::fclose(stream);
    if (!font) return false;
    // Keeps the dot: "art/a.qvfnt" has 11 characters, the first 6 are "art/a.", and the result is
    // "art/a.png".
    String atlasPath = path.substring(0, chars - kFontExtensionChars);
    atlasPath.append("png");
    DisplayObject* loaded = loadBitmap(atlasPath.c_str());
    // The cast gives null for any other display object, which the atlas then does not own, so the
    // failure branch deletes it.
    font->atlas.reset(dynamic_cast<Bitmap*>(loaded));
    if (!font->atlas) {
        delete loaded;
        logQuotedPath("Font atlas did not load as a bitmap: '", atlasPath);
        return false;
    }
    registerFont(name, std::move(font));
    return true;
}

void QvFontManager::removeLayout(TextField* field) { layouts.erase(field); }

void QvFontManager::layout(TextField* field) {
    // A call arriving while layOutText is running returns at once, so the layout being filled is
    // not started again midway.
    if (busy || !field) return;
    const BitmapFont* font = fontOf(*field);
    if (!font) return;
    busy = true;
    // The first layout of a field creates its slot; later ones refill the same TextLayout.
    std::unique_ptr<TextLayout>& slot = layouts[field];
    if (!slot) slot = std::make_unique<TextLayout>();
    layOutText(*field, *font, *slot);
    busy = false;
}

const TextLayout* QvFontManager::layoutOf(const TextField* field) const {
    auto it = layouts.find(field);
    return it == layouts.end() ? nullptr : it->second.get();
}

void QvFontManager::render(TextField* field, RenderState* state, const float* color) {
    if (!field || !state) return;
    auto it = layouts.find(field);
    const BitmapFont* font = fontOf(*field);
    if (it == layouts.end() || !font) return;
    TextLayout& layout = *it->second;

    Point corners[4];
    state->matrix.transformRect(Rect{0.0f, 0.0f, field->width, field->height}, corners);
    clearStageTexture(0);
    if (field->background) {
        const float* c = field->backgroundColor;
        const float quad[8] = {corners[0].x, corners[0].y, corners[1].x, corners[1].y,
                               corners[2].x, corners[2].y, corners[3].x, corners[3].y};
        setDrawColor(c[0], c[1], c[2], c[3]);
        drawPrimitive(PRIMITIVE_QUAD, quad, 0, nullptr, nullptr);
    }
    if (field->border) {
        const float* c = field->borderColor;
        // The fifth point repeats the first to close the outline.
        const float strip[10] = {corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x,
                                 corners[2].y, corners[3].x, corners[3].y, corners[0].x, corners[0].y};
        setDrawColor(c[0], c[1], c[2], c[3]);
        drawPrimitive(PRIMITIVE_LINE_STRIP, strip, 5, nullptr, nullptr);
    }

    static const float kNoChange[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float* m = color ? color : kNoChange;
    const TextStyle& style = field->styles[0];
    setDrawColor(style.red * m[0], style.green * m[1], style.blue * m[2], style.alpha * m[3]);

    if (font->atlas)
        if (TextureRecord* record = getTextureRecord(font->atlas->textureId)) ImageLoader::bindTexture(record);

    const int32_t n = layout.glyphCount;
    const Matrix& matrix = state->matrix;
    // Positions stay in the field's own coordinates and the transformed ones go to scratch, so a
    // moved field can be redrawn without a new layout.
    for (size_t k = 0; k + 1 < layout.positions.size(); k += 2) {
        const Point p = matrix.transformPoint(layout.positions[k], layout.positions[k + 1]);
        layout.scratch[k] = p.x;
        layout.scratch[k + 1] = p.y;
    }
    // Never more glyphs than were laid out, whatever the field asks for.
    int32_t shown = field->visibleCharacters < 0 ? n : std::min(field->visibleCharacters, n);
    // With 10 glyphs shown at t = 1700, the remainder 700 is past the limit and 9 are drawn. The
    // test for at least one keeps the count from going below zero.
    if (shown >= 1 && field->isEditable()) {
        const int64_t t = static_cast<int64_t>(EngineClock::now());
        if (t % 1000 > kCaretHiddenAfterMs) --shown;
    }
    // A text too long for one triangle list is drawn in several.
    for (int32_t first = 0; first < shown; first += kGlyphsPerDraw) {
        // If a list held 100 glyphs, 250 would go out as 100, 100 and 50. Each glyph is two
        // triangles, and one float offset serves both positions and texture coordinates.
        const int32_t count = std::min(kGlyphsPerDraw, shown - first);
        const size_t at = static_cast<size_t>(first) * TextLayout::FLOATS_PER_GLYPH;
        drawPrimitive(PRIMITIVE_TRIANGLE_LIST, layout.scratch.data() + at, 2 * count, layout.texCoords.data() + at,
                      nullptr);
    }
    ImageLoader::unbindTexture();
}

void QvFontManager::deleteAllFonts() {
    // The service pointer is cleared first, so code that tests it finds no renderer once the fonts
    // are gone.
    services().textFieldManager = nullptr;
    deleteRegisteredFonts();
}

}  // namespace QV
