/*
 * Owns the fonts in one map from name to font, so pointers from findFont last only until that name
 * is replaced or the registry is cleared.
 */
#include "engine/display/FontRegistry.h"

#include <map>

#include "engine/display/BitmapFont.h"

namespace QV {

namespace {

std::map<String, std::unique_ptr<BitmapFont>>& fonts() {
    static std::map<String, std::unique_ptr<BitmapFont>> registry;
    return registry;
}

}  // namespace

BitmapFont* findFont(const String& name) {
    auto it = fonts().find(name);
    return it == fonts().end() ? nullptr : it->second.get();
}

void registerFont(const String& name, std::unique_ptr<BitmapFont> font) {
    // A null font leaves the one already registered in place.
    if (!font) return;
    fonts()[name] = std::move(font);
}

void deleteRegisteredFonts() { fonts().clear(); }

int32_t registeredFontCount() { return static_cast<int32_t>(fonts().size()); }

}  // namespace QV
