/*
 * Draws coloured, optionally textured 2D shapes through the shared vertex buffer of the render
 * device. drawPrimitive does a whole shape in one call: it checks the count, locks the buffer,
 * fills it with the writer that fits the shape, unlocks and draws. The other way is
 * beginPrimitive, addPrimitiveVertex for each vertex, then endPrimitive, with the buffer locked
 * throughout and the progress held in openPrimitive. Both take their colour from
 * services().drawColor, set by setDrawColor. The remaining functions set scissor, stage and
 * blending state on the device.
 */
#include "engine/core/PrimitiveDrawing.h"

#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/RenderDevice.h"

namespace QV {

namespace d3d = host::d3d9;

namespace {

// A non-null vertices pointer marks a primitive as open; it points into the locked buffer and is
// valid only until the unlock.
struct OpenPrimitive {
    int32_t type = 0;
    int32_t limit = 0;
    int32_t count = 0;
    d3d::Vertex* vertices = nullptr;
};

OpenPrimitive openPrimitive;

// Truncates, so 0.5 gives 127 (from 127.5) and only 1.0 or more gives 255.
uint32_t toByte(float component) {
    const float scaled = component * 255.0f;
    if (!(scaled > 0.0f)) return 0;  // also NaN
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

// A bound on the screen that any float maps into without overflow.
int32_t toPixel(float v) {
    // The negated test also catches NaN, which becomes 0. Converting a float outside the int32_t
    // range is undefined in C++, hence the limits.
    if (!(v > -1.0e9f)) return v != v ? 0 : -1000000000;
    if (v > 1.0e9f) return 1000000000;
    return static_cast<int32_t>(v);
}

d3d::Vertex makeVertex(float x, float y) {
    return d3d::Vertex{x, y, 0.0f, 1.0f, services().drawColor, 0.0f, 0.0f, 0.0f, 0.0f};
}

// Both coordinates of a point moved to the centre of their pixel, trunc(v) + 0.5,
// at once and without a branch (a zero's sign is lost to the + 0.5 either way).
void snapPointToCentre(const float* point, float* x, float* y) {
#if defined(__SSE2__)
    // Loads exactly two floats, so the last point of an array is not read past; the upper two
    // lanes are zero.
    const __m128 v = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(point)));
    const __m128 magnitude = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    // At 2^23 and beyond every float is whole already; NaN stays itself.
    const __m128 fractional = _mm_cmplt_ps(magnitude, _mm_set1_ps(8388608.0f));
    // Lanes beyond the int32 range convert to a meaningless value, but the mask below takes v
    // itself there. Examples: 10.7 becomes 10.5 and -3.2 becomes -2.5.
    const __m128 whole = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
    const __m128 snapped =
        _mm_add_ps(_mm_or_ps(_mm_and_ps(fractional, whole), _mm_andnot_ps(fractional, v)), _mm_set1_ps(0.5f));
    *x = _mm_cvtss_f32(snapped);
    *y = _mm_cvtss_f32(_mm_shuffle_ps(snapped, snapped, 1));
#else
    *x = std::trunc(point[0]) + 0.5f;
    *y = std::trunc(point[1]) + 0.5f;
#endif
}

// One loop for each kind of draw, so that the colour is read once and the
// loop tests nothing per vertex; each vertex is built in place, whole.
template <bool Snapped, bool WithUv0, bool WithUv1>
void writeVertices(unsigned char* out, int32_t count, const float* points, const float* uv0, const float* uv1,
                   uint32_t colour) {
    for (int32_t i = 0; i < count; ++i) {
        float x = 0.0f, y = 0.0f;
        if constexpr (Snapped) {
            snapPointToCentre(points + 2 * i, &x, &y);
        } else {
            x = points[2 * i];
            y = points[2 * i + 1];
        }
        float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
        if constexpr (WithUv0) {
            u0 = uv0[2 * i];
            v0 = uv0[2 * i + 1];
        }
        if constexpr (WithUv1) {
            u1 = uv1[2 * i];
            v1 = uv1[2 * i + 1];
        }
        // Depth 0 and reciprocal w 1 go with screen coordinates that are already transformed. The
        // field order must match the vertex format set in drawFromBuffer.
        new (out + static_cast<size_t>(i) * sizeof(d3d::Vertex)) d3d::Vertex{x, y, 0.0f, 1.0f, colour, u0, v0, u1, v1};
    }
}

using VertexWriter = void (*)(unsigned char*, int32_t, const float*, const float*, const float*, uint32_t);

// Indexed by snapped * 4 + has uv0 * 2 + has uv1.
constexpr VertexWriter VERTEX_WRITERS[8] = {
    writeVertices<false, false, false>, writeVertices<false, false, true>, writeVertices<false, true, false>,
    writeVertices<false, true, true>,   writeVertices<true, false, false>, writeVertices<true, false, true>,
    writeVertices<true, true, false>,   writeVertices<true, true, true>,
};

// The buffer must be unlocked by now, and its vertices are read from the first one on.
void drawFromBuffer(d3d::Device* device, const std::shared_ptr<d3d::VertexBuffer>& buffer, d3d::PrimitiveType type,
                    int32_t primitives) {
    device->setStreamSource(buffer, sizeof(d3d::Vertex));
    device->setFVF(d3d::FVF_XYZRHW_DIFFUSE_TEX2);
    if (device->drawPrimitive(type, 0, primitives) != d3d::Result::Ok) debugLog("error");
}

}  // namespace

