/*
 * Uploads texel arrays as textures and draws lists of squares as pre-transformed triangles through
 * one reused vertex buffer. Both jobs ask for the current device first and do nothing without one.
 * Drawing makes the buffer on first need, sets the blend and texture states, then fills and draws
 * the buffer batch by batch. The release and restore calls share a flag with the buffer's
 * creation, so between the two no buffer can come into being and drawing is skipped.
 */
#include "host/particles/DeviceAdaptor.h"

#include <algorithm>
#include <cstring>

namespace QV::host::particles {

namespace d3d = host::d3d9;

namespace {

constexpr int32_t VERTICES_PER_QUAD = 6;

// Corners run clockwise from the top left, half a side from the centre: at x 100, y 50 and size 8
// they span 96 to 104 across and 46 to 54 down. Both texture coordinate sets get the same values.
void writeQuad(const ParticleQuad& q, d3d::Vertex* out) {
    const float h = q.size * 0.5f;
    const d3d::Vertex corners[4] = {
        {q.x - h, q.y - h, 0.0f, 1.0f, q.colour, 0.0f, 0.0f, 0.0f, 0.0f},
        {q.x + h, q.y - h, 0.0f, 1.0f, q.colour, 1.0f, 0.0f, 1.0f, 0.0f},
        {q.x + h, q.y + h, 0.0f, 1.0f, q.colour, 1.0f, 1.0f, 1.0f, 1.0f},
        {q.x - h, q.y + h, 0.0f, 1.0f, q.colour, 0.0f, 1.0f, 0.0f, 1.0f},
    };
    // Two triangles share the diagonal from corner 0 to corner 2, which is why six vertices are
    // written for four corners.
    static constexpr int ORDER[VERTICES_PER_QUAD] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < VERTICES_PER_QUAD; ++i) out[i] = corners[ORDER[i]];
}

}  // namespace

// At least one quad of room is kept, because drawQuads steps by the capacity and would never
// advance with zero.
DeviceAdaptor::DeviceAdaptor(DeviceSource device, int32_t quadCapacity)
    : deviceSource(device), capacity(std::max(quadCapacity, 1)) {}

void DeviceAdaptor::releaseDeviceObjects() {
    buffer.reset();
    bufferDevice = nullptr;
    released = true;
}

void DeviceAdaptor::restoreDeviceObjects() { released = false; }

bool DeviceAdaptor::ensureBuffer(d3d::Device& device) {
    if (released) return false;
    // A buffer belongs to the device that made it, so a changed device pointer leads to a new one.
    if (buffer && bufferDevice == &device) return true;
    buffer = device.createVertexBuffer(capacity * VERTICES_PER_QUAD * static_cast<int32_t>(sizeof(d3d::Vertex)),
                                       d3d::FVF_XYZRHW_DIFFUSE_TEX2, d3d::Pool::Default);
    bufferDevice = buffer ? &device : nullptr;
    return buffer != nullptr;
}

std::shared_ptr<d3d::Texture> DeviceAdaptor::createTexture(uint32_t width, uint32_t height, const uint32_t* texels) {
    d3d::Device* device = deviceSource ? deviceSource() : nullptr;
    if (!device) return nullptr;
    std::shared_ptr<d3d::Texture> texture =
        device->createTexture(static_cast<int32_t>(width), static_cast<int32_t>(height), d3d::Pool::Managed);
    if (!texture) return nullptr;
    d3d::LockedRect locked;
    if (texture->lockRect(&locked) != d3d::Result::Ok) return nullptr;
    // Rows are copied one at a time because the pitch of a locked texture may be larger than width
    // times 4.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch,
                    texels + size_t{y} * width, size_t{width} * 4);
    texture->unlockRect();
    return texture;
}

void DeviceAdaptor::drawQuads(const std::vector<ParticleQuad>& quads, const std::shared_ptr<d3d::Texture>& texture,
                              bool additive) {
    d3d::Device* device = deviceSource ? deviceSource() : nullptr;
    if (!device || quads.empty() || !ensureBuffer(*device)) return;
    device->setAlphaBlendEnable(true);
    device->setBlendFactors(d3d::Blend::SrcAlpha, additive ? d3d::Blend::One : d3d::Blend::InvSrcAlpha);
    device->setTextureStageColorOp(0, d3d::TextureOp::Modulate, d3d::TextureArg::Texture, d3d::TextureArg::Current);
    device->setTextureStageAlphaOp(0, d3d::TextureOp::Modulate, d3d::TextureArg::Texture, d3d::TextureArg::Current);
    device->setSamplerFilter(0, d3d::TextureFilter::Linear, d3d::TextureFilter::Linear);
    device->setTexture(0, texture);
    device->setTexture(1, nullptr);
    device->setStreamSource(buffer, sizeof(d3d::Vertex));
    device->setFVF(d3d::FVF_XYZRHW_DIFFUSE_TEX2);
    // With room for 100 quads, 250 quads go out as batches of 100, 100 and 50.
    for (size_t first = 0; first < quads.size(); first += static_cast<size_t>(capacity)) {
        const size_t count = std::min(quads.size() - first, static_cast<size_t>(capacity));
        void* data = nullptr;
        // Discarding lets the driver hand out fresh memory, so a batch still waiting to be drawn
        // isn't overwritten by the next.
        if (buffer->lock(0, static_cast<int32_t>(count * VERTICES_PER_QUAD * sizeof(d3d::Vertex)), &data,
                         d3d::LOCK_DISCARD) != d3d::Result::Ok)
            break;
        auto* vertices = static_cast<d3d::Vertex*>(data);
        for (size_t i = 0; i < count; ++i) writeQuad(quads[first + i], vertices + i * VERTICES_PER_QUAD);
        buffer->unlock();
        device->drawPrimitive(d3d::PrimitiveType::TriangleList, 0, static_cast<int32_t>(count * 2));
        ++draws;
    }
    device->setTexture(0, nullptr);
}

}  // namespace QV::host::particles
