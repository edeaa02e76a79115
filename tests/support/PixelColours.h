#pragma once

#include <cstdint>

namespace QV::test {

// Opaque colours as the back buffer's A8R8G8B8 words.
inline constexpr uint32_t BLACK = 0xff000000u;
inline constexpr uint32_t WHITE = 0xffffffffu;
inline constexpr uint32_t RED = 0xffff0000u;
inline constexpr uint32_t GREEN = 0xff00ff00u;
inline constexpr uint32_t BLUE = 0xff0000ffu;

}  // namespace QV::test
