// A frame that would come out as the one in the back buffer is not drawn
// again; any difference in what it draws, or in what it draws from, is.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/host/d3d9/DeviceHarness.h"
#include "tests/support/PixelColours.h"

namespace QV::host::d3d9::test {
namespace {

using QV::test::WHITE;

struct HoldingSink : PresentSink {
    int frames = 0;
    bool holds = true;
    void present(const uint32_t*, int, int, int) override { ++frames; }
    bool holdsLastFrame() const override { return holds; }
};

// What one frame draws; each field is something a change of which must show.
struct Scene {
    uint32_t clearColor = 0xff102030u;
    float quadX = 10.0f;
    uint32_t quadColor = 0xc0ffffffu;
    bool blend = true;
    Blend destBlend = Blend::InvSrcAlpha;
    TextureFilter filter = TextureFilter::Point;
    bool scissor = false;
    uint32_t writeMask = COLOR_WRITE_ALL;
    int textureIndex = 0;
    bool glide = false;
    bool extraDraw = false;
    // A mask drawn into the stencil (cleared first, or not), and what passes it.
    bool mask = false;
    bool maskClearsStencil = true;
    uint8_t maskRef = 1;
};

struct Bench {
    explicit Bench(int32_t threads, PresentSink* sink = nullptr) : h(64, 48, sink, threads) {
        h.device->endScene();
        for (uint32_t seed : {1u, 2u}) {
            std::mt19937 texels(seed);
            textures.push_back(h.texture(16, 16, [&](int, int) { return static_cast<uint32_t>(texels()) | 0x40000000u; }));
        }
    }

    void draw(const Scene& s) {
        Device& d = *h.device;
        d.beginScene();
        d.setScissorTestEnable(false);
        d.clear(CLEAR_TARGET, s.clearColor, 0);
        h.engineStates();
        d.setAlphaBlendEnable(s.blend);
        d.setBlendFactors(Blend::SrcAlpha, s.destBlend);
        d.setSamplerFilter(0, s.filter, s.filter);
        d.setColorWriteEnable(s.writeMask);
        d.setTexture(0, textures[s.textureIndex]);
        d.setTexture(1, s.glide ? textures[1 - s.textureIndex] : nullptr);
        if (s.mask) {
            d.setStencilEnable(true);
            if (s.maskClearsStencil) d.clear(CLEAR_STENCIL, 0, 0);
            d.setColorWriteEnable(0);
            d.setStencilFunc(CompareFunc::Equal, 0, 0xff);
            d.setStencilOps(StencilOp::Keep, StencilOp::IncrSat);
            h.drawQuad(quad(0, 0, 32, 48, WHITE));
            d.setColorWriteEnable(s.writeMask);
            d.setStencilFunc(CompareFunc::Equal, s.maskRef, 0xff);
            d.setStencilOps(StencilOp::Keep, StencilOp::Keep);
        }
        d.setScissorTestEnable(s.scissor);
        d.setScissorRect(ScissorRect{4, 4, 40, 30});
        h.drawQuad(quad(s.quadX, 6, s.quadX + 30.5f, 40, s.quadColor, 0.1f, 0.0f, 0.9f, 1.0f));
        if (s.extraDraw) h.drawQuad(quad(2, 2, 20, 12, 0xff00ff00u));
        d.setStencilEnable(false);
        d.setScissorTestEnable(false);
        d.endScene();
    }

