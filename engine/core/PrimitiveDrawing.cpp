#include "engine/core/PrimitiveDrawing.h"

#include <cmath>
#include <cstring>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/RenderDevice.h"

namespace QV {

namespace d3d = host::d3d9;

namespace {

struct OpenPrimitive {
    int32_t type = 0;
    int32_t limit = 0;
    int32_t count = 0;
    d3d::Vertex* vertices = nullptr;
};

OpenPrimitive openPrimitive;

uint32_t toByte(float component) {
    const float scaled = component * 255.0f;
    if (!(scaled > 0.0f)) return 0;  // also NaN
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

// A bound on the screen that any float maps into without overflow.
int32_t toPixel(float v) {
    if (!(v > -1.0e9f)) return v != v ? 0 : -1000000000;
    if (v > 1.0e9f) return 1000000000;
    return static_cast<int32_t>(v);
}

d3d::Vertex makeVertex(float x, float y) {
    return d3d::Vertex{x, y, 0.0f, 1.0f, services().drawColor, 0.0f, 0.0f, 0.0f, 0.0f};
}

float snapToCentre(float v) { return std::trunc(v) + 0.5f; }

void drawFromBuffer(d3d::Device* device, const std::shared_ptr<d3d::VertexBuffer>& buffer, d3d::PrimitiveType type,
                    int32_t primitives) {
    device->setStreamSource(buffer, sizeof(d3d::Vertex));
    device->setFVF(d3d::FVF_XYZRHW_DIFFUSE_TEX2);
    if (device->drawPrimitive(type, 0, primitives) != d3d::Result::Ok) debugLog("error");
}

}  // namespace

void setDrawColor(float red, float green, float blue, float alpha) {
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
            if (count < 0 || int64_t{count} * 3 > MAX_PRIMITIVE_VERTICES) return false;
            vertices = count * 3;
            primitives = count;
            break;
        case PRIMITIVE_LINE_STRIP:
            if (count < 0 || count > MAX_PRIMITIVE_VERTICES) return false;
            vertices = count;
            primitives = count - 1;
            deviceType = d3d::PrimitiveType::LineStrip;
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
    auto* out = static_cast<unsigned char*>(locked);
    const bool snapped = type != PRIMITIVE_QUAD;
    for (int32_t i = 0; i < vertices; ++i) {
        float x = points[2 * i], y = points[2 * i + 1];
        if (snapped) {
            x = snapToCentre(x);
            y = snapToCentre(y);
        }
        d3d::Vertex v = makeVertex(x, y);
        if (uv0) {
            v.u0 = uv0[2 * i];
            v.v0 = uv0[2 * i + 1];
        }
        if (uv1) {
            v.u1 = uv1[2 * i];
            v.v1 = uv1[2 * i + 1];
        }
        std::memcpy(out + static_cast<size_t>(i) * sizeof v, &v, sizeof v);
    }
    buffer->unlock();
    if (primitives > 0) drawFromBuffer(device, buffer, deviceType, primitives);
    return true;
}

bool beginPrimitive(int32_t type, int32_t vertexCount) {
    const std::shared_ptr<d3d::VertexBuffer>& buffer = renderVertexBuffer();
    if (!buffer || vertexCount < 0) return false;
    const int32_t limit = vertexCount < MAX_PRIMITIVE_VERTICES ? vertexCount : MAX_PRIMITIVE_VERTICES;
    void* locked = nullptr;
    if (buffer->lock(0, limit * static_cast<int32_t>(sizeof(d3d::Vertex)), &locked, d3d::LOCK_DISCARD) !=
        d3d::Result::Ok) {
        return false;
    }
    openPrimitive = OpenPrimitive{type, limit, 0, static_cast<d3d::Vertex*>(locked)};
    return true;
}

bool addPrimitiveVertex(float x, float y) {
    if (!openPrimitive.vertices || openPrimitive.count >= openPrimitive.limit) return false;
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
    buffer->unlock();
    const int32_t triangles = openPrimitive.count / 3;
    if (openPrimitive.type == PRIMITIVE_TRIANGLE_LIST && triangles > 0) {
        drawFromBuffer(device, buffer, d3d::PrimitiveType::TriangleList, triangles);
    }
    openPrimitive = OpenPrimitive{};
    return true;
}

void abandonOpenPrimitive() { openPrimitive = OpenPrimitive{}; }

bool setScissor(float x, float y, float width, float height) {
    d3d::Device* device = renderDevice();
    if (!device) return true;
    device->setScissorTestEnable(true);
    device->setScissorRect(d3d::ScissorRect{toPixel(x), toPixel(y), toPixel(x + width), toPixel(y + height)});
    return true;
}

void disableScissor() {
    if (d3d::Device* device = renderDevice()) device->setScissorTestEnable(false);
}

void setStage1ColorOp(StageColorOp op) {
    d3d::Device* device = renderDevice();
    if (!device) return;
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
