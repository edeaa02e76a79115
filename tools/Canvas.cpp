/*
 * Draws pictures in memory on a grid of float colours with straight (not premultiplied) alpha,
 * then hands them out as packed pixels or encoded images. Outlined shapes become point lists for
 * polygon(), which works out how much of each pixel is covered, asks the Paint for a colour at the
 * pixel's centre and passes both to blend(). Fills, glows and glyphs go to blend() directly, while
 * grain() rewrites the stored pixels. Each call works on what earlier calls left, so call order is
 * stacking order. The exporters only read the pixels.
 */
#include "tools/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/support/JpegWriter.h"
#include "tests/support/PngWriter.h"
#include "tests/support/QvpWriter.h"
#include "tools/GlyphRasterizer.h"

namespace QV::sample {

namespace {

// Sample lines per pixel row in polygon(). Coverage along x is exact, but along y it comes in
// quarters, so a nearly level edge shows coarser steps than a steep one.
constexpr int kSubRows = 4;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

uint8_t byteOf(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

// A repeatable value in [0, 1) for a lattice point.
float hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps, so negative lattice points and overflowing products are well
    // defined and give the same value on every run.
    uint32_t v = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    v = (v ^ (v >> 13)) * 1274126177u;
    v ^= v >> 16;
    // 24 bits fit a float exactly, so the quotient stays below 1 and is never rounded up to it.
    return static_cast<float>(v & 0xffffff) / static_cast<float>(0x1000000);
}

// Blends the hashes of the four lattice points around (x, y). floor, unlike a plain cast, keeps
// the fractions within 0 to 1 for negative coordinates too.
float smoothNoise(float x, float y, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0);
    float fy = y - static_cast<float>(y0);
    // Eases the weight so that its slope is zero at lattice points, which hides creases between
    // cells: 0.25 becomes 0.0625 * 2.5 = 0.156.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float top = hash(x0, y0, seed) + (hash(x0 + 1, y0, seed) - hash(x0, y0, seed)) * fx;
    const float bottom = hash(x0, y0 + 1, seed) + (hash(x0 + 1, y0 + 1, seed) - hash(x0, y0 + 1, seed)) * fx;
    return top + (bottom - top) * fy;
}

}  // namespace

// The colour channels are given as 0 to 255, but alpha as 0 to 1.
Rgba rgb(int r, int g, int b, float a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

// Clamping t makes the gradients hold their end colours beyond their range.
Rgba mix(Rgba from, Rgba to, float t) {
    t = clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Paint solid(Rgba colour) {
    return [colour](float, float) { return colour; };
}

// With y0 = 10 and y1 = 30, a pixel at y = 15 is a quarter of the way to the bottom colour. Equal
// ends would divide by zero, so they give the top colour everywhere.
Paint vertical(float y0, Rgba top, float y1, Rgba bottom) {
    return [=](float, float y) { return mix(top, bottom, y1 == y0 ? 0.0f : (y - y0) / (y1 - y0)); };
}

Paint radial(float cx, float cy, float radius, Rgba centre, Rgba edge) {
    return [=](float x, float y) { return mix(centre, edge, std::hypot(x - cx, y - cy) / std::max(radius, 1.0f)); };
}

Canvas::Canvas(int width, int height, Rgba fillColour)
    : w(width), h(height), pixels(static_cast<size_t>(width) * height, fillColour) {}

// Source-over compositing of one pixel. Positions off the canvas are dropped here, so callers such
// as text() need not clip.
void Canvas::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    const float a = clamp01(c.a * coverage);
    if (a <= 0.0f) return;
    Rgba& d = pixels[static_cast<size_t>(y) * w + x];
    const float out = a + d.a * (1 - a);
    if (out <= 0.0f) return;
    // Dividing by the resulting alpha keeps the stored colour straight: a half-covered pixel on a
    // transparent canvas keeps the full colour at half alpha. d.a must change last, since these
    // three lines read its old value.
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
}

void Canvas::fill(const Paint& paint) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) blend(x, y, paint(x + 0.5f, y + 0.5f), 1.0f);
}

