#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/String.h"

namespace QV {

class BitmapFont;

// The loaded fonts by name (byte order), program-wide. Main thread only.

// The font registered under the name, or null.
BitmapFont* findFont(const String& name);
// Deletes any font registered under the name before.
void registerFont(const String& name, std::unique_ptr<BitmapFont> font);
// Deletes every font, atlases included.
void deleteRegisteredFonts();
int32_t registeredFontCount();

}  // namespace QV
