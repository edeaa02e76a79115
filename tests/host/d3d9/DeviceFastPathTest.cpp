#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "host/d3d9/PixelKernels.h"
#include "tests/host/d3d9/DeviceHarness.h"

namespace QV::host::d3d9::test {
namespace {

// Random pixels with runs of fully opaque and fully transparent ones, so that
// the skipping in the blend loops is exercised.
std::vector<uint32_t> randomPixels(std::mt19937& random, size_t n) {
    std::vector<uint32_t> out(n);
    std::uniform_int_distribution<uint32_t> any;
    for (size_t i = 0; i < n; ++i) {
        uint32_t p = any(random);
        const int kind = static_cast<int>((i / 8) % 4);
        if (kind == 1) p |= 0xff000000u;
        if (kind == 2) p &= 0x00ffffffu;
        out[i] = p;
    }
    return out;
}

TEST(PixelKernels, FastLoopsGiveTheReferencePixels) {
    std::mt19937 random(11);
    for (int32_t n : {1, 3, 4, 7, 64, 253}) {
        const std::vector<uint32_t> src = randomPixels(random, n + 1), colors = randomPixels(random, n);
        const std::vector<uint32_t> row1 = randomPixels(random, n + 1), target = randomPixels(random, n);
        for (uint32_t color : {0xffffffffu, 0x80ff4010u, 0x00000000u}) {
            std::vector<uint32_t> fast(n), slow(n);
            modulateByColor(src.data(), color, n, fast.data(), true);
            modulateByColor(src.data(), color, n, slow.data(), false);
            EXPECT_EQ(fast, slow);
        }
        std::vector<uint32_t> fast(n), slow(n);
        modulateByPixels(src.data(), colors.data(), n, fast.data(), true);
        modulateByPixels(src.data(), colors.data(), n, slow.data(), false);
        EXPECT_EQ(fast, slow);

        fast = target;
        slow = target;
        blendAlphaRun(src.data(), fast.data(), n, true);
        blendAlphaRun(src.data(), slow.data(), n, false);
        EXPECT_EQ(fast, slow);

        for (uint32_t fx : {0u, 1u, 128u, 255u}) {
            for (uint32_t fy : {0u, 77u, 255u}) {
                bilinearRun(src.data(), row1.data(), fx, fy, n, fast.data(), true);
                bilinearRun(src.data(), row1.data(), fx, fy, n, slow.data(), false);
                EXPECT_EQ(fast, slow) << fx << "," << fy;
            }
        }
    }
}

TEST(PixelKernels, FusedTexturedPassEqualsSamplingModulatingAndBlendingInTurn) {
    std::mt19937 random(5);
    for (int32_t n : {1, 5, 8, 13, 16, 17, 129}) {
        const std::vector<uint32_t> row0 = randomPixels(random, n + 1), row1 = randomPixels(random, n + 1);
        const std::vector<uint32_t> target = randomPixels(random, n);
        for (uint32_t fx : {0u, 93u}) {
            for (uint32_t fy : {0u, 200u}) {
                for (uint32_t color : {0xffffffffu, 0x80ffffffu, 0xffff8040u, 0x3c10ff7fu}) {
                    for (bool blend : {true, false}) {
                        std::vector<uint32_t> fused = target, expected = target;
                        texturedRun(row0.data(), row1.data(), fx, fy, color, blend, fused.data(), n);
                        for (int32_t i = 0; i < n; ++i) {
                            const uint32_t t =
                                modulatePixel(bilinearPixel(row0[i], row0[i + 1], row1[i], row1[i + 1], fx, fy), color);
                            expected[i] = blend ? blendAlphaPixel(t, expected[i]) : t;
                        }
                        ASSERT_EQ(fused, expected) << n << " " << fx << " " << fy << " " << color << " " << blend;
                    }
                }
            }
        }
    }
}

TEST(PixelKernels, RoundedDivisionBy255IsExactForEveryProductOfTwoBytes) {
    for (uint32_t x = 0; x <= 255 * 255; ++x) ASSERT_EQ(div255(x), (x + 127) / 255) << x;
}

struct Scene {
    std::vector<std::shared_ptr<Texture>> textures;
};

// Draws the same random sequence of quads, sprites and triangles on a device.
void drawRandomScene(DeviceHarness& h, uint32_t seed) {
    std::mt19937 random(seed);
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    std::vector<std::shared_ptr<Texture>> textures;
    const int sizes[][2] = {{16, 16}, {37, 23}, {128, 64}, {64, 128}};
    for (int t = 0; t < 4; ++t) {
        std::mt19937 texels(seed * 7 + t);
        const bool opaque = t % 2 == 0;
        textures.push_back(h.texture(sizes[t][0], sizes[t][1], [&](int x, int y) {
            uint32_t p = texels();
            if (opaque) return p | 0xff000000u;
            if ((x / 5 + y / 3) % 3 == 0) return p | 0xff000000u;
            if ((x / 4 + y / 7) % 4 == 0) return p & 0x00ffffffu;
            return p;
        }));
    }
    h.engineStates();
    h.device->clear(CLEAR_TARGET | CLEAR_STENCIL, 0xff203040u, 0);
    for (int i = 0; i < 160; ++i) {
        const auto& tex = textures[random() % textures.size()];
        const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        h.device->setTexture(0, chance(90) ? tex : nullptr);
        const TextureFilter filter = chance(50) ? TextureFilter::Linear : TextureFilter::Point;
        h.device->setSamplerFilter(0, filter, filter);
        h.device->setAlphaBlendEnable(!chance(10));
        const int blend = static_cast<int>(random() % 10);
        h.device->setBlendFactors(Blend::SrcAlpha, blend == 0 ? Blend::One : Blend::InvSrcAlpha);
        const bool stencil = chance(15);
        h.device->setStencilEnable(stencil);
        if (stencil) {
            const bool write = chance(50);
            h.device->setColorWriteEnable(write ? 0 : COLOR_WRITE_ALL);
            h.device->setStencilFunc(CompareFunc::Equal, static_cast<uint8_t>(random() % 2), 0xff);
            h.device->setStencilOps(StencilOp::Keep, write ? StencilOp::Incr : StencilOp::Keep);
        } else {
            h.device->setColorWriteEnable(chance(5) ? COLOR_WRITE_RED | COLOR_WRITE_BLUE : COLOR_WRITE_ALL);
        }
        h.device->setScissorTestEnable(chance(15));
        h.device->setScissorRect(ScissorRect{static_cast<int32_t>(random() % 100), static_cast<int32_t>(random() % 80),
                                             static_cast<int32_t>(100 + random() % 100),
                                             static_cast<int32_t>(70 + random() % 80)});
        const bool glide = chance(10);
        h.device->setTexture(1, glide ? textures[random() % textures.size()] : nullptr);
        h.device->setTextureStageColorOp(1, chance(50) ? TextureOp::Add : TextureOp::Modulate, TextureArg::Texture,
                                         TextureArg::Current);
        const uint32_t colors[] = {0xffffffffu, 0x80ffffffu, 0xffff8040u, static_cast<uint32_t>(random())};
        const uint32_t color = colors[random() % 4];

        // Sizes one texel per pixel most of the time, at whole, half or any positions.
        float w = tw, hgt = th;
        if (chance(30)) {
            w = std::floor(uniform(4, tw));
            hgt = std::floor(uniform(4, th));
        }
        if (chance(15)) {
            w = uniform(4, 150);
            hgt = uniform(4, 120);
        }
        const int place = static_cast<int>(random() % 3);
        float x = uniform(-40, 190), y = uniform(-40, 140);
        if (place == 0) {
            x = std::floor(x);
            y = std::floor(y);
        } else if (place == 1) {
            x = std::floor(x) + 0.5f;
            y = std::floor(y) + 0.5f;
        }
        // Texture window: the bitmap's u, v rectangle with the half-texel offsets of the engine.
        float u0 = 0, v0 = 0;
        if (chance(30)) {
            u0 = std::floor(uniform(-4, tw / 2)) / tw;
            v0 = std::floor(uniform(-4, th / 2)) / th;
        }
        const float du = chance(70) ? 0.5f / tw : uniform(0, 1) / tw;
        const float dv = chance(70) ? 0.5f / th : uniform(0, 1) / th;
        std::vector<Vertex> q =
            quad(x, y, x + w, y + hgt, color, u0 + du, v0 + dv, u0 + w / tw + du, v0 + hgt / th + dv);
        for (Vertex& v : q) {
            v.u1 = v.u0 * 0.5f + 0.1f;
            v.v1 = v.v0 - 0.3f;
        }
        if (chance(10)) std::swap(q[0], q[1]), std::swap(q[2], q[3]);  // mirrored
        if (chance(8)) {
            // Turned about its centre, with a colour per corner.
            const float a = uniform(0, 6.3f), cx = x + w / 2, cy = y + hgt / 2;
            for (Vertex& v : q) {
                const float dx = v.x - cx, dy = v.y - cy;
                v.x = cx + dx * std::cos(a) - dy * std::sin(a);
                v.y = cy + dx * std::sin(a) + dy * std::cos(a);
                if (chance(50)) v.diffuse = static_cast<uint32_t>(random());
            }
        }
        if (chance(10)) {
            // The same quad as a triangle list.
            h.draw(PrimitiveType::TriangleList, {q[0], q[1], q[2], q[0], q[2], q[3]}, 2);
        } else {
            h.drawQuad(q);
        }
    }
}

TEST(DeviceFastPaths, RandomScenesGiveTheSamePixelsAsTheGeneralPath) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        DeviceHarness fast(200, 150), general(200, 150);
        general.device->setFastPaths(false);
        drawRandomScene(fast, seed);
        drawRandomScene(general, seed);
        ASSERT_EQ(fast.pixels(), general.pixels()) << "seed " << seed;
        const size_t n = 200 * 150;
        ASSERT_TRUE(
            std::equal(fast.device->stencilBuffer(), fast.device->stencilBuffer() + n, general.device->stencilBuffer()))
            << "seed " << seed;
    }
}

}  // namespace
}  // namespace QV::host::d3d9::test