// Fills by the even-odd rule, so areas a self-crossing outline covers twice stay empty. The last
// point joins the first by itself, and winding does not matter.
void Canvas::polygon(const std::vector<Pt>& points, const Paint& paint) {
    if (points.size() < 3) return;
    float top = points[0].y, bottom = points[0].y, left = points[0].x, right = points[0].x;
    for (const Pt& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(bottom)));
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(right)));
    // A shape wholly beside the canvas stops here; otherwise the size below could go negative and
    // turn into a huge size_t.
    if (x1 < x0) return;
    std::vector<float> coverage(static_cast<size_t>(x1 - x0 + 2));
    std::vector<float> crossings;
    for (int y = y0; y <= y1; ++y) {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < kSubRows; ++s) {
            const float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) / kSubRows;
            crossings.clear();
            for (size_t i = 0; i < points.size(); ++i) {
                const Pt& a = points[i];
                const Pt& b = points[(i + 1) % points.size()];
                // Counting only one end as inside means a vertex on the sample line is not counted
                // twice, and crossings come in pairs. Level edges are skipped too, so the division
                // below never meets zero.
                if ((a.y <= sy) == (b.y <= sy)) continue;
                crossings.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                const float from = std::clamp(crossings[i], static_cast<float>(x0), static_cast<float>(x1 + 1));
                const float to = std::clamp(crossings[i + 1], static_cast<float>(x0), static_cast<float>(x1 + 1));
                for (int x = static_cast<int>(std::floor(from)); x < to && x <= x1; ++x) {
                    // A span from 2.25 to 4.5 covers 0.75 of pixel 2, all of pixel 3 and half of
                    // pixel 4; each sample line adds a quarter of that.
                    const float covered = std::min(to, x + 1.0f) - std::max(from, static_cast<float>(x));
                    if (covered > 0) {
                        coverage[static_cast<size_t>(x - x0)] += covered / kSubRows;
                        any = true;
                    }
                }
            }
        }
        if (!any) continue;
        // Blended once per pixel after all sample lines are summed. Four separate blends of a
        // quarter would leave an opaque paint at about 0.68 alpha instead of 1.
        for (int x = x0; x <= x1; ++x) {
            const float c = coverage[static_cast<size_t>(x - x0)];
            if (c > 0) blend(x, y, paint(x + 0.5f, y + 0.5f), c);
        }
    }
}

void Canvas::rect(float x, float y, float width, float height, const Paint& paint) {
    polygon({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}, paint);
}

// The radius is cut to half the shorter side so that corner arcs cannot overlap. Straight sides
// need no points of their own: they arise where one arc's end joins the next arc's start.
void Canvas::roundedRect(float x, float y, float width, float height, float radius, const Paint& paint) {
    radius = std::min({radius, width / 2, height / 2});
    std::vector<Pt> points;
    const Pt corners[4] = {{x + width - radius, y + radius},
                           {x + width - radius, y + height - radius},
                           {x + radius, y + height - radius},
                           {x + radius, y + radius}};
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k <= 8; ++k) {
            // With y pointing down, corner 0 (top right) sweeps from -90 to 0 degrees, and each
            // later corner starts where the previous one ended, matching the order of the corners
            // array.
            const float angle = static_cast<float>(std::numbers::pi) * (-0.5f + 0.5f * c + 0.5f * k / 8.0f);
            points.push_back({corners[c].x + radius * std::cos(angle), corners[c].y + radius * std::sin(angle)});
        }
    }
    polygon(points, paint);
}

std::vector<Pt> ellipsePoints(float cx, float cy, float rx, float ry, int segments) {
    std::vector<Pt> points;
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * static_cast<float>(std::numbers::pi) * static_cast<float>(i) / segments;
        points.push_back({cx + rx * std::cos(angle), cy + ry * std::sin(angle)});
    }
    return points;
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, const Paint& paint) {
    // Segments follow the larger radius within 24 to 160: radii of 50 and 30 give 50.
    polygon(ellipsePoints(cx, cy, rx, ry, std::clamp(static_cast<int>(std::max(rx, ry)), 24, 160)), paint);
}

