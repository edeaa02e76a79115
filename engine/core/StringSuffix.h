#pragma once

#include "engine/core/String.h"

namespace QV {

// Whether the text's last bytes are the suffix; an empty suffix ends every
// text, a longer one none, and null text counts as empty.
bool endsWith(const String& text, const char* suffix);

}  // namespace QV
