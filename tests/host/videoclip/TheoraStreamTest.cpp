/*
 * Writes small Ogg files, decodes them with TheoraStream and compares the pixels with the colours
 * that went in. After open, decodeFrame fills an RGB buffer supplied by the caller and sets the
 * frame's time, until it returns false at the end; rewind makes it start over. An open that fails
 * leaves its reason in error(). The last suite changes bytes among the picture pages, to show that
 * damage costs frames and nothing else.
 */
#include "host/videoclip/TheoraStream.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ClipFiles.h"

namespace QV::host::videoclip {
namespace {

using test::rgbNear;
using test::solidFrameColour;
using test::TheoraClipSpec;

class TheoraStreamTest : public ::testing::Test {
protected:
    test::TempFolder folder;
};

TEST_F(TheoraStreamTest, SolidFramesDecodeInOrderWithTheirTimesAndColours) {
    TheoraClipSpec plain;
    TheoraClipSpec withSound;
    // The second track puts foreign pages between those of the pictures, and they must not disturb
    // order or times.
    withSound.sound = test::ToneSpec{1, 22050, 4.0, 330.0, 0.4f};
    for (const auto& [label, spec] : {std::pair{"plain", plain}, std::pair{"with a Vorbis track", withSound}}) {
        SCOPED_TRACE(label);
        TheoraStream stream;
        ASSERT_TRUE(stream.open(test::writeSolidClip(folder, "clip.ogg", spec))) << stream.error();
        EXPECT_EQ(stream.width(), 32);
        EXPECT_EQ(stream.height(), 32);
        EXPECT_DOUBLE_EQ(stream.duration(), 4.0);  // the end of the 40th frame at 10 per second
        std::vector<uint8_t> rgb(32 * 32 * 3);
        // Starts at a value no frame has, so a decodeFrame that forgot to set the time would fail
        // at frame 0.
        double time = -1.0;
        int frames = 0;
        while (stream.decodeFrame(rgb.data(), time)) {
            EXPECT_DOUBLE_EQ(time, frames / 10.0);
            // First pixel, centre (row 16, column 16) and last pixel. The comparison allows some
            // difference, since Theora is lossy and the colours pass through YCbCr.
            for (int pixel : {0, 16 * 32 + 16, 32 * 32 - 1})
                EXPECT_TRUE(rgbNear(&rgb[3 * pixel], solidFrameColour(frames))) << "frame " << frames;
            ++frames;
        }
        EXPECT_EQ(frames, 40);
    }
}

TEST_F(TheoraStreamTest, PicturesKeepTheirOrientationAndCropToThePictureSize) {
    // 40 x 24 is padded to 48 x 32 macroblocks; quadrants of four colours.
    TheoraClipSpec spec;
    spec.width = 40;
    spec.height = 24;
    spec.frames = 3;
    // 63 is the top of Theora's quality scale, which keeps the four colours close to what was
    // painted.
    spec.quality = 63;
    const uint32_t quadrant[4] = {0xd02020, 0x20c020, 0x2020d0, 0xd0d020};
    auto paint = [&](int, uint8_t* rgb) {
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) {
                // The lower half adds 2 and the right half adds 1: (30, 5) takes colour 1 and (5,
                // 20) takes colour 2.
                const uint32_t c = quadrant[(y >= 12 ? 2 : 0) + (x >= 20 ? 1 : 0)];
                uint8_t* p = rgb + (y * 40 + x) * 3;
                p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
            }
    };
    TheoraStream stream;
    ASSERT_TRUE(stream.open(folder.write("quads.ogg", test::makeOggTheora(spec, paint)))) << stream.error();
    ASSERT_EQ(stream.width(), 40);
    ASSERT_EQ(stream.height(), 24);
    std::vector<uint8_t> rgb(40 * 24 * 3);
    double time = 0.0;
    ASSERT_TRUE(stream.decodeFrame(rgb.data(), time));
    auto at = [&](int x, int y) { return &rgb[(y * 40 + x) * 3]; };
    // The points lie near the picture's corners, away from the borders at x = 20 and y = 12 where
    // coding blurs the colours. Theora stores its rows from the bottom up, so a missing flip would
    // swap colours 0 and 2 and a wrong crop would bring in padding.
    EXPECT_TRUE(rgbNear(at(2, 2), quadrant[0]));
    EXPECT_TRUE(rgbNear(at(37, 2), quadrant[1]));
    EXPECT_TRUE(rgbNear(at(2, 21), quadrant[2]));
    EXPECT_TRUE(rgbNear(at(37, 21), quadrant[3]));
}

TEST_F(TheoraStreamTest, RewindStartsAgainFromTheFirstFrame) {
    TheoraStream stream;
    ASSERT_TRUE(stream.open(test::writeSolidClip(folder, "clip.ogg", {})));
    std::vector<uint8_t> rgb(32 * 32 * 3);
    double time = 0.0;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(stream.decodeFrame(rgb.data(), time));
    // The fifth frame has index 4 and so begins at 4 / 10 s.
    EXPECT_DOUBLE_EQ(time, 0.4);
    ASSERT_TRUE(stream.rewind());
    ASSERT_TRUE(stream.decodeFrame(rgb.data(), time));
    EXPECT_DOUBLE_EQ(time, 0.0);
    EXPECT_TRUE(rgbNear(rgb.data(), solidFrameColour(0)));
}

TEST_F(TheoraStreamTest, FilesThatCannotPlayAreRefusedWithAReason) {
    const std::string clip = test::makeOggTheora({}, test::solidFrames({}));
    TheoraClipSpec big;
    big.width = 4112;
    big.height = 16;
    big.frames = 1;
    big.quality = 0;
    // The picture itself is only 32 wide; just the coded frame around it is too large. Both sizes
    // therefore need a check of their own.
    TheoraClipSpec wideFrame = big;
    wideFrame.width = 32;
    wideFrame.frameWidth = 4160;
    // The cut at 120 bytes leaves the first header page whole, 27 + 1 + 42 = 70 bytes, so a Theora
    // track is recognised while its other headers are missing. That is why its reason differs from
    // that of an empty file.
    const struct {
        const char* label;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut near its end", clip.substr(0, clip.size() - 10), "cut short"},
        {"cut in its pictures", clip.substr(0, clip.size() * 7 / 8), "cut short"},
        {"cut in its headers", clip.substr(0, 120), "headers are incomplete"},
        {"empty", "", "no Theora track"},
        {"not Ogg", std::string(5000, 'x'), "no Theora track"},
        {"sound only", test::makeOggVorbis({}), "no Theora track"},
        {"picture too wide", test::makeOggTheora(big, test::solidFrames(big)), "picture size"},
        {"coded frame too wide", test::makeOggTheora(wideFrame, test::solidFrames(wideFrame)), "picture size"},
    };
    for (const auto& c : cases) {
        TheoraStream stream;
        EXPECT_FALSE(stream.open(folder.write("bad.ogg", c.bytes))) << c.label;
        EXPECT_NE(stream.error().find(c.reason), std::string::npos) << c.label << ": " << stream.error();
        // Far too small for a frame, so decodeFrame has to return false before it writes anything.
        std::vector<uint8_t> rgb(16);
        double time = 0.0;
        EXPECT_FALSE(stream.decodeFrame(rgb.data(), time)) << c.label;
    }
    TheoraStream missing;
    EXPECT_FALSE(missing.open(folder / "absent.ogg"));
    EXPECT_NE(missing.error().find("cannot be opened"), std::string::npos);
}

}  // namespace
}  // namespace QV::host::videoclip

