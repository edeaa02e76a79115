/*
 * Draws a small frame, writes the back buffer to a PNG file and reads it back with libpng,
 * comparing the pixels, alpha included, with the device's own. The second test expects false from
 * the writer for null pixels, a zero width and a folder that does not exist.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/host/d3d9/DeviceHarness.h"
#include "tests/support/PngWriter.h"

namespace QV::host::d3d9::test {
namespace {

TEST(BackBufferPng, FrameReadsBackWithTheSamePixels) {
    DeviceHarness h(16, 8);
    h.device->clear(CLEAR_TARGET, 0xff204060u, 0);
    // Alpha from the vertex colour, so that it must survive the file.
    h.device->setTextureStageAlphaOp(0, TextureOp::SelectArg2, TextureArg::Texture, TextureArg::Current);
    h.drawQuad(quad(2, 2, 6, 6, 0x80ff0000u));
    const std::string path = ::testing::TempDir() + "back_buffer.png";
    ASSERT_TRUE(QV::test::writeBackBufferPng(path, *h.device));

    png_image image;
    // libpng needs the struct zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 16u);
    EXPECT_EQ(image.height, 8u);
    // Set after the header is read, which fills in the file's own format. BGRA bytes make
    // 0xAARRGGBB words on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> read(16 * 8);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 16 * 4, nullptr));
    EXPECT_EQ(read, h.pixels());
    EXPECT_EQ(read[3 * 16 + 3], 0x80ff0000u);
    std::remove(path.c_str());
}

TEST(BackBufferPng, RefusesNothingToWriteOrAnUnwritablePath) {
    const uint32_t pixel = 0xffffffffu;
    EXPECT_FALSE(QV::test::writeArgbPng("/tmp/never.png", nullptr, 1, 1));
    EXPECT_FALSE(QV::test::writeArgbPng("/tmp/never.png", &pixel, 0, 1));
    EXPECT_FALSE(QV::test::writeArgbPng("/nonexistent-folder/frame.png", &pixel, 1, 1));
}

}  // namespace
}  // namespace QV::host::d3d9::test
