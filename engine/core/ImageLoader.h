#pragma once

#include <cstdint>
#include <set>

#include "engine/core/Handle.h"
#include "engine/core/ImageSize.h"
#include "engine/core/Manager_Bitmap.h"
#include "engine/core/TextureRecord.h"

namespace QV {

class DisplayObject;

// The image loader: answers questions about the textures of the program-wide
// registry (use counts, lookups, per-pixel alpha). There is one; constructing
// it makes it the `bitmapManager`.
class ImageLoader : public HandleSupported, public Manager_Bitmap {
public:
    ImageLoader();
    ~ImageLoader() override;
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // Registers the loaders by file type and frees unused textures after
    // every frame that deleted display objects.
    void setup();

    // The alpha byte (0-255) at (x, y) of the image; -1 for an unknown id or a
    // point outside the image; 1 when the image has no pixels.
    float alphaAt(int32_t id, uint32_t x, uint32_t y) override;
    // Whether a pixel with non-zero alpha lies in the square of half size r
    // around (x, y) of a bitmap showing the (uMin, vMin)-(uMax, vMax) part of
    // the image; x and y count from the bitmap's own corner. Points closer
    // than r to the bitmap's left or top edge never hit; an image without
    // pixels always does.
    bool hitTestRect(int32_t id, uint32_t x, uint32_t y, int32_t r, float uMin, float vMin, float uMax,
                     float vMax) override;
    // The first point from (xs, ys) towards (xe, ye) within a pixel of an
    // opaque one; the end when there is none, the start for an unknown id or
    // an image without pixels.
    TexturePoint hitTestSegment(int32_t id, float xs, float ys, float xe, float ye) override;
    void addRef(int32_t id) override;
    // Never deletes: deleteUnused does.
    void release(int32_t id) override;
    // Null when there is none, logged the first time for each id or name:
    // the renderer asks for a missing texture every frame.
    TextureRecord* findById(int32_t id) override;
    TextureRecord* findByName(String name) override;
    void setSmoothing(int32_t id, bool on) override;

    // Decodes a pending image first. A record without device texture leaves
    // stage 0 without texture.
    static void bindTexture(TextureRecord* record);
    static void unbindTexture();
    // Frees every record no bitmap uses, with its device texture.
    static void deleteUnused();
    // Frees every record; device textures are left to the device's shutdown.
    static void deleteAll();

private:
    std::set<int32_t> unknownIds;
    std::set<String> unknownNames;
};

// A new display object for an image or art file, named after the path; null
// (logged unless the type is unknown) when it cannot be loaded.
DisplayObject* loadBitmap(const char* path);
// A new display object for the image at (offset, size) of a file, of the type
// `typeName` ends with; null, logged, when it cannot be loaded.
DisplayObject* loadImageData(const char* typeName, const char* path, int32_t offset, int32_t size);

}  // namespace QV
