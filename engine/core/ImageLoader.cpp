/*
 * Answers questions about registered textures and turns image files into display objects. Loading
 * goes from a file type through the registry of loaders to a decoder, whose texture record a new
 * Bitmap then refers to by id. The queries take that same id, look the record up in the shared
 * texture registry, and run a pending decode before they look at pixels or the device texture. Use
 * counts only mark records: deleteUnused later takes out those at zero, and setup hooks it into
 * the deletion purges. setup must run before the loaders registered here can be found.
 */
#include "engine/core/ImageLoader.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DebugLog.h"
#include "engine/core/DeviceTextures.h"
#include "engine/core/EngineServices.h"
#include "engine/core/ImageLoaderRegistry.h"
#include "engine/core/JpegDecoder.h"
#include "engine/core/PngDecoder.h"
#include "engine/core/QvpDecoder.h"
#include "engine/core/TextureRegistry.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/LibraryFileReader.h"

namespace QV {

namespace {

// A pixel coordinate from a float; false when it is not finite or so far
// out that no image could reach it.
bool toPixel(float value, int64_t* pixel) {
    constexpr float LIMIT = 1099511627776.0f;  // 2^40
    // Checked before the cast, because converting NaN or a value outside int64 is undefined. The
    // limit also leaves ample room for adding or subtracting a 32-bit radius afterwards.
    if (!std::isfinite(value) || value > LIMIT || value < -LIMIT) return false;
    *pixel = static_cast<int64_t>(value);
    return true;
}

// Tests the 3 by 3 block of pixels around the point, skipping those outside the image, so a point
// just off the edge can still touch a border pixel.
bool opaqueNear(const TextureRecord& record, float x, float y) {
    // floor, not a plain cast: -0.5 belongs to column -1, while a cast would move it to column 0.
    const auto px = static_cast<int64_t>(std::floor(x));
    const auto py = static_cast<int64_t>(std::floor(y));
    for (int64_t row = py - 1; row <= py + 1; ++row) {
        for (int64_t column = px - 1; column <= px + 1; ++column) {
            if (column < 0 || row < 0 || column >= record.width || row >= record.height) continue;
            if (record.alphaOf(static_cast<uint32_t>(column), static_cast<uint32_t>(row)) != 0) return true;
        }
    }
    return false;
}

struct SegmentPoint {
    double x, y;
};

// Cuts the segment to the rectangle [low, high] on both axes; false when it
// misses. A cut end lies exactly on the edge it was cut at, however long the
// segment.
bool clipSegment(SegmentPoint* a, SegmentPoint* b, SegmentPoint low, SegmentPoint high) {
    // One bit for each side the point lies beyond: 1 left, 2 right, 4 above low.y, 8 below high.y.
    // A corner region sets two bits.
    auto outside = [&](const SegmentPoint& p) {
        return (p.x < low.x ? 1 : 0) | (p.x > high.x ? 2 : 0) | (p.y < low.y ? 4 : 0) | (p.y > high.y ? 8 : 0);
    };
    // Each pass moves one outside end onto an edge. The bound ends the loop even if rounding keeps
    // an end outside, and the last line then decides.
    for (int pass = 0; pass < 8; ++pass) {
        const int codeA = outside(*a), codeB = outside(*b);
        if ((codeA | codeB) == 0) return true;
        // A shared bit means both ends lie beyond the same edge, so the segment cannot enter. It
        // also keeps the divisions below from dividing by zero: the other end is not beyond the
        // edge being cut.
        if ((codeA & codeB) != 0) return false;
        SegmentPoint* p = codeA != 0 ? a : b;
        const int code = codeA != 0 ? codeA : codeB;
        const SegmentPoint from = *p, to = p == a ? *b : *a;
        // With low.x = -1, a segment from (-11, 0) to (9, 10) is cut at y = 0 + 10 * 10 / 20 = 5,
        // giving (-1, 5). The edge value is assigned rather than computed, so this side's bit is
        // surely clear on the next pass.
        if (code & 1) {
            *p = {low.x, from.y + (to.y - from.y) * (low.x - from.x) / (to.x - from.x)};
        } else if (code & 2) {
            *p = {high.x, from.y + (to.y - from.y) * (high.x - from.x) / (to.x - from.x)};
        } else if (code & 4) {
            *p = {from.x + (to.x - from.x) * (low.y - from.y) / (to.y - from.y), low.y};
        } else {
            *p = {from.x + (to.x - from.x) * (high.y - from.y) / (to.y - from.y), high.y};
        }
    }
    return outside(*a) == 0 && outside(*b) == 0;
}

// An image file's loader: a bitmap of the texture the decoder answers.
template <TextureRecord* (*decode)(const char*, int32_t, int32_t)>
DisplayObject* loadBitmapOf(const char* path, int32_t offset, int32_t size) {
    // The decoder is a template argument, so each instance is a plain function that fits
    // ImageLoaderFunction.
    TextureRecord* record = decode(path, offset, size);
    return record ? new Bitmap(record->id, record->width, record->height) : nullptr;
}

}  // namespace

ImageLoader::ImageLoader() { services().bitmapManager = this; }

ImageLoader::~ImageLoader() {
    // Leaves the service alone if another loader has taken it over since.
    if (services().bitmapManager == this) services().bitmapManager = nullptr;
}

void ImageLoader::setup() {
    registerImageLoader("png", &loadBitmapOf<&decodePng>);
    registerImageLoader("qvf", &loadQvfAsBitmap);
    registerImageLoader("jpg", &loadBitmapOf<&decodeJpeg>);
    registerImageLoader("qvp", &loadBitmapOf<&decodeQvp>);
    // Reads the present set and changes one entry, so the other purges stay as they were.
    DeletionPurges purges = deletionPurges();
    purges.unusedTextures = &ImageLoader::deleteUnused;
    setDeletionPurges(purges);
}

float ImageLoader::alphaAt(int32_t id, uint32_t x, uint32_t y) {
    TextureRecord* record = textureRecordById(id);
    // Tested before the lazy load, so a point outside the image does not cause a decode.
    if (!record || x >= record->width || y >= record->height) return -1.0f;
    runLazyLoad(record);
    if (!record->hasPixels()) return 1.0f;
    return static_cast<float>(record->alphaOf(x, y));
}

bool ImageLoader::hitTestRect(int32_t id, uint32_t x, uint32_t y, int32_t r, float uMin, float vMin, float uMax,
                              float vMax) {
    TextureRecord* record = textureRecordById(id);
    if (!record) return false;
    const auto w = static_cast<float>(record->width);
    const auto h = static_cast<float>(record->height);
    // Makes the sums below wrap modulo 2^32: x = 3 with r = 5 gives 4294967294, far beyond uMax *
    // w.
    const auto ur = static_cast<uint32_t>(r);
    // Unsigned on purpose: x - r wraps for a point closer than r to the left
    // edge (likewise y at the top), and such a point is rejected.
    if (static_cast<float>(x + ur) + uMin * w < 0.0f || static_cast<float>(x - ur) > uMax * w ||
        static_cast<float>(y + ur) + vMin * h < 0.0f || static_cast<float>(y - ur) > vMax * h)
        return false;
    // The centre moves from bitmap to texture pixels: x = 10 with uMin = 0.25 and w = 128 gives cx
    // = 42. The right and bottom limits round up so that a partly covered last pixel still counts.
    int64_t cx = 0, cy = 0, right = 0, bottom = 0;
    if (!toPixel(static_cast<float>(x) + uMin * w, &cx) || !toPixel(static_cast<float>(y) + vMin * h, &cy) ||
        !toPixel(std::ceil(uMax * w), &right) || !toPixel(std::ceil(vMax * h), &bottom))
        return false;
    runLazyLoad(record);
    if (!record->hasPixels()) return true;
    // Only the bitmap's own part of the texture counts, not what lies beside
    // it in the same image.
    const int64_t columnEnd = std::min({cx + r, int64_t{record->width}, right});
    const int64_t rowEnd = std::min({cy + r, int64_t{record->height}, bottom});
    // Half-open: cx = 42 and r = 3 scan columns 39 to 44. The part's left edge needs no bound of
    // its own, since the points rejected above leave x at least r.
    for (int64_t column = std::max<int64_t>(cx - r, 0); column < columnEnd; ++column) {
        for (int64_t row = std::max<int64_t>(cy - r, 0); row < rowEnd; ++row) {
            if (record->alphaOf(static_cast<uint32_t>(column), static_cast<uint32_t>(row)) != 0) return true;
        }
    }
    return false;
}

TexturePoint ImageLoader::hitTestSegment(int32_t id, float xs, float ys, float xe, float ye) {
    const TexturePoint start{xs, ys};
    TextureRecord* record = textureRecordById(id);
    if (!record) return start;
    runLazyLoad(record);
    if (!record->hasPixels()) return start;
    const TexturePoint end{xe, ye};
    if (!std::isfinite(xs) || !std::isfinite(ys) || !std::isfinite(xe) || !std::isfinite(ye)) return start;
    // Only the part of the segment within a pixel of the image can find
    // anything; it is walked a pixel a step.
    SegmentPoint a{xs, ys}, b{xe, ye};
    // The margin of one pixel matches the reach of opaqueNear. Clipping first keeps the walk no
    // longer than about the image's diagonal, however far away the ends are.
    if (!clipSegment(&a, &b, {-1.0, -1.0}, {record->width + 1.0, record->height + 1.0})) return end;
    // Rounded up so that no step exceeds one pixel: a length of 5 takes 5 steps and tests 6
    // points, both ends included.
    const auto steps = static_cast<int64_t>(std::ceil(std::hypot(b.x - a.x, b.y - a.y)));
    for (int64_t i = 0; i <= steps; ++i) {
        // Ends that coincide give zero steps; the single point is tested without dividing 0 by 0.
        const double t = steps == 0 ? 0.0 : static_cast<double>(i) / static_cast<double>(steps);
        const auto px = static_cast<float>(a.x + (b.x - a.x) * t);
        const auto py = static_cast<float>(a.y + (b.y - a.y) * t);
        if (opaqueNear(*record, px, py)) return {px, py};
    }
    return end;
}

void ImageLoader::addRef(int32_t id) {
    if (TextureRecord* record = textureRecordById(id)) ++record->useCount;
}

void ImageLoader::release(int32_t id) {
    if (TextureRecord* record = textureRecordById(id)) --record->useCount;
}

TextureRecord* ImageLoader::findById(int32_t id) {
    TextureRecord* record = textureRecordById(id);
    // insert reports true just for a new id, which limits the log to once. The registry is asked
    // first, so an id that was once unknown is found as soon as it has a record.
    if (!record && unknownIds.insert(id).second) debugLog("Unknown resource requested");
    return record;
}

TextureRecord* ImageLoader::findByName(String name) {
    // A linear search; the first record with the name wins.
    for (TextureRecord* record : textureRegistry())
        if (record->name.equals(name)) return record;
    if (unknownNames.insert(name).second) debugLog("Unknown resource requested");
    return nullptr;
}

void ImageLoader::setSmoothing(int32_t id, bool on) {
    TextureRecord* record = textureRecordById(id);
    if (!record) return;
    // The decode comes first because it can supply the pixels and device texture used below. A
    // setting for an image without pixels is not remembered.
    runLazyLoad(record);
    if (!record->hasPixels()) return;
    setDeviceTextureSmoothing(record->deviceTexture, on);
}

void ImageLoader::bindTexture(TextureRecord* record) {
    // Looked up again by id, so a record no longer registered clears the stage. The pointer passed
    // in must still be readable.
    TextureRecord* registered = record ? textureRecordById(record->id) : nullptr;
    runLazyLoad(registered);
    const int32_t device = registered ? registered->deviceTexture : 0;
    if (device == 0) {
        clearStageTexture(0);
        return;
    }
    bindDeviceTexture(device, 0);
}

void ImageLoader::unbindTexture() { clearStageTexture(0); }

void ImageLoader::deleteUnused() {
    Array<TextureRecord*>& registry = textureRegistry();
    for (int32_t i = 0; i < registry.count();) {
        TextureRecord* record = registry[i];
        if (record->useCount != 0) {
            ++i;
            continue;
        }
        // Removed before it is destroyed, so the registry never holds a dead pointer here. i stays
        // put because another record now occupies that index.
        registry.removeAt(i);
        destroyTextureRecord(record, true);
    }
}

void ImageLoader::deleteAll() {
    Array<TextureRecord*>& registry = textureRegistry();
    // Use counts are ignored. The registry holds dead pointers until the clear below, so nothing
    // may look up a texture in between.
    for (TextureRecord* record : registry) destroyTextureRecord(record, false);
    registry.clear();
}

DisplayObject* loadBitmap(const char* path) {
    ImageLoaderFunction loader = findImageLoader(path);
    if (!loader) return nullptr;
    DisplayObject* object = loader(path, 0, 0);
    if (object) {
        object->name = path;
    } else {
        debugLog(String("Failed to load bitmap '").concat(path).concat("'").c_str());
    }
    return object;
}

DisplayObject* loadImageData(const char* typeName, const char* path, int32_t offset, int32_t size) {
    ImageLoaderFunction loader = findImageLoader(typeName);
    if (!loader) {
        debugLog("Unable to detect file type based on extension");
        return nullptr;
    }
    // The type comes from typeName while the bytes come from path, which may be a larger file
    // holding many images. Unlike loadBitmap, this leaves the object's name unset.
    DisplayObject* object = loader(path, offset, size);
    if (!object) debugLog(String("Failed to load bitmap '").concat(typeName).concat("'").c_str());
    return object;
}

}  // namespace QV
