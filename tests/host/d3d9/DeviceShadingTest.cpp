/*
 * Checks the colour a covered pixel ends up with, from texture sampling through the two texture
 * stages to blending, the colour write mask and the stencil test. Each test sets the states it
 * needs on a new DeviceHarness, draws flat quads into a tiny back buffer and compares pixels with
 * values worked out by hand. The tests for one-to-one sampling and for blend factors run with fast
 * paths on and off, since both ways must give the same result.
 */
#include <gtest/gtest.h>

#include "tests/host/d3d9/DeviceHarness.h"
#include "tests/support/PixelColours.h"

namespace QV::host::d3d9::test {
namespace {

using QV::test::WHITE;

uint32_t red(uint32_t p) { return (p >> 16) & 0xffu; }

// Texel (x, y) carries x in red and y in green.
uint32_t coordinateTexel(int x, int y) { return 0xff000000u | uint32_t(x * 60) << 16 | uint32_t(y * 60) << 8; }

struct SamplingCase {
    const char* name;
    TextureFilter filter;
    float halfTexel;  // added to every texture coordinate, in texels
};

TEST(DeviceShading, OneToOneQuadWithHalfTexelOffsetsShowsEveryTexelCrisply) {
    const SamplingCase cases[] = {
        {"point, offset", TextureFilter::Point, 0.5f},
        {"point, no offset", TextureFilter::Point, 0.0f},
        {"linear, offset", TextureFilter::Linear, 0.5f},
    };
    for (const SamplingCase& c : cases) {
        for (bool fast : {true, false}) {
            DeviceHarness h(16, 16);
            h.device->setFastPaths(fast);
            h.device->setTexture(0, h.texture(4, 4, coordinateTexel));
            h.device->setSamplerFilter(0, c.filter, c.filter);
            // Half a texel of a four-texel row is 0.5 / 4 = 0.125. Pixel centres lie at whole
            // numbers, so the first pixel would otherwise sample u = 0, the texel's edge, where
            // linear filtering mixes neighbours; point filtering copes with either offset.
            const float o = c.halfTexel / 4;
            h.drawQuad(quad(10, 10, 14, 14, WHITE, o, o, 1 + o, 1 + o));
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    EXPECT_EQ(h.device->pixel(10 + x, 10 + y), coordinateTexel(x, y)) << c.name << " " << x << "," << y;
                }
            }
        }
    }
}

TEST(DeviceShading, LinearSamplingWithoutOffsetsAveragesNeighboursAndClampsAtTheEdge) {
    DeviceHarness h(8, 2);
    // Red 0, 64, 128, 192 across one row.
    h.device->setTexture(0, h.texture(4, 1, [](int x, int) { return 0xff000000u | uint32_t(x * 64) << 16; }));
    h.device->setSamplerFilter(0, TextureFilter::Linear, TextureFilter::Linear);
    h.drawQuad(quad(0, 0, 4, 1, WHITE));
    // Pixel centre x samples u = x / 4, halfway between texels x - 1 and x.
    const uint32_t expected[] = {0, 32, 96, 160};
    // Pixel 2 samples u = 0.5, between the texels 64 and 128, and gives 96. Pixel 0 samples the
    // left edge, where clamping pairs texel 0 with itself and gives 0.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(red(h.device->pixel(x, 0)), expected[x]) << x;
}