namespace QV::host::videoclip {
namespace {

TEST(TheoraStreamDamageTest, DamagedPagesAreSkippedWithoutReadingPastAnyBuffer) {
    test::TempFolder folder;
    TheoraClipSpec spec;
    spec.width = 48;
    spec.height = 32;
    spec.frames = 20;
    const std::string clip = test::makeOggTheora(spec, test::solidFrames(spec));
    // A clip without frames consists of its headers alone, so its size tells where the pictures
    // begin in the full clip.
    TheoraClipSpec headersOnly = spec;
    headersOnly.frames = 0;
    const size_t pictures = test::makeOggTheora(headersOnly, test::solidFrames(spec)).size();
    // Leaves room for the margins of the loop below, 20 bytes in front and 200 at the end, so that
    // each stride hits at least one byte.
    ASSERT_LT(pictures + 400, clip.size());
    int opened = 0;
    // An Ogg page carries a checksum, so a single changed byte is enough to lose the whole page.
    // The different strides place the hits differently.
    for (size_t stride : {37u, 97u, 211u}) {
        std::string damaged = clip;
        // The headers stay whole; pages of pictures are hit.
        for (size_t at = pictures + 20; at < damaged.size() - 200; at += stride)
            damaged[at] = char(damaged[at] ^ 0x5a);
        TheoraStream stream;
        // Damage may also make open refuse the file, which is allowed; the count after the loop
        // makes sure that at least one stride got as far as decoding.
        if (!stream.open(folder.write("damaged.ogg", damaged))) continue;
        ++opened;
        std::vector<uint8_t> rgb(size_t(stream.width()) * stream.height() * 3);
        double time = 0.0;
        int frames = 0;
        while (stream.decodeFrame(rgb.data(), time)) ++frames;
        EXPECT_LT(frames, 20) << stride;  // the damaged pages are dropped
    }
    EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace QV::host::videoclip