// Builds a rectangle reaching half the width to either side, with flat ends exactly at the two
// points. A line without length has no direction to divide by and draws nothing.
void Canvas::line(Pt from, Pt to, float width, const Paint& paint) {
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    if (length <= 0) return;
    const float nx = -(to.y - from.y) / length * width / 2;
    const float ny = (to.x - from.x) / length * width / 2;
    polygon({{from.x + nx, from.y + ny}, {to.x + nx, to.y + ny}, {to.x - nx, to.y - ny}, {from.x - nx, from.y - ny}},
            paint);
}

// Strength falls with the square of the distance left to the rim: halfway out, a quarter of the
// colour's alpha remains.
void Canvas::glow(float cx, float cy, float radius, Rgba colour) {
    const int y0 = std::max(0, static_cast<int>(cy - radius));
    const int y1 = std::min(h - 1, static_cast<int>(cy + radius));
    const int x0 = std::max(0, static_cast<int>(cx - radius));
    const int x1 = std::min(w - 1, static_cast<int>(cx + radius));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d < 1) blend(x, y, colour, (1 - d) * (1 - d));
        }
    }
}

// Brightens or darkens what is already drawn, leaving alpha alone; later drawing gets no grain.
// Black stays black because the noise multiplies.
void Canvas::grain(float amount, uint32_t seed) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgba& p = pixels[static_cast<size_t>(y) * w + x];
            // Coarse blotches plus finer specks, with another seed so the two do not repeat each
            // other. The sum lies within -0.5 to 0.5, so an amount of 0.1 scales pixels by 0.9 to
            // 1.1.
            const float n = 0.6f * smoothNoise(x / 23.0f, y / 17.0f, seed) +
                            0.4f * smoothNoise(x / 4.0f, y / 3.0f, seed + 1) - 0.5f;
            const float k = 1 + n * 2 * amount;
            p.r = clamp01(p.r * k);
            p.g = clamp01(p.g * k);
            p.b = clamp01(p.b * k);
        }
    }
}

void Canvas::text(const GlyphRasterizer& font, const std::string& utf8, float x, float baseline, Rgba colour,
                  Align align) {
    const float width = static_cast<float>(font.measure(utf8));
    float pen = align == Align::Left ? x : align == Align::Centre ? x - width / 2 : x - width;
    RenderedGlyph glyph;
    for (int32_t code : codePoints(utf8)) {
        // A character the font cannot render is skipped without moving the pen.
        if (!font.render(code, glyph)) continue;
        // Only the drawing position is rounded to whole pixels; the pen keeps its fraction, so
        // rounding does not build up along the line.
        const int left = static_cast<int>(std::lround(pen)) + glyph.left;
        const int top = static_cast<int>(std::lround(baseline)) - glyph.top;
        for (int gy = 0; gy < glyph.height; ++gy)
            for (int gx = 0; gx < glyph.width; ++gx)
                blend(left + gx, top + gy, colour,
                      glyph.coverage[static_cast<size_t>(gy) * glyph.width + gx] / 255.0f);
        pen += static_cast<float>(glyph.advance);
    }
}

std::vector<uint32_t> Canvas::argb() const {
    std::vector<uint32_t> out;
    out.reserve(pixels.size());
    for (const Rgba& p : pixels)
        out.push_back(static_cast<uint32_t>(byteOf(p.a)) << 24 | static_cast<uint32_t>(byteOf(p.r)) << 16 |
                      static_cast<uint32_t>(byteOf(p.g)) << 8 | byteOf(p.b));
    return out;
}

// The colour goes through JPEG, which carries no alpha, so alpha travels as a plane of its own and
// quality affects the colour only.
std::string Canvas::qvp(int quality) const {
    // Filled in place: the vector's insert is a template that the unoptimised
    // builders instantiate too, and the linker may keep their copy for this loop.
    std::vector<uint8_t> colour(pixels.size() * 3);
    std::vector<uint8_t> alpha(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        const Rgba& p = pixels[i];
        colour[3 * i] = byteOf(p.r);
        colour[3 * i + 1] = byteOf(p.g);
        colour[3 * i + 2] = byteOf(p.b);
        alpha[i] = byteOf(p.a);
    }
    return test::encodeQvp(test::encodeJpeg(w, h, 3, colour, quality), alpha);
}

std::string Canvas::png() const { return test::encodePng(test::rgbaPng(w, h, argb())); }

}  // namespace QV::sample
