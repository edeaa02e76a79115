#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/support/TheoraWriter.h"

namespace QV::test {

// Each channel of the RGB pixel within tolerance of 0xRRGGBB.
inline ::testing::AssertionResult rgbNear(const uint8_t* rgb, uint32_t expected, int tolerance = 12) {
    const int want[3] = {int(expected >> 16 & 0xff), int(expected >> 8 & 0xff), int(expected & 0xff)};
    for (int c = 0; c < 3; ++c)
        if (std::abs(rgb[c] - want[c]) > tolerance)
            return ::testing::AssertionFailure() << "got " << int(rgb[0]) << ", " << int(rgb[1]) << ", " << int(rgb[2])
                                                 << ", expected " << want[0] << ", " << want[1] << ", " << want[2];
    return ::testing::AssertionSuccess();
}

// The same for a back-buffer pixel, 0xAARRGGBB, which must be opaque.
inline ::testing::AssertionResult pixelNear(uint32_t argb, uint32_t expected, int tolerance = 12) {
    if (argb >> 24 != 0xff) return ::testing::AssertionFailure() << "not opaque: " << std::hex << argb;
    const uint8_t rgb[3] = {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)};
    return rgbNear(rgb, expected, tolerance);
}

// A clip of solid frames written into the folder; answers its path.
inline std::string writeSolidClip(const TempFolder& folder, const std::string& name, TheoraClipSpec spec) {
    return folder.write(name, makeOggTheora(spec, solidFrames(spec)));
}

}  // namespace QV::test
