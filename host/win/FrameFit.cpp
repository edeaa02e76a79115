/*
 * Places a frame inside an output and maps output points back into the frame. outputToFrame needs
 * the rectangle fitFrame returned for the same frame size, or the points won't match the picture.
 */
#include "host/win/FrameFit.h"

#include <cmath>

namespace QV::host::win {

FrameRect fitFrame(int frameWidth, int frameHeight, int outputWidth, int outputHeight) {
    if (frameWidth <= 0 || frameHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return FrameRect{};
    // Compared as cross products: no rounding decides which side gets the bars.
    const long long wide = static_cast<long long>(outputWidth) * frameHeight;
    const long long tall = static_cast<long long>(outputHeight) * frameWidth;
    if (wide == tall) return FrameRect{0, 0, outputWidth, outputHeight};
    // The output is wider in proportion, so height fills it. A 1024 x 768 frame in 1920 x 1080
    // gets width 1080 * 1024 / 768 = 1440, with bars of 240 at each side.
    if (wide > tall) {
        const int width = static_cast<int>(tall / frameHeight);
        return FrameRect{(outputWidth - width) / 2, 0, width, outputHeight};
    }
    const int height = static_cast<int>(wide / frameWidth);
    return FrameRect{0, (outputHeight - height) / 2, outputWidth, height};
}

void outputToFrame(const FrameRect& shown, int frameWidth, int frameHeight, int* x, int* y) {
    // An empty rectangle can't be divided by, so the point is left unchanged.
    if (shown.width <= 0 || shown.height <= 0) return;
    *x = static_cast<int>(std::floor(static_cast<double>(*x - shown.x) * frameWidth / shown.width));
    *y = static_cast<int>(std::floor(static_cast<double>(*y - shown.y) * frameHeight / shown.height));
}

}  // namespace QV::host::win