TEST(DeviceShading, MagnifiedTextureBlendsLinearlyOrRepeatsTexelsWithPoint) {
    for (TextureFilter filter : {TextureFilter::Linear, TextureFilter::Point}) {
        DeviceHarness h(8, 1);
        h.device->setTexture(0, h.texture(2, 1, [](int x, int) { return x ? WHITE : 0xff000000u; }));
        // The filter for magnification comes first and the one for minification second. The second
        // stays at Point, so a blended row can only come from the first.
        h.device->setSamplerFilter(0, filter, TextureFilter::Point);
        h.drawQuad(quad(0, 0, 8, 1, WHITE));
        // Pixel centres at u = x / 8 of a two-texel row: a quarter texel apart.
        const uint32_t linear[] = {0, 0, 0, 64, 128, 191, 255, 255};
        const uint32_t point[] = {0, 0, 0, 0, 255, 255, 255, 255};
        // Pixel 3 has u = 0.375, which is 0.75 texels along and 0.25 past the centre of the first
        // texel: 0.25 * 255 rounds to 64. Point filtering switches texels at u = 0.5, which is
        // pixel 4.
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(red(h.device->pixel(x, 0)), filter == TextureFilter::Linear ? linear[x] : point[x]) << x;
        }
    }
}

TEST(DeviceShading, MinificationUsesTheMinificationFilter) {
    DeviceHarness h(4, 1);
    // Eight texels drawn onto four pixels: linear averages pairs, point picks one.
    h.device->setTexture(0, h.texture(8, 1, [](int x, int) { return 0xff000000u | uint32_t(x % 2 ? 200 : 0) << 16; }));
    h.device->setSamplerFilter(0, TextureFilter::Point, TextureFilter::Linear);
    h.drawQuad(quad(0, 0, 4, 1, WHITE));
    // Pixel 1 samples u = 0.25, the border between texels 1 and 2, so 200 and 0 average to 100.
    // Pixel 0 is left out because it lies on the clamped left edge and has no such pair.
    for (int x = 1; x < 4; ++x) EXPECT_EQ(red(h.device->pixel(x, 0)), 100u) << x;
}

TEST(DeviceShading, CoordinatesOutsideTheTextureClampToItsEdge) {
    DeviceHarness h(9, 1);
    h.device->setTexture(0, h.texture(3, 1, coordinateTexel));
    h.drawQuad(quad(0, 0, 9, 1, WHITE, -1, 0, 2, 1));
    // u runs from -1 to 2: three pixels per unit.
    const int texel[] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    // Pixel x samples u = -1 + x / 3, so pixels 0 to 2 are below the texture, pixels 3 to 5 hit
    // texels 0 to 2, and the rest clamp to texel 2.
    for (int x = 0; x < 9; ++x) EXPECT_EQ(h.device->pixel(x, 0), coordinateTexel(texel[x], 0)) << x;
}

TEST(DeviceShading, StageZeroModulatesTextureByVertexColourOrGivesTheColourAlone) {
    DeviceHarness h(8, 2);
    h.engineStates();
    // With blending off, the pixel holds the result of the stages unchanged, alpha included.
    h.device->setAlphaBlendEnable(false);
    h.device->setTexture(0, h.texture(1, 1, [](int, int) { return 0xff808080u; }));
    h.drawQuad(quad(0, 0, 4, 1, 0x80ff4000u));
    // Channels multiply as fractions of 255: red 0xff * 0x80 gives 0x80 and green 0x40 * 0x80
    // gives 0x20. The texture is opaque, so alpha stays at the vertex's 0x80.
    EXPECT_EQ(h.device->pixel(1, 0), 0x80802000u);
    h.device->setTexture(0, nullptr);
    h.drawQuad(quad(4, 0, 8, 1, 0x80ff4000u));
    EXPECT_EQ(h.device->pixel(5, 0), 0x80ff4000u);
}