    DeviceHarness h;
    std::vector<std::shared_ptr<Texture>> textures;
};

void repaint(Texture& texture, uint32_t texel) {
    LockedRect locked;
    ASSERT_EQ(texture.lockRect(&locked), Result::Ok);
    std::fill_n(static_cast<uint32_t*>(locked.bits), texture.width() * texture.height(), texel);
    texture.unlockRect();
}

TEST(DeviceUnchangedFrame, ARepeatedFrameIsNeitherDrawnNorPresentedAgain) {
    for (int32_t threads : {1, 4}) {
        SCOPED_TRACE(threads);
        HoldingSink sink;
        Bench bench(threads, &sink);
        bench.draw(Scene{});
        ASSERT_EQ(bench.h.device->present(), Result::Ok);
        const std::vector<uint32_t> first = bench.h.pixels();
        EXPECT_EQ(bench.h.device->framesDrawn(), 1u);
        EXPECT_EQ(sink.frames, 1);

        for (int repeat = 0; repeat < 3; ++repeat) {
            bench.draw(Scene{});
            ASSERT_EQ(bench.h.device->present(), Result::Ok);
        }
        EXPECT_EQ(bench.h.device->framesDrawn(), 1u);
        EXPECT_EQ(sink.frames, 1);
        EXPECT_EQ(bench.h.pixels(), first);

        // A sink that lost its picture gets the same pixels again, still without drawing.
        sink.holds = false;
        bench.draw(Scene{});
        ASSERT_EQ(bench.h.device->present(), Result::Ok);
        EXPECT_EQ(bench.h.device->framesDrawn(), 1u);
        EXPECT_EQ(sink.frames, 2);
        EXPECT_EQ(bench.h.pixels(), first);
    }
}

// A frame whose mask first clears all of the stencil does not depend on the
// stencil it finds, so its first repeat is skipped although the stencil now
// holds the mask; a mask drawn over what is there makes that repeat differ.
TEST(DeviceUnchangedFrame, AMaskOverAClearedStencilIsSkippedFromItsFirstRepeat) {
    for (const bool clears : {true, false}) {
        SCOPED_TRACE(clears);
        Bench bench(4);
        Scene masked;
        masked.mask = true;
        masked.maskClearsStencil = clears;
        bench.draw(masked);
        ASSERT_EQ(bench.h.device->present(), Result::Ok);
        bench.draw(masked);
        ASSERT_EQ(bench.h.device->present(), Result::Ok);
        EXPECT_EQ(bench.h.device->framesDrawn(), clears ? 1u : 2u);
    }
}

// The frame drawn once on a fresh device: what the changed frame must show.
std::vector<uint32_t> drawnAlone(int32_t threads, const Scene& scene, const std::function<void(Bench&)>& before) {
    Bench fresh(threads);
    if (before) before(fresh);
    fresh.draw(scene);
    fresh.h.device->present();
    return fresh.h.pixels();
}

// With the switch on, as the benchmarks set it, a repeated frame is drawn
// and presented each time; off again, the device skips it once more.
TEST(DeviceUnchangedFrame, TheSwitchDrawsEveryFrame) {
    for (int32_t threads : {1, 4}) {
        SCOPED_TRACE(threads);
        HoldingSink sink;
        Bench bench(threads, &sink);
        bench.h.device->setDrawUnchangedFrames(true);
        for (int repeat = 0; repeat < 3; ++repeat) {
            bench.draw(Scene{});
            ASSERT_EQ(bench.h.device->present(), Result::Ok);
        }
        EXPECT_EQ(bench.h.device->framesDrawn(), 3u);
        EXPECT_EQ(sink.frames, 3);
        EXPECT_EQ(bench.h.pixels(), drawnAlone(threads, Scene{}, nullptr));

        bench.h.device->setDrawUnchangedFrames(false);
        bench.draw(Scene{});
        ASSERT_EQ(bench.h.device->present(), Result::Ok);
        EXPECT_EQ(bench.h.device->framesDrawn(), 3u);
        EXPECT_EQ(sink.frames, 3);
    }
}

TEST(DeviceUnchangedFrame, AnyChangeInTheFrameOrItsTexturesIsDrawn) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        std::function<void(Bench&)> before;  // done between the two frames
    };
    const std::vector<Case> cases = {
        {"clear colour", [](Scene& s) { s.clearColor = 0xff102031u; }, nullptr},
        {"a quad's position", [](Scene& s) { s.quadX += 0.25f; }, nullptr},
        {"a quad's colour", [](Scene& s) { s.quadColor = 0xc1ffffffu; }, nullptr},
        {"blending off", [](Scene& s) { s.blend = false; }, nullptr},
        {"blend factor", [](Scene& s) { s.destBlend = Blend::One; }, nullptr},
        {"filter", [](Scene& s) { s.filter = TextureFilter::Linear; }, nullptr},
        {"scissor", [](Scene& s) { s.scissor = true; }, nullptr},
        {"colour write mask", [](Scene& s) { s.writeMask = COLOR_WRITE_RED | COLOR_WRITE_ALPHA; }, nullptr},
        {"another texture", [](Scene& s) { s.textureIndex = 1; }, nullptr},
        {"a second stage", [](Scene& s) { s.glide = true; }, nullptr},
        {"one draw more", [](Scene& s) { s.extraDraw = true; }, nullptr},
        {"a mask", [](Scene& s) { s.mask = true; }, nullptr},
        {"the texture's texels", nullptr, [](Bench& b) { repaint(*b.textures[0], 0xff808080u); }},
        {"a new texture of the same texels",
         nullptr,
         [](Bench& b) {
             auto copy = b.h.device->createTexture(16, 16, Pool::Managed);
             LockedRect from, to;
             b.textures[0]->lockRect(&from);
             copy->lockRect(&to);
             std::copy_n(static_cast<uint32_t*>(from.bits), 256, static_cast<uint32_t*>(to.bits));
             copy->unlockRect();
             b.textures[0]->unlockRect();
             b.textures[0] = copy;
         }},
        {"the general path only", nullptr, [](Bench& b) { b.h.device->setFastPaths(false); }},
    };
    for (int32_t threads : {1, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads));
            HoldingSink sink;
            Bench bench(threads, &sink);
            Scene changed;
            if (c.change) c.change(changed);
            bench.draw(Scene{});
            bench.h.device->present();
            if (c.before) c.before(bench);
            bench.draw(changed);
            bench.h.device->present();
            EXPECT_EQ(bench.h.device->framesDrawn(), 2u);
            EXPECT_EQ(sink.frames, 2);
            // Seen through a fresh device, since a texture the change paints is painted before it draws.
            std::function<void(Bench&)> before = c.before;
            EXPECT_EQ(bench.h.pixels(), drawnAlone(threads, changed, before));
            // And back: the first frame is not the one on screen any more.
            if (c.change) {
                bench.draw(Scene{});
                bench.h.device->present();
                EXPECT_EQ(bench.h.device->framesDrawn(), 3u);
                EXPECT_EQ(bench.h.pixels(), drawnAlone(threads, Scene{}, nullptr));
            }
        }
    }
}

