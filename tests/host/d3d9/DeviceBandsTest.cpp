/*
 * Draws the same scene on devices that differ in their number of render threads, and expects
 * identical colour and stencil from them. Scenes are built from fixed seeds and plain arithmetic,
 * so two harnesses given the same arguments record the same draws and a difference must come from
 * the rendering. A test sets states, clears, draws, ends the scene and then hands both harnesses
 * to expectSamePicture. Some tests also switch between the fast and general paths or change
 * textures between draws; the last checks how the thread count is chosen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "tests/host/d3d9/DeviceHarness.h"
#include "tests/host/d3d9/RandomScene.h"
#include "tests/support/KernelCopies.h"
#include "tests/support/PixelColours.h"

namespace QV::host::d3d9::test {
namespace {

using QV::test::WHITE;

// Colour and alpha that change from texel to texel, with opaque and clear patches.
std::function<uint32_t(int, int)> busyTexels(uint32_t seed) {
    // The opaque test comes first and wins where both patterns meet. Texel (0, 0) gives 0 in both
    // and is opaque; (0, 5) gives 1 in the first and 0 in the second, so its alpha is cleared. The
    // seed is captured by value because the returned function outlives this call.
    return [seed](int x, int y) {
        uint32_t p = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u) ^ seed;
        if ((x / 7 + y / 5) % 3 == 0) return p | 0xff000000u;
        if ((x / 6 + y / 9) % 5 == 0) return p & 0x00ffffffu;
        return p;
    };
}

// Both devices must have the same size: the stencil comparison takes its length from the first one
// alone. A colour mismatch returns before the stencil is looked at, and returns only from this
// helper, so the calling test goes on.
void expectSamePicture(const DeviceHarness& one, const DeviceHarness& many, const std::string& what) {
    const size_t n = static_cast<size_t>(one.device->width()) * one.device->height();
    ASSERT_EQ(one.pixels(), many.pixels()) << what;
    ASSERT_TRUE(std::equal(one.device->stencilBuffer(), one.device->stencilBuffer() + n, many.device->stencilBuffer()))
        << what;
}

// The engine's frame at full size: background, sprites, lines of text and a
// masked close-up, with the engine's states.
void drawReferenceFrame(DeviceHarness& h) {
    // The generator is made anew with the same seed on each call, so each device gets the same
    // sprite positions and sizes. Adding or moving a call to uniform changes the sprites that
    // follow.
    std::mt19937 random(3);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    const auto background = h.texture(1024, 1024, busyTexels(1));
    const auto sprite = h.texture(128, 128, busyTexels(2));
    const auto atlas = h.texture(256, 256, busyTexels(3));
    h.engineStates();
    h.device->setSamplerFilter(0, TextureFilter::Linear, TextureFilter::Linear);
    h.device->clear(CLEAR_TARGET | CLEAR_STENCIL, 0xff000000u, 0);
    h.device->setTexture(0, background);
    // Half a texel across: with pixel centres on whole coordinates, pixel x then samples the
    // centre of texel x. The 768 rows span 0.75 of the 1024 texels, so the scale is one texel to a
    // pixel in both directions.
    const float half = 0.5f / 1024;
    h.drawQuad(quad(0, 0, 1024, 768, WHITE, half, half * 0.75f, 1 + half, 0.75f + half * 0.75f));
    h.device->setTexture(0, sprite);
    for (int i = 0; i < 40; ++i) {
        // These ranges let sprites hang over the edges of the target, so clipping is drawn too.
        float x = uniform(-60, 1000), y = uniform(-60, 740);
        // 128 is the texture's own size; each fifth sprite is scaled instead. So of the sprites
        // moved to whole pixels below, number 3 keeps one texel to a pixel while number 15 is
        // stretched or shrunk.
        const float size = i % 5 == 0 ? uniform(40, 200) : 128;
        // Some on whole pixels, where each pixel is its texel.
        if (i % 3 == 0) {
            x = std::floor(x);
            y = std::floor(y);
        }
        const uint32_t color = i % 2 ? WHITE : 0xb3ffffffu;
        h.drawQuad(quad(x, y, x + size, y + size, color, 0.5f / 128, 0.5f / 128, 1 + 0.5f / 128, 1 + 0.5f / 128));
    }
    h.device->setTexture(0, atlas);
    for (int line = 0; line < 20; ++line) {
        std::vector<Vertex> glyphs;
        const float top = 40.0f + line * 34.0f;
        for (int g = 0; g < 50; ++g) {
            const float left = 30.0f + g * 19.0f, u = (g % 16) * 16 / 256.0f, v = (line % 12) * 20 / 256.0f;
            const uint32_t color = 0xff1a1a26u;
            const Vertex a = vertex(left, top, color, u, v), b = vertex(left + 16, top, color, u + 16 / 256.0f, v);
            const Vertex c = vertex(left + 16, top + 20, color, u + 16 / 256.0f, v + 20 / 256.0f);
            const Vertex d = vertex(left, top + 20, color, u, v + 20 / 256.0f);
            glyphs.insert(glyphs.end(), {a, b, c, a, c, d});
        }
        // Fifty glyphs of two triangles each go out as one draw of 100.
        h.draw(PrimitiveType::TriangleList, glyphs, 100);
    }
    // The mask: stencil written where a shape lies, then content drawn where it matches.
    h.device->setTexture(0, nullptr);
    h.device->setStencilEnable(true);
    // With colour writes off, the mask quad leaves its mark in the stencil alone.
    h.device->setColorWriteEnable(0);
    // The clear left the stencil at 0, so the mask raises it to 1. A pixel already at 1 no longer
    // passes, so it cannot be counted twice.
    h.device->setStencilFunc(CompareFunc::Equal, 0, 0xff);
    h.device->setStencilOps(StencilOp::Keep, StencilOp::Incr);
    h.drawQuad(quad(600.25f, 400.5f, 900.25f, 600.5f, WHITE));
    h.device->setColorWriteEnable(COLOR_WRITE_ALL);
    h.device->setStencilFunc(CompareFunc::Equal, 1, 0xff);
    h.device->setStencilOps(StencilOp::Keep, StencilOp::Keep);
    h.device->setTexture(0, sprite);
    // This quad is larger than the mask on every side, so the stencil test decides where its edges
    // show.
    h.drawQuad(quad(550.5f, 350.25f, 950.5f, 650.25f, WHITE));
    h.device->setStencilEnable(false);
    h.device->endScene();
}

// Through the fast paths on 1, 2 and 8 threads, with each copy of the fast
// loops the processor runs, as through the general path.
TEST(DeviceBands, ReferenceFrameIsTheSameOnOneTwoAndEightThreadsAndOnTheGeneralPath) {
    // The reference is drawn once, on one thread and with the fast paths turned off before the
    // first draw.
    DeviceHarness general(1024, 768, nullptr, 1);
    general.device->setFastPaths(false);
    drawReferenceFrame(general);
    QV::test::forEachKernelCopy([&](KernelCopy copy) {
        for (int32_t threads : {1, 2, 8}) {
            DeviceHarness fast(1024, 768, nullptr, threads);
            // With fewer threads than asked for, the pictures could still match and the test would
            // prove nothing about threads.
            ASSERT_EQ(fast.device->renderThreads(), threads);
            drawReferenceFrame(fast);
            expectSamePicture(general, fast,
                              "reference frame on " + std::to_string(threads) + " threads, " + kernelCopyName(copy));
        }
    });
}

// Frame f of a run: a background, then sprites that move from frame to
// frame, each with a texture of its own that the caller lets go of as soon
// as its two draws are recorded, and lines of text; frame 2 is read halfway.
void drawMovingFrame(DeviceHarness& h, int f) {
    h.device->beginScene();
    h.device->clear(CLEAR_TARGET | CLEAR_STENCIL, 0xff000000u, 0);
    h.device->setTexture(0, h.texture(256, 256, busyTexels(1)));
    // Coordinates up to 4 and 3 repeat the 256-texel texture over 1024 by 768 pixels, one texel to
    // a pixel.
    h.drawQuad(quad(0, 0, 1024, 768, WHITE, 0, 0, 4, 3));
    for (int i = 0; i < 48; ++i) {
        // Whole-number steps with a remainder move each sprite and bring it back at the other
        // side, the same on each device. Sprite 1 has x = 156.5 in frame 0 and 217.5 in frame 1.
        const float x = static_cast<float>((i * 197 + f * 61) % 980) - 40.5f,
                    y = static_cast<float>((i * 89 + f * 37) % 720) - 20;
        // The seed is i + f, so a sprite gets the texels its neighbour had one frame earlier, in a
        // new texture. A result kept from the earlier texture would show as wrong colours.
        h.device->setTexture(0, h.texture(64, 64, busyTexels(static_cast<uint32_t>(i + f))));
        h.drawQuad(quad(x, y, x + 128, y + 128, i % 2 ? WHITE : 0xb3ffffffu));
        h.drawQuad(quad(x + 20, y + 30, x + 84, y + 94, 0x80ffffffu));
        // By now 25 of the 48 sprites are recorded, and the read has to see them drawn. The value
        // is dropped because only the interruption matters; the rest of the frame must then
        // continue correctly.
        if (f == 2 && i == 24) (void)h.device->pixel(5, 5);
    }
    h.device->setTexture(0, h.texture(256, 256, busyTexels(3)));
    for (int line = 0; line < 12; ++line) {
        std::vector<Vertex> glyphs;
        const float top = 60.0f + line * 50.0f + static_cast<float>(f * 3);
        for (int g = 0; g < 40; ++g) {
            const float left = 30.0f + g * 24.0f, u = (g % 16) * 16 / 256.0f;
            // 0.0625 is 16/256 and 0.078125 is 20/256, the glyph cell again.
            const Vertex a = vertex(left, top, 0xff1a1a26u, u, 0),
                         b = vertex(left + 16, top, 0xff1a1a26u, u + 0.0625f, 0);
            const Vertex c = vertex(left + 16, top + 20, 0xff1a1a26u, u + 0.0625f, 0.078125f);
            const Vertex d = vertex(left, top + 20, 0xff1a1a26u, u, 0.078125f);
            glyphs.insert(glyphs.end(), {a, b, c, a, c, d});
        }
        h.draw(PrimitiveType::TriangleList, glyphs, 80);
    }
    // Unbinds the last atlas, so the device's binding does not keep it alive into the next frame.
    h.device->setTexture(0, nullptr);
    h.device->endScene();
    ASSERT_EQ(h.device->present(), Result::Ok);
}

// Frames one after another, each planned from the one before, with textures
// let go of while their draws wait to be drawn and a read halfway through
// one: the same pixels on one thread and on many.
TEST(DeviceBands, FramesInARowAreTheSameOnOneThreadAndOnMany) {
    DeviceHarness one(1024, 768, nullptr, 1), three(1024, 768, nullptr, 3), eight(1024, 768, nullptr, 8);
    for (DeviceHarness* h : {&one, &three, &eight}) {
        h->engineStates();
        h->device->setSamplerFilter(0, TextureFilter::Linear, TextureFilter::Linear);
        // Closes the scene the states were set in, because drawMovingFrame begins one of its own.
        // The states stay set for all six frames.
        h->device->endScene();
    }
    for (int f = 0; f < 6; ++f) {
        // The harnesses live through the whole loop, so each frame follows the previous one on the
        // same device. Comparing after each frame names the first one that differs.
        for (DeviceHarness* h : {&one, &three, &eight}) drawMovingFrame(*h, f);
        expectSamePicture(one, three, "frame " + std::to_string(f) + " on three threads");
        expectSamePicture(one, eight, "frame " + std::to_string(f) + " on eight threads");
    }
}

// A set of primitives that cross many bands: an aligned quad, a scaled and a
// turned one with a colour per corner, a triangle list of small quads, a fan
// and a line strip.
void drawPrimitives(DeviceHarness& h, const std::shared_ptr<Texture>& texture) {
    // At whole-pixel corners and the texture's own size, with half a texel added, each pixel takes
    // exactly one texel.
    h.drawQuad(quad(3, 2, 3 + texture->width(), 2 + texture->height(), 0xc0ffffffu, 0.5f / texture->width(),
                    0.5f / texture->height(), 1 + 0.5f / texture->width(), 1 + 0.5f / texture->height()));
    h.drawQuad(quad(20.5f, 7.25f, 150.75f, 170.5f, 0xff80c0ffu));
    std::vector<Vertex> turned = quad(40, 30, 200, 160, 0x80ff0000u);
    turned[1].diffuse = 0xff00ff00u;
    turned[2].diffuse = 0x400000ffu;
    const float a = 0.4f;
    // Turns the quad by 0.4 radians about its centre (120, 95), so its edges cut across the rows
    // at a slant. Corner (40, 30) lands near (71.6, 4.0).
    for (Vertex& v : turned) {
        // Both offsets are taken before v.x is overwritten, as the new y needs the old x as well.
        const float dx = v.x - 120, dy = v.y - 95;
        v.x = 120 + dx * std::cos(a) - dy * std::sin(a);
        v.y = 95 + dx * std::sin(a) + dy * std::cos(a);
    }
    h.drawQuad(turned);
    std::vector<Vertex> list;
    for (int i = 0; i < 12; ++i) {
        const std::vector<Vertex> q = quad(10.0f + i * 17, 100.0f + i * 5, 24.0f + i * 17, 118.0f + i * 5, 0xe0ffffffu,
                                           i / 16.0f, 0, (i + 1) / 16.0f, 0.5f);
        // A triangle list shares no corners, so each quad spells out its two triangles in six
        // vertices; 12 quads make the 24 triangles drawn below.
        list.insert(list.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    h.draw(PrimitiveType::TriangleList, list, 24);
    // Five vertices give three triangles, all sharing the first vertex at (128, 96).
    h.draw(PrimitiveType::TriangleFan,
           {vertex(128, 96, 0xffffffffu, 0.5f, 0.5f), vertex(128, 10, 0xff0000ffu, 0.5f, 0),
            vertex(210, 60, 0x80ff00ffu, 1, 0.3f), vertex(200, 180, 0xffffff00u, 1, 1),
            vertex(60, 185, 0x20ffffffu, 0, 1)},
           3);
    // Four points give three lines. The middle one falls from y = 30.5 to 190, through nearly the
    // whole height of 192, while the last is almost level.
    h.draw(PrimitiveType::LineStrip,
           {vertex(1, 1, 0xffff0000u), vertex(250, 30.5f, 0xff00ff00u), vertex(5.5f, 190, 0x800000ffu),
            vertex(240, 188, 0xffffffffu)},
           3);
}

// A named change to the device, applied on top of the common setup. The second texture is there
// for states that use stage 1.
struct DrawState {
    const char* name;
    std::function<void(DeviceHarness&, const std::shared_ptr<Texture>& second)> set;
};

TEST(DeviceBands, EveryDrawStateGivesTheSamePixelsAndStencilOnOneThreadAndOnEight) {
    const DrawState states[] = {
        {"engine states, linear", [](DeviceHarness&, const auto&) {}},
        {"point filter",
         [](DeviceHarness& h, const auto&) {
             h.device->setSamplerFilter(0, TextureFilter::Point, TextureFilter::Point);
         }},
        {"no texture", [](DeviceHarness& h, const auto&) { h.device->setTexture(0, nullptr); }},
        {"no blending", [](DeviceHarness& h, const auto&) { h.device->setAlphaBlendEnable(false); }},
        {"additive", [](DeviceHarness& h, const auto&) { h.device->setBlendFactors(Blend::SrcAlpha, Blend::One); }},
        {"one, one", [](DeviceHarness& h, const auto&) { h.device->setBlendFactors(Blend::One, Blend::One); }},
        {"zero, inverse source alpha",
         [](DeviceHarness& h, const auto&) { h.device->setBlendFactors(Blend::Zero, Blend::InvSrcAlpha); }},
        {"stage 1 modulates", [](DeviceHarness& h, const auto& second) { h.device->setTexture(1, second); }},
        {"stage 1 adds",
         [](DeviceHarness& h, const auto& second) {
             h.device->setTexture(1, second);
             h.device->setTextureStageColorOp(1, TextureOp::Add, TextureArg::Texture, TextureArg::Current);
         }},
        {"stage 0 selects the diffuse colour",
         [](DeviceHarness& h, const auto&) {
             // Colour selects its first argument, the diffuse colour, while alpha below selects
             // its second, the texture. The two channels thus come from different sources.
             h.device->setTextureStageColorOp(0, TextureOp::SelectArg1, TextureArg::Diffuse, TextureArg::Texture);
             h.device->setTextureStageAlphaOp(0, TextureOp::SelectArg2, TextureArg::Diffuse, TextureArg::Texture);
         }},
        {"stage 0 disabled",
         [](DeviceHarness& h, const auto&) {
             h.device->setTextureStageColorOp(0, TextureOp::Disable, TextureArg::Texture, TextureArg::Current);
         }},
        {"red and alpha written",
         [](DeviceHarness& h, const auto&) { h.device->setColorWriteEnable(COLOR_WRITE_RED | COLOR_WRITE_ALPHA); }},
        {"scissor",
         [](DeviceHarness& h, const auto&) {
             h.device->setScissorTestEnable(true);
             h.device->setScissorRect(ScissorRect{17, 23, 201, 157});
         }},
        {"mask written",
         [](DeviceHarness& h, const auto&) {
             h.device->setStencilEnable(true);
             h.device->setColorWriteEnable(0);
             h.device->setStencilFunc(CompareFunc::Equal, 0, 0xff);
             h.device->setStencilOps(StencilOp::Keep, StencilOp::Incr);
         }},
        {"mask applied, wrapping and saturating counts",
         [](DeviceHarness& h, const auto&) {
             h.device->setStencilEnable(true);
             // Only the low two bits are compared, so counts 1, 5, 9 and 13 pass. The clear leaves
             // 1, so the first draw passes and takes it to 2; failing draws then count up until 5
             // passes again. The write mask keeps the count in four bits, so 15 is followed by 0.
             h.device->setStencilFunc(CompareFunc::Equal, 1, 0x03);
             h.device->setStencilWriteMask(0x0f);
             h.device->setStencilOps(StencilOp::IncrSat, StencilOp::Incr);
         }},
        {"stencil always incremented",
         [](DeviceHarness& h, const auto&) {
             h.device->setStencilEnable(true);
             // Each draw passes and adds one to the 1 left by the clear, so a pixel covered three
             // times ends at 4. A pixel drawn twice or skipped where bands meet shows here even if
             // its colour happens to agree.
             h.device->setStencilFunc(CompareFunc::Always, 0, 0xff);
             h.device->setStencilOps(StencilOp::Keep, StencilOp::IncrSat);
         }},
    };
    for (const DrawState& state : states) {
        // One thread is compared with eight within each path; the fast and general pictures are
        // not compared with each other here.
        for (bool fast : {true, false}) {
            DeviceHarness one(256, 192, nullptr, 1), many(256, 192, nullptr, 8);
            for (DeviceHarness* h : {&one, &many}) {
                h->device->setFastPaths(fast);
                const auto texture = h->texture(97, 61, busyTexels(5));
                const auto second = h->texture(32, 32, busyTexels(6));
                h->engineStates();
                h->device->setSamplerFilter(0, TextureFilter::Linear, TextureFilter::Linear);
                // Stencil starts at 1, so the state that compares with 1 draws something on the
                // first pass.
                h->device->clear(CLEAR_TARGET | CLEAR_STENCIL, 0xff304050u, 1);
                h->device->setTexture(0, texture);
                // Comes after the common setup so that it can override the filter, the blending
                // and the bound texture.
                state.set(*h, second);
                // Twice, so that stencil counts and blends build on the first pass.
                drawPrimitives(*h, texture);
                drawPrimitives(*h, texture);
                h->device->endScene();
            }
            expectSamePicture(one, many, std::string(state.name) + (fast ? "" : ", general path"));
        }
    }
}

TEST(DeviceBands, RandomScenesAreTheSameOnOneThreadAndOnEight) {
    // Both devices get the same seed and so the same scene. The message names the seed, which is
    // enough to draw a failing scene again.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        for (bool fast : {true, false}) {
            DeviceHarness one(200, 150, nullptr, 1), many(200, 150, nullptr, 8);
            one.device->setFastPaths(fast);
            many.device->setFastPaths(fast);
            drawRandomScene(one, seed);
            drawRandomScene(many, seed);
            expectSamePicture(one, many, "seed " + std::to_string(seed));
        }
    }
}

// Draw, change the texture's texels (on this thread or another), draw again:
// the first draw shows the old texels, as when it was drawn at once.
TEST(DeviceBands, TextureChangedAfterADrawLeavesThatDrawAsItWas) {
    for (bool otherThread : {false, true}) {
        DeviceHarness one(256, 256, nullptr, 1), many(256, 256, nullptr, 8);
        for (DeviceHarness* h : {&one, &many}) {
            const auto texture = h->texture(8, 8, [](int, int) { return 0xffff0000u; });
            h->device->setTexture(0, texture);
            h->drawQuad(quad(0, 0, 256, 128, WHITE));
            auto paint = [&] {
                LockedRect locked;
                ASSERT_EQ(texture->lockRect(&locked), Result::Ok);
                // 64 is the whole 8 by 8 texture, filled in one run, which relies on rows lying
                // back to back with no padding.
                std::fill_n(static_cast<uint32_t*>(locked.bits), 64, 0xff0000ffu);
                texture->unlockRect();
            };
            if (otherThread) {
                // Joined at once, so the change is complete before the second draw; the point is
                // which thread locks, not a race.
                std::thread(paint).join();
            } else {
                paint();
            }
            h->drawQuad(quad(0, 128, 256, 256, WHITE));
            h->device->endScene();
        }
        expectSamePicture(one, many, otherThread ? "locked on another thread" : "locked on this thread");
        // Fixed colours are checked as well, since both devices could be wrong in the same way.
        // Row 10 lies in the first quad and must stay red; row 200 lies in the second and must be
        // blue.
        EXPECT_EQ(many.device->pixel(10, 10), 0xffff0000u);
        EXPECT_EQ(many.device->pixel(10, 200), 0xff0000ffu);
    }
}

TEST(DeviceBands, ThreadCountComesFromTheSettingUnlessGiven) {
    struct Case {
        const char* setting;
        int32_t given;
        int32_t expected;  // 0: the default
    };
    // A count given in the parameters wins over the setting, so "3" with 5 gives 5. Zero given
    // leaves the choice to the setting, and one such as "65" or "2x" falls back to the default
    // instead of being clamped or read in part.
    const Case cases[] = {
        {"3", 0, 3}, {"1", 0, 1}, {"3", 5, 5}, {"0", 0, 0}, {"65", 0, 0}, {"2x", 0, 0}, {"", 0, 0},
    };
    const char* before = std::getenv("QV_RENDER_THREADS");
    // Copied because setenv may invalidate the pointer from getenv; afterwards that pointer only
    // tells whether the variable was set.
    const std::string saved = before ? before : "";
    // Cleared first, so that the fallback is the true default and not a value from the
    // surroundings.
    unsetenv("QV_RENDER_THREADS");
    const int32_t fallback = Device::create(PresentParameters{4, 4})->renderThreads();
    EXPECT_GE(fallback, 1);
    EXPECT_LE(fallback, 8);
    for (const Case& c : cases) {
        setenv("QV_RENDER_THREADS", c.setting, 1);
        PresentParameters params{4, 4};
        params.renderThreads = c.given;
        EXPECT_EQ(Device::create(params)->renderThreads(), c.expected ? c.expected : fallback) << c.setting;
    }
    // The environment belongs to the whole process, so it is put back for tests that run later. A
    // variable that was unset is removed, not left empty.
    if (before) {
        setenv("QV_RENDER_THREADS", saved.c_str(), 1);
    } else {
        unsetenv("QV_RENDER_THREADS");
    }
}

}  // namespace
}  // namespace QV::host::d3d9::test
