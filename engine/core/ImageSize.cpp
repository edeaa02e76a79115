/*
 * Arithmetic on image sides: power-of-two tests, rounding up and the size limit.
 */
#include "engine/core/ImageSize.h"

namespace QV {

bool isPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

uint32_t nextPowerOfTwo(uint32_t n) {
    if (n == 0) return 4;
    if (isPowerOfTwo(n)) return n;
    // Above 2^31 the shift below would turn p into 0 and loop forever.
    if (n > 0x80000000u) return 0;
    uint32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

bool isAcceptableImageSize(uint32_t width, uint32_t height) {
    return width >= 1 && height >= 1 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE;
}

}  // namespace QV
