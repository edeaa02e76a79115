#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace QV {

// Standard base64 (A-Z, a-z, 0-9, "+", "/"), "=" padding to a multiple of
// four characters, no line breaks.
std::string base64Encode(const uint8_t* bytes, size_t length);

}  // namespace QV
