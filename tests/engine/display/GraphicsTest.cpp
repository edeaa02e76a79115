/*
 * Drives the vector drawing calls and compares the paths they leave in `Graphics`, mostly as lists
 * of triangle corners. Fill, line and shape calls write to the last path in `paths`, so a test
 * reads its result back from there by index. Order matters: a fill applies to the path that is
 * current when it is set, `newPath` moves on to another, and `clear` drops them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/display/Graphics.h"
#include "engine/display/Sprite.h"
#include "tests/support/DisplayFixture.h"

using namespace QV;

namespace {

std::vector<Point> pointsOf(const GraphicsPath& path) { return {path.points.begin(), path.points.end()}; }

// The count is asserted first because the loop indexes both lists. A failed ASSERT leaves only
// this helper, so the calling test carries on.
void expectPoints(const GraphicsPath& path, const std::vector<Point>& expected) {
    ASSERT_EQ(path.points.count(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(path.points[static_cast<int32_t>(i)].x, expected[i].x, 1e-4f) << "point " << i;
        EXPECT_NEAR(path.points[static_cast<int32_t>(i)].y, expected[i].y, 1e-4f) << "point " << i;
    }
}

}  // namespace

TEST(GraphicsTest, FillAndRectangleCoverTheDesignArea) {
    Sprite sprite;
    Graphics& g = *sprite.graphics.get();
    g.beginFill(0.0f, 0.0f, 0.0f, 1.0f, 0.5f);
    g.drawRect(0.0f, 0.0f, 1024.0f, 768.0f);
    ASSERT_EQ(g.paths.count(), 1);
    const GraphicsPath& path = *g.paths[0];
    EXPECT_EQ(path.fill, 1);
    EXPECT_EQ(path.line, 0);
    EXPECT_EQ(path.fillColor[0], 0.0f);
    EXPECT_EQ(path.fillColor[3], 1.0f);
    EXPECT_EQ(path.fillFactor, 0.5f);
    // Two triangles share the diagonal from (0, 0) to (1024, 768), so those two corners appear
    // twice and a rectangle costs six points, not four.
    expectPoints(path, {{0, 0}, {1024, 0}, {1024, 768}, {0, 0}, {1024, 768}, {0, 768}});
}

TEST(GraphicsTest, SecondFillRecoloursTheSamePathAndNewPathStartsAnother) {
    Graphics g;
    g.beginFill(1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    g.drawRect(0, 0, 1, 1);
    g.beginFill(0.0f, 1.0f, 0.0f, 0.5f, 0.25f);
    ASSERT_EQ(g.paths.count(), 1);
    EXPECT_EQ(g.paths[0]->fillColor[1], 1.0f);
    EXPECT_EQ(g.paths[0]->fillFactor, 0.25f);
    EXPECT_EQ(g.paths[0]->points.count(), 6);

    g.newPath();
    ASSERT_EQ(g.paths.count(), 2);
    EXPECT_EQ(g.paths[1]->fill, 0);
    // The last `beginFill` set red to 0, so a red of 1 here shows that the new path starts from
    // its own defaults and does not inherit the colour before it.
    EXPECT_EQ(g.paths[1]->fillColor[0], 1.0f);
    g.lineTo(3, 4);
    EXPECT_EQ(g.paths[0]->points.count(), 6);
    expectPoints(*g.paths[1], {{3, 4}});
}

// A nearly level line ignores its slope: the 0.5 rise over 100 is dropped. Other directions are
// offset by half the thickness along the perpendicular, so the diagonal of thickness 2 has its
// first corner at about (0.707, -0.707).
TEST(GraphicsTest, LinesBecomeQuadsOrRectangles) {
    struct Case {
        const char* what;
        float x0, y0, x1, y1, thickness;
        std::vector<Point> expected;
    };
    const float h = std::sqrt(2.0f) / 2.0f;  // a diagonal's unit perpendicular, per unit of half thickness
    const std::vector<Case> cases = {
        {"nearly horizontal: drawRect(0, -2, 100, 4)",
         0,
         0,
         100,
         0.5f,
         4,
         {{0, -2}, {100, -2}, {100, 2}, {0, -2}, {100, 2}, {0, 2}}},
        {"vertical: width 2 about x = 0", 0, 0, 0, 100, 2, {{1, 0}, {1, 100}, {-1, 100}, {1, 0}, {-1, 100}, {-1, 0}}},
        {"diagonal",
         0,
         0,
         10,
         10,
         2,
         {{h, -h}, {10 + h, 10 - h}, {10 - h, 10 + h}, {h, -h}, {10 - h, 10 + h}, {-h, h}}},
        // No direction: drawn as a rectangle of no width instead of from 0 / 0.
        {"zero length", 5, 5, 5, 5, 2, {{5, 4}, {5, 4}, {5, 6}, {5, 4}, {5, 6}, {5, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graphics g;
        g.drawLine(c.x0, c.y0, c.x1, c.y1, c.thickness);
        expectPoints(*g.paths[0], c.expected);
        for (const Point& p : pointsOf(*g.paths[0])) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(GraphicsTest, CircleIsAFanWithTwoTrailingPoints) {
    Graphics g;
    g.drawCircle(10.0f, 20.0f, 5.0f, 4);
    // Slightly more than a quarter turn, since 6.283194 exceeds two pi by about 0.000009. `rim`
    // adds the step repeatedly instead of multiplying, so rounding builds up with the index.
    const float step = 6.283194f / 4.0f;
    auto rim = [&](int i) {
        float angle = 0.0f;
        for (int k = 0; k < i; ++k) angle += step;
        return Point{10.0f + std::cos(angle) * 5.0f, 20.0f + std::sin(angle) * 5.0f};
    };
    const Point c{10, 20};
    // Four segments give twelve points, and the centre with the last rim point makes fourteen,
    // which is not a multiple of three.
    expectPoints(*g.paths[0], {c, rim(0), rim(1), c, rim(1), rim(2), c, rim(2), rim(3), c, rim(3), rim(4), c, rim(4)});
    EXPECT_GT(rim(4).y, 20.0f) << "the last rim point passes the first";
}

TEST(GraphicsTest, DrawingAfterClearStartsANewPath) {
    Graphics g;
    g.drawRect(0, 0, 1, 1);
    g.clear();
    EXPECT_EQ(g.paths.count(), 0);
    g.drawRect(0, 0, 2, 2);
    ASSERT_EQ(g.paths.count(), 1);
    EXPECT_EQ(g.paths[0]->fill, 0);
    EXPECT_EQ(g.paths[0]->points.count(), 6);

    g.clear();
    g.beginFill(0.2f, 0.4f, 0.6f, 0.8f, 1.0f);
    g.drawRect(0, 0, 3, 3);
    ASSERT_EQ(g.paths.count(), 1);
    EXPECT_EQ(g.paths[0]->fill, 1);
    EXPECT_EQ(g.paths[0]->fillColor[2], 0.6f);
    EXPECT_EQ(g.paths[0]->points[2].x, 3.0f);

    // The unary plus turns each lambda into a plain function pointer; without it their types would
    // differ and the braced list could not be iterated.
    for (auto draw : {+[](Graphics& d) { d.lineTo(1, 1); }, +[](Graphics& d) { d.drawLine(0, 0, 5, 5, 1); },
                      +[](Graphics& d) { d.drawCircle(0, 0, 1, 3); }}) {
        g.clear();
        draw(g);
        ASSERT_EQ(g.paths.count(), 1);
        EXPECT_GT(g.paths[0]->points.count(), 0);
    }
}
