#pragma once

#include <string>

#include "engine/core/String.h"

namespace QV::test {

// The string's bytes, for comparing with literals.
inline std::string text(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.byteLength())); }

}  // namespace QV::test
