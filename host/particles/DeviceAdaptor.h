#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/d3d9/Device.h"
#include "host/d3d9/DeviceObjectOwner.h"

namespace QV::host::particles {

// One particle's square on the screen: its centre, side and colour.
struct ParticleQuad {
    float x;
    float y;
    float size;
    uint32_t colour;  // A8R8G8B8
};

// The particle library's way onto the device: textures for the effect files
// and batches of textured squares drawn through one vertex buffer of room for
// a fixed number of quads. The vertex buffer lives in the default pool, so
// it is let go before a device reset and made again after it.
class DeviceAdaptor : public d3d9::DeviceObjectOwner {
public:
    // The device is asked for on every use, since the program may replace it.
    using DeviceSource = d3d9::Device* (*)();

    DeviceAdaptor(DeviceSource device, int32_t quadCapacity);

    void releaseDeviceObjects() override;
    void restoreDeviceObjects() override;

    // A managed texture holding the texels; null without a device.
    std::shared_ptr<d3d9::Texture> createTexture(uint32_t width, uint32_t height, const uint32_t* texels);
    // Draws the quads in batches, modulating texture and colour (opaque white
    // without a texture). Leaves blending as the effect wants it (source alpha
    // and one when additive, else source alpha and its inverse) and no texture set.
    void drawQuads(const std::vector<ParticleQuad>& quads, const std::shared_ptr<d3d9::Texture>& texture,
                   bool additive);

    int32_t quadCapacity() const { return capacity; }
    // Draw calls made so far; for tests.
    int32_t drawCalls() const { return draws; }

private:
    bool ensureBuffer(d3d9::Device& device);

    DeviceSource deviceSource;
    int32_t capacity;
    int32_t draws = 0;
    bool released = false;
    d3d9::Device* bufferDevice = nullptr;
    std::shared_ptr<d3d9::VertexBuffer> buffer;
};

}  // namespace QV::host::particles
