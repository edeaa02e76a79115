#pragma once

#include <cstdint>

namespace QV {

// Masks through the stencil; depth is the number of masks in force.

// Drawing now marks the mask's pixels inside the enclosing masks (stencil
// depth becomes depth + 1) without changing colours. At depth 0 the stencil
// test starts and the stencil is cleared.
bool beginMaskWrite(int32_t depth);
// Drawing now reaches only pixels whose stencil equals depth.
bool applyMask(int32_t depth);
// At depth 0 the stencil test ends; otherwise as applyMask.
bool endMask(int32_t depth);

}  // namespace QV
