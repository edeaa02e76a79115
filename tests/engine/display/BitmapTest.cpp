/*
 * Checks that a bitmap shows a part of a texture, holds one use of it for as long as it lives, and
 * passes pixel tests on to the image loader in terms of that part. Most tests install a fake
 * loader as the global service, which counts uses and records the questions it gets. The fake must
 * be in place before a bitmap is made and must outlive it, since both the constructor and the
 * destructor report to it. The final fixture loads a real PNG to check the same path with actual
 * pixels.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/core/Manager_Bitmap.h"
#include "engine/core/TextureRecord.h"
#include "engine/display/Bitmap.h"
#include "tests/support/ImageLoaderFixture.h"

namespace QV {
namespace {

// Counts uses by texture id and records the pixel tests asked of it.
struct FakeImageLoader : Manager_Bitmap {
    struct HitTest {
        int32_t id;
        uint32_t x, y;
        int32_t r;
        float uMin, vMin, uMax, vMax;
    };
    // Takes over the global service and keeps the former one, which the destructor puts back.
    // Tests declare the loader before any bitmap on the stack, so that bitmap is destroyed first
    // and its release still reaches this object.
    FakeImageLoader() : previous(services().bitmapManager) { services().bitmapManager = this; }
    ~FakeImageLoader() override { services().bitmapManager = previous; }
    void addRef(int32_t id) override { ++uses[id]; }
    void release(int32_t id) override { --uses[id]; }
    bool hitTestRect(int32_t id, uint32_t x, uint32_t y, int32_t r, float uMin, float vMin, float uMax,
                     float vMax) override {
        hitTests.push_back({id, x, y, r, uMin, vMin, uMax, vMax});
        return answer;
    }
    // Knows a single record and answers null for other ids, enough to show that getTextureRecord
    // goes through the installed loader.
    TextureRecord* findById(int32_t id) override { return id == record.id ? &record : nullptr; }

    Manager_Bitmap* previous;
    std::map<int32_t, int> uses;
    std::vector<HitTest> hitTests;
    bool answer = true;
    TextureRecord record;
};

TEST(BitmapTest, SizeIsTheShownPartOfTheTexture) {
    FakeImageLoader images;
    Bitmap bitmap(7, 200, 100);
    EXPECT_EQ(bitmap.getWidth(), 200.0f);
    EXPECT_EQ(bitmap.getHeight(), 100.0f);
    // The arguments are left, top, width and height as fractions of the texture: half of 200 gives
    // a width of 100, and the full height stays 100.
    bitmap.setUVRect(0, 0, 0.5f, 1);
    EXPECT_EQ(bitmap.getWidth(), 100.0f);
    EXPECT_EQ(bitmap.getHeight(), 100.0f);
    EXPECT_TRUE(bitmap.isBitmap());
    EXPECT_TRUE(bitmap.isPointerTarget());

    Bitmap empty;
    EXPECT_EQ(empty.textureId, 0);
    EXPECT_EQ(empty.getWidth(), 0.0f);
    float u, v, uw, vh;
    empty.getUVRect(&u, &v, &uw, &vh);
    EXPECT_EQ(std::vector<float>({u, v, uw, vh}), std::vector<float>({0, 0, 1, 1}));
}

TEST(BitmapTest, EachBitmapAndCloneHoldsOneUse) {
    FakeImageLoader images;
    // Made on the heap so that the two bitmaps can be deleted one at a time, with the use count
    // read after each.
    auto* original = new Bitmap(7, 40, 30);
    original->setUVRect(0.25f, 0.5f, 0.5f, 0.25f);
    original->name = "art";
    original->alpha = 0.5f;
    EXPECT_EQ(images.uses[7], 1);
    Bitmap* copy = original->clone();
    EXPECT_EQ(images.uses[7], 2);
    EXPECT_EQ(copy->textureId, 7);
    EXPECT_EQ(copy->width, 40.0f);
    EXPECT_EQ(copy->height, 30.0f);
    EXPECT_EQ(std::vector<float>(copy->uvRect, copy->uvRect + 4), std::vector<float>({0.25f, 0.5f, 0.5f, 0.25f}));
    // Only the texture and its part are copied.
    EXPECT_STREQ(copy->name.c_str(), "");
    EXPECT_EQ(copy->alpha, 1.0f);
    delete original;
    EXPECT_EQ(images.uses[7], 1);
    delete copy;
    EXPECT_EQ(images.uses[7], 0);
}

TEST(BitmapTest, PixelTestAsksForTheShownPartWithTolerance) {
    FakeImageLoader images;
    Bitmap bitmap(7, 40, 30);
    bitmap.setUVRect(0.25f, 0.5f, 0.5f, 0.25f);
    EXPECT_TRUE(bitmap.hitTestPixel(3.7f, 1.2f));
    images.answer = false;
    EXPECT_FALSE(bitmap.hitTestPixel(0, 0));
    ASSERT_EQ(images.hitTests.size(), 2u);
    const FakeImageLoader::HitTest& t = images.hitTests[0];
    EXPECT_EQ(t.id, 7);
    // The position is truncated to whole pixels, 3.7 to 3 and 1.2 to 1.
    EXPECT_EQ(t.x, 3u);
    EXPECT_EQ(t.y, 1u);
    EXPECT_EQ(t.r, 2);
    // The part is stored as origin and size but asked for as two corners: 0.25 + 0.5 = 0.75 across
    // and 0.5 + 0.25 = 0.75 down.
    EXPECT_EQ(std::vector<float>({t.uMin, t.vMin, t.uMax, t.vMax}), std::vector<float>({0.25f, 0.5f, 0.75f, 0.75f}));

    // Points no pixel offset can name are not asked about.
    images.answer = true;
    // This is 2 to the power 32, one more than a uint32_t can hold. Converting such a float would
    // be undefined, so the bitmap must refuse before it calls the loader.
    EXPECT_FALSE(bitmap.hitTestPixel(4294967296.0f, 1));
    EXPECT_FALSE(bitmap.hitTestPixel(1, 1e20f));
    EXPECT_EQ(images.hitTests.size(), 2u);

    EXPECT_EQ(getTextureRecord(images.record.id), &images.record);
}

TEST(BitmapTest, WithoutAnImageLoaderEverythingIsNeutral) {
    // Depends on the earlier fakes having restored the service. With none installed, making,
    // cloning and deleting a bitmap must all work without counting uses.
    ASSERT_EQ(services().bitmapManager, nullptr);
    auto* bitmap = new Bitmap(3, 10, 10);
    EXPECT_FALSE(bitmap->hitTestPixel(5, 5));
    EXPECT_EQ(getTextureRecord(3), nullptr);
    Bitmap* copy = bitmap->clone();
    delete bitmap;
    delete copy;
}

class BitmapTextureTest : public test::ImageLoaderFixture {};

// Two bitmaps of one image, each showing a half: each tests its own half.
TEST_F(BitmapTextureTest, ShowsItsPartOfTheTexture) {
    // Eight columns by four rows, transparent at first; the loop then makes columns 0 to 3 opaque,
    // which is exactly the left half.
    std::vector<uint32_t> pixels(8 * 4, test::argb(0, 0, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pixels[y * 8 + x] = test::argb(255, 200, 0, 0);
    const std::string path = write("halves.png", test::encodePng(test::rgbaPng(8, 4, pixels)));
    Bitmap* left = load(path);
    Bitmap* right = load(path);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    left->setUVRect(0, 0, 0.5f, 1);
    right->setUVRect(0.5f, 0, 0.5f, 1);
    EXPECT_EQ(right->getWidth(), 4.0f);
    EXPECT_TRUE(left->hitTestPixel(2, 2));
    EXPECT_TRUE(left->hitTestPixel(3.9f, 3));
    // The point is relative to the shown half, so x = 2 means texture column 4 + 2 = 6, which is
    // transparent.
    EXPECT_FALSE(right->hitTestPixel(2, 2));
    EXPECT_FALSE(right->hitTestPixel(3.9f, 3));
    // Loading one path twice yields two bitmaps sharing one texture record, with a use for each.
    EXPECT_EQ(getTextureRecord(left->textureId)->useCount, 2);
}

}  // namespace
}  // namespace QV
