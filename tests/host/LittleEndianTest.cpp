/*
 * Reads one fixed ten-byte block through ByteSpan, which takes an offset for each read, and
 * through ByteCursor, which keeps its own position. Values inside the block are checked for byte
 * order. A read that overruns it gives zero from the span, while the cursor returns false and
 * leaves its position and the output variable as they were.
 */
#include "host/LittleEndian.h"

#include <gtest/gtest.h>

#include <vector>

using QV::host::ByteCursor;
using QV::host::ByteSpan;

namespace {

// 0x04030201, then the float 1.5 (0x3fc00000), then two bytes.
const std::vector<uint8_t> kBytes{0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0xc0, 0x3f, 0xfe, 0xff};

}  // namespace

TEST(LittleEndianTest, ReadsWordsLowByteFirst) {
    const ByteSpan bytes{kBytes.data(), kBytes.size()};
    EXPECT_EQ(bytes.u32(0), 0x04030201u);
    EXPECT_EQ(bytes.u16(8), 0xfffeu);
    // Bytes c0 3f fe ff cross from the float into the last two bytes, and the top bit makes the
    // result negative.
    EXPECT_EQ(bytes.i32(6), static_cast<int32_t>(0xfffe3fc0u));
    EXPECT_EQ(bytes.f32(4), 1.5f);
    EXPECT_TRUE(bytes.sub(0, 4).tagIs(0, "\x01\x02\x03\x04"));
}

// A damaged length must not lead a reader past the block, checked or not.
TEST(LittleEndianTest, AReadThatDoesNotFitAnswersZeroAndReadsNothing) {
    const ByteSpan bytes{kBytes.data(), kBytes.size()};
    struct Case {
        size_t at;
        bool u16Fits, u32Fits;
    };
    // Adding 4 to SIZE_MAX - 1 wraps round to 2, so a check on that sum would let the read
    // through.
    for (const Case c : {Case{6, true, true}, Case{7, true, false}, Case{9, false, false}, Case{10, false, false},
                         Case{SIZE_MAX - 1, false, false}}) {
        EXPECT_EQ(bytes.fits(c.at, 4), c.u32Fits) << c.at;
        if (!c.u32Fits) {
            EXPECT_EQ(bytes.u32(c.at), 0u) << c.at;
        }
        if (!c.u16Fits) {
            EXPECT_EQ(bytes.u16(c.at), 0u) << c.at;
        }
        // One byte further on even offset 6 fails, as 7 + 4 is 11.
        EXPECT_FALSE(bytes.tagIs(c.at + 1, "abcd")) << c.at;
    }
    // A part asked for past the end is cut to the block.
    EXPECT_EQ(bytes.sub(8, 100).size, 2u);
    EXPECT_EQ(bytes.sub(11, 1).size, 0u);
    EXPECT_EQ(bytes.sub(8, 100).u32(0), 0u);
}

TEST(LittleEndianTest, TheCursorStopsAtTheEndWithoutMoving) {
    ByteCursor in(ByteSpan{kBytes.data(), kBytes.size()});
    uint32_t word = 0;
    float value = 0.0f;
    ASSERT_TRUE(in.u32(word));
    EXPECT_EQ(word, 0x04030201u);
    ASSERT_TRUE(in.f32(value));
    EXPECT_EQ(value, 1.5f);
    EXPECT_TRUE(in.fits(2));
    int32_t signedWord = 7;
    EXPECT_FALSE(in.i32(signedWord));
    EXPECT_EQ(signedWord, 7);
    EXPECT_EQ(in.position(), 8u);
    EXPECT_FALSE(in.atEnd());
}
