/*
 * Ties a display object to a texture that the bitmap manager counts uses of: construction with an
 * id and clone add a use, destruction gives one back. The manager is optional, and each call to it
 * is skipped while there is none. The shown part in uvRect scales the size and bounds the pixel
 * test.
 */
#include "engine/display/Bitmap.h"

#include "engine/core/EngineServices.h"
#include "engine/core/Manager_Bitmap.h"

namespace QV {

namespace {

constexpr int32_t PIXEL_TOLERANCE = 2;
// Pixel offsets are unsigned 32-bit; nothing that far out is on any image.
constexpr float PIXEL_LIMIT = 4294967040.0f;

}  // namespace

Bitmap::Bitmap(int32_t id, uint32_t w, uint32_t h)
    : height(static_cast<float>(h)), width(static_cast<float>(w)), textureId(id) {
    if (services().bitmapManager) services().bitmapManager->addRef(textureId);
}

Bitmap::~Bitmap() {
    if (services().bitmapManager) services().bitmapManager->release(textureId);
}

// A width of 200 with a shown fraction of 0.25 answers 50.
float Bitmap::getWidth() { return width * uvRect[2]; }

float Bitmap::getHeight() { return height * uvRect[3]; }

bool Bitmap::hitTestPixel(float localX, float localY) {
    if (!services().bitmapManager) return false;
    // Written as a negated range so that NaN fails too; converting NaN or an oversized float to
    // uint32_t would be undefined.
    if (!(localX >= 0.0f && localX < PIXEL_LIMIT && localY >= 0.0f && localY < PIXEL_LIMIT)) return false;
    // uvRect stores an origin and a size, but the last arguments are edges: u 0.25 with uWidth 0.5
    // passes 0.25 and 0.75.
    return services().bitmapManager->hitTestRect(textureId, static_cast<uint32_t>(localX),
                                                 static_cast<uint32_t>(localY), PIXEL_TOLERANCE, uvRect[0], uvRect[1],
                                                 uvRect[0] + uvRect[2], uvRect[1] + uvRect[3]);
}

Bitmap* Bitmap::clone() const {
    auto* copy = new Bitmap();
    copy->width = width;
    copy->height = height;
    copy->textureId = textureId;
    for (int i = 0; i < 4; ++i) copy->uvRect[i] = uvRect[i];
    // The default constructor added no use for this texture, while the copy's destructor will
    // release one.
    if (services().bitmapManager) services().bitmapManager->addRef(textureId);
    return copy;
}

void Bitmap::setUVRect(float u, float v, float uWidth, float vHeight) {
    uvRect[0] = u;
    uvRect[1] = v;
    uvRect[2] = uWidth;
    uvRect[3] = vHeight;
}

void Bitmap::getUVRect(float* u, float* v, float* uWidth, float* vHeight) const {
    if (u) *u = uvRect[0];
    if (v) *v = uvRect[1];
    if (uWidth) *uWidth = uvRect[2];
    if (vHeight) *vHeight = uvRect[3];
}

TextureRecord* getTextureRecord(int32_t textureId) {
    return services().bitmapManager ? services().bitmapManager->findById(textureId) : nullptr;
}

}  // namespace QV