void setDrawColor(float red, float green, float blue, float alpha) {
    // Packed as alpha, red, green, blue from the top byte down: opaque (1, 0.5, 0) gives
    // 0xFFFF7F00.
    services().drawColor = toByte(alpha) << 24 | toByte(red) << 16 | toByte(green) << 8 | toByte(blue);
}

bool drawPrimitive(int32_t type, const float* points, int32_t count, const float* uv0, const float* uv1) {
    int32_t vertices = 0;
    int32_t primitives = 0;
    d3d::PrimitiveType deviceType = d3d::PrimitiveType::TriangleList;
    switch (type) {
        case PRIMITIVE_QUAD:
            vertices = 4;
            primitives = 2;
            deviceType = d3d::PrimitiveType::TriangleFan;
            break;
        case PRIMITIVE_TRIANGLE_LIST:
            // Widened to 64 bits so that the product cannot overflow. 2666 triangles (7998
            // vertices) fit, 2667 (8001) do not.
            if (count < 0 || int64_t{count} * 3 > MAX_PRIMITIVE_VERTICES) return false;
            vertices = count * 3;
            primitives = count;
            break;
        case PRIMITIVE_LINE_STRIP:
            if (count < 0 || count > MAX_PRIMITIVE_VERTICES) return false;
            vertices = count;
            // Five points make four segments; with no point or one, the result is not positive and
            // the draw below is skipped.
            primitives = count - 1;
            deviceType = d3d::PrimitiveType::LineStrip;
            // Lines carry no texture coordinates, so any that were passed are dropped and zeros
            // are written.
            uv0 = nullptr;
            uv1 = nullptr;
            break;
        default:
            return false;
    }
    if (vertices > 0 && !points) {
        debugLog("drawPrimitive: no points");
        return false;
    }
    d3d::Device* device = renderDevice();
    const std::shared_ptr<d3d::VertexBuffer>& buffer = renderVertexBuffer();
    void* locked = nullptr;
    if (!device || !buffer ||
        buffer->lock(0, vertices * static_cast<int32_t>(sizeof(d3d::Vertex)), &locked, d3d::LOCK_DISCARD) !=
            d3d::Result::Ok) {
        return false;
    }
    // Written straight into the buffer: the device keeps a copy of its own.
    const size_t writer = (type != PRIMITIVE_QUAD ? 4u : 0u) | (uv0 ? 2u : 0u) | (uv1 ? 1u : 0u);
    // The writer is picked once a draw: a triangle list with uv0 alone gives 4 + 2 = 6, the
    // snapped writer with the first pair. The uv bits are set only for non-null pointers, which
    // the writers read unchecked.
    VERTEX_WRITERS[writer](static_cast<unsigned char*>(locked), vertices, points, uv0, uv1, services().drawColor);
    buffer->unlock();
    if (primitives > 0) drawFromBuffer(device, buffer, deviceType, primitives);
    return true;
}

