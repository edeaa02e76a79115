/*
 * Exercises the drawing layer end to end against a device whose pixels, states and buffers can be
 * read back. The fixture makes a new device for each test and opens a scene on it; draws then pass
 * through drawPrimitive into the shared vertex buffer and on to the back buffer. Results are
 * checked at three points: the bytes in the vertex buffer, the device states and the finished
 * pixels. Draw colour, bound textures and the pending-reset flag live outside the fixture, so what
 * one step sets stays in force for later ones. The device-loss tests end the frame first, then let
 * checkRenderDevice drive the reset.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/DeviceTextures.h"
#include "engine/core/EngineServices.h"
#include "engine/core/PrimitiveDrawing.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/StencilMasks.h"
#include "tests/support/LogCapture.h"

namespace QV {
namespace {

namespace d3d = host::d3d9;

// Counts the calls made around a device reset. Releasing does not drop the held buffer, which lets
// a test keep a default-pool object alive and see the reset refused.
struct FakeAdaptor : d3d::DeviceObjectOwner {
    int released = 0;
    int restored = 0;
    std::shared_ptr<d3d::VertexBuffer> held;  // a default-pool object it may forget to release
    void releaseDeviceObjects() override { ++released; }
    void restoreDeviceObjects() override { ++restored; }
};

struct FakeSink : host::PresentSink {
    int frames = 0;
    uint32_t centre = 0;
    void present(const uint32_t* pixels, int width, int height, int) override {
        ++frames;
        // Rows are taken to be exactly width pixels apart. For a 1024 x 768 frame the index is 384
        // * 1024 + 512, which is pixel (512, 384).
        centre = pixels[(height / 2) * width + width / 2];
    }
};

struct FakePlatform : RenderDeviceHost {
    FakeSink sink;
    FakeAdaptor adaptor;
    // When false the host answers null for the adaptor, and a reset has to go through without the
    // release and restore calls.
    bool hasAdaptor = true;
    host::PresentSink* presentSink() override { return &sink; }
    d3d::DeviceObjectOwner* particleDeviceAdaptor() override { return hasAdaptor ? &adaptor : nullptr; }
};

class RenderBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag lives in the shared services, so a value left by an earlier test would
        // otherwise carry over into this one.
        services().deviceResetPending = false;
        ASSERT_TRUE(createRenderDevice(&platform));
        ASSERT_TRUE(beginFrame());
    }
    void TearDown() override {
        // The device pointer is null-checked because TearDown also runs when SetUp stopped at a
        // failed creation.
        if (d3d::Device* device = renderDevice()) device->endScene();
    }

    // Colours come back as 0xAARRGGBB, the layout that the expected values in these tests use.
    static uint32_t pixel(int x, int y) { return renderDevice()->pixel(x, y); }

    // A bitmap of w x h pixels at (x, y) showing the whole of a texture, with
    // the half-texel offsets of the render traversal.
    static bool drawBitmap(float x, float y, float w, float h) {
        // Pixel centres lie on whole coordinates, so without an offset the first pixel would
        // sample the very edge of the texture. With w = 4, du is 0.125 and pixels 0 to 3 sample u
        // = 0.125, 0.375, 0.625 and 0.875, the middles of four equal parts.
        const float du = 0.5f / w, dv = 0.5f / h;
        const float points[] = {x, y, x + w, y, x + w, y + h, x, y + h};
        const float uv[] = {du, dv, 1 + du, dv, 1 + du, 1 + dv, du, 1 + dv};
        // A quad has four corners by its type, so its count is passed as 0.
        return drawPrimitive(PRIMITIVE_QUAD, points, 0, uv, nullptr);
    }

    // Fills a texture with one colour given as 0xRRGGBBAA, the reverse placing of alpha from what
    // pixel returns. The value 0xff000080 becomes the bytes 255, 0, 0, 128: red at alpha 128.
    static int32_t rgbaTexture(int w, int h, uint32_t rgba) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < w * h; ++i) {
            pixels.insert(pixels.end(), {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)});
        }
        return createDeviceTexture(w, h, PIXELS_RGBA, pixels.data());
    }

    // The texels of a table texture, read through the device.
    static std::vector<uint32_t> texels(int32_t id) {
        EXPECT_TRUE(bindDeviceTexture(id, 0));
        const d3d::Texture* t = renderDevice()->texture(0);
        std::vector<uint32_t> out(t->texels(), t->texels() + t->width() * t->height());
        // Reading goes through stage 0, so whatever was bound there is gone afterwards; a test
        // that draws next must bind its texture again.
        clearStageTexture(0);
        return out;
    }

    // Reads back a vertex as the last draw left it. Each drawPrimitive call writes from the start
    // of the buffer, so index 0 is the first vertex of the latest draw. The bytes are copied out
    // because the buffer is raw storage.
    static d3d::Vertex bufferVertex(int i) {
        d3d::Vertex v;
        std::memcpy(&v, renderVertexBuffer()->data() + i * sizeof v, sizeof v);
        return v;
    }

    FakePlatform platform;
};

TEST_F(RenderBackendTest, FixedStatesAfterCreation) {
    const d3d::DeviceStates& s = renderDevice()->states();
    EXPECT_TRUE(s.alphaBlendEnable);
    EXPECT_EQ(s.srcBlend, d3d::Blend::SrcAlpha);
    EXPECT_EQ(s.destBlend, d3d::Blend::InvSrcAlpha);
    EXPECT_FALSE(s.scissorTestEnable);
    EXPECT_FALSE(s.stencilEnable);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.samplers[i].magFilter, d3d::TextureFilter::Linear);
        EXPECT_EQ(s.samplers[i].minFilter, d3d::TextureFilter::Linear);
        EXPECT_EQ(s.stages[i].colorOp, d3d::TextureOp::Modulate);
    }
    EXPECT_EQ(s.stages[0].alphaOp, d3d::TextureOp::Modulate);
    // Stage 1 changes colour only; with its alpha operation disabled, the alpha from stage 0
    // passes on unchanged.
    EXPECT_EQ(s.stages[1].alphaOp, d3d::TextureOp::Disable);
    ASSERT_NE(renderVertexBuffer(), nullptr);
    // Room for 8000 vertices of 36 bytes: nine four-byte fields for position, z, rhw, diffuse and
    // two pairs of coordinates. The vertex limits tested further down rest on this size.
    EXPECT_EQ(renderVertexBuffer()->size(), 8000 * 36);
    EXPECT_EQ(renderDevice()->width(), 1024);
    EXPECT_EQ(renderDevice()->height(), 768);
}

TEST_F(RenderBackendTest, DrawColourScalesEachComponentToAByteAndHoldsItInRange) {
    struct Case {
        float r, g, b, a;
        uint32_t expected;
    };
    // Components are multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so 0x7f, 0.25
    // gives 63.75 and so 0x3f. Values below zero and NaN become 0. The inputs are in r, g, b, a
    // order while the packed result has alpha on top.
    const Case cases[] = {
        {1, 0.5f, 0, 1, 0xffff7f00u},      {0.5f, 0.5f, 0.5f, 0.5f, 0x7f7f7f7fu},
        {1.2f, 0, 0, 1, 0xffff0000u},  // held at 255, not wrapped to 50
        {-0.5f, 0.25f, 2, 1, 0xff003fffu}, {std::nanf(""), 0, 0, 1, 0xff000000u},
    };
    for (const Case& c : cases) {
        setDrawColor(c.r, c.g, c.b, c.a);
        EXPECT_EQ(services().drawColor, c.expected) << c.r << " " << c.g << " " << c.b << " " << c.a;
    }
}

TEST_F(RenderBackendTest, FrameClearsToOpaqueBlackAndPresentsToTheWindow) {
    setDrawColor(0, 0, 1, 1);
    drawBitmap(0, 0, 1024, 768);
    EXPECT_EQ(pixel(512, 384), 0xff0000ffu);
    endFrame();
    EXPECT_EQ(platform.sink.frames, 1);
    EXPECT_EQ(platform.sink.centre, 0xff0000ffu);
    // Starting a frame also puts the draw colour back to opaque white, so a colour chosen in one
    // frame does not tint the next.
    beginFrame();
    EXPECT_EQ(pixel(512, 384), 0xff000000u);
    EXPECT_EQ(services().drawColor, 0xffffffffu);
    EXPECT_TRUE(setProjection());
}

TEST_F(RenderBackendTest, TexturedQuadWithPointAndLinearSampling) {
    // 2 x 2 texels black, white / white, black, drawn at twice their size.
    const uint8_t rgb[] = {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0};
    const int32_t id = createDeviceTexture(2, 2, PIXELS_RGB, rgb);
    ASSERT_EQ(id, 1);
    for (bool smooth : {false, true}) {
        beginFrame();
        ASSERT_TRUE(setDeviceTextureSmoothing(id, smooth));
        ASSERT_TRUE(bindDeviceTexture(id, 0));
        const d3d::TextureFilter expected = smooth ? d3d::TextureFilter::Linear : d3d::TextureFilter::Point;
        // The bind was to stage 0, yet sampler 1 is the one read: binding sets the filter there
        // too. In the first pass it goes from the Linear set at creation to Point.
        EXPECT_EQ(renderDevice()->states().samplers[1].magFilter, expected);
        const float points[] = {100, 100, 104, 100, 104, 104, 100, 104};
        // The offset is half a pixel of the four drawn, 0.5 / 4 = 0.125. Pixel 101 therefore
        // samples u = 0.375, which is 0.375 * 2 - 0.5 = 0.25 of the way from the first texel
        // centre to the second.
        const float uv[] = {0.125f, 0.125f, 1.125f, 0.125f, 1.125f, 1.125f, 0.125f, 1.125f};
        ASSERT_TRUE(drawPrimitive(PRIMITIVE_QUAD, points, 0, uv, nullptr));
        const uint32_t black = 0xff000000u, white = 0xffffffffu;
        if (!smooth) {
            EXPECT_EQ(pixel(100, 100), black);
            EXPECT_EQ(pixel(101, 101), black);
            EXPECT_EQ(pixel(102, 100), white);
            EXPECT_EQ(pixel(103, 103), black);
        } else {
            // Samples a quarter and three quarters of the way between texel centres.
            EXPECT_EQ(pixel(100, 100), black);
            EXPECT_EQ(pixel(101, 100), 0xff404040u);
            // A quarter of the way along both axes: the upper row gives 0.25 and the lower 0.75,
            // so 0.75 * 0.25 + 0.25 * 0.75 = 0.375, and 0.375 * 255 rounds to 96, or 0x60. Pixel
            // (102, 101) gives 0.625 in the same way, or 0x9f.
            EXPECT_EQ(pixel(101, 101), 0xff606060u);
            EXPECT_EQ(pixel(102, 101), 0xff9f9f9fu);
        }
    }
}

TEST_F(RenderBackendTest, VertexColourModulatesTheTexture) {
    bindDeviceTexture(rgbaTexture(1, 1, 0x808080ffu), 0);
    setDrawColor(1, 0.5f, 0.25f, 1);
    drawBitmap(10, 10, 4, 4);
    // Each channel is texel times draw colour over 255. With 0x80 = 128 in the texel, red is 128 *
    // 255 / 255 = 128, green 128 * 127 / 255 = 64 and blue 128 * 63 / 255 = 32.
    EXPECT_EQ(pixel(11, 11), 0xff804020u);
}

TEST_F(RenderBackendTest, AlphaBlendingOverTheFrame) {
    setDrawColor(0, 0, 1, 1);
    drawBitmap(0, 0, 64, 64);
    bindDeviceTexture(rgbaTexture(1, 1, 0xff000080u), 0);
    setDrawColor(1, 1, 1, 1);
    drawBitmap(16, 16, 8, 8);
    // Red at alpha 128 over opaque blue (the back buffer's alpha blends too).
    EXPECT_EQ(pixel(20, 20), 0xbf80007fu);
    setDrawColor(1, 1, 1, 0.5f);
    drawBitmap(32, 32, 8, 8);
    // The draw colour's alpha multiplies the texel's: 128 * 127 / 255 = 64.
    EXPECT_EQ(pixel(36, 36), 0xcf4000bfu);
}

TEST_F(RenderBackendTest, StageOneAddsTheGlideTextureFromTheSecondCoordinates) {
    const int32_t base = rgbaTexture(4, 4, 0x404040ffu);
    // The first texel has alpha 0. The sum still comes out opaque, because stage 1 does not take
    // part in the alpha.
    const uint8_t glide[] = {0x30, 0x20, 0x10, 0x00, 0, 0, 0, 0};
    const int32_t band = createDeviceTexture(1, 2, PIXELS_RGBA, glide);
    setStage1ColorOp(StageColorOp::Add);
    bindDeviceTexture(base, 0);
    bindDeviceTexture(band, 1);
    const float points[] = {0, 0, 8, 0, 8, 8, 0, 8};
    const float uv0[] = {0, 0, 1, 0, 1, 1, 0, 1};
    // The band is two texels high, so v = 0.25 is the centre of the first one. Linear filtering
    // then mixes in nothing of the second, and the sum is exact: 0x40 + 0x30 = 0x70, 0x40 + 0x20 =
    // 0x60, 0x40 + 0x10 = 0x50.
    const float uv1[] = {0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f};  // the band's first texel
    ASSERT_TRUE(drawPrimitive(PRIMITIVE_QUAD, points, 0, uv0, uv1));
    EXPECT_EQ(pixel(4, 4), 0xff706050u);

    setStage1ColorOp(StageColorOp::Modulate);
    clearStageTexture(1);
    // With no texture on stage 1, Modulate leaves the colour of stage 0 as it is, even though
    // second coordinates are still passed.
    ASSERT_TRUE(drawPrimitive(PRIMITIVE_QUAD, points, 0, uv0, uv1));
    EXPECT_EQ(pixel(4, 4), 0xff404040u);
}

TEST_F(RenderBackendTest, TriangleListPositionsSnapToPixelCentresButQuadCornersStay) {
    // Snapping cuts towards zero and then adds a half. So 10.7 becomes 10.5 and 20 becomes 20.5,
    // while -3.2 becomes -3 + 0.5 = -2.5; rounding down would have given -3.5.
    const float tri[] = {10.7f, -3.2f, 20, 0, 10, 10};
    ASSERT_TRUE(drawPrimitive(PRIMITIVE_TRIANGLE_LIST, tri, 1, nullptr, nullptr));
    const d3d::Vertex v = bufferVertex(0);
    EXPECT_EQ(v.x, 10.5f);
    EXPECT_EQ(v.y, -2.5f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.rhw, 1.0f);
    EXPECT_EQ(v.diffuse, 0xffffffffu);
    EXPECT_EQ(bufferVertex(1).x, 20.5f);

    const float corners[] = {10.7f, 3.2f, 20, 3.2f, 20, 8, 10.7f, 8};
    ASSERT_TRUE(drawPrimitive(PRIMITIVE_QUAD, corners, 0, nullptr, nullptr));
    EXPECT_EQ(bufferVertex(0).x, 10.7f);
    EXPECT_EQ(bufferVertex(0).y, 3.2f);

    // Whole-pixel corners: the quad covers pixels 100 to 109, the snapped
    // triangle list one pixel further right and down.
    beginFrame();
    setDrawColor(1, 0, 0, 1);
    const float square[] = {100, 100, 110, 100, 110, 110, 100, 110};
    drawPrimitive(PRIMITIVE_QUAD, square, 0, nullptr, nullptr);
    setDrawColor(0, 1, 0, 1);
    // Two triangles forming a square from 200 to 210. Snapped, it spans 200.5 to 210.5 and so
    // takes in the pixel centres 201 to 210, where the quad from 100 to 110 takes in 100 to 109.
    const float list[] = {200, 100, 210, 100, 210, 110, 200, 100, 210, 110, 200, 110};
    drawPrimitive(PRIMITIVE_TRIANGLE_LIST, list, 2, nullptr, nullptr);
    EXPECT_EQ(pixel(100, 100), 0xffff0000u);
    EXPECT_EQ(pixel(110, 110), 0xff000000u);
    EXPECT_EQ(pixel(200, 100), 0xff000000u);
    EXPECT_EQ(pixel(201, 101), 0xff00ff00u);
    EXPECT_EQ(pixel(210, 110), 0xff00ff00u);
    EXPECT_EQ(pixel(211, 111), 0xff000000u);
}

// Every field of every vertex written, bit for bit, for each kind of draw:
// a turned and scaled quad with one, both or neither set of coordinates, and
// snapped lists and strips at the awkward ends of the float range.
TEST_F(RenderBackendTest, DrawPrimitiveWritesEveryFieldOfEveryVertex) {
    const float inf = INFINITY, nan = NAN;
    const float turned[] = {130.37f, 40.81f, 215.02f, 89.69f, 166.14f, 174.34f, 81.49f, 125.46f};
    const float uvA[] = {0.0009765f, 0.0013f, 0.7509765f, 0.0013f, 0.7509765f, 0.5013f, 0.0009765f, 0.5013f};
    const float uvB[] = {0.0f, 0.37f, 1.0f, -0.63f, 1.0f, 0.12f, 0.0f, 1.12f};
    // Nine points, used as positions and also as coordinates. They include values a 32-bit integer
    // cannot hold, such as 2147483648, infinity and NaN, so snapping must stay in floating point.
    // Near 8388608 a float still has steps of one half: 8388607.5 snaps to itself and -8388607.5
    // to -8388606.5.
    const float awkward[] = {-0.7f, -0.0f,      0.49f,      123.999f,   -8388607.5f, 8388607.5f,
                             1e9f,  -16777217.f, inf,        -inf,       nan,         -2.5f,
                             5.5f,  -1.0f,       2147483648.f, 0.5f,     1e-40f,      -1e-40f};
    const float lineUv[] = {1, 2, 3, 4, 5, 6};
    struct Case {
        const char* name;
        int32_t type;
        const float* points;
        // The unit depends on the type: triangles for a list, points for a strip, and 0 for a
        // quad. A count of 3 therefore means nine vertices in a list but three in a strip.
        int32_t count;
        const float* uv0;
        const float* uv1;
        int vertices;
        bool snapped;
        bool uvKept;
    };
    const Case cases[] = {
        {"quad, both coordinates", PRIMITIVE_QUAD, turned, 0, uvA, uvB, 4, false, true},
        {"quad, first coordinates", PRIMITIVE_QUAD, turned, 0, uvA, nullptr, 4, false, true},
        {"quad, second coordinates", PRIMITIVE_QUAD, turned, 0, nullptr, uvB, 4, false, true},
        {"quad, none", PRIMITIVE_QUAD, turned, 0, nullptr, nullptr, 4, false, true},
        {"triangle list", PRIMITIVE_TRIANGLE_LIST, awkward, 3, awkward, nullptr, 9, true, true},
        {"triangle list, both coordinates", PRIMITIVE_TRIANGLE_LIST, awkward, 3, awkward, awkward, 9, true, true},
        {"line strip drops coordinates", PRIMITIVE_LINE_STRIP, awkward, 3, lineUv, lineUv, 3, true, false},
    };
    // Comparing bits tells -0 from 0 and lets a NaN match itself; comparing floats would do
    // neither.
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setDrawColor(0.2f, 0.6f, 0.9f, 0.7f);
        ASSERT_TRUE(drawPrimitive(c.type, c.points, c.count, c.uv0, c.uv1));
        for (int i = 0; i < c.vertices; ++i) {
            SCOPED_TRACE(i);
            const d3d::Vertex v = bufferVertex(i);
            const auto at = [&](float f) { return c.snapped ? std::trunc(f) + 0.5f : f; };
            // Coordinates that were not given, or that the type does not keep, must be written as
            // zero. The buffer is reused, so skipped fields would still hold values from an
            // earlier draw.
            const auto uv = [&](const float* from, int k) { return c.uvKept && from ? from[2 * i + k] : 0.0f; };
            EXPECT_EQ(bits(v.x), bits(at(c.points[2 * i])));
            EXPECT_EQ(bits(v.y), bits(at(c.points[2 * i + 1])));
            EXPECT_EQ(bits(v.z), bits(0.0f));
            EXPECT_EQ(bits(v.rhw), bits(1.0f));
            // Cut, not rounded: 0.7 * 255 = 178.5 gives 0xb2, and 0.9 * 255 = 229.5 gives 0xe5.
            // Red and green are 51 and 153.
            EXPECT_EQ(v.diffuse, 0xb23399e5u);
            EXPECT_EQ(bits(v.u0), bits(uv(c.uv0, 0)));
            EXPECT_EQ(bits(v.v0), bits(uv(c.uv0, 1)));
            EXPECT_EQ(bits(v.u1), bits(uv(c.uv1, 0)));
            EXPECT_EQ(bits(v.v1), bits(uv(c.uv1, 1)));
        }
    }
}

TEST_F(RenderBackendTest, LineStripAndUnknownTypes) {
    setDrawColor(0, 1, 0, 1);
    // The first corner is repeated at the end, since a strip does not close itself. Four segments
    // need five points.
    const float border[] = {10, 10, 20, 10, 20, 15, 10, 15, 10, 10};
    ASSERT_TRUE(drawPrimitive(PRIMITIVE_LINE_STRIP, border, 5, nullptr, nullptr));
    EXPECT_EQ(pixel(10, 10), 0xff00ff00u);
    EXPECT_EQ(pixel(15, 10), 0xff00ff00u);
    EXPECT_EQ(pixel(20, 12), 0xff00ff00u);
    EXPECT_EQ(pixel(15, 12), 0xff000000u);
    // One point makes no segment, yet this counts as a successful draw. False is kept for an
    // unknown type, a negative count or missing points.
    EXPECT_TRUE(drawPrimitive(PRIMITIVE_LINE_STRIP, border, 1, nullptr, nullptr));
    EXPECT_FALSE(drawPrimitive(4, border, 1, nullptr, nullptr));
    EXPECT_FALSE(drawPrimitive(0, border, 1, nullptr, nullptr));
    EXPECT_FALSE(drawPrimitive(PRIMITIVE_TRIANGLE_LIST, border, -1, nullptr, nullptr));
    EXPECT_FALSE(drawPrimitive(PRIMITIVE_QUAD, nullptr, 0, nullptr, nullptr));
}

TEST_F(RenderBackendTest, ScissorClipsUntilSwitchedOff) {
    // The arguments are a corner and a size. The far edges come from the unrounded sum: 10.9 +
    // 30.5 = 41.4 gives 41, where cutting each part first would give 40. Right and bottom lie just
    // outside the area, so pixel 40 is drawn and 41 is not.
    ASSERT_TRUE(setScissor(10.9f, 20.2f, 30.5f, 10.9f));
    const d3d::ScissorRect r = renderDevice()->states().scissorRect;
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 41);
    EXPECT_EQ(r.bottom, 31);
    setDrawColor(1, 1, 1, 1);
    drawBitmap(0, 0, 1024, 768);
    EXPECT_EQ(pixel(10, 20), 0xffffffffu);
    EXPECT_EQ(pixel(40, 30), 0xffffffffu);
    EXPECT_EQ(pixel(41, 30), 0xff000000u);
    EXPECT_EQ(pixel(9, 25), 0xff000000u);
    disableScissor();
    drawBitmap(0, 0, 1024, 768);
    EXPECT_EQ(pixel(500, 500), 0xffffffffu);
    // Numbers far outside the integer range, and NaN, are accepted as well; the conversion to
    // whole pixels has to cope with them.
    EXPECT_TRUE(setScissor(-1e20f, std::nanf(""), 1e30f, 5));
}

// Masks nest by depth: beginMaskWrite(n) records a shape inside n masks already in force,
// applyMask(n + 1) limits drawing to where all of them cover, and endMask(n) goes back to depth n.
// The two squares overlap from 200 to 300, so (250, 250) is in both, (150, 150) only in the outer
// and (350, 350) only in the inner.
TEST_F(RenderBackendTest, NestedStencilMasks) {
    const float outer[] = {100, 100, 300, 100, 300, 300, 100, 300};
    const float inner[] = {200, 200, 400, 200, 400, 400, 200, 400};
    const float all[] = {0, 0, 1024, 0, 1024, 768, 0, 768};
    auto fill = [&](float r, float g, float b) {
        setDrawColor(r, g, b, 1);
        drawPrimitive(PRIMITIVE_QUAD, all, 0, nullptr, nullptr);
    };
    beginMaskWrite(0);
    drawPrimitive(PRIMITIVE_QUAD, outer, 0, nullptr, nullptr);
    EXPECT_EQ(pixel(150, 150), 0xff000000u);  // a mask changes no colour
    applyMask(1);
    fill(1, 0, 0);
    EXPECT_EQ(pixel(150, 150), 0xffff0000u);
    EXPECT_EQ(pixel(50, 50), 0xff000000u);

    beginMaskWrite(1);
    drawPrimitive(PRIMITIVE_QUAD, inner, 0, nullptr, nullptr);
    applyMask(2);
    fill(0, 1, 0);
    // Only where both masks cover.
    EXPECT_EQ(pixel(250, 250), 0xff00ff00u);
    EXPECT_EQ(pixel(150, 150), 0xffff0000u);
    EXPECT_EQ(pixel(350, 350), 0xff000000u);

    // Masks are ended innermost first. The overlap keeps its green under the next fill, so
    // whatever the outer mask should show there has to be drawn before the inner mask is written.
    endMask(1);
    fill(0, 0, 1);
    // Back to the outer mask; the inner mask's pixels are no longer reached.
    EXPECT_EQ(pixel(150, 150), 0xff0000ffu);
    EXPECT_EQ(pixel(250, 250), 0xff00ff00u);
    EXPECT_EQ(pixel(350, 350), 0xff000000u);

    endMask(0);
    EXPECT_FALSE(renderDevice()->states().stencilEnable);
    fill(1, 1, 1);
    EXPECT_EQ(pixel(350, 350), 0xffffffffu);

    // The next outermost mask starts from a cleared stencil.
    beginMaskWrite(0);
    // The second square is now written alone as an outermost mask. If marks from the earlier masks
    // had survived, (150, 150) could still be reached and would turn red.
    drawPrimitive(PRIMITIVE_QUAD, inner, 0, nullptr, nullptr);
    applyMask(1);
    fill(1, 0, 0);
    EXPECT_EQ(pixel(150, 150), 0xffffffffu);
    EXPECT_EQ(pixel(250, 250), 0xffff0000u);
    endMask(0);
}

TEST_F(RenderBackendTest, DrawPrimitiveHoldsAtMost8000Vertices) {
    std::vector<float> points(2 * 8001 + 2, 1.0f);
    // 2667 triangles need 8001 vertices, one more than the buffer holds, and the whole draw is
    // refused. 2666 need 7998. A strip counts points directly, so its limit is 8000 itself.
    EXPECT_FALSE(drawPrimitive(PRIMITIVE_TRIANGLE_LIST, points.data(), 2667, nullptr, nullptr));
    EXPECT_TRUE(drawPrimitive(PRIMITIVE_TRIANGLE_LIST, points.data(), 2666, nullptr, nullptr));
    EXPECT_FALSE(drawPrimitive(PRIMITIVE_LINE_STRIP, points.data(), 8001, nullptr, nullptr));
    EXPECT_TRUE(drawPrimitive(PRIMITIVE_LINE_STRIP, points.data(), 8000, nullptr, nullptr));

    // 2667 small triangles along the rows: nothing drawn; 2666: drawn. Each
    // covers the one pixel centre (x + 1, y + 1).
    std::vector<float> strip;
    for (int i = 0; i < 2667; ++i) {
        // A thousand triangles to a row and three pixels between rows keep all of them on the 1024
        // x 768 surface.
        const float x = static_cast<float>(i % 1000), y = static_cast<float>(i / 1000) * 3;
        strip.insert(strip.end(), {x, y, x + 2, y, x, y + 2});
    }
    beginFrame();
    EXPECT_FALSE(drawPrimitive(PRIMITIVE_TRIANGLE_LIST, strip.data(), 2667, nullptr, nullptr));
    EXPECT_EQ(pixel(1, 0), 0xff000000u);
    EXPECT_TRUE(drawPrimitive(PRIMITIVE_TRIANGLE_LIST, strip.data(), 2666, nullptr, nullptr));
    EXPECT_EQ(pixel(1, 1), 0xffffffffu);
}

TEST_F(RenderBackendTest, OpenPrimitiveStopsAtTheLimitAndDrawsWholeTriangles) {
    ASSERT_TRUE(beginPrimitive(PRIMITIVE_TRIANGLE_LIST, 9000));
    // A request above the buffer's capacity is accepted and cut down to it, unlike drawPrimitive,
    // which refuses. The caller learns of the cut only from this limit or from addPrimitiveVertex
    // answering false.
    EXPECT_EQ(openPrimitiveLimit(), 8000);
    int written = 0;
    for (int i = 0; i < 9000; ++i) {
        // Three calls make one triangle: the corner itself, then two pixels to the right, then two
        // pixels down.
        const float x = static_cast<float>((i / 3) % 1000) + (i % 3 == 1 ? 2 : 0);
        const float y = static_cast<float>(((i / 3) / 1000) * 3) + (i % 3 == 2 ? 2 : 0);
        written += addPrimitiveVertex(x + 0.5f, y + 0.5f);
    }
    EXPECT_EQ(written, 8000);
    EXPECT_EQ(openPrimitiveCount(), 8000);
    ASSERT_TRUE(endPrimitive());
    EXPECT_EQ(openPrimitiveCount(), 0);
    EXPECT_EQ(openPrimitiveLimit(), 0);
    // Triangle 2665, the last whole one, covers pixel (666, 7); the next would cover (667, 7).
    EXPECT_EQ(pixel(666, 7), 0xffffffffu);
    EXPECT_EQ(pixel(667, 7), 0xff000000u);
    // Ending closes the primitive, so a second end or a further vertex is refused until another
    // one is begun.
    EXPECT_FALSE(endPrimitive());
    EXPECT_FALSE(addPrimitiveVertex(1, 1));
}

TEST_F(RenderBackendTest, OpenPrimitiveOfOtherTypesDrawsNothing) {
    ASSERT_TRUE(beginPrimitive(PRIMITIVE_LINE_STRIP, 3));
    addPrimitiveVertex(0.5f, 0.5f);
    addPrimitiveVertex(20.5f, 0.5f);
    addPrimitiveVertex(0.5f, 20.5f);
    EXPECT_TRUE(endPrimitive());
    // The point lies inside the triangle that the three vertices span, so it would be painted if
    // they were taken as a triangle list.
    EXPECT_EQ(pixel(1, 1), 0xff000000u);
    EXPECT_FALSE(beginPrimitive(PRIMITIVE_TRIANGLE_LIST, -1));
}

// Texels are stored as 0xAARRGGBB whatever the source layout. Layouts without alpha become opaque,
// and grey is copied to all three colours: 200 gives 0xffc8c8c8, and with alpha 99 gives
// 0x63c8c8c8.
TEST_F(RenderBackendTest, TexturePixelLayouts) {
    const uint8_t rgb[] = {10, 20, 30, 40, 50, 60};
    const uint8_t rgba[] = {10, 20, 30, 0, 40, 50, 60, 128};
    const uint8_t grey[] = {7, 200};
    const uint8_t greyAlpha[] = {7, 0, 200, 99};
    EXPECT_EQ(texels(createDeviceTexture(2, 1, PIXELS_RGB, rgb)), (std::vector<uint32_t>{0xff0a141eu, 0xff28323cu}));
    EXPECT_EQ(texels(createDeviceTexture(2, 1, PIXELS_RGBA, rgba)), (std::vector<uint32_t>{0x000a141eu, 0x8028323cu}));
    // This layout value gives the same texels as PIXELS_RGBA for the same bytes.
    EXPECT_EQ(texels(createDeviceTexture(2, 1, 0x80e1, rgba)), (std::vector<uint32_t>{0x000a141eu, 0x8028323cu}));
    EXPECT_EQ(texels(createDeviceTexture(2, 1, PIXELS_GREY, grey)), (std::vector<uint32_t>{0xff070707u, 0xffc8c8c8u}));
    EXPECT_EQ(texels(createDeviceTexture(2, 1, PIXELS_GREY_ALPHA, greyAlpha)),
              (std::vector<uint32_t>{0x00070707u, 0x63c8c8c8u}));
    // Rows are width pixels; a tall texture keeps its orientation.
    const uint8_t column[] = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    EXPECT_EQ(texels(createDeviceTexture(1, 3, PIXELS_RGB, column)),
              (std::vector<uint32_t>{0xff010101u, 0xff020202u, 0xff030303u}));
}

TEST_F(RenderBackendTest, TextureIdsCountFromOneAndAreNeverReused) {
    const uint8_t rgb[] = {1, 2, 3};
    EXPECT_EQ(createDeviceTexture(1, 1, PIXELS_RGB, rgb), 1);
    EXPECT_EQ(createDeviceTexture(1, 1, PIXELS_RGB, rgb), 2);
    EXPECT_TRUE(releaseDeviceTexture(2));
    EXPECT_FALSE(releaseDeviceTexture(2));
    EXPECT_FALSE(bindDeviceTexture(2, 0));
    EXPECT_EQ(createDeviceTexture(1, 1, PIXELS_RGB, rgb), 3);

    // A texture whose lock fails uses up its id and is not kept.
    renderDevice()->setTextureLockFailure(true);
    EXPECT_EQ(createDeviceTexture(1, 1, PIXELS_RGB, rgb), 0);
    renderDevice()->setTextureLockFailure(false);
    EXPECT_FALSE(bindDeviceTexture(4, 0));
    // Id 4 went to the texture whose lock failed, so callers may not assume that the ids they
    // receive are consecutive.
    EXPECT_EQ(createDeviceTexture(1, 1, PIXELS_RGB, rgb), 5);

    // Refusals that take no id.
    test::LogCapture log;
    EXPECT_EQ(createDeviceTexture(0, 1, PIXELS_RGB, rgb), 0);
    EXPECT_EQ(createDeviceTexture(1, 1, PIXELS_RGB, nullptr), 0);
    EXPECT_EQ(createDeviceTexture(5000, 1, PIXELS_RGB, rgb), 0);
    EXPECT_TRUE(log.contains("createDeviceTexture"));
    EXPECT_EQ(createDeviceTexture(1, 1, PIXELS_RGB, rgb), 6);

    // A new device starts again at 1.
    ASSERT_TRUE(createRenderDevice(&platform));
    EXPECT_EQ(createDeviceTexture(1, 1, PIXELS_RGB, rgb), 1);
}

TEST_F(RenderBackendTest, TexturesMadeOnSeveralThreadsGetDistinctIds) {
    std::vector<int32_t> ids[3];
    std::vector<std::thread> threads;
    // Each thread fills its own list, so only the texture table is shared. The lists are read
    // after all threads have been joined.
    for (auto& list : ids) {
        threads.emplace_back([&list] {
            const uint8_t rgba[16] = {};
            for (int i = 0; i < 50; ++i) list.push_back(createDeviceTexture(2, 2, PIXELS_RGBA, rgba));
        });
    }
    for (std::thread& t : threads) t.join();
    std::set<int32_t> all;
    for (auto& list : ids) all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), 150u);
    EXPECT_EQ(*all.begin(), 1);
    // 150 distinct ids with a lowest of 1 and a highest of 150 leave no gap: each creation took
    // exactly one number.
    EXPECT_EQ(*all.rbegin(), 150);
}

TEST_F(RenderBackendTest, UpdatingATextureKeepsItsAlpha) {
    const uint8_t rgba[] = {0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40};
    const int32_t id = createDeviceTexture(2, 2, PIXELS_RGBA, rgba);
    const uint8_t frame[] = {1, 2, 3};
    // The frame has three bytes per pixel and may be smaller than the texture. Only the top left
    // texel changes, and it keeps its alpha of 10, or 0x0a.
    EXPECT_TRUE(updateDeviceTexture(id, 1, 1, frame));
    EXPECT_EQ(texels(id), (std::vector<uint32_t>{0x0a010203u, 0x14000000u, 0x1e000000u, 0x28000000u}));
    EXPECT_FALSE(updateDeviceTexture(99, 1, 1, frame));
    test::LogCapture log;
    // A frame wider than the texture, or no frame at all, is refused and logged; the texture is
    // two texels wide.
    EXPECT_FALSE(updateDeviceTexture(id, 3, 1, frame));
    EXPECT_FALSE(updateDeviceTexture(id, 1, 1, nullptr));
    EXPECT_TRUE(log.contains("updateDeviceTexture"));
    // Only stages 0 and 1 exist.
    EXPECT_FALSE(bindDeviceTexture(id, 2));
    EXPECT_FALSE(setDeviceTextureSmoothing(99, true));
}

TEST_F(RenderBackendTest, LostDeviceSkipsFramesUntilTheResetSucceeds) {
    EXPECT_TRUE(checkRenderDevice());
    const int32_t id = rgbaTexture(1, 1, 0x00ff00ffu);
    endFrame();
    renderDevice()->loseDevice();
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(checkRenderDevice());
    // While the device is lost and cannot yet be reset, the adaptor is left alone, however many
    // frames are skipped. Release and restore come as one pair with the reset itself.
    EXPECT_EQ(platform.adaptor.released, 0);

    renderDevice()->makeResettable();
    EXPECT_TRUE(checkRenderDevice());
    EXPECT_EQ(platform.adaptor.released, 1);
    EXPECT_EQ(platform.adaptor.restored, 1);
    EXPECT_TRUE(renderDevice()->states().alphaBlendEnable);
    ASSERT_NE(renderVertexBuffer(), nullptr);

    // Textures survive; the frame draws normally again.
    beginFrame();
    ASSERT_TRUE(bindDeviceTexture(id, 0));
    drawBitmap(0, 0, 16, 16);
    EXPECT_EQ(pixel(8, 8), 0xff00ff00u);
    endFrame();
    EXPECT_EQ(platform.sink.frames, 2);
    EXPECT_TRUE(checkRenderDevice());
    EXPECT_EQ(platform.adaptor.released, 1);
}

TEST_F(RenderBackendTest, PendingResetResetsAWorkingDevice) {
    endFrame();
    // Changes a state on purpose, so that the check after the reset can show that the states went
    // back to their starting values.
    setScissor(0, 0, 1, 1);
    services().deviceResetPending = true;
    EXPECT_TRUE(checkRenderDevice());
    EXPECT_FALSE(services().deviceResetPending);
    EXPECT_EQ(platform.adaptor.released, 1);
    EXPECT_EQ(platform.adaptor.restored, 1);
    EXPECT_FALSE(renderDevice()->states().scissorTestEnable);
    beginFrame();
    setDrawColor(1, 0, 0, 1);
    drawBitmap(0, 0, 8, 8);
    EXPECT_EQ(pixel(4, 4), 0xffff0000u);
}

TEST_F(RenderBackendTest, ResetWaitsForDefaultPoolObjectsToBeReleased) {
    endFrame();
    platform.adaptor.held = renderDevice()->createVertexBuffer(36, d3d::FVF_XYZRHW_DIFFUSE_TEX2, d3d::Pool::Default);
    renderDevice()->loseDevice();
    renderDevice()->makeResettable();
    // A reset needs every default-pool object gone. The failed attempt does not call restore, and
    // the next checkRenderDevice tries again, so a late release only costs some frames.
    EXPECT_FALSE(checkRenderDevice());  // refused while the adaptor still holds its buffer
    EXPECT_EQ(platform.adaptor.restored, 0);
    platform.adaptor.held.reset();
    EXPECT_TRUE(checkRenderDevice());
    EXPECT_EQ(platform.adaptor.restored, 1);
}

TEST_F(RenderBackendTest, WithoutAnAdaptorTheResetStillWorks) {
    endFrame();
    platform.hasAdaptor = false;
    services().deviceResetPending = true;
    EXPECT_TRUE(checkRenderDevice());
    EXPECT_EQ(platform.adaptor.released, 0);
}

// The answer of drawPrimitive reports whether the arguments were accepted, not whether the device
// drew. Callers that need to notice a device failure have only the log.
TEST_F(RenderBackendTest, AFailingDrawCallIsLoggedAndAnsweredTrue) {
    endFrame();  // outside a scene the device refuses draws
    test::LogCapture log;
    const float points[] = {0, 0, 1, 0, 1, 1, 0, 1};
    EXPECT_TRUE(drawPrimitive(PRIMITIVE_QUAD, points, 0, nullptr, nullptr));
    EXPECT_EQ(log.count("error"), 1);
    // Opens a scene again so that the endScene in TearDown has one to close.
    beginFrame();
}

TEST_F(RenderBackendTest, AlphaBlendingCanBeRestored) {
    // Both the factor and the enable flag are changed, since restoring has to bring back the two
    // together.
    renderDevice()->setBlendFactors(d3d::Blend::SrcAlpha, d3d::Blend::One);
    renderDevice()->setAlphaBlendEnable(false);
    restoreAlphaBlending();
    EXPECT_TRUE(renderDevice()->states().alphaBlendEnable);
    EXPECT_EQ(renderDevice()->states().destBlend, d3d::Blend::InvSrcAlpha);
}

}  // namespace
}  // namespace QV