// Frames picked at random from a few, repeats included, some with masks that
// build on the stencil the frame before left: after each present the device
// holds what a device that draws every frame (a read before each present
// makes it draw) holds.
TEST(DeviceUnchangedFrame, SkippedFramesLeaveTheBuffersAsDrawingThemWould) {
    std::vector<Scene> scenes(5);
    scenes[1].quadX = 20.0f;
    scenes[2].mask = true;
    scenes[3].mask = true;
    scenes[3].maskClearsStencil = false;
    scenes[4].mask = true;
    scenes[4].maskClearsStencil = false;
    scenes[4].maskRef = 2;
    for (int32_t threads : {1, 4}) {
        HoldingSink sink;
        Bench skipping(threads, &sink), drawing(threads);
        std::mt19937 random(threads);
        int skipped = 0;
        for (int frame = 0; frame < 120; ++frame) {
            // Runs of the same frame, so that repeats are common.
            const Scene& scene = scenes[(frame / 3 + random() % 2) % scenes.size()];
            const uint64_t drawnBefore = skipping.h.device->framesDrawn();
            skipping.draw(scene);
            drawing.draw(scene);
            drawing.h.device->backBuffer();
            skipping.h.device->present();
            drawing.h.device->present();
            if (skipping.h.device->framesDrawn() == drawnBefore) ++skipped;
            const size_t size = 64 * 48;
            ASSERT_EQ(skipping.h.pixels(), drawing.h.pixels()) << "frame " << frame;
            ASSERT_TRUE(std::equal(skipping.h.device->stencilBuffer(), skipping.h.device->stencilBuffer() + size,
                                   drawing.h.device->stencilBuffer()))
                << "frame " << frame;
        }
        EXPECT_GT(skipped, 10);
        EXPECT_EQ(drawing.h.device->framesDrawn(), 120u);
    }
}

// A frame with enough work that, once it is sure to be drawn, the other
// threads draw it while it is recorded: sprites over a backdrop, a mask, and
// a texture repainted or the back buffer read between its draws.
struct LargeScene {
    int changedSprite = -1;  // that sprite moved half a pixel; -1: none
    bool repaintMidFrame = false;
    bool readMidFrame = false;
    bool mask = false;
};

struct LargeBench {
    explicit LargeBench(int32_t threads) : h(512, 384, nullptr, threads) {
        h.device->endScene();
        std::mt19937 texels(7);
        for (int i = 0; i < 3; ++i) {
            textures.push_back(h.texture(128, 128, [&](int, int) { return static_cast<uint32_t>(texels()) | 0x30000000u; }));
        }
    }

