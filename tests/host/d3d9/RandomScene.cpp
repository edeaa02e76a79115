#include "tests/host/d3d9/RandomScene.h"

#include <cmath>
#include <random>

namespace QV::host::d3d9::test {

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

}  // namespace QV::host::d3d9::test
