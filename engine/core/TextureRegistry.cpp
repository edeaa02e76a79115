/*
 * Keeps the list of decoded images and turns raw pixels into buffers and device textures with
 * power-of-two sides. A record is appended with its size and source but no pixels; a later lazy
 * load or upload fills it in. The scales written by the upload map image coordinates onto the
 * padded buffer, while alphaOf reads that same buffer by its row width. Removal unlinks a record
 * before freeing it.
 */
#include "engine/core/TextureRegistry.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/DebugLog.h"
#include "engine/core/DeviceTextures.h"

namespace QV {

namespace {

int32_t lastRecordId = 0;

int32_t pixelFormat(int32_t channels) {
    switch (channels) {
        case 1:
            return PIXELS_GREY;
        case 2:
            return PIXELS_GREY_ALPHA;
        case 3:
            return PIXELS_RGB;
        default:
            return PIXELS_RGBA;
    }
}

}  // namespace

uint8_t TextureRecord::alphaOf(uint32_t x, uint32_t y) const {
    // The bounds are the image's, not the buffer's, so padding is never read and counts as
    // transparent, as does a record without pixels.
    if (!pixels || x >= width || y >= height) return 0;
    // Rows are rowWidth apart. With rowWidth 128 and 4 channels, pixel (2, 3) starts at (3 * 128 +
    // 2) * 4 = 1544 and its alpha is byte 1547.
    const size_t at = (size_t{y} * rowWidth + x) * static_cast<size_t>(channels);
    switch (channels) {
        case 2:
            return pixels[at + 1];
        case 4:
            return pixels[at + 3];
        default:
            return 255;
    }
}

Array<TextureRecord*>& textureRegistry() {
    static Array<TextureRecord*> registry;
    return registry;
}

TextureRecord* addTextureRecord(const char* name, int32_t sourceOffset, int32_t sourceSize, uint32_t width,
                                uint32_t height) {
    auto* record = new TextureRecord();
    record->id = ++lastRecordId;
    record->name = name;
    record->sourceOffset = sourceOffset;
    record->sourceSize = sourceSize;
    record->width = width;
    record->height = height;
    // The buffer is taken as unpadded until an upload sets its real size.
    record->rowWidth = width;
    record->bufferHeight = height;
    textureRegistry().push(record);
    return record;
}

TextureRecord* textureRecordById(int32_t id) {
    // Records are appended as their ids are handed out and never reordered,
    // so the registry is in id order.
    const Array<TextureRecord*>& registry = textureRegistry();
    const auto at = std::lower_bound(registry.begin(), registry.end(), id,
                                     [](const TextureRecord* record, int32_t wanted) { return record->id < wanted; });
    // The search stops at the first id not below the wanted one, which is a later record when the
    // wanted one was removed, so equality must be checked.
    return at != registry.end() && (*at)->id == id ? *at : nullptr;
}

void destroyTextureRecord(TextureRecord* record, bool releaseDevice) {
    if (!record) return;
    if (releaseDevice && record->deviceTexture != 0) releaseDeviceTexture(record->deviceTexture);
    delete record;
}

void removeTextureRecord(TextureRecord* record) {
    textureRegistry().remove(record);
    destroyTextureRecord(record, true);
}

void runLazyLoad(TextureRecord* record) {
    if (!record) return;
    // The exchange is atomic: of several threads arriving together, one gets the loader and the
    // others get null. They return at once, possibly before the decode has finished.
    if (TextureLazyLoader load = record->lazyLoader.exchange(nullptr)) load(record);
}

std::unique_ptr<uint8_t[]> allocateTextureBuffer(size_t bytes) {
    // The bytes are uninitialised; padToPowerOfTwo clears them itself.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bytes]);
    if (!buffer) debugLog("ERRROR: Failed to allocate memory for texture");
    return buffer;
}

bool uploadTexturePixels(TextureRecord* record, std::unique_ptr<uint8_t[]> pixels, int32_t channels) {
    if (isPowerOfTwo(record->width) && isPowerOfTwo(record->height)) {
        record->rowWidth = record->width;
        record->bufferHeight = record->height;
        record->uScale = 1.0f;
        record->vScale = 1.0f;
        record->pixels = std::move(pixels);
    } else {
        PaddedPixels padded = padToPowerOfTwo(pixels.get(), channels, record->width, record->height);
        // Nothing in the record has been changed yet, so a failure leaves it as it was.
        if (!padded.pixels) return false;
        record->rowWidth = padded.width;
        record->bufferHeight = padded.height;
        // A 100 x 60 image in a 128 x 64 buffer gets scales 0.78125 and 0.9375.
        record->uScale = static_cast<float>(record->width) / static_cast<float>(padded.width);
        record->vScale = static_cast<float>(record->height) / static_cast<float>(padded.height);
        record->pixels = std::move(padded.pixels);
    }
    record->channels = channels;
    // A device texture of 0 still counts as success here, since the pixels are kept for hit tests.
    record->deviceTexture =
        createDeviceTexture(static_cast<int32_t>(record->rowWidth), static_cast<int32_t>(record->bufferHeight),
                            pixelFormat(channels), record->pixels.get());
    return true;
}

TextureRecord* findTextureSource(const String& name, int32_t offset, int32_t size) {
    for (TextureRecord* record : textureRegistry()) {
        // The numbers are compared first, so names are compared only for records whose offset and
        // size match.
        if (record->sourceOffset == offset && record->sourceSize == size && record->name.compare(name) == 0)
            return record;
    }
    return nullptr;
}

PaddedPixels padToPowerOfTwo(const uint8_t* pixels, int32_t bytesPerPixel, uint32_t width, uint32_t height) {
    PaddedPixels padded;
    const uint32_t paddedWidth = nextPowerOfTwo(width);
    const uint32_t paddedHeight = nextPowerOfTwo(height);
    if (paddedWidth == 0 || paddedHeight == 0 || bytesPerPixel <= 0) return padded;
    // Widening to size_t first keeps the product from being computed in 32 bits.
    const size_t bytes = size_t{paddedWidth} * paddedHeight * static_cast<size_t>(bytesPerPixel);
    padded.pixels = allocateTextureBuffer(bytes);
    if (!padded.pixels) return padded;
    std::memset(padded.pixels.get(), 0, bytes);
    padded.width = paddedWidth;
    padded.height = paddedHeight;
    if (!pixels) return padded;
    const size_t sourceRow = size_t{width} * static_cast<size_t>(bytesPerPixel);
    const size_t paddedRow = size_t{paddedWidth} * static_cast<size_t>(bytesPerPixel);
    // For 100 x 60 RGB, each 300-byte row goes to the start of a 384-byte one; the remaining 84
    // bytes and the last four rows stay zero.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(padded.pixels.get() + paddedRow * y, pixels + sourceRow * y, sourceRow);
    return padded;
}

}  // namespace QV