    void draw(const LargeScene& s, uint32_t repaintTexel) {
        Device& d = *h.device;
        d.beginScene();
        d.clear(CLEAR_TARGET | CLEAR_STENCIL, 0xff203040u, 0);
        h.engineStates();
        d.setSamplerFilter(0, TextureFilter::Linear, TextureFilter::Linear);
        d.setTexture(0, textures[2]);
        h.drawQuad(quad(0, 0, 512, 384, WHITE, 0, 0, 1, 1));
        for (int i = 0; i < 30; ++i) {
            if (s.repaintMidFrame && i == 12) repaint(*textures[1], repaintTexel);
            if (s.readMidFrame && i == 20) {
                EXPECT_NE(d.pixel(5, 5), 0u);
            }
            if (s.mask && i == 24) {
                d.setStencilEnable(true);
                d.setColorWriteEnable(0);
                d.setStencilFunc(CompareFunc::Equal, 0, 0xff);
                d.setStencilOps(StencilOp::Keep, StencilOp::Incr);
                h.drawQuad(quad(100.5f, 80.25f, 400.5f, 300.25f, WHITE));
                d.setColorWriteEnable(COLOR_WRITE_ALL);
                d.setStencilFunc(CompareFunc::Equal, 1, 0xff);
                d.setStencilOps(StencilOp::Keep, StencilOp::Keep);
            }
            d.setTexture(0, textures[i % 2]);
            const float x = static_cast<float>((i * 97) % 400) + (i == s.changedSprite ? 0.5f : 0.0f);
            const float y = static_cast<float>((i * 61) % 280);
            h.drawQuad(quad(x, y, x + 128, y + 128, i % 3 ? WHITE : 0xa0ffffffu, 0, 0, 1, 1));
        }
        d.setStencilEnable(false);
        d.endScene();
    }

    DeviceHarness h;
    std::vector<std::shared_ptr<Texture>> textures;
};

// Eight threads skip the same frames as one and leave the same pixels and
// stencil after every present, whether a frame changes early, late or not.
TEST(DeviceUnchangedFrame, FramesDrawnWhileRecordedOnEightThreadsAreSkippedAndDrawnAsOnOne) {
    std::vector<LargeScene> scenes(8);
    scenes[1].changedSprite = 0;
    scenes[2].changedSprite = 29;
    scenes[3].changedSprite = 15;
    scenes[4].repaintMidFrame = true;
    scenes[5].readMidFrame = true;
    scenes[6].mask = true;
    scenes[7].mask = true;
    scenes[7].changedSprite = 27;
    const int order[] = {0, 0, 1, 1, 0, 2, 2, 3, 0, 6, 6, 7, 6, 4, 4, 0, 5, 5, 0, 0};
    LargeBench one(1), eight(8);
    ASSERT_EQ(eight.h.device->renderThreads(), 8);
    uint32_t repaintTexel = 0xff000000u;
    for (size_t frame = 0; frame < std::size(order); ++frame) {
        const LargeScene& scene = scenes[static_cast<size_t>(order[frame])];
        repaintTexel += 0x00010203u;
        for (LargeBench* bench : {&one, &eight}) {
            bench->draw(scene, repaintTexel);
            ASSERT_EQ(bench->h.device->present(), Result::Ok);
        }
        ASSERT_EQ(eight.h.device->framesDrawn(), one.h.device->framesDrawn()) << "frame " << frame;
        ASSERT_EQ(eight.h.pixels(), one.h.pixels()) << "frame " << frame;
        ASSERT_TRUE(std::equal(one.h.device->stencilBuffer(), one.h.device->stencilBuffer() + 512 * 384,
                               eight.h.device->stencilBuffer()))
            << "frame " << frame;
    }
    // The repeats are skipped, but for those that repaint or read mid-frame.
    EXPECT_EQ(one.h.device->framesDrawn(), 15u);
}

TEST(DeviceUnchangedFrame, AResetOrALostDeviceDrawsTheNextFrameAgain) {
    HoldingSink sink;
    Bench bench(4, &sink);
    bench.draw(Scene{});
    bench.h.device->present();
    bench.h.device->loseDevice();
    bench.h.device->makeResettable();
    bench.h.buffer.reset();
    ASSERT_EQ(bench.h.device->reset(PresentParameters{64, 48, &sink}), Result::Ok);
    bench.h.buffer = bench.h.device->createVertexBuffer(8000 * sizeof(Vertex), FVF_XYZRHW_DIFFUSE_TEX2, Pool::Default);
    bench.h.bind();
    bench.draw(Scene{});
    bench.h.device->present();
    EXPECT_EQ(bench.h.device->framesDrawn(), 2u);
    EXPECT_EQ(sink.frames, 2);
    EXPECT_EQ(bench.h.pixels(), drawnAlone(4, Scene{}, nullptr));
}

}  // namespace
}  // namespace QV::host::d3d9::test
