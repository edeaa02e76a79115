/*
 * Draws particle quads through a DeviceAdaptor onto a 64 x 64 device and judges them by reading
 * pixels back. The adaptor is given a function that returns the current device, so a test can take
 * the device away by clearing one pointer. The fixture opens a scene on a black target with alpha
 * blending on. Around a device reset the order is releaseDeviceObjects, reset,
 * restoreDeviceObjects, and quads drawn before the restore leave no trace.
 */
#include "host/particles/DeviceAdaptor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace QV::host::particles {
namespace {

namespace d3d = host::d3d9;

// Set by SetUp and cleared by TearDown, which runs before the fixture's device is destroyed, so
// the pointer does not outlive it.
d3d::Device* current = nullptr;
d3d::Device* currentDevice() { return current; }

class DeviceAdaptorTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = d3d::Device::create(d3d::PresentParameters{64, 64, nullptr});
        current = device.get();
        device->setAlphaBlendEnable(true);
        device->clear(d3d::CLEAR_TARGET, 0xff000000u, 0);
        device->beginScene();
    }
    void TearDown() override { current = nullptr; }

    // Drops the alpha byte, so that expectations read as plain 0xRRGGBB.
    uint32_t pixel(int x, int y) const { return device->pixel(x, y) & 0x00ffffffu; }

    std::unique_ptr<d3d::Device> device;
};

TEST_F(DeviceAdaptorTest, QuadsShowTheirColourTimesTheTextureAndBlendAsAsked) {
    DeviceAdaptor adaptor(&currentDevice, 100);
    const uint32_t green = 0xff00ff00u;
    std::shared_ptr<d3d::Texture> texture = adaptor.createTexture(1, 1, &green);
    ASSERT_NE(texture, nullptr);

    adaptor.drawQuads({{10.0f, 10.0f, 4.0f, 0xff0000ffu}}, nullptr, false);
    adaptor.drawQuads({{30.0f, 10.0f, 4.0f, 0xffffffffu}}, texture, false);
    adaptor.drawQuads({{50.0f, 10.0f, 4.0f, 0xffff0000u}}, nullptr, false);
    // Drawn over the red quad: ff0000 + 00ff00 = ffff00, where ordinary blending with full alpha
    // would leave pure green.
    adaptor.drawQuads({{50.0f, 10.0f, 4.0f, 0xff00ff00u}}, nullptr, true);
    EXPECT_EQ(pixel(10, 10), 0x0000ffu);
    EXPECT_EQ(pixel(30, 10), 0x00ff00u);
    EXPECT_EQ(pixel(50, 10), 0xffff00u) << "additive light adds";
    EXPECT_EQ(pixel(10, 14), 0x000000u) << "a 4-pixel quad reaches 2 pixels from its centre";
    EXPECT_EQ(device->states().destBlend, d3d::Blend::One);
    EXPECT_EQ(device->texture(0), nullptr) << "no texture stays set";

    adaptor.drawQuads({{10.0f, 30.0f, 4.0f, 0xffff0000u}}, nullptr, false);
    // Alpha 0x80 is 128 / 255, about 0.502: blue comes to 128 and the red below keeps 255 - 128 =
    // 127. The tolerance of 2 leaves room for rounding.
    adaptor.drawQuads({{10.0f, 30.0f, 4.0f, 0x800000ffu}}, nullptr, false);
    const uint32_t mixed = pixel(10, 30);
    EXPECT_NEAR(int(mixed >> 16), 127, 2);
    EXPECT_NEAR(int(mixed & 0xff), 128, 2);
    EXPECT_EQ(device->states().destBlend, d3d::Blend::InvSrcAlpha);

    // Particles flung far away by a hostile effect are simply not seen.
    adaptor.drawQuads({{1.0e10f, -1.0e10f, 1024.0f, 0xffffffffu}, {-3.0e38f, 5.0f, 1024.0f, 0xffffffffu}}, nullptr,
                      false);
    EXPECT_EQ(pixel(40, 40), 0u);
}

TEST_F(DeviceAdaptorTest, MoreQuadsThanTheBufferHoldsGoInSeveralDraws) {
    DeviceAdaptor adaptor(&currentDevice, 2);
    std::vector<ParticleQuad> quads;
    for (int i = 0; i < 5; ++i) quads.push_back({4.0f + 10.0f * i, 40.0f, 2.0f, 0xffffffffu});
    adaptor.drawQuads(quads, nullptr, false);
    // Five quads with room for two at a time go as 2 + 2 + 1.
    EXPECT_EQ(adaptor.drawCalls(), 3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pixel(4 + 10 * i, 40), 0xffffffu) << i;
}

TEST_F(DeviceAdaptorTest, ItsBufferIsLetGoForAResetAndMadeAgainAfterIt) {
    DeviceAdaptor adaptor(&currentDevice, 10);
    adaptor.drawQuads({{10.0f, 10.0f, 4.0f, 0xffffffffu}}, nullptr, false);
    device->endScene();
    device->loseDevice();
    device->makeResettable();
    // Direct3D 9 refuses a reset while a resource in the default pool is alive, which is why the
    // adaptor has to let go of its buffer first.
    EXPECT_EQ(device->reset(d3d::PresentParameters{64, 64, nullptr}), d3d::Result::InvalidCall)
        << "the buffer is in the default pool";
    adaptor.releaseDeviceObjects();
    ASSERT_EQ(device->reset(d3d::PresentParameters{64, 64, nullptr}), d3d::Result::Ok);
    // A reset puts the render states back to their defaults, so the steps of SetUp are repeated
    // before drawing.
    device->setAlphaBlendEnable(true);
    device->clear(d3d::CLEAR_TARGET, 0xff000000u, 0);
    device->beginScene();
    adaptor.drawQuads({{10.0f, 10.0f, 4.0f, 0xffffffffu}}, nullptr, false);
    EXPECT_EQ(pixel(10, 10), 0u) << "nothing is drawn between release and restore";
    adaptor.restoreDeviceObjects();
    adaptor.drawQuads({{10.0f, 10.0f, 4.0f, 0xffffffffu}}, nullptr, false);
    EXPECT_EQ(pixel(10, 10), 0xffffffu);

    // Without a device both calls have to return quietly, the second with its buffer already made.
    current = nullptr;
    EXPECT_EQ(adaptor.createTexture(1, 1, nullptr), nullptr) << "no device, no texture";
    adaptor.drawQuads({{10.0f, 10.0f, 4.0f, 0xffffffffu}}, nullptr, false);
}

}  // namespace
}  // namespace QV::host::particles
