#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace QV::sample {

class GlyphRasterizer;

// A colour, 0 to 1 each, alpha not premultiplied.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
Rgba rgb(int r, int g, int b, float a = 1.0f);
Rgba mix(Rgba from, Rgba to, float t);

struct Pt {
    float x = 0, y = 0;
};

// What a filled area is painted with, by position.
using Paint = std::function<Rgba(float x, float y)>;
Paint solid(Rgba colour);
// From `top` at y0 to `bottom` at y1, held beyond.
Paint vertical(float y0, Rgba top, float y1, Rgba bottom);
// From `centre` at (cx, cy) to `edge` at the radius and beyond.
Paint radial(float cx, float cy, float radius, Rgba centre, Rgba edge);

enum class Align { Left, Centre, Right };

// A picture painted in layers, for the sample art: antialiased shapes filled
// with gradients, soft glows, a painterly grain and text; written out as a
// ".qvp" image or a PNG.
class Canvas {
public:
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

    int width() const { return w; }
    int height() const { return h; }

    // Blends a colour over one pixel, weighted by coverage (0 to 1).
    void blend(int x, int y, Rgba colour, float coverage);
    void fill(const Paint& paint);
    // Even-odd fill, sampled four times a row for smooth edges.
    void polygon(const std::vector<Pt>& points, const Paint& paint);
    void rect(float x, float y, float width, float height, const Paint& paint);
    void roundedRect(float x, float y, float width, float height, float radius, const Paint& paint);
    void ellipse(float cx, float cy, float rx, float ry, const Paint& paint);
    // A band of the given width from one point to another.
    void line(Pt from, Pt to, float width, const Paint& paint);
    // A light that fades out towards the radius.
    void glow(float cx, float cy, float radius, Rgba colour);
    // Brightness noise in two octaves, so flat areas read as painted.
    void grain(float amount, uint32_t seed);
    // Text on one line; x is where the alignment puts the line's edge or centre.
    void text(const GlyphRasterizer& font, const std::string& utf8, float x, float baseline, Rgba colour,
              Align align = Align::Left);

    // 0xAARRGGBB, rows top down.
    std::vector<uint32_t> argb() const;
    // A ".qvp" image: the colour as JPEG, the alpha deflated beside it.
    std::string qvp(int quality = 90) const;
    std::string png() const;

private:
    int w, h;
    std::vector<Rgba> pixels;
};

// The points of an ellipse, for shapes and outlines.
std::vector<Pt> ellipsePoints(float cx, float cy, float rx, float ry, int segments = 64);

}  // namespace QV::sample
