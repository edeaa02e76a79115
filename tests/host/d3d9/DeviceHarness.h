/*
 * Sets up a device that is ready to draw, so a test can go straight to states, draws and pixel
 * checks. Building a DeviceHarness creates the device, makes one default-pool vertex buffer, binds
 * it and begins a scene. After that, draw() copies vertices to the start of that buffer and issues
 * one primitive call, and pixels() and onlyRectIs() read the back buffer. A test that resets the
 * device has to release the buffer first, then make a new one, call bind() and begin a scene
 * again.
 */
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "host/d3d9/Device.h"

namespace QV::host::d3d9::test {

inline Vertex vertex(float x, float y, uint32_t color, float u0 = 0, float v0 = 0, float u1 = 0, float v1 = 0) {
    return Vertex{x, y, 0.0f, 1.0f, color, u0, v0, u1, v1};
}

// Corners top-left, top-right, bottom-right, bottom-left, as the engine draws quads.
inline std::vector<Vertex> quad(float x0, float y0, float x1, float y1, uint32_t color, float u0 = 0, float v0 = 0,
                                float u1 = 1, float v1 = 1) {
    return {vertex(x0, y0, color, u0, v0), vertex(x1, y0, color, u1, v0), vertex(x1, y1, color, u1, v1),
            vertex(x0, y1, color, u0, v1)};
}

// A device with its vertex buffer bound and a scene begun; threads 0 takes
// the render-thread setting.
struct DeviceHarness {
    std::unique_ptr<Device> device;
    std::shared_ptr<VertexBuffer> buffer;

    DeviceHarness(int32_t width, int32_t height, PresentSink* sink = nullptr, int32_t threads = 0) {
        device = Device::create(PresentParameters{width, height, sink, threads});
        // Room for 8000 vertices of 36 bytes each, 288000 bytes in all. A draw with more vertices
        // than that has its lock refused and returns InvalidCall.
        buffer = device->createVertexBuffer(8000 * sizeof(Vertex), FVF_XYZRHW_DIFFUSE_TEX2, Pool::Default);
        bind();
        device->beginScene();
    }

    void bind() {
        device->setFVF(FVF_XYZRHW_DIFFUSE_TEX2);
        device->setStreamSource(buffer, sizeof(Vertex));
    }

    Result draw(PrimitiveType type, const std::vector<Vertex>& vertices, int32_t primitives) {
        void* data = nullptr;
        // Each draw starts again at offset 0 and overwrites the vertices of the one before.
        // Nothing here compares the primitive count with the number of vertices, so the caller
        // must pass enough of them.
        if (buffer->lock(0, static_cast<int32_t>(vertices.size() * sizeof(Vertex)), &data, LOCK_DISCARD) !=
            Result::Ok) {
            return Result::InvalidCall;
        }
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
        buffer->unlock();
        return device->drawPrimitive(type, 0, primitives);
    }

    Result drawQuad(const std::vector<Vertex>& corners) { return draw(PrimitiveType::TriangleFan, corners, 2); }

    std::shared_ptr<Texture> texture(int32_t width, int32_t height, const std::function<uint32_t(int, int)>& texel) {
        std::shared_ptr<Texture> t = device->createTexture(width, height, Pool::Managed);
        LockedRect r;
        t->lockRect(&r);
        for (int y = 0; y < height; ++y) {
            // The pitch counts bytes, so the row address is worked out on a byte pointer before it
            // becomes a texel pointer.
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch);
            for (int x = 0; x < width; ++x) row[x] = texel(x, y);
        }
        t->unlockRect();
        return t;
    }

    // The engine's blending and stage set-up.
    void engineStates() {
        device->setAlphaBlendEnable(true);
        device->setBlendFactors(Blend::SrcAlpha, Blend::InvSrcAlpha);
        device->setTextureStageColorOp(0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Current);
        device->setTextureStageAlphaOp(0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Current);
        device->setTextureStageColorOp(1, TextureOp::Modulate, TextureArg::Texture, TextureArg::Current);
    }

    std::vector<uint32_t> pixels() const {
        return std::vector<uint32_t>(device->backBuffer(),
                                     device->backBuffer() + static_cast<size_t>(device->width()) * device->height());
    }

    // Pixels equal to value inside [x0, x1) x [y0, y1) and different outside it.
    bool onlyRectIs(uint32_t value, int x0, int y0, int x1, int y1) const {
        for (int y = 0; y < device->height(); ++y) {
            for (int x = 0; x < device->width(); ++x) {
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                // A missing pixel inside and a stray one outside fail alike. An empty rectangle
                // such as 0, 0, 0, 0 asks that no pixel at all has the value.
                if ((device->pixel(x, y) == value) != inside) return false;
            }
        }
        return true;
    }
};

}  // namespace QV::host::d3d9::test
