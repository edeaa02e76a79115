#pragma once

#include <cstdint>

#include "engine/core/String.h"

// Numbers in scene-script attributes: leading blanks, an optional sign, then
// digits (and for real numbers a fraction after a point); the first character
// that does not fit ends the number, and nothing readable gives 0.

// Saturates at the int32 limits instead of wrapping.
int32_t scriptInt(const QV::String& text);
float scriptFloat(const QV::String& text);
