/*
 * Keeps a table from integer ids to device textures, turns decoded pixels into 32-bit texels and
 * binds textures to stages by id. The table is one part of the engine services, and its mutex
 * guards the map and the id counter. Lookups hand out a shared pointer, so pixels are copied and
 * stages set outside the lock, and a texture erased in the meantime lives until its last holder
 * lets go.
 */
#include "engine/core/DeviceTextures.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/RenderDevice.h"

namespace QV {

namespace d3d = host::d3d9;

namespace {

struct DeviceTextureEntry {
    std::shared_ptr<d3d::Texture> texture;
    bool smoothing = true;
};

// Texture ids to device textures; decoding threads add to it. Every drawn
// bitmap looks its texture up, every frame.
struct DeviceTextureTable {
    std::mutex textureTableLock;
    std::unordered_map<int32_t, DeviceTextureEntry> deviceTextureTable;
    int32_t nextTextureId = 1;
};

DeviceTextureTable& table() { return services().part<DeviceTextureTable>(); }

// The result is also the step of the source pointer, so it must agree with the cases in toTexel,
// which likewise falls back to four bytes.
int32_t bytesPerPixel(int32_t format) {
    switch (format) {
        case PIXELS_RGB:
            return 3;
        case PIXELS_GREY:
            return 1;
        case PIXELS_GREY_ALPHA:
            return 2;
        default:
            return 4;
    }
}

// A8R8G8B8 from one source pixel.
uint32_t toTexel(const uint8_t* s, int32_t bytes) {
    // Colour bytes come in red, green, blue order, and layouts without alpha become opaque. The
    // three bytes 0x10 0x20 0x30 give 0xff102030.
    switch (bytes) {
        case 1:
            return 0xff000000u | uint32_t{s[0]} << 16 | uint32_t{s[0]} << 8 | s[0];
        case 2:
            return uint32_t{s[1]} << 24 | uint32_t{s[0]} << 16 | uint32_t{s[0]} << 8 | s[0];
        case 3:
            return 0xff000000u | uint32_t{s[0]} << 16 | uint32_t{s[1]} << 8 | s[2];
        default:
            return uint32_t{s[3]} << 24 | uint32_t{s[0]} << 16 | uint32_t{s[1]} << 8 | s[2];
    }
}

// The smoothing flag is read under the same lock as the texture, so the two belong together. For
// an unknown id the flag is left as the caller set it.
std::shared_ptr<d3d::Texture> findTexture(int32_t id, bool* smoothing = nullptr) {
    DeviceTextureTable& t = table();
    std::lock_guard<std::mutex> lock(t.textureTableLock);
    auto it = t.deviceTextureTable.find(id);
    if (it == t.deviceTextureTable.end()) return nullptr;
    if (smoothing) *smoothing = it->second.smoothing;
    return it->second.texture;
}

}  // namespace

int32_t createDeviceTexture(int32_t width, int32_t height, int32_t format, const uint8_t* pixels) {
    d3d::Device* device = renderDevice();
    if (!device) return 0;
    if (!pixels || width <= 0 || height <= 0) {
        debugLog("createDeviceTexture: no pixels or an empty size");
        return 0;
    }
    std::shared_ptr<d3d::Texture> texture = device->createTexture(width, height, d3d::Pool::Managed);
    if (!texture) return 0;
    int32_t id = 0;
    {
        // Held just for the table entry: a large upload further down does not stall threads that
        // look up other textures.
        std::lock_guard<std::mutex> lock(table().textureTableLock);
        id = table().nextTextureId++;
        table().deviceTextureTable[id] = DeviceTextureEntry{texture, true};
    }
    d3d::LockedRect locked;
    if (texture->lockRect(&locked) != d3d::Result::Ok) {
        // The id stays used; the texture itself is not kept.
        std::lock_guard<std::mutex> lock(table().textureTableLock);
        table().deviceTextureTable.erase(id);
        return 0;
    }
    const int32_t bytes = bytesPerPixel(format);
    const uint8_t* src = pixels;
    for (int32_t y = 0; y < height; ++y) {
        // Rows in the locked texture lie pitch bytes apart, which may be more than width * 4,
        // while src runs on without gaps.
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + ptrdiff_t{y} * locked.pitch);
        for (int32_t x = 0; x < width; ++x, src += bytes) row[x] = toTexel(src, bytes);
    }
    texture->unlockRect();
    return id;
}

bool updateDeviceTexture(int32_t id, int32_t width, int32_t height, const uint8_t* rgb) {
    std::shared_ptr<d3d::Texture> texture = findTexture(id);
    if (!texture) return false;
    // A frame may be smaller than the texture; a larger one would write outside the locked
    // rectangle.
    if (!rgb || width <= 0 || height <= 0 || width > texture->width() || height > texture->height()) {
        debugLog("updateDeviceTexture: frame does not fit the texture");
        return false;
    }
    d3d::LockedRect locked;
    if (texture->lockRect(&locked) != d3d::Result::Ok) return false;
    const uint8_t* src = rgb;
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + ptrdiff_t{y} * locked.pitch);
        // The top byte stays as it was: texel 0x80112233 with source bytes 0xaa 0xbb 0xcc becomes
        // 0x80aabbcc.
        for (int32_t x = 0; x < width; ++x, src += 3) row[x] = (row[x] & 0xff000000u) | (toTexel(src, 3) & 0x00ffffffu);
    }
    texture->unlockRect();
    return true;
}

bool bindDeviceTexture(int32_t id, int32_t stage) {
    d3d::Device* device = renderDevice();
    bool smoothing = true;
    std::shared_ptr<d3d::Texture> texture = findTexture(id, &smoothing);
    // Checked before the device is touched, so a false answer means neither filters nor stage have
    // changed.
    if (!device || !texture || stage < 0 || stage > 1) return false;
    const d3d::TextureFilter filter = smoothing ? d3d::TextureFilter::Linear : d3d::TextureFilter::Point;
    // Both samplers follow this one texture, so when two stages are in use the texture bound last
    // decides the filtering of both.
    device->setSamplerFilter(0, filter, filter);
    device->setSamplerFilter(1, filter, filter);
    device->setTexture(stage, std::move(texture));
    return true;
}

void clearStageTexture(int32_t stage) {
    if (d3d::Device* device = renderDevice()) device->setTexture(stage, nullptr);
}

bool setDeviceTextureSmoothing(int32_t id, bool on) {
    std::lock_guard<std::mutex> lock(table().textureTableLock);
    auto it = table().deviceTextureTable.find(id);
    if (it == table().deviceTextureTable.end()) return false;
    it->second.smoothing = on;
    return true;
}

bool releaseDeviceTexture(int32_t id) {
    std::lock_guard<std::mutex> lock(table().textureTableLock);
    return table().deviceTextureTable.erase(id) != 0;
}

// Ids handed out before this call may name other textures afterwards, so holders must drop them.
void resetDeviceTextureTable() {
    std::lock_guard<std::mutex> lock(table().textureTableLock);
    table().deviceTextureTable.clear();
    table().nextTextureId = 1;
}

}  // namespace QV