TEST(DeviceShading, StageOneAddsOrModulatesItsTextureFromTheSecondCoordinates) {
    struct Case {
        TextureOp op;
        uint32_t expected;
    };
    // Stage 0 gives 0xff404040; stage 1's texel at u1 = 0.75 is 0x00302010, at 0.25 it is white.
    const Case cases[] = {{TextureOp::Add, 0xff706050u}, {TextureOp::Modulate, 0xff0c0804u}};
    for (const Case& c : cases) {
        DeviceHarness h(4, 1);
        h.engineStates();
        h.device->setAlphaBlendEnable(false);
        h.device->setTexture(0, h.texture(1, 1, [](int, int) { return 0xff404040u; }));
        h.device->setTexture(1, h.texture(2, 1, [](int x, int) { return x ? 0x00302010u : WHITE; }));
        h.device->setTextureStageColorOp(1, c.op, TextureArg::Texture, TextureArg::Current);
        std::vector<Vertex> q = quad(0, 0, 4, 1, WHITE, 0.25f, 0.5f, 0.25f, 0.5f);
        for (Vertex& v : q) {
            // The first coordinates point at the white texel and the second at the other one. If
            // stage 1 read the first set, Add would give white and Modulate would leave
            // 0xff404040, so both cases would fail.
            v.u1 = 0.75f;
            v.v1 = 0.5f;
        }
        h.drawQuad(q);
        // For red, Add gives 0x40 + 0x30 = 0x70 and Modulate gives 64 * 48 / 255, about 12 or
        // 0x0c. Alpha stays 0xff although the texel of stage 1 has alpha 0.
        EXPECT_EQ(h.device->pixel(2, 0), c.expected);
    }
}

TEST(DeviceShading, StageOneWithoutTextureLeavesStageZerosColour) {
    DeviceHarness h(4, 1);
    h.engineStates();
    // Add makes the check meaningful: a missing texture read as white would saturate the colour,
    // while Modulate by white would go unnoticed.
    h.device->setTextureStageColorOp(1, TextureOp::Add, TextureArg::Texture, TextureArg::Current);
    h.drawQuad(quad(0, 0, 4, 1, 0xff102030u));
    EXPECT_EQ(h.device->pixel(1, 0), 0xff102030u);
}

// Source and target are scaled by their factors, added and capped at 255, alpha included. In the
// first case the source alpha is 128, so red becomes 128 and blue 255 * 127 / 255 = 127, while
// alpha is 64 + 127 = 191, or 0xbf.
struct BlendCase {
    const char* name;
    Blend src;
    Blend dest;
    uint32_t source;
    uint32_t target;
    uint32_t expected;
};

TEST(DeviceShading, BlendFactors) {
    const BlendCase cases[] = {
        {"alpha", Blend::SrcAlpha, Blend::InvSrcAlpha, 0x80ff0000u, 0xff0000ffu, 0xbf80007fu},
        {"alpha opaque", Blend::SrcAlpha, Blend::InvSrcAlpha, 0xff123456u, 0xff0000ffu, 0xff123456u},
        {"alpha transparent", Blend::SrcAlpha, Blend::InvSrcAlpha, 0x00123456u, 0xff0000ffu, 0xff0000ffu},
        {"additive", Blend::SrcAlpha, Blend::One, 0x80ff8000u, 0xff204060u, 0xffa08060u},
        {"one one saturates", Blend::One, Blend::One, 0x80c08040u, 0x80808080u, 0xffffffc0u},
        {"zero one keeps", Blend::Zero, Blend::One, 0x80c08040u, 0x80808080u, 0x80808080u},
        {"src alpha twice", Blend::SrcAlpha, Blend::SrcAlpha, 0x80ff0000u, 0xff00ff00u, 0xc0808000u},
    };
    for (const BlendCase& c : cases) {
        for (bool fast : {true, false}) {
            DeviceHarness h(8, 1);
            h.device->setFastPaths(fast);
            // Takes alpha from the quad's own colour, so that the source alpha of the case reaches
            // the blend factors.
            h.device->setTextureStageAlphaOp(0, TextureOp::SelectArg2, TextureArg::Texture, TextureArg::Current);
            h.device->clear(CLEAR_TARGET, c.target, 0);
            h.device->setAlphaBlendEnable(true);
            h.device->setBlendFactors(c.src, c.dest);
            h.drawQuad(quad(0, 0, 8, 1, c.source));
            EXPECT_EQ(h.device->pixel(6, 0), c.expected) << c.name;
        }
    }
}

