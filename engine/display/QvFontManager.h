#pragma once

#include <map>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/Manager_TextField.h"
#include "engine/display/TextLayout.h"

namespace QV {

// The text renderer: lays text fields out with the registered bitmap fonts,
// keeps each field's glyph quads until the field changes, and draws them.
class QvFontManager : public Manager_TextField, public HandleSupported {
public:
    QvFontManager();
    // Stops being textFieldManager when it still is, and deletes the fonts.
    ~QvFontManager() override;
    QvFontManager(const QvFontManager&) = delete;
    QvFontManager& operator=(const QvFontManager&) = delete;

    // Reads a ".qvfnt" file and its atlas (the PNG of the same base name) and
    // registers the font under the name, replacing any font of that name.
    // False, with a log line, and nothing registered when either is missing or damaged.
    static bool loadFont(const String& path, const String& name);

    void removeLayout(TextField* field) override;
    // Nothing when the field's font is not registered: it keeps any earlier layout.
    void layout(TextField* field) override;
    // Background, border, then the glyphs; only the visible characters, and
    // while the field is editable the caret blinks (hidden 600-999 ms of each second).
    void render(TextField* field, RenderState* state, const float* color) override;

    // Clears textFieldManager, then deletes every font.
    void deleteAllFonts();

    // The field's layout, or null.
    const TextLayout* layoutOf(const TextField* field) const;

private:
    std::map<const TextField*, std::unique_ptr<TextLayout>> layouts;
    // Set while a layout runs, so the size changes it makes ask for none.
    bool busy = false;
};

}  // namespace QV
