/*
 * Pins down which pixels a primitive covers, and how scissor, clears and colour interpolation
 * behave on a small back buffer. The triangle tests rest on one rule: a pixel's centre lies at its
 * whole-number coordinates, and left and top edges count as inside while right and bottom edges do
 * not. Some tests draw a solid colour and compare the shape that appears. The mesh, fan and line
 * strip tests call countCoverage() before drawing, so that each pixel holds the number of times it
 * was drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/host/d3d9/DeviceHarness.h"
#include "tests/support/PixelColours.h"

namespace QV::host::d3d9::test {
namespace {

using QV::test::RED;
constexpr uint32_t ONE_BLUE = 0x00000001u;

// Additive blending of blue 1: each pixel then counts how often it was drawn.
// (Alpha is left alone: an untextured stage reads its texture as opaque white.)
void countCoverage(DeviceHarness& h) {
    // The count needs a back buffer that starts at 0, as that of a new harness does. One draw
    // gives 0 + 1 = 1 and a second gives 1 + 1 = 2, so a hole and an overlap both differ from
    // ONE_BLUE.
    h.device->setAlphaBlendEnable(true);
    h.device->setBlendFactors(Blend::One, Blend::One);
    h.device->setColorWriteEnable(COLOR_WRITE_RED | COLOR_WRITE_GREEN | COLOR_WRITE_BLUE);
}

// On each axis the expected range runs from the lower edge rounded up to the higher edge rounded
// up, cut to the buffer. Edges 1.25 and 3.75 give 2 to 4, so pixels 2 and 3; edges 30.5 and 40 on
// a width of 32 leave pixel 31 alone.
struct QuadCase {
    float x0, y0, x1, y1;
    int px0, py0, px1, py1;  // pixels expected, exclusive ends
};

TEST(DeviceRaster, QuadsCoverThePixelCentresInsideThemTopLeftInclusive) {
    const QuadCase cases[] = {
        {2, 2, 6, 5, 2, 2, 6, 5},                  // whole pixels: left and top edges in, right and bottom out
        {0.5f, 0.5f, 1.5f, 1.5f, 1, 1, 2, 2},      // one pixel centre inside
        {1.25f, 1.75f, 3.75f, 3.25f, 2, 2, 4, 4},  // fractional edges
        {-3, -3, 2, 2, 0, 0, 2, 2},                // partly off the buffer
        {6, 2, 2, 5, 2, 2, 6, 5},                  // mirrored corner order
        {30.5f, 20.5f, 40, 30, 31, 21, 32, 24},    // beyond the right and bottom edges
    };
    for (const QuadCase& c : cases) {
        // Each case gets a device of its own, because red left over from an earlier case would
        // count as drawn outside the rectangle.
        DeviceHarness h(32, 24);
        ASSERT_EQ(h.drawQuad(quad(c.x0, c.y0, c.x1, c.y1, RED)), Result::Ok);
        EXPECT_TRUE(h.onlyRectIs(RED, c.px0, c.py0, c.px1, c.py1)) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

TEST(DeviceRaster, TriangleWithBothWindingsLeavesItsHypotenuseToTheNeighbour) {
    for (bool clockwise : {true, false}) {
        DeviceHarness h(16, 16);
        std::vector<Vertex> tri = {vertex(0, 0, RED), vertex(8, 0, RED), vertex(0, 8, RED)};
        // Swapping two corners reverses the winding but not the shape, so the same pixels are
        // expected: neither side is culled.
        if (!clockwise) std::swap(tri[1], tri[2]);
        ASSERT_EQ(h.draw(PrimitiveType::TriangleList, tri, 1), Result::Ok);
        int drawn = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The slanted edge runs through the centres where x + y is 8, and as a right and
                // bottom edge it leaves them out. Rows of 8, 7, down to 1 pixels remain, 36 in
                // all.
                const bool expected = x + y < 8;
                EXPECT_EQ(h.device->pixel(x, y) == RED, expected) << x << "," << y;
                drawn += h.device->pixel(x, y) == RED;
            }
        }
        EXPECT_EQ(drawn, 36);
    }
}

TEST(DeviceRaster, SharedEdgesOfAMeshAreDrawnExactlyOnce) {
    // A 6 x 5 grid over (3.3, 2.6) - (27.7, 21.4) with jittered inner points,
    // split into triangles both ways: every pixel of the rectangle once.
    std::mt19937 random(7);
    // The generator has a fixed seed, so repeated runs build the same mesh and a failure can be
    // repeated.
    std::uniform_real_distribution<float> jitter(-1.3f, 1.3f);
    const int nx = 6, ny = 5;
    const float x0 = 3.3f, y0 = 2.6f, x1 = 27.7f, y1 = 21.4f;
    std::vector<float> gx((nx + 1) * (ny + 1)), gy((nx + 1) * (ny + 1));
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
            float x = x0 + (x1 - x0) * i / nx, y = y0 + (y1 - y0) * j / ny;
            // Points on the border stay where they are, so the mesh keeps the outline of the
            // rectangle whatever the inner points do.
            if (i > 0 && i < nx && j > 0 && j < ny) {
                x += jitter(random);
                y += jitter(random);
            }
            gx[j * (nx + 1) + i] = x;
            gy[j * (nx + 1) + i] = y;
        }
    }
    std::vector<Vertex> tris;
    // Neighbouring triangles read a shared corner from the same array entry, so their common edge
    // has identical coordinates. Rows hold nx + 1 = 7 points: corner (2, 1) is entry 9.
    auto corner = [&](int i, int j) { return vertex(gx[j * (nx + 1) + i], gy[j * (nx + 1) + i], ONE_BLUE); };
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            // The diagonal alternates like a chessboard, so shared edges slope both ways. Odd
            // cells are cut from top left to bottom right, even ones from top right to bottom
            // left.
            if ((i + j) % 2) {
                tris.insert(tris.end(), {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1)});
                tris.insert(tris.end(), {corner(i, j), corner(i + 1, j + 1), corner(i, j + 1)});
            } else {
                tris.insert(tris.end(), {corner(i, j), corner(i + 1, j), corner(i, j + 1)});
                tris.insert(tris.end(), {corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)});
            }
        }
    }
    DeviceHarness h(32, 24);
    countCoverage(h);
    ASSERT_EQ(h.draw(PrimitiveType::TriangleList, tris, static_cast<int32_t>(tris.size() / 3)), Result::Ok);
    // Rounding the outline up gives 3.3 to 4, 2.6 to 3, 27.7 to 28 and 21.4 to 22. Equality with
    // ONE_BLUE inside rules out holes and double draws, and nothing may equal it outside.
    EXPECT_TRUE(h.onlyRectIs(ONE_BLUE, 4, 3, 28, 22));
}

TEST(DeviceRaster, FanAroundAFractionalCentreHasNoHolesOrOverlaps) {
    DeviceHarness h(32, 32);
    countCoverage(h);
    std::vector<Vertex> fan = {vertex(15.37f, 16.81f, ONE_BLUE)};
    const int sides = 13;
    for (int i = 0; i <= sides; ++i) {
        // The remainder makes the last rim point use angle 0 again, so it equals the first one
        // exactly. An angle of 2 * pi could round to a slightly different point and leave the
        // closing edge open or overlapping.
        const double a = 2 * 3.14159265358979 * (i % sides) / sides;
        fan.push_back(vertex(static_cast<float>(15.37 + 12 * std::cos(a)), static_cast<float>(16.81 + 12 * std::sin(a)),
                             ONE_BLUE));
    }
    ASSERT_EQ(h.draw(PrimitiveType::TriangleFan, fan, sides), Result::Ok);
    int covered = 0;
    for (uint32_t p : h.pixels()) {
        // With the blue count alone in the pixel, any value above 1 is an overlap. Holes show up
        // in the sum, which is compared with the area.
        EXPECT_LE(p, 1u);
        covered += static_cast<int>(p);
    }
    // Area of the 13-gon of radius 12: about 437.5 pixels.
    EXPECT_NEAR(covered, 437.5, 12);
    // The pixel nearest the point where all 13 triangles meet must be drawn exactly once too.
    EXPECT_EQ(h.device->pixel(15, 17), ONE_BLUE);
}

TEST(DeviceRaster, LineStripAroundARectangleDrawsEachBorderPixelOnce) {
    DeviceHarness h(8, 8);
    countCoverage(h);
    std::vector<Vertex> strip = {vertex(1.5f, 1.5f, ONE_BLUE), vertex(5.5f, 1.5f, ONE_BLUE),
                                 vertex(5.5f, 4.5f, ONE_BLUE), vertex(1.5f, 4.5f, ONE_BLUE),
                                 vertex(1.5f, 1.5f, ONE_BLUE)};
    // A segment leaves its last pixel to the next one, so no corner is counted twice. The four
    // segments draw 4, 3, 4 and 3 pixels, the 14 border pixels of a 5 x 4 box.
    ASSERT_EQ(h.draw(PrimitiveType::LineStrip, strip, 4), Result::Ok);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inBox = x >= 1 && x <= 5 && y >= 1 && y <= 4;
            const bool border = inBox && (x == 1 || x == 5 || y == 1 || y == 4);
            EXPECT_EQ(h.device->pixel(x, y), border ? ONE_BLUE : 0u) << x << "," << y;
        }
    }
}

TEST(DeviceRaster, DiagonalLineStepsOnePixelPerColumn) {
    DeviceHarness h(8, 8);
    ASSERT_EQ(h.draw(PrimitiveType::LineStrip, {vertex(0.5f, 0.5f, RED), vertex(6.5f, 3.5f, RED)}, 1), Result::Ok);
    // Columns 0 to 5, each in the row whose centre is nearest the line at the column's centre.
    const int rows[] = {0, 1, 1, 2, 2, 3};
    // The line climbs half a pixel per column, so the row goes up at every second step. Column 6
    // holds the end point and stays empty, because the last pixel of a line is not drawn.
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) EXPECT_EQ(h.device->pixel(x, y) == RED, x < 6 && rows[x] == y) << x << "," << y;
    }
}

TEST(DeviceRaster, ScissorLimitsDrawingAndClearing) {
    DeviceHarness h(16, 16);
    h.device->setScissorRect(ScissorRect{3, 2, 7, 4});
    h.device->setScissorTestEnable(true);
    ASSERT_EQ(h.drawQuad(quad(0, 0, 16, 16, RED)), Result::Ok);
    // Right and bottom are exclusive in a scissor rectangle: 3, 2, 7, 4 lets columns 3 to 6 of
    // rows 2 and 3 through.
    EXPECT_TRUE(h.onlyRectIs(RED, 3, 2, 7, 4));

    h.device->setScissorRect(ScissorRect{4, 0, 5, 16});
    h.device->clear(CLEAR_TARGET, 0xff00ff00u, 0);
    // The clear reaches column 4 both where red was drawn before and further down at row 8, while
    // column 5 next to it keeps its red.
    EXPECT_EQ(h.device->pixel(4, 3), 0xff00ff00u);
    EXPECT_EQ(h.device->pixel(5, 3), RED);
    EXPECT_EQ(h.device->pixel(4, 8), 0xff00ff00u);

    h.device->setScissorTestEnable(false);
    h.device->clear(CLEAR_TARGET, 0, 0);
    h.drawQuad(quad(0, 0, 16, 16, RED));
    EXPECT_TRUE(h.onlyRectIs(RED, 0, 0, 16, 16));
}

// Whole rows and part rows of the stencil, inside the scissor only.
TEST(DeviceRaster, StencilClearSetsTheRowsAndColumnsOfTheScissorOnly) {
    DeviceHarness h(8, 6);
    h.device->setScissorTestEnable(true);
    h.device->setScissorRect(ScissorRect{0, 1, 8, 4});
    h.device->clear(CLEAR_STENCIL, 0, 7);
    h.device->setScissorRect(ScissorRect{2, 4, 5, 6});
    h.device->clear(CLEAR_STENCIL, 0, 9);
    // Places that neither clear reached must still hold 0, the value the stencil starts with.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int expected = y >= 1 && y < 4 ? 7 : (y >= 4 && x >= 2 && x < 5 ? 9 : 0);
            EXPECT_EQ(h.device->stencilAt(x, y), expected) << x << ", " << y;
        }
    }
}

TEST(DeviceRaster, VertexColoursAreInterpolated) {
    DeviceHarness h(64, 4);
    const uint32_t left = 0xff000000u, right = 0xff0000ffu;
    std::vector<Vertex> q = {vertex(0, 0, left), vertex(64, 0, right), vertex(64, 4, right), vertex(0, 4, left)};
    ASSERT_EQ(h.drawQuad(q), Result::Ok);
    // Blue at pixel centre x is 255 * x / 64.
    for (int x = 0; x < 64; x += 9) {
        // For x = 9 the exact blue is 35.86 and for x = 63 it is 251.02; the tolerance of 1 leaves
        // the rounding direction open.
        const int blue = static_cast<int>(h.device->pixel(x, 1) & 0xff);
        EXPECT_NEAR(blue, 255.0 * x / 64, 1.0) << x;
    }
}

TEST(DeviceRaster, PositionsFarOutsideOrNotNumbersDrawNothing) {
    DeviceHarness h(8, 8);
    const float nan = std::nanf("");
    EXPECT_EQ(h.draw(PrimitiveType::TriangleList, {vertex(nan, 0, RED), vertex(8, 0, RED), vertex(0, 8, RED)}, 1),
              Result::Ok);
    EXPECT_EQ(h.draw(PrimitiveType::TriangleList, {vertex(-1e30f, 0, RED), vertex(8, 0, RED), vertex(0, 8, RED)}, 1),
              Result::Ok);
    // The quad is dropped as a whole, not cut to the buffer, although part of it would lie on
    // screen. The call still returns Ok, as it does for the triangles above.
    EXPECT_EQ(h.drawQuad(quad(0, 0, 1e30f, 8, RED)), Result::Ok);
    // The rectangle is empty, so this asks that no pixel anywhere is red.
    EXPECT_TRUE(h.onlyRectIs(RED, 0, 0, 0, 0));
}

}  // namespace
}  // namespace QV::host::d3d9::test