TEST(DeviceShading, ColourWriteEnableKeepsTheChannelsLeftOut) {
    DeviceHarness h(4, 1);
    h.device->clear(CLEAR_TARGET, 0x11223344u, 0);
    h.device->setColorWriteEnable(COLOR_WRITE_RED | COLOR_WRITE_ALPHA);
    h.drawQuad(quad(0, 0, 4, 1, 0xffaabbccu));
    // Red and alpha come from the quad, while green 0x33 and blue 0x44 remain from the clear.
    EXPECT_EQ(h.device->pixel(0, 0), 0xffaa3344u);
    h.device->setColorWriteEnable(0);
    h.drawQuad(quad(0, 0, 4, 1, 0xff000000u));
    EXPECT_EQ(h.device->pixel(0, 0), 0xffaa3344u);
}

TEST(DeviceShading, StencilEqualDrawsOnlyWhereTheStencilMatches) {
    DeviceHarness h(8, 4);
    // Mark columns 2 to 5 with stencil 1 without touching colours.
    h.device->setStencilEnable(true);
    h.device->setColorWriteEnable(0);
    // The stencil starts at 0, so the test passes for the whole quad, and the second of the two
    // operations, the one for a pass, raises it to 1.
    h.device->setStencilFunc(CompareFunc::Equal, 0, 0xff);
    h.device->setStencilOps(StencilOp::Keep, StencilOp::IncrSat);
    h.drawQuad(quad(2, 0, 6, 4, WHITE));
    EXPECT_EQ(h.device->stencilAt(3, 1), 1);
    EXPECT_EQ(h.device->stencilAt(1, 1), 0);
    // The quad raised the stencil, but with no channel enabled the back buffer must still be 0
    // throughout.
    EXPECT_TRUE(h.onlyRectIs(0, 0, 0, 8, 4));

    h.device->setColorWriteEnable(COLOR_WRITE_ALL);
    h.device->setStencilFunc(CompareFunc::Equal, 1, 0xff);
    // Keep in both places leaves the marks as they were, so this full-size quad tests the stencil
    // without changing it.
    h.device->setStencilOps(StencilOp::Keep, StencilOp::Keep);
    h.drawQuad(quad(0, 0, 8, 4, WHITE));
    EXPECT_TRUE(h.onlyRectIs(WHITE, 2, 0, 6, 4));
    EXPECT_EQ(h.device->stencilAt(3, 1), 1);
}

TEST(DeviceShading, StencilIncrementWrapsOrSaturates) {
    for (StencilOp op : {StencilOp::Incr, StencilOp::IncrSat}) {
        DeviceHarness h(2, 1);
        h.device->clear(CLEAR_STENCIL, 0, 255);
        h.device->setStencilEnable(true);
        h.device->setStencilFunc(CompareFunc::Always, 0, 0xff);
        h.device->setStencilOps(StencilOp::Keep, op);
        h.drawQuad(quad(0, 0, 1, 1, WHITE));
        // Adding 1 to 255 wraps to 0 with Incr and stays at 255 with IncrSat.
        EXPECT_EQ(h.device->stencilAt(0, 0), op == StencilOp::Incr ? 0 : 255);
        // The quad ends before this pixel, so it still holds the cleared value.
        EXPECT_EQ(h.device->stencilAt(1, 0), 255);
    }
}

TEST(DeviceShading, StencilWriteMaskLimitsTheBitsChanged) {
    DeviceHarness h(1, 1);
    h.device->clear(CLEAR_STENCIL, 0, 0x0f);
    h.device->setStencilEnable(true);
    h.device->setStencilWriteMask(0x0f);
    h.device->setStencilOps(StencilOp::Keep, StencilOp::Incr);
    h.drawQuad(quad(0, 0, 1, 1, WHITE));
    // 0x0f + 1 is 0x10, but only the low four bits may be written. They become 0, and the high
    // bits keep their old 0 instead of taking the carry.
    EXPECT_EQ(h.device->stencilAt(0, 0), 0x00);
}

}  // namespace
}  // namespace QV::host::d3d9::test
