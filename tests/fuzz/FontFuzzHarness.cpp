/*
 * Feeds one input to the font reader as a font file in memory and, if it is accepted, lays out and
 * draws a few texts with it. The font manager outlives the single run, so each run ends by
 * deleting its fonts and purging unused images, and the next input starts afresh under the same
 * name. Refused inputs take the same way out.
 */
#include "engine/core/EngineServices.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/RenderState.h"
#include "engine/display/FontRegistry.h"
#include "engine/display/QvFontManager.h"
#include "engine/display/TextField.h"
#include "tests/fuzz/FuzzEngine.h"
#include "tests/fuzz/FuzzHarnesses.h"
#include "tests/support/QvfWriter.h"

namespace QV::fuzz {

namespace {

constexpr char FONT_PATH[] = "fuzz.qvfnt";
constexpr char ATLAS_PATH[] = "fuzz.png";
// The name given to loadFont and to the text style must be the same, or the fields would not use
// the font under test.
constexpr char FONT_NAME[] = "Fuzz";

struct FieldSetting {
    const char* text;
    float width;
    bool wordWrap;
    bool autoSize;
    int32_t alignment;
};

// Short texts that wrap, break lines, centre and stretch, with characters of
// one to four UTF-8 bytes.
const FieldSetting kSettings[] = {
    {"The quick brown fox\njumps over the lazy dog", 120.0f, true, false, TEXT_ALIGN_LEFT},
    {"caf\xC3\xA9 \xE2\x82\xAC 12 \xF0\x9F\x94\x91 Wi-Fi", 60.0f, true, true, TEXT_ALIGN_CENTER},
    {"iiii WWWW\r\n\n  a  ", 30.0f, false, true, TEXT_ALIGN_RIGHT},
    {"", 0.0f, true, true, TEXT_ALIGN_LEFT},
};

}  // namespace

// Answers whether the font was accepted. The bytes are copied into the memory files, so data need
// not outlive the call.
bool runFontInput(const uint8_t* data, size_t size) {
    MemoryFiles& files = fuzzEngine();
    files.files[FONT_PATH].assign(reinterpret_cast<const char*>(data), size);
    if (files.files[ATLAS_PATH].empty()) {
        // Where the glyphs sample it does not matter to the reader: a small atlas keeps inputs fast.
        files.files[ATLAS_PATH] = test::solidPng(8, 8, 0xffffffffu);
    }
    // Static because the engine services keep a pointer to it after this function returns. The
    // pointer is set again on every run, as a test suite may have put other services in place.
    static QvFontManager fonts;
    services().textFieldManager = &fonts;
    const bool loaded = QvFontManager::loadFont(String(FONT_PATH), String(FONT_NAME));
    if (loaded) {
        beginFrame();
        RenderState state;
        for (const FieldSetting& setting : kSettings) {
            TextField field;
            field.width = setting.width;
            field.wordWrap = setting.wordWrap;
            field.autoSize = setting.autoSize;
            field.alignment = setting.alignment;
            field.lineSpacing = 3.0f;
            field.setTextFormat(TextStyle(String(FONT_NAME), 1.0f, 1.0f, 1.0f, 1.0f, 1.0f));
            field.setText(String(setting.text));
            fonts.render(&field, &state, nullptr);
            // The field dies at the end of this turn and the next may get the same address, so its
            // layout has to leave the manager first.
            fonts.removeLayout(&field);
        }
        if (host::d3d9::Device* device = renderDevice()) device->endScene();
    }
    // Also needed after a refused input, which may have left something behind before it failed.
    fonts.deleteAllFonts();
    purge(nullptr);
    return loaded;
}

// Floats are given by their bits: 0x44800000 has the exponent 137 - 127 = 10, which makes 2 to the
// 10th, or 1024.
const MutationDictionary& fontDictionary() {
    // Counts, paddings and coordinates at and around the atlas' edges.
    static const MutationDictionary dictionary{{0, 1, 2, -1, 16, 512, 513, 1020, 1023, 1024, 1025, 0x7fffffff,
                                                static_cast<int32_t>(0x80000000), 0x44800000 /* 1024.0f */,
                                                0x7fc00000 /* NaN */, 0x7f800000 /* infinity */}, {}};
    return dictionary;
}

}  // namespace QV::fuzz
