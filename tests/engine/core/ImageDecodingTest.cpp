/*
 * Writes small images to disk, loads them, and compares the pixels in the texture record and in
 * the device texture with values worked out by hand. PNG and JPEG files are decoded while loading,
 * but a QVP file gives only its size at first and is decoded when its pixels are needed. Damage to
 * a QVP can therefore show at either moment, and each has its own test. Sides are padded to powers
 * of two, so a pixel's place in a buffer depends on the padded row width and not on the image
 * width.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/DeviceTextures.h"
#include "engine/core/ImageLoaderRegistry.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/TextureRegistry.h"
#include "tests/support/ImageLoaderFixture.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QvpWriter.h"

namespace QV {
namespace {

using test::argb;
using test::PngImage;

// Adds a pixel check to the shared loader fixture. The check does not start a decode itself: a
// record that still waits for its lazy load fails at the first assertion.
class ImageDecodingTest : public test::ImageLoaderFixture {
protected:
    // Every image pixel of the record and of its device texture is `expected`
    // (within `tolerance` a channel), and the padding is empty in both.
    static void expectPixels(TextureRecord* record, const std::vector<uint32_t>& expected, int tolerance,
                             const std::string& what) {
        // An ASSERT in a helper leaves only the helper, not the calling test. It protects the
        // reads below, while the caller goes on to its next check.
        ASSERT_TRUE(record && record->hasPixels()) << what;
        const std::vector<uint32_t> device = texels(record);
        ASSERT_EQ(device.size(), size_t{record->rowWidth} * record->bufferHeight) << what;
        for (uint32_t y = 0; y < record->bufferHeight; ++y) {
            for (uint32_t x = 0; x < record->rowWidth; ++x) {
                const bool inside = x < record->width && y < record->height;
                // The expected pixels are packed without padding, while the device rows are
                // padded. In a 3 x 2 image with rows of 4, pixel (1, 1) is expected[4] but
                // device[5].
                const uint32_t want = inside ? expected[y * record->width + x] : 0;
                // With 1 or 3 channels the record stores no alpha, so the alpha of its padding is
                // masked off before the comparison with 0.
                const uint32_t fromRecord = inside || record->channels == 2 || record->channels == 4
                                                ? recordPixel(record, x, y)
                                                : recordPixel(record, x, y) & 0x00ffffff;
                const uint32_t fromDevice = device[y * record->rowWidth + x];
                // Compared byte by byte, so that the tolerance holds for each channel. As whole
                // words, a difference of one in red would count as 65536.
                for (int shift = 0; shift < 32; shift += 8) {
                    const int w = int(want >> shift & 0xff);
                    // Padding of images without alpha reads opaque on the device.
                    const bool padAlpha = !inside && shift == 24 && (record->channels == 1 || record->channels == 3);
                    if (std::abs(int(fromRecord >> shift & 0xff) - w) > tolerance)
                        ADD_FAILURE() << what << ": record pixel (" << x << ", " << y << ") " << std::hex << fromRecord
                                      << " want " << want;
                    if (!padAlpha && std::abs(int(fromDevice >> shift & 0xff) - w) > tolerance)
                        ADD_FAILURE() << what << ": texel (" << x << ", " << y << ") " << std::hex << fromDevice
                                      << " want " << want;
                }
            }
        }
    }
};

// Builds a 3 x 2 image, row by row, with one 16-bit entry per sample whatever the bit depth.
// Palette, transparency and interlacing are set by the caller afterwards.
PngImage png(PngImage::Colour colour, int32_t depth, std::vector<uint16_t> samples) {
    PngImage image;
    image.width = 3;
    image.height = 2;
    image.colour = colour;
    image.bitDepth = depth;
    image.samples = std::move(samples);
    return image;
}

uint32_t grey(uint32_t g, uint32_t a = 255) { return argb(a, g, g, g); }

TEST_F(ImageDecodingTest, PngOfEveryColourTypeDecodesToItsChannels) {
    // The channels are those of the decoded record, not of the file: a palette file has one index
    // per pixel but decodes to 3 or 4 channels.
    struct Case {
        const char* what;
        PngImage image;
        int32_t channels;
        std::vector<uint32_t> expected;
    };
    std::vector<Case> cases;
    // The interlaced case at the end reuses cases[0], so this one has to stay first.
    cases.push_back({"rgba 8",
                     png(PngImage::Rgba, 8, {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,  //
                                             10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120}),
                     4,
                     {argb(255, 255, 0, 0), argb(128, 0, 255, 0), argb(0, 0, 0, 255), argb(40, 10, 20, 30),
                      argb(80, 50, 60, 70), argb(120, 90, 100, 110)}});
    cases.push_back({"rgb 8",
                     png(PngImage::Rgb, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}),
                     3,
                     {argb(255, 1, 2, 3), argb(255, 4, 5, 6), argb(255, 7, 8, 9), argb(255, 10, 11, 12),
                      argb(255, 13, 14, 15), argb(255, 16, 17, 18)}});
    cases.push_back({"grey 8",
                     png(PngImage::Grey, 8, {0, 50, 100, 150, 200, 255}),
                     1,
                     {grey(0), grey(50), grey(100), grey(150), grey(200), grey(255)}});
    cases.push_back({"grey 1",
                     png(PngImage::Grey, 1, {0, 1, 1, 0, 0, 1}),
                     1,
                     {grey(0), grey(255), grey(255), grey(0), grey(0), grey(255)}});
    // Low depths are stretched to the full range. At 4 bits the factor is 255 / 15 = 17, so 5
    // becomes 85 and 10 becomes 170; at 1 bit a set sample becomes 255.
    cases.push_back({"grey 4",
                     png(PngImage::Grey, 4, {0, 1, 5, 10, 14, 15}),
                     1,
                     {grey(0), grey(17), grey(85), grey(170), grey(238), grey(255)}});
    cases.push_back({"grey alpha 8",
                     png(PngImage::GreyAlpha, 8, {10, 0, 20, 64, 30, 128, 40, 192, 50, 255, 60, 7}),
                     2,
                     {grey(10, 0), grey(20, 64), grey(30, 128), grey(40, 192), grey(50, 255), grey(60, 7)}});
    // Only the high byte of a 16-bit sample is kept, without rounding: 0x7fff gives 0x7f and
    // 0x00ff gives 0.
    cases.push_back({"grey 16",
                     png(PngImage::Grey, 16, {0x1234, 0xff00, 0x00ff, 0x8080, 0x7fff, 0xffff}),
                     1,
                     {grey(0x12), grey(0xff), grey(0x00), grey(0x80), grey(0x7f), grey(0xff)}});
    // Samples run red, green, blue, alpha, while argb() takes alpha first. The third pixel, 0x0100
    // 0x0200 0x0300 0x0400, becomes argb(4, 1, 2, 3), and the fifth, 1 2 3 4, drops to 0
    // throughout.
    cases.push_back(
        {"rgba 16",
         png(PngImage::Rgba, 16, {0xff00, 0x1000, 0x2000, 0xffff, 0, 0, 0, 0, 0x0100, 0x0200, 0x0300, 0x0400,  //
                                  0xaaaa, 0xbbbb, 0xcccc, 0xdddd, 1, 2, 3, 4, 0x8000, 0x4000, 0x2000, 0x1000}),
         4,
         {argb(0xff, 0xff, 0x10, 0x20), argb(0, 0, 0, 0), argb(4, 1, 2, 3), argb(0xdd, 0xaa, 0xbb, 0xcc),
          argb(0, 0, 0, 0), argb(0x10, 0x80, 0x40, 0x20)}});
    {
        // Without a transparency list a palette image needs no alpha, so 3 channels are enough.
        PngImage image = png(PngImage::Palette, 8, {0, 1, 2, 2, 1, 0});
        image.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
        const uint32_t r = argb(255, 255, 0, 0), g = argb(255, 0, 255, 0), b = argb(255, 0, 0, 255);
        cases.push_back({"palette 8", image, 3, {r, g, b, b, g, r}});
    }
    {
        // Entries past the transparency list are opaque.
        PngImage image = png(PngImage::Palette, 2, {0, 1, 2, 3, 0, 1});
        image.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
        // The list alone brings in the fourth channel. Entry 0 becomes fully transparent but keeps
        // its colour 10, 20, 30, since the alpha is not multiplied in.
        image.transparency = {0, 128};
        const uint32_t p0 = argb(0, 10, 20, 30), p1 = argb(128, 40, 50, 60), p2 = argb(255, 70, 80, 90),
                       p3 = argb(255, 100, 110, 120);
        cases.push_back({"palette 2 with transparency", image, 4, {p0, p1, p2, p3, p0, p1}});
    }
    {
        PngImage image = png(PngImage::Grey, 8, {7, 9, 7, 200, 7, 0});
        // For grey images the transparency is a single sample value, not a list by index. Each 7
        // gets alpha 0, every other sample gets 255, and the record grows from 1 channel to 2.
        image.transparency = {7};
        cases.push_back(
            {"grey with transparency", image, 2, {grey(7, 0), grey(9), grey(7, 0), grey(200), grey(7, 0), grey(0)}});
    }
    {
        PngImage image = png(PngImage::Rgb, 8, {1, 2, 3, 4, 5, 6, 1, 2, 3, 1, 2, 4, 0, 0, 0, 1, 2, 3});
        // The colour matches only if all three samples agree: 1, 2, 3 turns transparent, but 1, 2,
        // 4 stays opaque.
        image.transparency = {1, 2, 3};
        cases.push_back({"rgb with transparency",
                         image,
                         4,
                         {argb(0, 1, 2, 3), argb(255, 4, 5, 6), argb(0, 1, 2, 3), argb(255, 1, 2, 4),
                          argb(255, 0, 0, 0), argb(0, 1, 2, 3)}});
    }
    {
        PngImage image = cases[0].image;
        // Interlacing changes only the order of the data in the file, so the pixels must equal
        // those of the plain image.
        image.interlaced = true;
        cases.push_back({"interlaced rgba", image, 4, cases[0].expected});
    }

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The index in the name gives each case a file of its own.
        Bitmap* bitmap = load(write("png/" + std::to_string(i) + ".png", test::encodePng(c.image)));
        ASSERT_NE(bitmap, nullptr) << c.what;
        EXPECT_EQ(bitmap->getWidth(), 3.0f) << c.what;
        EXPECT_EQ(bitmap->getHeight(), 2.0f) << c.what;
        TextureRecord* record = recordOf(bitmap);
        EXPECT_EQ(record->channels, c.channels) << c.what;
        // A width of 3 is padded to 4, so the image fills 3 / 4 = 0.75 of each row. The height of
        // 2 is already a power of two and keeps the scale 1.
        EXPECT_EQ(record->rowWidth, 4u) << c.what;
        EXPECT_EQ(record->bufferHeight, 2u) << c.what;
        EXPECT_FLOAT_EQ(record->uScale, 0.75f) << c.what;
        EXPECT_FLOAT_EQ(record->vScale, 1.0f) << c.what;
        // PNG is lossless, so no tolerance is allowed.
        expectPixels(record, c.expected, 0, c.what);
    }
}

TEST_F(ImageDecodingTest, SidesThatAreNotPowersOfTwoArePadded) {
    struct Case {
        int32_t width, height;
        uint32_t rowWidth, bufferHeight;
    };
    // Each side is padded on its own to the next power of two: 600 rows become 1024, while a
    // single row stays single.
    const Case cases[] = {{1000, 600, 1024, 1024}, {1500, 1, 2048, 1}, {256, 256, 256, 256}, {5, 3, 8, 4}};
    for (const Case& c : cases) {
        PngImage image;
        image.width = c.width;
        image.height = c.height;
        image.colour = PngImage::Grey;
        image.samples.assign(size_t(c.width) * c.height, 0);
        // Only the last pixel differs from 0, so a wrong row width would read a 0 in its place.
        // For 5 x 3 it is at 2 * 8 + 4 = 20 in the padded buffer; unpadded it would be at 14.
        image.samples.back() = 99;
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        Bitmap* bitmap = load(write(what + ".png", test::encodePng(image)));
        ASSERT_NE(bitmap, nullptr) << what;
        TextureRecord* record = recordOf(bitmap);
        EXPECT_EQ(record->rowWidth, c.rowWidth) << what;
        EXPECT_EQ(record->bufferHeight, c.bufferHeight) << what;
        EXPECT_FLOAT_EQ(record->uScale, float(c.width) / float(c.rowWidth)) << what;
        EXPECT_FLOAT_EQ(record->vScale, float(c.height) / float(c.bufferHeight)) << what;
        // The last pixel sits where the padded row width puts it.
        EXPECT_EQ(recordPixel(record, c.width - 1, c.height - 1), grey(99)) << what;
        const std::vector<uint32_t> device = texels(record);
        EXPECT_EQ(device[size_t(c.height - 1) * c.rowWidth + (c.width - 1)], grey(99)) << what;
    }
}

TEST(ImageSizeTest, PowersOfTwoAndPadding) {
    // The ends of the range: 0 gives 4, a power of two gives itself, and a value above 0x80000000
    // gives 0 because no larger power fits in 32 bits.
    const std::pair<uint32_t, uint32_t> next[] = {{0, 4},       {1, 1},          {2, 2},       {3, 4},
                                                  {5, 8},       {1025, 2048},    {2047, 2048}, {2048, 2048},
                                                  {3000, 4096}, {0x80000001u, 0}};
    for (auto [n, want] : next) EXPECT_EQ(nextPowerOfTwo(n), want) << n;
    EXPECT_FALSE(isPowerOfTwo(0));
    EXPECT_TRUE(isPowerOfTwo(1));
    EXPECT_FALSE(isPowerOfTwo(6));
    EXPECT_TRUE(isPowerOfTwo(0x80000000u));

    // Two rows of three pixels, two bytes each. Padding to four pixels adds two zero bytes after
    // every six, which makes 2 * 8 = 16 bytes.
    const uint8_t source[3 * 2 * 2] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    PaddedPixels padded = padToPowerOfTwo(source, 2, 3, 2);
    ASSERT_NE(padded.pixels, nullptr);
    EXPECT_EQ(padded.width, 4u);
    EXPECT_EQ(padded.height, 2u);
    const std::vector<uint8_t> want = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(padded.pixels.get(), padded.pixels.get() + 16), want);
}

// Flat 8 x 8 blocks, so the round trip through the codec is nearly exact.
std::vector<uint8_t> blocks(int32_t width, int32_t height, int32_t components,
                            const std::vector<std::vector<uint8_t>>& colours, std::vector<uint32_t>* expected) {
    std::vector<uint8_t> samples;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The colour depends on x alone, so the image is made of upright stripes 8 pixels
            // wide, and the colours repeat when they run out. A width of 12 with two colours gives
            // 8 columns of the first and 4 of the second.
            const std::vector<uint8_t>& c = colours[size_t(x / 8) % colours.size()];
            samples.insert(samples.end(), c.begin(), c.end());
            // Appends to the list without clearing it, so the caller has to pass an empty one. A
            // null pointer skips the expected pixels.
            if (expected) expected->push_back(components == 1 ? grey(c[0]) : argb(255, c[0], c[1], c[2]));
        }
    }
    return samples;
}

TEST_F(ImageDecodingTest, JpegGreyAndColourDecodeToOpaqueRgba) {
    struct Case {
        const char* what;
        int32_t width, height, components;
        std::vector<std::vector<uint8_t>> colours;
    };
    const Case cases[] = {
        {"grey", 24, 8, 1, {{0}, {128}, {255}}},
        {"colour", 24, 16, 3, {{250, 10, 10}, {10, 250, 10}, {20, 40, 240}}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> expected;
        const std::vector<uint8_t> samples = blocks(c.width, c.height, c.components, c.colours, &expected);
        Bitmap* bitmap =
            load(write(std::string(c.what) + ".jpg", test::encodeJpeg(c.width, c.height, c.components, samples)));
        ASSERT_NE(bitmap, nullptr) << c.what;
        TextureRecord* record = recordOf(bitmap);
        // Even a grey JPEG ends up with 4 channels, unlike a grey PNG, which keeps 1.
        EXPECT_EQ(record->channels, 4) << c.what;
        EXPECT_EQ(record->rowWidth, 32u) << c.what;
        EXPECT_FLOAT_EQ(record->uScale, 0.75f) << c.what;
        // The rectangle is relative to the image and not to the padded texture, so it stays 0, 0,
        // 1, 1 although uScale is 24 / 32 = 0.75.
        float u, v, uw, vh;
        bitmap->getUVRect(&u, &v, &uw, &vh);
        EXPECT_EQ(std::vector<float>({u, v, uw, vh}), std::vector<float>({0, 0, 1, 1})) << c.what;
        // JPEG is lossy, so each channel may be off by up to 4.
        expectPixels(record, expected, 4, c.what);
    }
}

// Holds the parts of one QVP image, a JPEG for the colours and a separate alpha plane, along with
// the pixels they should give together.
class QvpDecodingTest : public ImageDecodingTest {
protected:
    // A 12 x 8 colour image, an alpha ramp over it.
    void SetUp() override {
        ImageDecodingTest::SetUp();
        const std::vector<uint8_t> samples = blocks(12, 8, 3, {{250, 10, 10}, {10, 10, 250}}, &colours);
        jpeg = test::encodeJpeg(12, 8, 3, samples);
        // Runs from 3 to 95 * 2 + 3 = 193. It never wraps in a byte, so each pixel has its own
        // alpha and a shifted plane would show.
        for (int i = 0; i < 12 * 8; ++i) alpha.push_back(uint8_t(i * 2 + 3));
        // blocks() returned opaque colours, so their alpha is cleared before the ramp value goes
        // in.
        for (size_t i = 0; i < colours.size(); ++i)
            expected.push_back((colours[i] & 0x00ffffff) | uint32_t(alpha[i]) << 24);
    }
    std::string jpeg;
    std::vector<uint8_t> alpha;
    std::vector<uint32_t> colours;
    std::vector<uint32_t> expected;
};

TEST_F(QvpDecodingTest, AloneItReadsOnlyItsHeaderUntilFirstUse) {
    Bitmap* bitmap = load(write("plain.qvp", test::encodeQvp(jpeg, alpha)));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getWidth(), 12.0f);
    EXPECT_EQ(bitmap->getHeight(), 8.0f);
    TextureRecord* record = recordOf(bitmap);
    // The size comes from the header alone. Until the decode there are no pixels and no device
    // texture, only the pending loader.
    EXPECT_FALSE(record->hasPixels());
    EXPECT_EQ(record->deviceTexture, 0);
    EXPECT_NE(record->lazyLoader.load(), nullptr);

    // Any question about its pixels decodes it, once.
    EXPECT_EQ(loader.alphaAt(bitmap->textureId, 1, 0), float(alpha[1]));
    // The loader is cleared once it has run, so a later question finds the pixels and does not
    // decode again.
    EXPECT_EQ(record->lazyLoader.load(), nullptr);
    EXPECT_NE(record->deviceTexture, 0);
    EXPECT_EQ(record->rowWidth, 16u);
    EXPECT_FLOAT_EQ(record->uScale, 0.75f);
    expectPixels(record, expected, 4, "qvp");
}

TEST_F(QvpDecodingTest, InsideALargerFileOnlyItsOwnBytesAreRead) {
    const std::string qvp = test::encodeQvp(jpeg, alpha);
    const std::string other =
        test::encodeQvp(test::encodeJpeg(8, 8, 1, std::vector<uint8_t>(64, 200)), std::vector<uint8_t>(64, 255));
    // The two images lie back to back between filler bytes, so a wrong offset or size would read
    // filler or the neighbour.
    const std::string path = write("art.qvf", std::string(37, 'x') + qvp + other + std::string(50, 'y'));
    const auto qvpSize = int32_t(qvp.size());
    Bitmap* first = loadData("texture.qvp", path, 37, qvpSize);
    Bitmap* second = loadData("texture.qvp", path, 37 + qvpSize, int32_t(other.size()));
    Bitmap* again = loadData("texture.qvp", path, 37, qvpSize);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(again, nullptr);
    // The same path, offset and size share one texture and raise its use count to 2. Another
    // offset in the same file gets its own texture.
    EXPECT_EQ(again->textureId, first->textureId);
    EXPECT_NE(second->textureId, first->textureId);
    TextureRecord* record = recordOf(first);
    // The record is named after the file, not after the type name "texture.qvp", which only
    // selects the decoder.
    EXPECT_EQ(record->name.c_str(), path);
    EXPECT_EQ(record->sourceOffset, 37);
    EXPECT_EQ(record->sourceSize, qvpSize);
    EXPECT_EQ(record->useCount, 2);

    runLazyLoad(record);
    expectPixels(record, expected, 4, "first");
    TextureRecord* otherRecord = recordOf(second);
    runLazyLoad(otherRecord);
    expectPixels(otherRecord, std::vector<uint32_t>(64, grey(200)), 4, "second");
}

TEST_F(ImageDecodingTest, ExtensionsAreTheLastThreeCharactersExactly) {
    int32_t key = 0;
    ASSERT_TRUE(imageExtensionKey("a/b.png", &key));
    // The key folds the last three bytes with the factor 257: (112 * 257 + 110) * 257 + 103 =
    // 7425861 for "png".
    EXPECT_EQ(key, ('p' * 257 + 'n') * 257 + 'g');
    ASSERT_TRUE(imageExtensionKey("\xc3\xa9x", &key));
    // The bytes count as signed: 0xc3 is 195 - 256 = -61 and 0xa9 is 169 - 256 = -87. They form
    // one accented letter, so the key goes by bytes and not by letters.
    EXPECT_EQ(key, (-61 * 257 - 87) * 257 + 'x');

    const std::string real = write("real.png", test::encodePng(test::rgbaPng(1, 1, {argb(255, 1, 2, 3)})));
    // The content is a valid PNG, so a refusal can come only from the upper-case extension.
    const std::string upper = write("upper.PNG", test::encodePng(test::rgbaPng(1, 1, {argb(255, 1, 2, 3)})));
    test::LogCapture log;
    // "photo.jpeg" ends in "peg", which is no known extension, and the last two names are shorter
    // than three bytes. Loading by path refuses them all without a log line, whereas loadData logs
    // an unknown type.
    for (const std::string& path : {upper, folder / "photo.jpeg", std::string("ng"), std::string("")}) {
        EXPECT_EQ(load(path), nullptr) << path;
    }
    EXPECT_EQ(loadBitmap(nullptr), nullptr);
    EXPECT_TRUE(log.lines().empty());

    Bitmap* bitmap = load(real);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->name.c_str(), real);

    EXPECT_EQ(loadData("texture.gif", real, 0, 0), nullptr);
    EXPECT_EQ(loadData(nullptr, real, 0, 0), nullptr);
    EXPECT_EQ(log.count("Unable to detect file type based on extension"), 2);
    // The type name decides, whatever the file is called.
    Bitmap* typed = loadData("texture.png", write("art.bin", test::encodePng(test::rgbaPng(1, 1, {0}))), 0, 0);
    ASSERT_NE(typed, nullptr);
    // A PNG loaded through loadData gets an empty name, while one loaded by path is named after
    // its file.
    EXPECT_EQ(typed->name.c_str(), std::string(""));
}

TEST_F(ImageDecodingTest, TextureCreationFailureStillGivesAPngBitmap) {
    renderDevice()->setTextureLockFailure(true);
    test::LogCapture log;
    Bitmap* bitmap = load(write("a.png", test::encodePng(test::rgbaPng(2, 2, {1, 2, 3, 4}))));
    // Switched off before the first ASSERT, which could leave the test early and keep the failure
    // on for whatever runs next.
    renderDevice()->setTextureLockFailure(false);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(recordOf(bitmap)->deviceTexture, 0);
    EXPECT_TRUE(recordOf(bitmap)->hasPixels());
    EXPECT_EQ(log.count("Error occured while lading glTexImage2D texture. "), 1);
}

// The parts damaged images are made from: a 16 x 16 colour JPEG of noise
// (so its data is long) and its alpha plane.
struct DamageParts {
    // Members are initialised before the constructor body runs, so alpha is already filled when it
    // is deflated here, although it is declared after jpeg.
    DamageParts() {
        std::vector<uint8_t> noise;
        for (int i = 0; i < 16 * 16 * 3; ++i) noise.push_back(uint8_t(i * 37 % 251));
        jpeg = test::encodeJpeg(16, 16, 3, noise, 90);
        deflated = test::rawDeflate(alpha);
        sc = int32_t(deflated.size());
    }
    std::string jpeg;
    // One byte for each of the 16 x 16 pixels, so a matching header must state 256 bytes of alpha.
    const std::vector<uint8_t> alpha = std::vector<uint8_t>(16 * 16, 7);
    std::string deflated;
    int32_t sc = 0;
};

// Damaged or mislabelled files: refused, logged, nothing registered.
TEST_F(ImageDecodingTest, BadFilesAreRefused) {
    const DamageParts parts;
    const std::string goodPng = test::encodePng(test::rgbaPng(16, 16, std::vector<uint32_t>(256, 0x80ff0000)));
    const std::string& goodJpeg = parts.jpeg;
    const std::string& deflated = parts.deflated;
    const int32_t sc = parts.sc;
    // A valid file of a single row, so nothing but its width can cause the refusal.
    PngImage wide;
    wide.width = 5000;
    wide.height = 1;
    wide.colour = PngImage::Grey;
    wide.bitDepth = 1;
    wide.samples.assign(5000, 0);

    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        const char* reason;  // a log line besides the refusal, or null
    };
    // For a QVP the first number is the compressed size of the alpha and the second its full size.
    // 255 and 257 miss the required 256 by one on either side. The three-byte file passes its
    // length explicitly, because its zero bytes would otherwise end the string early.
    const Case cases[] = {
        {"truncated png", "t.png", goodPng.substr(0, goodPng.size() / 2), nullptr},
        {"png signature only", "s.png", goodPng.substr(0, 8), nullptr},
        {"jpeg named png", "j.png", goodJpeg, nullptr},
        {"png too wide for a texture", "w.png", test::encodePng(wide), "Image too large for a texture"},
        {"truncated jpeg", "t.jpg", goodJpeg.substr(0, goodJpeg.size() * 2 / 3), nullptr},
        {"jpeg header only", "h.jpg", goodJpeg.substr(0, 200), nullptr},
        {"png named jpg", "p.jpg", goodPng, nullptr},
        {"cmyk jpeg", "c.jpg", test::encodeJpeg(8, 8, 4, std::vector<uint8_t>(256, 9)), nullptr},
        {"empty file", "e.jpg", "", nullptr},
        {"qvp negative compressed size", "n.qvp", test::assembleQvp(-1, 256, deflated, goodJpeg),
         "Image sizes disagree with the file: "},
        {"qvp compressed size past the file", "p.qvp", test::assembleQvp(1 << 20, 256, deflated, goodJpeg),
         "Image sizes disagree with the file: "},
        {"qvp shorter than its sizes", "s.qvp", std::string("\x01\x00\x00", 3), "Image sizes disagree with the file: "},
        {"qvp alpha smaller than the image", "a.qvp", test::assembleQvp(sc, 255, deflated, goodJpeg),
         "Image sizes disagree with the image: "},
        {"qvp alpha larger than the image", "b.qvp", test::assembleQvp(sc, 257, deflated, goodJpeg),
         "Image sizes disagree with the image: "},
        {"qvp with a png inside", "i.qvp", test::assembleQvp(sc, 256, deflated, goodPng), nullptr},
    };
    for (const Case& c : cases) {
        const std::string path = write(std::string("bad/") + c.name, c.bytes);
        // A new capture for each case, so the single refusal counted below belongs to this file.
        test::LogCapture log;
        EXPECT_EQ(load(path), nullptr) << c.what;
        EXPECT_EQ(log.count("Failed to load bitmap '" + path + "'"), 1) << c.what;
        if (c.reason) {
            EXPECT_TRUE(log.contains(c.reason)) << c.what;
        }
        // Holds only while no good image has been loaded, which is why the successful load comes
        // at the very end of the test.
        EXPECT_EQ(textureRegistry().count(), 0) << c.what;
    }

    test::LogCapture log;
    EXPECT_EQ(load(folder / "missing.png"), nullptr);
    EXPECT_EQ(log.count("File does not exist"), 1);
    const std::string good = write("good.jpg", goodJpeg);
    const auto size = int32_t(goodJpeg.size());
    // Four parts that do not fit the file: a negative offset, a negative size, an end 10 bytes
    // past the file, and a start beyond its end. The last is refused even with size 0.
    EXPECT_EQ(loadData("texture.jpg", good, -1, size), nullptr);
    EXPECT_EQ(loadData("texture.jpg", good, 0, -1), nullptr);
    EXPECT_EQ(loadData("texture.jpg", good, 10, size), nullptr);
    EXPECT_EQ(loadData("texture.jpg", good, size + 1, 0), nullptr);
    EXPECT_EQ(log.count("Failed to load bitmap 'texture.jpg'"), 4);
    // The same file loads when the part covers it exactly, so the four refusals above came from
    // the ranges and not from the data.
    EXPECT_NE(loadData("texture.jpg", good, 0, size), nullptr);
}

// Damage past the header shows only when the pixels are decoded: the record
// stays without pixels or texture, counts as opaque, and the failure is logged.
TEST_F(ImageDecodingTest, BadQvpDataIsRefusedWhenDecoded) {
    const DamageParts parts;
    const std::string& jpeg = parts.jpeg;
    const std::string& deflated = parts.deflated;
    const int32_t sc = parts.sc;
    std::string corrupt = deflated;
    // Overwrites the bytes with 0xff, 0xfe and so on but keeps the length, so the sizes in the
    // header still agree and loading succeeds.
    for (size_t i = 0; i < corrupt.size(); ++i) corrupt[i] = char(0xff - i);
    // These streams unpack to 255 and 300 bytes under a header that states 256. The header fits
    // the image, so the mismatch appears only when the alpha is unpacked.
    const std::string shortStream = test::rawDeflate(std::vector<uint8_t>(255, 7));
    const std::string longStream = test::rawDeflate(std::vector<uint8_t>(300, 7));
    // Four components for each of 16 x 16 pixels make 1024 samples. As a plain .jpg such a file is
    // refused on loading, but inside a QVP only on decoding.
    const std::string cmyk = test::encodeJpeg(16, 16, 4, std::vector<uint8_t>(1024, 9));

    struct Case {
        const char* what;
        std::string qvp;
        int32_t cut;  // bytes of the image left inside the file's part for it (0: all)
    };
    const Case cases[] = {
        {"corrupt deflate stream", test::assembleQvp(sc, 256, corrupt, jpeg), 0},
        {"deflate stream too short", test::assembleQvp(int32_t(shortStream.size()), 256, shortStream, jpeg), 0},
        {"deflate stream too long", test::assembleQvp(int32_t(longStream.size()), 256, longStream, jpeg), 0},
        {"deflate stream cut", test::assembleQvp(sc - 1, 256, deflated.substr(0, deflated.size() - 1), jpeg), 0},
        {"cmyk colour plane", test::assembleQvp(sc, 256, deflated, cmyk), 0},
        // The bytes after its part belong to something else and are not read.
        {"jpeg cut by its part", test::encodeQvp(jpeg, parts.alpha), int32_t(8 + deflated.size() + jpeg.size() - 20)},
    };
    for (const Case& c : cases) {
        // The image is written twice, so bytes follow its part. A decoder that ran past the part
        // would find more data there instead of the end of the file.
        const std::string path = write(std::string("lazy/") + c.what + ".qvf", c.qvp + c.qvp);
        const int32_t size = c.cut ? c.cut : int32_t(c.qvp.size());
        Bitmap* bitmap = loadData("texture.qvp", path, 0, size);
        ASSERT_NE(bitmap, nullptr) << c.what;
        // Starts after the load, so the one failure counted below comes from the decode.
        test::LogCapture log;
        TextureRecord* record = recordOf(bitmap);
        runLazyLoad(record);
        EXPECT_FALSE(record->hasPixels()) << c.what;
        EXPECT_EQ(record->deviceTexture, 0) << c.what;
        EXPECT_EQ(log.count("Failed to decode image '" + path + "'"), 1) << c.what;
        // Without pixels the answer is a fixed 1, while a decoded image returns its stored alpha
        // byte, such as 5 for the second pixel of the ramp above.
        EXPECT_EQ(loader.alphaAt(bitmap->textureId, 0, 0), 1.0f) << c.what;
        EXPECT_TRUE(loader.hitTestRect(bitmap->textureId, 4, 4, 2, 0, 0, 1, 1)) << c.what;
        EXPECT_TRUE(texels(record).empty()) << c.what;
    }
}

}  // namespace
}  // namespace QV
