/*
 * Tests image loading by writing small image files, loading them into bitmaps and checking the
 * texture records, device textures and answers that result. Bitmaps of one file share one counted
 * record, and a bitmap's textureId is the key for the loader's lookups, alpha reads, hit tests and
 * smoothing. A record whose count has dropped to zero stays in the registry until a later flush
 * removes it. A .qvp image is still undecoded after loading, and a pixel question or an explicit
 * lazy load decodes it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/DeviceTextures.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/TextureRegistry.h"
#include "engine/display/DeletionQueue.h"
#include "tests/support/ImageLoaderFixture.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QvpWriter.h"

namespace QV {
namespace {

using test::argb;

class ImageLoaderTest : public test::ImageLoaderFixture {
protected:
    // An 8 x 8 RGBA image, transparent except the listed pixels (alpha 1).
    Bitmap* dots(const std::string& name, std::initializer_list<std::pair<int, int>> opaque) {
        // The clear pixels are white and the listed ones black with the lowest alpha above zero,
        // so a hit on a listed pixel shows that alpha 1 already counts as opaque and that colour
        // plays no part.
        std::vector<uint32_t> pixels(64, argb(0, 255, 255, 255));
        for (auto [x, y] : opaque) pixels[y * 8 + x] = argb(1, 0, 0, 0);
        return load(write(name + ".png", test::encodePng(test::rgbaPng(8, 8, pixels))));
    }
    // An undecodable ".qvp": its sizes and header are right, its alpha stream is not.
    Bitmap* brokenQvp() {
        // The sizes are the 4 bytes of the alpha stream and the 64 alpha values of an 8 x 8 image.
        // They agree with the JPEG, which leaves the stream's content as the cause of the failure.
        const std::string jpeg = test::encodeJpeg(8, 8, 1, std::vector<uint8_t>(64, 1));
        return load(write("broken.qvp", test::assembleQvp(4, 64, "\xff\xff\xff\xff", jpeg)));
    }
};

TEST_F(ImageLoaderTest, OneRecordASourceCountedByItsBitmaps) {
    const std::string path = write("shared.png", test::encodePng(test::rgbaPng(2, 2, {1, 2, 3, 4})));
    Bitmap* first = load(path);
    Bitmap* second = load(path);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->textureId, second->textureId);
    EXPECT_EQ(textureRegistry().count(), 1);
    TextureRecord* record = recordOf(first);
    EXPECT_EQ(record->useCount, 2);
    // Copied out because the record is gone by the end of the test, when this id is used to ask
    // whether the device texture went with it.
    const int32_t device = record->deviceTexture;
    ASSERT_NE(device, 0);

    // A clone counts as a further user of the same record, so the count goes from 2 to 3 without
    // another load.
    Bitmap* copy = keep(first->clone());
    EXPECT_EQ(copy->textureId, first->textureId);
    EXPECT_EQ(record->useCount, 3);

    destroy(first);
    destroy(second);
    // The clone keeps the texture alive.
    ASSERT_EQ(textureRegistry().count(), 1);
    EXPECT_EQ(record->useCount, 1);
    EXPECT_TRUE(bindDeviceTexture(device, 0));

    // Releasing never deletes; the next flush that deletes something does.
    delete copy;
    EXPECT_EQ(textureRegistry().count(), 1);
    flushDeletions();
    EXPECT_EQ(textureRegistry().count(), 1);
    // The first flush had nothing queued and left the unused record in place. A queued object
    // gives the second flush something to delete, and the unused record then goes too.
    deleteLater(new DisplayObject());
    flushDeletions();
    EXPECT_EQ(textureRegistry().count(), 0);
    EXPECT_FALSE(bindDeviceTexture(device, 0));

    // A later load decodes the file again, under a new id.
    Bitmap* later = load(path);
    ASSERT_NE(later, nullptr);
    EXPECT_GT(later->textureId, 0);
    EXPECT_NE(recordOf(later), nullptr);
    EXPECT_EQ(recordOf(later)->useCount, 1);
}

TEST_F(ImageLoaderTest, DeleteAllEmptiesTheRegistry) {
    load(write("a.png", test::encodePng(test::rgbaPng(1, 1, {0}))));
    load(write("b.png", test::encodePng(test::rgbaPng(1, 1, {1}))));
    EXPECT_EQ(textureRegistry().count(), 2);
    // Neither bitmap has been destroyed at this point, so the registry is emptied regardless of
    // the use counts.
    ImageLoader::deleteAll();
    EXPECT_EQ(textureRegistry().count(), 0);
}

TEST_F(ImageLoaderTest, LookupsByIdAndName) {
    const std::string path = write("named.png", test::encodePng(test::rgbaPng(1, 1, {0})));
    Bitmap* bitmap = load(path);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(loader.findById(bitmap->textureId), recordOf(bitmap));
    // The name of a record is the path it was loaded from, in full.
    EXPECT_EQ(loader.findByName(String(path.c_str())), recordOf(bitmap));
    EXPECT_EQ(getTextureRecord(bitmap->textureId), recordOf(bitmap));

    // Capturing begins after the successful lookups, so the counts below cover the failed ones
    // alone: one report for the id and one for the name make 2, and two new unknowns later make 4.
    test::LogCapture log;
    EXPECT_EQ(loader.findById(bitmap->textureId + 100), nullptr);
    EXPECT_EQ(loader.findByName("elsewhere.png"), nullptr);
    EXPECT_EQ(log.count("Unknown resource requested"), 2);
    // Asked again, the same id or name is not reported again; another one is.
    EXPECT_EQ(loader.findById(bitmap->textureId + 100), nullptr);
    EXPECT_EQ(loader.findByName("elsewhere.png"), nullptr);
    EXPECT_EQ(log.count("Unknown resource requested"), 2);
    EXPECT_EQ(loader.findById(bitmap->textureId + 101), nullptr);
    EXPECT_EQ(loader.findByName("elsewhere2.png"), nullptr);
    EXPECT_EQ(log.count("Unknown resource requested"), 4);

    // Unknown ids change nothing and answer neutrally.
    loader.addRef(999);
    loader.release(999);
    loader.setSmoothing(999, false);
    // The answer is -1 because 0 is a real alpha value, that of a transparent pixel.
    EXPECT_EQ(loader.alphaAt(999, 0, 0), -1.0f);
    EXPECT_FALSE(loader.hitTestRect(999, 4, 4, 2, 0, 0, 1, 1));
}

TEST_F(ImageLoaderTest, AlphaAtReadsThePixelInsideTheImage) {
    Bitmap* rgba = load(write(
        "rgba.png", test::encodePng(test::rgbaPng(3, 1, {argb(0, 1, 1, 1), argb(77, 1, 1, 1), argb(255, 1, 1, 1)}))));
    test::PngImage greyImage;
    greyImage.width = 2;
    greyImage.height = 2;
    greyImage.colour = test::PngImage::Grey;
    // Black samples: if grey values were mistaken for alpha, the answer below would be 0 instead
    // of 255.
    greyImage.samples = {0, 0, 0, 0};
    Bitmap* grey = load(write("grey.png", test::encodePng(greyImage)));
    ASSERT_NE(rgba, nullptr);
    ASSERT_NE(grey, nullptr);
    // Alpha comes back as a float on the 0 to 255 scale, not as a fraction of 1.
    EXPECT_EQ(loader.alphaAt(rgba->textureId, 1, 0), 77.0f);
    EXPECT_EQ(loader.alphaAt(rgba->textureId, 0, 0), 0.0f);
    // Inside the padded buffer but outside the image.
    EXPECT_EQ(loader.alphaAt(rgba->textureId, 3, 0), -1.0f);
    EXPECT_EQ(loader.alphaAt(rgba->textureId, 0, 1), -1.0f);
    // Images without an alpha channel are opaque.
    EXPECT_EQ(loader.alphaAt(grey->textureId, 1, 1), 255.0f);
    // An image that cannot be decoded answers 1: above zero and so opaque, yet distinct from the
    // 255 of an image without alpha and the -1 of a point outside.
    EXPECT_EQ(loader.alphaAt(brokenQvp()->textureId, 0, 0), 1.0f);
}

TEST_F(ImageLoaderTest, HitTestRectLooksAroundThePoint) {
    Bitmap* single = dots("single", {{4, 4}});
    Bitmap* full =
        load(write("full.png", test::encodePng(test::rgbaPng(8, 8, std::vector<uint32_t>(64, argb(255, 0, 0, 0))))));
    ASSERT_NE(single, nullptr);
    ASSERT_NE(full, nullptr);
    struct Case {
        const char* what;
        Bitmap* bitmap;
        uint32_t x, y;
        bool hit;
    };
    // With r = 2 the square runs from the point minus 2 up to, but not including, the point plus
    // 2. From 3 it covers 1 to 4 and from 6 it covers 4 to 7, both reaching the pixel at 4, while
    // from 7 it starts at 5. A point closer than r to the left or top edge misses even in a fully
    // opaque image. The last x would turn negative as a signed 32-bit number, and must still count
    // as far to the right.
    const Case cases[] = {
        {"on the pixel", single, 4, 4, true},
        {"square reaches it from the left", single, 3, 3, true},
        {"square reaches it from the right", single, 6, 6, true},
        {"one pixel too far", single, 7, 4, false},
        {"closer than r to the left edge", full, 1, 4, false},
        {"closer than r to the top edge", full, 4, 1, false},
        {"at r from the corner", full, 2, 2, true},
        {"right of the image", full, 11, 4, false},
        {"far out", full, 4000000000u, 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loader.hitTestRect(c.bitmap->textureId, c.x, c.y, 2, 0, 0, 1, 1), c.hit) << c.what;
    // The last four arguments bound the bitmap's part as fractions of the image: left, top, right,
    // bottom. C++ leaves the conversion of NaN or of a float beyond the integer range undefined,
    // so such bounds need an answer of their own. It is no hit, although the point lies in an
    // opaque image.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(loader.hitTestRect(full->textureId, 4, 4, 2, nan, 0, 1, 1));
    EXPECT_FALSE(loader.hitTestRect(full->textureId, 4, 4, 2, 0, 0, 1e30f, 1e30f));
    EXPECT_FALSE(loader.hitTestRect(full->textureId, 4, 4, 2, -1e30f, 0, 1, 1));
}

// In an image holding several bitmaps' parts, a bitmap's test sees only its own part.
TEST_F(ImageLoaderTest, HitTestRectStaysInsideTheBitmapsPart) {
    // The left half is transparent and the right half opaque, so a square that strays over column
    // 4 finds something at once.
    std::vector<uint32_t> pixels(8 * 4, argb(0, 0, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) pixels[y * 8 + x] = argb(255, 9, 9, 9);
    Bitmap* atlas = load(write("atlas.png", test::encodePng(test::rgbaPng(8, 4, pixels))));
    ASSERT_NE(atlas, nullptr);
    // Columns 2 and 3 are transparent; their neighbours at 4 are not this bitmap's.
    EXPECT_FALSE(loader.hitTestRect(atlas->textureId, 2, 2, 2, 0.25f, 0, 0.5f, 1));
    // The point is counted from the part's own left edge. The part spans columns 2 and 3 (0.25 * 8
    // up to 0.5 * 8), so x = 3 is column 5 and the square covers columns 3 to 6. Without the cut
    // at the part's end, the opaque columns 4 to 6 would give a hit. In the last check below, x =
    // 2 is column 4 + 2 = 6, with its square on columns 4 to 7.
    EXPECT_FALSE(loader.hitTestRect(atlas->textureId, 3, 2, 2, 0.25f, 0, 0.5f, 1));
    // The opaque part answers for itself.
    EXPECT_TRUE(loader.hitTestRect(atlas->textureId, 2, 2, 2, 0.5f, 0, 1, 1));
}

TEST_F(ImageLoaderTest, PixelQuestionsDecodeAPendingQvp) {
    const std::string jpeg = test::encodeJpeg(8, 8, 1, std::vector<uint8_t>(64, 50));
    std::vector<uint8_t> alpha(64, 0);
    // Row 4, column 4 is the one opaque pixel, at index 36.
    alpha[4 * 8 + 4] = 200;
    Bitmap* bitmap = load(write("lazy.qvp", test::encodeQvp(jpeg, alpha)));
    ASSERT_NE(bitmap, nullptr);
    // Guards the point of the test: if loading had decoded the image already, the hit test below
    // would prove nothing about decoding on demand.
    ASSERT_FALSE(recordOf(bitmap)->hasPixels());
    EXPECT_TRUE(loader.hitTestRect(bitmap->textureId, 4, 4, 2, 0, 0, 1, 1));
    EXPECT_TRUE(recordOf(bitmap)->hasPixels());
    // The square from 2 covers 0 to 3 and ends just short of the pixel at 4.
    EXPECT_FALSE(loader.hitTestRect(bitmap->textureId, 2, 2, 2, 0, 0, 1, 1));

    // An image that cannot be decoded counts as opaque everywhere.
    Bitmap* broken = brokenQvp();
    EXPECT_TRUE(loader.hitTestRect(broken->textureId, 2, 2, 2, 0, 0, 1, 1));
}

// Atomic because several threads may add to it at once; a plain int could lose an increment and
// hide a second load.
std::atomic<int> countedLoads{0};
// Takes the place of a record's own lazy loader, to count the calls. It returns false and leaves
// the record untouched, so the single call expected below holds for a load that reports no
// success.
bool countLoad(TextureRecord*) {
    ++countedLoads;
    return false;
}

// As the texture-loading threads will: several threads asking for one record
// decode it once, and different records decode side by side.
TEST_F(ImageLoaderTest, LazyDecodesRunOnceFromAnyThread) {
    countedLoads = 0;
    std::vector<Bitmap*> bitmaps;
    for (int i = 0; i < 6; ++i) {
        // Grey 40 * i and alpha i + 1 differ from image to image, so pixels or alpha that ended up
        // in another thread's record would show.
        const std::string jpeg = test::encodeJpeg(24, 8, 1, std::vector<uint8_t>(24 * 8, uint8_t(40 * i)));
        bitmaps.push_back(load(write("t" + std::to_string(i) + ".qvp",
                                     test::encodeQvp(jpeg, std::vector<uint8_t>(24 * 8, uint8_t(i + 1))))));
        ASSERT_NE(bitmaps.back(), nullptr);
    }
    TextureRecord* contested = recordOf(bitmaps[0]);
    // Swapped in before any thread starts, so the three threads below compete for this function.
    contested->lazyLoader.store(&countLoad);
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) threads.emplace_back([&] { runLazyLoad(contested); });
    // The index is captured by value because the loop changes it while the threads run. With the
    // three above this makes eight threads, five of them decoding a record of their own.
    for (size_t i = 1; i < bitmaps.size(); ++i) threads.emplace_back([&, i] { runLazyLoad(recordOf(bitmaps[i])); });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(countedLoads.load(), 1);

    std::vector<int32_t> devices;
    for (size_t i = 1; i < bitmaps.size(); ++i) {
        TextureRecord* record = recordOf(bitmaps[i]);
        ASSERT_TRUE(record->hasPixels()) << i;
        // JPEG is lossy, hence the margin of 2 around the grey value, 200 for the last image.
        // Alpha is compared exactly. Pixel (23, 7) is the last one, so a decode that broke off
        // early would be noticed.
        EXPECT_NEAR(int(recordPixel(record, 23, 7) & 0xff), int(40 * i), 2) << i;
        EXPECT_EQ(loader.alphaAt(bitmaps[i]->textureId, 23, 7), float(i + 1)) << i;
        // No earlier record may have the same device texture, which would mean that two threads
        // had shared one.
        EXPECT_EQ(std::count(devices.begin(), devices.end(), record->deviceTexture), 0) << i;
        devices.push_back(record->deviceTexture);
    }
}

TEST_F(ImageLoaderTest, HitTestSegmentStopsNearTheFirstOpaquePixel) {
    Bitmap* bitmap = dots("segment", {{6, 3}});
    ASSERT_NE(bitmap, nullptr);
    const int32_t id = bitmap->textureId;
    // Walking along row 3 from x = 0, the result is 5, the step before the opaque pixel in column
    // 6. Row 0 below has nothing opaque, and there the segment's own end comes back.
    TexturePoint p = loader.hitTestSegment(id, 0, 3.5f, 7, 3.5f);
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 3.5f);
    p = loader.hitTestSegment(id, 0, 0.5f, 7, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 7.0f);
    // A segment far longer than the image is walked only where the image is.
    p = loader.hitTestSegment(id, -1e30f, 3.5f, 1e30f, 3.5f);
    // The margin allows this walk's steps to fall elsewhere than those of the short segment, which
    // stopped at exactly 5.
    EXPECT_NEAR(p.x, 5.0f, 1.0f);
    // For an unknown id the answer is the start of the segment, not its end.
    p = loader.hitTestSegment(id + 50, 1, 2, 3, 4);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
}

TEST_F(ImageLoaderTest, BindingSetsTheTextureWithItsFiltering) {
    Bitmap* bitmap = dots("bind", {{0, 0}});
    ASSERT_NE(bitmap, nullptr);
    TextureRecord* record = recordOf(bitmap);
    const host::d3d9::Device& device = *renderDevice();

    ImageLoader::bindTexture(record);
    ASSERT_NE(device.texture(0), nullptr);
    EXPECT_EQ(device.states().samplers[0].magFilter, host::d3d9::TextureFilter::Linear);
    loader.setSmoothing(bitmap->textureId, false);
    // The filter is checked after binding again, since binding is what hands a record's smoothing
    // to the device. Stage 1 has to follow as well as stage 0.
    ImageLoader::bindTexture(record);
    EXPECT_EQ(device.states().samplers[0].magFilter, host::d3d9::TextureFilter::Point);
    EXPECT_EQ(device.states().samplers[1].minFilter, host::d3d9::TextureFilter::Point);
    ImageLoader::unbindTexture();
    EXPECT_EQ(device.texture(0), nullptr);

    // A record without device texture leaves stage 0 empty.
    ImageLoader::bindTexture(record);
    // The good record is bound first so that stage 0 holds something; otherwise it could be empty
    // without this call having cleared it.
    ImageLoader::bindTexture(recordOf(brokenQvp()));
    EXPECT_EQ(device.texture(0), nullptr);
}

}  // namespace
}  // namespace QV
