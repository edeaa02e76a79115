#pragma once

#include <cstdint>

#include "engine/display/DisplayObject.h"

namespace QV {

struct TextureRecord;

// A rectangle of a texture held by the image loader. The bitmap keeps one
// use of the texture from construction to destruction; it occupies (0, 0) to
// its shown size from its origin.
class Bitmap : public DisplayObject {
public:
    // Empty: size 0, texture 0.
    Bitmap() = default;
    Bitmap(int32_t textureId, uint32_t width, uint32_t height);
    ~Bitmap() override;

    // Width and height times the shown part of the texture, at scale 1.
    float getWidth() override;
    float getHeight() override;
    bool isBitmap() const override { return true; }
    Bitmap* asBitmap() override { return this; }
    // Whether the texture is opaque near the point (2-pixel tolerance); false
    // without an image loader.
    bool hitTestPixel(float localX, float localY) override;

    // A new bitmap of the same texture (one more use), size and part shown.
    Bitmap* clone() const;
    // The part of the texture shown, as fractions of the image.
    void setUVRect(float u, float v, float uWidth, float vHeight);
    void getUVRect(float* u, float* v, float* uWidth, float* vHeight) const;

    // Pixels of the texture region at scale 1.
    float height = 0.0f;
    float width = 0.0f;
    int32_t textureId = 0;
    // u, v, uWidth, vHeight.
    float uvRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

// The image loader's record of a texture; null without a loader.
TextureRecord* getTextureRecord(int32_t textureId);

}  // namespace QV