bool beginPrimitive(int32_t type, int32_t vertexCount) {
    const std::shared_ptr<d3d::VertexBuffer>& buffer = renderVertexBuffer();
    if (!buffer || vertexCount < 0) return false;
    // A larger request is cut rather than refused: asking for 10000 leaves room for 8000, and
    // addPrimitiveVertex answers false after that.
    const int32_t limit = vertexCount < MAX_PRIMITIVE_VERTICES ? vertexCount : MAX_PRIMITIVE_VERTICES;
    void* locked = nullptr;
    if (buffer->lock(0, limit * static_cast<int32_t>(sizeof(d3d::Vertex)), &locked, d3d::LOCK_DISCARD) !=
        d3d::Result::Ok) {
        return false;
    }
    // The buffer stays locked from here until endPrimitive. The type is stored unchecked, and only
    // a triangle list will be drawn.
    openPrimitive = OpenPrimitive{type, limit, 0, static_cast<d3d::Vertex*>(locked)};
    return true;
}

bool addPrimitiveVertex(float x, float y) {
    if (!openPrimitive.vertices || openPrimitive.count >= openPrimitive.limit) return false;
    // The colour is read for each vertex, so it may change between calls; unlike in drawPrimitive,
    // lists are not snapped here.
    const d3d::Vertex v = makeVertex(x, y);
    std::memcpy(openPrimitive.vertices + openPrimitive.count, &v, sizeof v);
    ++openPrimitive.count;
    return true;
}

int32_t openPrimitiveCount() { return openPrimitive.count; }

int32_t openPrimitiveLimit() { return openPrimitive.limit; }

bool endPrimitive() {
    if (!openPrimitive.vertices) return false;
    d3d::Device* device = renderDevice();
    const std::shared_ptr<d3d::VertexBuffer>& buffer = renderVertexBuffer();
    // Unlocked whatever the type, and before the draw that reads the buffer.
    buffer->unlock();
    // Leftover vertices are dropped: 8 written vertices draw 2 triangles.
    const int32_t triangles = openPrimitive.count / 3;
    if (openPrimitive.type == PRIMITIVE_TRIANGLE_LIST && triangles > 0) {
        drawFromBuffer(device, buffer, d3d::PrimitiveType::TriangleList, triangles);
    }
    openPrimitive = OpenPrimitive{};
    return true;
}

// Does not unlock or draw; later addPrimitiveVertex and endPrimitive calls answer false until a
// new begin.
void abandonOpenPrimitive() { openPrimitive = OpenPrimitive{}; }

bool setScissor(float x, float y, float width, float height) {
    d3d::Device* device = renderDevice();
    if (!device) return true;
    device->setScissorTestEnable(true);
    // The far edges are truncated after the addition: x 10.6 with width 5.2 gives 10 to 15.
    device->setScissorRect(d3d::ScissorRect{toPixel(x), toPixel(y), toPixel(x + width), toPixel(y + height)});
    return true;
}

void disableScissor() {
    if (d3d::Device* device = renderDevice()) device->setScissorTestEnable(false);
}

void setStage1ColorOp(StageColorOp op) {
    d3d::Device* device = renderDevice();
    if (!device) return;
    // The factors are stage 1's texture and the result of the stage before it.
    device->setTextureStageColorOp(1, op == StageColorOp::Add ? d3d::TextureOp::Add : d3d::TextureOp::Modulate,
                                   d3d::TextureArg::Texture, d3d::TextureArg::Current);
}

void restoreAlphaBlending() {
    d3d::Device* device = renderDevice();
    if (!device) return;
    device->setAlphaBlendEnable(true);
    device->setBlendFactors(d3d::Blend::SrcAlpha, d3d::Blend::InvSrcAlpha);
}

}  // namespace QV
