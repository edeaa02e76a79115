#pragma once

// The reference frame that other frames are measured against: a 1024 x 768
// picture, 60 soft sprites of 128 x 128 (every other one translucent), 2000
// glyph triangles and one stencil-masked picture, drawn straight through the
// render back end.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench/BenchImages.h"
#include "bench/DrawnFrames.h"
#include "engine/core/DeviceTextures.h"
#include "engine/core/DisplayListRenderer.h"
#include "engine/core/PrimitiveDrawing.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/StencilMasks.h"

namespace QV::bench {

constexpr int SPRITES = 60;
constexpr int GLYPH_LINES = 20;
constexpr int GLYPHS_PER_LINE = 50;  // 2000 triangles in all
constexpr int GLYPH_WIDTH = 16;
constexpr int GLYPH_HEIGHT = 20;

// The device of the back end made anew with that many render threads (0: the setting).
inline void createDeviceWithThreads(int32_t threads) {
    const RenderThreadsSetting setting(threads);
    createRenderDevice(nullptr);
}

struct ReferenceSprite {
    int32_t texture;
    float x, y, alpha;
};

struct ReferenceFrame {
    int32_t background = 0;
    int32_t spriteTextures[4] = {};
    int32_t atlas = 0;
    std::vector<ReferenceSprite> sprites;
    std::vector<std::vector<float>> glyphPoints, glyphUvs;

    // threads: the device's render threads; 0 takes the QV_RENDER_THREADS setting.
    explicit ReferenceFrame(int32_t threads = 0) {
        createDeviceWithThreads(threads);
        std::mt19937 random(3);
        // 1024 x 768 picture in a 1024 x 1024 texture, as the image loader pads it.
        background = createDeviceTexture(1024, 1024, PIXELS_RGB, bench::busyPicture(1024, 1024).data());
        for (int t = 0; t < 4; ++t)
            spriteTextures[t] = createDeviceTexture(128, 128, PIXELS_RGBA, bench::softDisc(128, t).data());
        std::uniform_real_distribution<float> px(0, 1024 - 128), py(0, 768 - 128);
        for (int i = 0; i < SPRITES; ++i) {
            sprites.push_back(ReferenceSprite{spriteTextures[i % 4], px(random), py(random), i % 2 ? 1.0f : 0.7f});
        }

        // A glyph atlas of 16 x 20 cells with antialiased-looking alpha.
        std::vector<uint8_t> atlasPixels(1024 * 1024 * 4);
        for (int y = 0; y < 1024; ++y) {
            for (int x = 0; x < 1024; ++x) {
                uint8_t* p = &atlasPixels[(y * 1024 + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(((x % 16) > 3 && (y % 20) > 4 && ((x + y) % 5) != 0) ? 255 : (x * y) % 97);
            }
        }
        atlas = createDeviceTexture(1024, 1024, PIXELS_RGBA, atlasPixels.data());
        for (int line = 0; line < GLYPH_LINES; ++line) {
            std::vector<float> points, uvs;
            const float top = 40.0f + line * 34.0f;
            for (int g = 0; g < GLYPHS_PER_LINE; ++g) {
                const float left = 30.0f + g * 19.0f, w = GLYPH_WIDTH, h = GLYPH_HEIGHT;
                const float u = static_cast<float>((line * GLYPHS_PER_LINE + g) % 64 * 16) / 1024.0f;
                const float v = static_cast<float>((line * GLYPHS_PER_LINE + g) / 64 * 20) / 1024.0f;
                const float du = w / 1024.0f, dv = h / 1024.0f;
                points.insert(points.end(), {left, top, left + w, top, left + w, top + h});
                points.insert(points.end(), {left, top, left + w, top + h, left, top + h});
                uvs.insert(uvs.end(), {u, v, u + du, v, u + du, v + dv, u, v, u + du, v + dv, u, v + dv});
            }
            glyphPoints.push_back(points);
            glyphUvs.push_back(uvs);
        }
    }

    // The traversal's bitmap quad, with the traversal's texture coordinates.
    static void bitmap(float x, float y, float w, float h, float uScale, float vScale) {
        static constexpr float WHOLE[4] = {0, 0, 1, 1};
        const float points[] = {x, y, x + w, y, x + w, y + h, x, y + h};
        float uv[8];
        bitmapTextureCoordinates(WHOLE, uScale, vScale, w, h, true, uv);
        drawPrimitive(PRIMITIVE_QUAD, points, 0, uv, nullptr);
    }

    void drawGlyphs() const {
        bindDeviceTexture(atlas, 0);
        setDrawColor(0.1f, 0.1f, 0.15f, 1);
        for (size_t line = 0; line < glyphPoints.size(); ++line) {
            drawPrimitive(PRIMITIVE_TRIANGLE_LIST, glyphPoints[line].data(),
                          static_cast<int32_t>(glyphPoints[line].size() / 6), glyphUvs[line].data(), nullptr);
        }
    }

    void drawBackground() const {
        bindDeviceTexture(background, 0);
        setDrawColor(1, 1, 1, 1);
        bitmap(0, 0, 1024, 768, 1.0f, 0.75f);
    }

    void drawSprites() const {
        for (const ReferenceSprite& s : sprites) {
            bindDeviceTexture(s.texture, 0);
            setDrawColor(1, 1, 1, s.alpha);
            bitmap(s.x, s.y, 128, 128, 1, 1);
        }
    }

    // A picture scaled up, drawn through a mask.
    void drawMasked() const {
        clearStageTexture(0);
        beginMaskWrite(0);
        setDrawColor(1, 1, 1, 1);
        bitmap(600.25f, 400.5f, 300, 200, 1, 1);
        applyMask(1);
        bindDeviceTexture(spriteTextures[0], 0);
        bitmap(550.5f, 350.25f, 400, 300, 1, 1);
        endMask(0);
        clearStageTexture(0);
    }

    void draw() const {
        checkRenderDevice();
        beginFrame();
        setProjection();
        drawBackground();
        drawSprites();
        drawGlyphs();
        drawMasked();
        endFrame();
    }
};

// The reference frame drawn every iteration, on the threads of the
// benchmark's argument (0: the setting), for every program that reports against it:
//   BENCHMARK(QV::bench::referenceFrameBench)->Name("BM_ReferenceFrame")->Arg(1)->Unit(benchmark::kMillisecond);
inline void referenceFrameBench(benchmark::State& state) {
    ReferenceFrame frame(static_cast<int32_t>(state.range(0)));
    const DrawnFrames drawn;
    for (auto _ : state) {
        frame.draw();
        benchmark::DoNotOptimize(renderDevice()->backBuffer());
    }
    drawn.report(state);
}

// One back buffer copied: the memory's speed, the unit of the frame figures.
inline void backBufferCopyBench(benchmark::State& state) {
    std::vector<uint32_t> from(1024 * 768, 0xff102030u), to(1024 * 768);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace QV::bench
