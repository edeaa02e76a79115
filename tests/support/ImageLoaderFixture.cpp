/*
 * Sets up the state an image-loading test runs in, takes it apart again, and gives tests short
 * ways to load, delete and inspect bitmaps. Loaded objects pass through keep, which adopts them
 * before it checks their type. From a bitmap, recordOf leads to the texture record, whose pixels
 * can then be read directly or back through the device.
 */
#include "tests/support/ImageLoaderFixture.h"

#include "engine/core/RenderDevice.h"
#include "engine/core/TextureRegistry.h"
#include "engine/display/DeletionQueue.h"

namespace QV::test {

void ImageLoaderFixture::SetUp() {
    // A failed assertion returns from SetUp, so the loader is not set up without a device.
    ASSERT_TRUE(createRenderDevice(nullptr));
    loader.setup();
}

void ImageLoaderFixture::TearDown() {
    DisplayFixture::TearDown();
    ImageLoader::deleteAll();
    setDeletionPurges({});
}

Bitmap* ImageLoaderFixture::keep(DisplayObject* object) {
    adopt(object);
    auto* bitmap = dynamic_cast<Bitmap*>(object);
    // Null passes here, leaving a failed load for the test to judge; only an object of another
    // type is reported.
    EXPECT_TRUE(object == nullptr || bitmap != nullptr);
    return bitmap;
}

Bitmap* ImageLoaderFixture::load(const std::string& path) { return keep(loadBitmap(path.c_str())); }

Bitmap* ImageLoaderFixture::loadData(const char* typeName, const std::string& path, int32_t offset, int32_t size) {
    return keep(loadImageData(typeName, path.c_str(), offset, size));
}

void ImageLoaderFixture::destroy(Bitmap* bitmap) {
    deleteLater(bitmap);
    flushDeletions();
}

TextureRecord* ImageLoaderFixture::recordOf(const Bitmap* bitmap) {
    return bitmap ? textureRecordById(bitmap->textureId) : nullptr;
}

std::vector<uint32_t> ImageLoaderFixture::texels(TextureRecord* record) {
    ImageLoader::bindTexture(record);
    const host::d3d9::Texture* texture = renderDevice()->texture(0);
    std::vector<uint32_t> out;
    if (texture) out.assign(texture->texels(), texture->texels() + size_t(texture->width()) * texture->height());
    ImageLoader::unbindTexture();
    return out;
}

uint32_t ImageLoaderFixture::recordPixel(const TextureRecord* record, uint32_t x, uint32_t y) {
    // With rowWidth 4 and 3 channels, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
    const uint8_t* p = record->pixels.get() + (size_t{y} * record->rowWidth + x) * record->channels;
    switch (record->channels) {
        case 1:
            return argb(255, p[0], p[0], p[0]);
        case 2:
            return argb(p[1], p[0], p[0], p[0]);
        case 3:
            return argb(255, p[0], p[1], p[2]);
        default:
            return argb(p[3], p[0], p[1], p[2]);
    }
}

}  // namespace QV::test
