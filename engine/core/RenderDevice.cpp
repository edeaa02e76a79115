/*
 * Keeps one Direct3D 9 device per set of engine services, together with its present parameters and
 * its vertex buffer. createRenderDevice tears down whatever was there, makes the device and ends
 * in setRenderStates, which also makes the buffer; checkRenderDevice ends the same way after a
 * reset. A frame runs checkRenderDevice, beginFrame, the drawing, then endFrame. Without a device
 * the state and frame calls do nothing, and only checkRenderDevice tells the caller not to draw.
 */
#include "engine/core/RenderDevice.h"

#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/DeviceTextures.h"
#include "engine/core/EngineServices.h"
#include "engine/core/PrimitiveDrawing.h"

namespace QV {

namespace d3d = host::d3d9;

namespace {

constexpr int32_t VERTEX_BUFFER_BYTES = MAX_PRIMITIVE_VERTICES * static_cast<int32_t>(sizeof(d3d::Vertex));

// The device and what it was made for; one per set of engine services.
struct RenderDeviceState {
    RenderDeviceHost* platformObject = nullptr;
    d3d::PresentParameters presentParameters;
    std::shared_ptr<d3d::VertexBuffer> vertexBuffer;
    std::unique_ptr<d3d::Device> device;
};

RenderDeviceState& state() { return services().part<RenderDeviceState>(); }

d3d::DeviceObjectOwner* particleAdaptor() {
    RenderDeviceHost* platform = state().platformObject;
    return platform ? platform->particleDeviceAdaptor() : nullptr;
}

}  // namespace

bool createRenderDevice(RenderDeviceHost* platform) {
    // Must come before the assignment below, because releasing also forgets the platform.
    releaseRenderDevice();
    RenderDeviceState& s = state();
    s.platformObject = platform;
    // Windowed, no waiting for the vertical retrace; the back buffer carries
    // the stencil the masks need.
    s.presentParameters.sink = platform ? platform->presentSink() : nullptr;
    s.device = d3d::Device::create(s.presentParameters);
    if (!s.device) return false;
    return setRenderStates();
}

void releaseRenderDevice() {
    RenderDeviceState& s = state();
    // Textures and vertex buffer are let go while the device that made them still exists.
    resetDeviceTextureTable();
    s.vertexBuffer.reset();
    abandonOpenPrimitive();
    // Its band workers are joined here.
    s.device.reset();
    s.presentParameters = d3d::PresentParameters{};
    s.platformObject = nullptr;
}

bool setRenderStates() {
    d3d::Device* device = renderDevice();
    // No device counts as success here.
    if (!device) return true;
    // There is no depth buffer, no lighting and no culling on this device, so
    // those states are off by construction.
    device->setAlphaBlendEnable(true);
    // Ordinary transparency: a source alpha of 0.25 shows a quarter of the source over three
    // quarters of the target.
    device->setBlendFactors(d3d::Blend::SrcAlpha, d3d::Blend::InvSrcAlpha);
    for (int32_t sampler = 0; sampler < 2; ++sampler) {
        device->setSamplerFilter(sampler, d3d::TextureFilter::Linear, d3d::TextureFilter::Linear);
    }
    // At stage 0 Current is the vertex's diffuse colour, so the texture is tinted by it; stage 1
    // multiplies that result by a second texture.
    device->setTextureStageColorOp(0, d3d::TextureOp::Modulate, d3d::TextureArg::Texture, d3d::TextureArg::Current);
    device->setTextureStageAlphaOp(0, d3d::TextureOp::Modulate, d3d::TextureArg::Texture, d3d::TextureArg::Current);
    device->setTextureStageColorOp(1, d3d::TextureOp::Modulate, d3d::TextureArg::Texture, d3d::TextureArg::Current);
    device->setScissorTestEnable(false);
    // A default-pool buffer must be gone before the device can be reset, so checkRenderDevice
    // drops it and this call makes it anew.
    state().vertexBuffer =
        device->createVertexBuffer(VERTEX_BUFFER_BYTES, d3d::FVF_XYZRHW_DIFFUSE_TEX2, d3d::Pool::Default);
    return true;
}

bool checkRenderDevice() {
    RenderDeviceState& s = state();
    d3d::Device* device = s.device.get();
    if (!device) return false;
    const d3d::Result level = device->testCooperativeLevel();
    if (level == d3d::Result::DeviceLost) return false;
    // A pending reset is carried out even when the device reports itself healthy.
    if (level == d3d::Result::Ok && !services().deviceResetPending) return true;

    if (d3d::DeviceObjectOwner* adaptor = particleAdaptor()) adaptor->releaseDeviceObjects();
    s.vertexBuffer.reset();
    abandonOpenPrimitive();
    const d3d::Result reset = device->reset(s.presentParameters);
    if (reset == d3d::Result::InvalidCall) {
        // The pause keeps a caller that retries every frame from spinning; the pending flag stays
        // set for the next try.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return false;
    }
    if (reset != d3d::Result::Ok) return false;
    if (d3d::DeviceObjectOwner* adaptor = particleAdaptor()) adaptor->restoreDeviceObjects();
    services().deviceResetPending = false;
    return setRenderStates();
}

bool beginFrame() {
    if (d3d::Device* device = renderDevice()) {
        // Clears colour only; the stencil is cleared when the outermost mask begins.
        device->clear(d3d::CLEAR_TARGET, 0xff000000u, 0);
        device->beginScene();
    }
    services().drawColor = 0xffffffffu;
    return true;
}

bool setProjection() { return true; }

void endFrame() {
    d3d::Device* device = renderDevice();
    if (!device) return;
    device->endScene();
    device->present();
}

d3d::Device* renderDevice() { return state().device.get(); }

const std::shared_ptr<d3d::VertexBuffer>& renderVertexBuffer() { return state().vertexBuffer; }

}  // namespace QV
