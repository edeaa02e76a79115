/*
 * Checks what surrounds the drawing itself: presenting, losing and resetting the device, refused
 * calls, size limits, locks and how long a texture lives. The tests work through a DeviceHarness,
 * and where frames matter a RecordingSink notes what it was handed. Recovery from a lost device
 * follows a fixed order here: makeResettable(), release of the default-pool buffer, reset(), then
 * a new buffer, its binding and a new scene before drawing has an effect again.
 */
#include <gtest/gtest.h>

#include "tests/host/d3d9/DeviceHarness.h"

namespace QV::host::d3d9::test {
namespace {

struct RecordingSink : PresentSink {
    int frames = 0;
    int32_t width = 0, height = 0;
    uint32_t firstPixel = 0;
    void present(const uint32_t* pixels, int w, int h, int) override {
        ++frames;
        width = w;
        height = h;
        // Only the first pixel is copied, and the pointer is not kept after the call.
        firstPixel = pixels[0];
    }
};

TEST(DeviceLifecycle, PresentHandsTheBackBufferToTheSink) {
    RecordingSink sink;
    DeviceHarness h(1024, 768, &sink);
    h.device->clear(CLEAR_TARGET, 0xff000000u, 0);
    // The quad covers pixel (0, 0) alone, the one the sink records, so its colour tells the drawn
    // quad from the black clear.
    h.drawQuad(quad(0, 0, 1, 1, 0xff112233u));
    h.device->endScene();
    EXPECT_EQ(h.device->present(), Result::Ok);
    EXPECT_EQ(sink.frames, 1);
    EXPECT_EQ(sink.width, 1024);
    EXPECT_EQ(sink.height, 768);
    EXPECT_EQ(sink.firstPixel, 0xff112233u);
    // Without a sink the frame goes nowhere.
    DeviceHarness none(4, 4);
    EXPECT_EQ(none.device->present(), Result::Ok);
}

TEST(DeviceLifecycle, LostDeviceDrawsNothingUntilItIsReset) {
    RecordingSink sink;
    DeviceHarness h(8, 8, &sink);
    auto texture = h.texture(1, 1, [](int, int) { return 0xff00ff00u; });
    h.device->setAlphaBlendEnable(true);
    h.device->loseDevice();
    EXPECT_EQ(h.device->testCooperativeLevel(), Result::DeviceLost);
    // Drawing on a lost device still reports Ok, so the untouched pixel checked next is what shows
    // that the draw was dropped.
    EXPECT_EQ(h.drawQuad(quad(0, 0, 8, 8, 0xffffffffu)), Result::Ok);
    EXPECT_EQ(h.device->pixel(3, 3), 0u);
    EXPECT_EQ(h.device->present(), Result::DeviceLost);
    EXPECT_EQ(sink.frames, 0);
    // Even with valid parameters a reset fails while the device is lost; it has to become
    // resettable first.
    EXPECT_EQ(h.device->reset(PresentParameters{8, 8, &sink}), Result::DeviceLost);

    h.device->makeResettable();
    EXPECT_EQ(h.device->testCooperativeLevel(), Result::DeviceNotReset);
    // The default-pool vertex buffer is still held: the reset is refused.
    EXPECT_EQ(h.device->reset(PresentParameters{8, 8, &sink}), Result::InvalidCall);
    EXPECT_EQ(h.device->testCooperativeLevel(), Result::DeviceNotReset);
    // The buffer was bound as stream source and never unbound, yet dropping the harness's own
    // pointer is enough for the reset to go through.
    h.buffer.reset();
    EXPECT_EQ(h.device->reset(PresentParameters{8, 8, &sink}), Result::Ok);
    EXPECT_EQ(h.device->testCooperativeLevel(), Result::Ok);
    EXPECT_FALSE(h.device->states().alphaBlendEnable);
    EXPECT_EQ(h.device->texture(0), nullptr);

    // The managed texture survived; drawing works again.
    h.buffer = h.device->createVertexBuffer(8000 * sizeof(Vertex), FVF_XYZRHW_DIFFUSE_TEX2, Pool::Default);
    // The reset has restored the default states and ended the old scene, so the binding, the
    // texture and the scene are all set up anew.
    h.bind();
    h.device->setTexture(0, texture);
    ASSERT_EQ(h.device->beginScene(), Result::Ok);
    h.drawQuad(quad(0, 0, 8, 8, 0xffffffffu));
    EXPECT_EQ(h.device->pixel(3, 3), 0xff00ff00u);
    EXPECT_EQ(h.device->present(), Result::Ok);
    EXPECT_EQ(sink.frames, 1);
}

TEST(DeviceLifecycle, ResetOfAWorkingDeviceAlsoRestoresTheStates) {
    DeviceHarness h(8, 8);
    h.device->setStencilEnable(true);
    h.device->setScissorTestEnable(true);
    h.buffer.reset();
    ASSERT_EQ(h.device->reset(PresentParameters{16, 4, nullptr}), Result::Ok);
    EXPECT_FALSE(h.device->states().stencilEnable);
    EXPECT_FALSE(h.device->states().scissorTestEnable);
    EXPECT_EQ(h.device->width(), 16);
    // The scissor rectangle is reset along with the size, so its right edge equals the new width
    // of 16.
    EXPECT_EQ(h.device->states().scissorRect.right, 16);
}

TEST(DeviceLifecycle, CallsOutOfOrderOrOutOfRangeAreRefused) {
    DeviceHarness h(8, 8);
    const std::vector<Vertex> q = quad(0, 0, 8, 8, 0xffffffffu);
    // The harness has already begun a scene, and scenes do not nest.
    EXPECT_EQ(h.device->beginScene(), Result::InvalidCall);
    // Two fan triangles need four vertices, here 7999 to 8002, but the last one in the buffer is
    // 7999.
    EXPECT_EQ(h.device->drawPrimitive(PrimitiveType::TriangleFan, 7999, 2), Result::InvalidCall);
    EXPECT_EQ(h.device->drawPrimitive(PrimitiveType::TriangleList, 0, -1), Result::InvalidCall);
    EXPECT_EQ(h.device->setFVF(0x144), Result::InvalidCall);
    // A Vertex takes 36 bytes, and a stride of 32 does not match it.
    EXPECT_EQ(h.device->setStreamSource(h.buffer, 32), Result::InvalidCall);
    EXPECT_EQ(h.device->setTexture(2, nullptr), Result::InvalidCall);
    EXPECT_EQ(h.device->setSamplerFilter(-1, TextureFilter::Point, TextureFilter::Point), Result::InvalidCall);
    EXPECT_EQ(h.device->endScene(), Result::Ok);
    EXPECT_EQ(h.device->endScene(), Result::InvalidCall);
    EXPECT_EQ(h.drawQuad(q), Result::InvalidCall);
    EXPECT_EQ(h.device->pixel(1, 1), 0u);
    // The scene is opened again below, so the missing stream source is what makes the last draw
    // fail.
    h.device->setStreamSource(nullptr, 0);
    h.device->beginScene();
    EXPECT_EQ(h.device->drawPrimitive(PrimitiveType::TriangleFan, 0, 2), Result::InvalidCall);
}

TEST(DeviceLifecycle, SizesOutsideTheLimitsMakeNoDeviceOrResource) {
    EXPECT_EQ(Device::create(PresentParameters{0, 768, nullptr}), nullptr);
    EXPECT_EQ(Device::create(PresentParameters{1024, 5000, nullptr}), nullptr);
    DeviceHarness h(4, 4);
    EXPECT_EQ(h.device->caps().maxTextureWidth, 4096);
    EXPECT_EQ(h.device->createTexture(0, 4, Pool::Managed), nullptr);
    EXPECT_EQ(h.device->createTexture(4097, 4, Pool::Managed), nullptr);
    // 4096 is the widest texture allowed: the limit itself passes, while 4097 above is refused.
    EXPECT_NE(h.device->createTexture(4096, 1, Pool::Managed), nullptr);
    EXPECT_EQ(h.device->createVertexBuffer(0, FVF_XYZRHW_DIFFUSE_TEX2, Pool::Default), nullptr);
    EXPECT_EQ(h.device->createVertexBuffer(36, 0x142, Pool::Default), nullptr);
}

TEST(DeviceLifecycle, ResourceLocks) {
    DeviceHarness h(4, 4);
    auto texture = h.device->createTexture(2, 2, Pool::Managed);
    LockedRect r;
    ASSERT_EQ(texture->lockRect(&r), Result::Ok);
    EXPECT_EQ(r.pitch, 8);
    EXPECT_EQ(texture->lockRect(&r), Result::InvalidCall);
    // The two rows of 8 bytes lie back to back, so one fill of four texels covers the texture.
    // Alpha is 0xff in each of them, which makes opaque() true after the unlock.
    std::fill_n(static_cast<uint32_t*>(r.bits), 4, 0xff000000u);
    EXPECT_EQ(texture->unlockRect(), Result::Ok);
    EXPECT_TRUE(texture->opaque());
    EXPECT_EQ(texture->unlockRect(), Result::InvalidCall);
    h.device->setTextureLockFailure(true);
    EXPECT_EQ(texture->lockRect(&r), Result::InvalidCall);
    h.device->setTextureLockFailure(false);

    void* data = nullptr;
    // The whole buffer is 8000 * 36 bytes, so this range runs one byte past its end.
    EXPECT_EQ(h.buffer->lock(0, 8000 * 36 + 1, &data, 0), Result::InvalidCall);
    // A length of 0 is accepted, and the offset still counts: the pointer lands on the second
    // vertex, 36 bytes in.
    EXPECT_EQ(h.buffer->lock(36, 0, &data, LOCK_DISCARD), Result::Ok);
    EXPECT_EQ(data, h.buffer->data() + 36);
    // This range fits, but the buffer is still locked by the call before, and locks do not nest.
    EXPECT_EQ(h.buffer->lock(0, 36, &data, 0), Result::InvalidCall);
    EXPECT_EQ(h.buffer->unlock(), Result::Ok);
}

// Draws keep the texture they read alive until they are drawn, also when
// the draws before that shared it were drawn by a read in between and the
// caller lets go of it in mid-frame.
TEST(DeviceLifecycle, ATextureLivesUntilTheDrawsThatReadItAreDrawn) {
    for (int32_t threads : {1, 8}) {
        SCOPED_TRACE(threads);
        DeviceHarness h(256, 256, nullptr, threads);
        h.engineStates();
        std::shared_ptr<Texture> texture = h.texture(16, 16, [](int, int) { return 0xff336699u; });
        // The weak pointer watches the texture without keeping it alive.
        const std::weak_ptr<Texture> seen = texture;
        h.device->setTexture(0, texture);
        h.drawQuad(quad(0, 0, 256, 64, 0xffffffffu));
        // Reading a pixel makes the device draw what is waiting, so the two quads after it need a
        // hold on the texture of their own.
        EXPECT_EQ(h.device->pixel(1, 1), 0xff336699u);
        h.drawQuad(quad(0, 64, 256, 128, 0xffffffffu));
        h.drawQuad(quad(0, 128, 256, 256, 0xffffffffu));
        // Once the stage is cleared and the local pointer is gone, the waiting draws are all that
        // keeps the texture alive; present() draws them and lets it go.
        h.device->setTexture(0, nullptr);
        texture.reset();
        EXPECT_FALSE(seen.expired());
        h.device->endScene();
        ASSERT_EQ(h.device->present(), Result::Ok);
        EXPECT_TRUE(seen.expired());
        // Row 100 belongs to the second quad and row 250 to the third. Both show the texel colour
        // although the texture no longer exists.
        EXPECT_EQ(h.device->pixel(1, 100), 0xff336699u);
        EXPECT_EQ(h.device->pixel(200, 250), 0xff336699u);
    }
}

}  // namespace
}  // namespace QV::host::d3d9::test
