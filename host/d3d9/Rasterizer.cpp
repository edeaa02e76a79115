#include "host/d3d9/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace QV::host::d3d9 {

namespace {

constexpr double SUBPIXELS = 256.0;
// Positions beyond this many pixels are not drawn.
constexpr double POSITION_LIMIT = 1 << 20;
// Texel coordinates and their steps are held within these bounds so that the
// fixed-point values cannot overflow across a row.
constexpr double TEXEL_LIMIT = 1 << 28;
constexpr double TEXEL_STEP_LIMIT = 1 << 18;
constexpr double COLOR_LIMIT = 1 << 20;

inline double bounded(double v, double limit) {
    if (!(v > -limit)) return -limit;  // also NaN
    return v > limit ? limit : v;
}

// Rounded to the nearest integer, ties to even.
inline int64_t roundToInt(double v) {
#if defined(__SSE2__)
    return _mm_cvtsd_si64(_mm_set_sd(v));
#else
    return std::llrint(v);
#endif
}

inline int64_t toFixed(double v, double limit, double scale) { return roundToInt(bounded(v, limit) * scale); }

bool snap(float v, int64_t* out) {
    if (!(std::fabs(v) <= POSITION_LIMIT)) return false;
    *out = roundToInt(static_cast<double>(v) * SUBPIXELS);
    return true;
}

int64_t floorDiv(int64_t n, int64_t d) {
    int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return q;
}

int64_t ceilDiv(int64_t n, int64_t d) { return -floorDiv(-n, d); }

// The same for whole pixels of subpixel positions, by shifts.
constexpr int64_t floorPixel(int64_t n) { return n >> 8; }
constexpr int64_t ceilPixel(int64_t n) { return (n + 255) >> 8; }
static_assert(floorPixel(-1) == -1 && ceilPixel(-255) == 0 && ceilPixel(1) == 1 && SUBPIXELS == 256.0);

// value(x, y) = at + dx * (x - x0) + dy * (y - y0), in pixels.
// Left unset until set up: only the planes of the stages and colours a
// triangle uses are set and read.
struct Plane {
    double at;
    double dx;
    double dy;
};

struct TriangleSetup {
    double x0 = 0.0;
    double y0 = 0.0;
    bool stageUsed[2] = {false, false};
    Plane u[2];
    Plane v[2];
    TextureFilter filter[2] = {TextureFilter::Point, TextureFilter::Point};
    bool flat = true;
    uint32_t flatColor = 0;
    Plane color[4];
};

bool stageUsed(const PipelineSetup& p, int stage) {
    if (stage == 0) return p.stage0Kind != Stage0Kind::Diffuse && p.stages[0].texture;
    return p.stage1Kind != Stage1Kind::None;
}

double texU(const Vertex& v, int stage) { return stage == 0 ? v.u0 : v.u1; }
double texV(const Vertex& v, int stage) { return stage == 0 ? v.v0 : v.v1; }

// Planes of the attributes through the three vertices, positions already
// snapped. The first vertex is the reference, so two triangles that share it
// and lie in one plane get the same values bit for bit.
void setupTriangle(const PipelineSetup& p, const Vertex* vtx[3], const int64_t X[3], const int64_t Y[3],
                   TriangleSetup* t) {
    t->x0 = X[0] / SUBPIXELS;
    t->y0 = Y[0] / SUBPIXELS;
    const double d1 = (X[1] - X[0]) / SUBPIXELS, e1 = (Y[1] - Y[0]) / SUBPIXELS;
    const double d2 = (X[2] - X[0]) / SUBPIXELS, e2 = (Y[2] - Y[0]) / SUBPIXELS;
    const double det = d1 * e2 - d2 * e1;
    auto plane = [&](double a0, double a1, double a2) {
        const double g1 = a1 - a0, g2 = a2 - a0;
        return Plane{a0, (g1 * e2 - g2 * e1) / det, (d1 * g2 - d2 * g1) / det};
    };
    for (int s = 0; s < 2; ++s) {
        t->stageUsed[s] = stageUsed(p, s);
        if (!t->stageUsed[s]) continue;
        const double w = p.stages[s].texture->width(), h = p.stages[s].texture->height();
        t->u[s] = plane(texU(*vtx[0], s) * w, texU(*vtx[1], s) * w, texU(*vtx[2], s) * w);
        t->v[s] = plane(texV(*vtx[0], s) * h, texV(*vtx[1], s) * h, texV(*vtx[2], s) * h);
        const double texelsPerPixel = std::fabs(t->u[s].dx * t->v[s].dy - t->u[s].dy * t->v[s].dx);
        t->filter[s] = texelsPerPixel > 1.0 ? p.stages[s].minFilter : p.stages[s].magFilter;
    }
    t->flat = vtx[0]->diffuse == vtx[1]->diffuse && vtx[0]->diffuse == vtx[2]->diffuse;
    t->flatColor = vtx[0]->diffuse;
    if (!t->flat) {
        for (int c = 0; c < 4; ++c) {
            const int shift = 8 * c;
            t->color[c] = plane((vtx[0]->diffuse >> shift) & 0xffu, (vtx[1]->diffuse >> shift) & 0xffu,
                                (vtx[2]->diffuse >> shift) & 0xffu);
        }
    }
}

double evaluate(const Plane& pl, const TriangleSetup& t, int32_t x, int32_t y) {
    return pl.at + pl.dx * (x - t.x0) + pl.dy * (y - t.y0);
}

// The values that stay the same for every span of the triangle.
SpanStart spanSetup(const TriangleSetup& t) {
    SpanStart s;
    for (int i = 0; i < 2; ++i) {
        if (!t.stageUsed[i]) continue;
        s.du[i] = toFixed(t.u[i].dx, TEXEL_STEP_LIMIT, 4294967296.0);
        s.dv[i] = toFixed(t.v[i].dx, TEXEL_STEP_LIMIT, 4294967296.0);
        s.filter[i] = t.filter[i];
    }
    s.flatColor = t.flat;
    s.color = t.flatColor;
    if (!t.flat) {
        for (int c = 0; c < 4; ++c) s.dc[c] = toFixed(t.color[c].dx, COLOR_LIMIT, 65536.0);
    }
    return s;
}

// The attributes at pixel (x, y).
inline void spanAt(const TriangleSetup& t, int32_t x, int32_t y, SpanStart* s) {
    for (int i = 0; i < 2; ++i) {
        if (!t.stageUsed[i]) continue;
        s->u[i] = toFixed(evaluate(t.u[i], t, x, y), TEXEL_LIMIT, 4294967296.0);
        s->v[i] = toFixed(evaluate(t.v[i], t, x, y), TEXEL_LIMIT, 4294967296.0);
    }
    if (!t.flat) {
        for (int c = 0; c < 4; ++c) s->c[c] = toFixed(evaluate(t.color[c], t, x, y), COLOR_LIMIT, 65536.0);
    }
}

// One edge as a bound on x per row: inside when a * x >= k0 + kStep * y.
struct EdgeBound {
    int64_t a;
    int64_t k0;
    int64_t kStep;
};

EdgeBound makeEdge(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    const int64_t dx = bx - ax, dy = by - ay;
    // Top-left rule: pixel centres on a top or left edge are inside.
    const int64_t bias = ((dy == 0 && dx > 0) || dy < 0) ? 0 : 1;
    return EdgeBound{-dy * 256, bias + dx * ay - dy * ax, -dx * 256};
}

}  // namespace

void rasterTriangle(const PipelineSetup& p, const Vertex& a, const Vertex& b, const Vertex& c) {
    const Vertex* vtx[3] = {&a, &b, &c};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        if (!snap(vtx[i]->x, &X[i]) || !snap(vtx[i]->y, &Y[i])) return;
    }
    const int64_t det = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (det == 0) return;
    int64_t yTop = ceilPixel(std::min({Y[0], Y[1], Y[2]}));
    int64_t yBottom = floorPixel(std::max({Y[0], Y[1], Y[2]}));
    yTop = std::max<int64_t>(yTop, p.clipTop);
    yBottom = std::min<int64_t>(yBottom, p.clipBottom - 1);
    if (yTop > yBottom) return;

    // Edges of the clockwise (on screen) order.
    const int i1 = det > 0 ? 1 : 2, i2 = det > 0 ? 2 : 1;
    const EdgeBound edges[3] = {makeEdge(X[0], Y[0], X[i1], Y[i1]), makeEdge(X[i1], Y[i1], X[i2], Y[i2]),
                                makeEdge(X[i2], Y[i2], X[0], Y[0])};
    TriangleSetup t;
    setupTriangle(p, vtx, X, Y, &t);
    SpanStart span = spanSetup(t);

    for (int64_t y = yTop; y <= yBottom; ++y) {
        int64_t left = p.clipLeft, right = p.clipRight - 1;
        bool empty = false;
        for (const EdgeBound& e : edges) {
            const int64_t k = e.k0 + e.kStep * y;
            if (e.a > 0) {
                left = std::max(left, ceilDiv(k, e.a));
            } else if (e.a < 0) {
                right = std::min(right, floorDiv(k, e.a));
            } else if (k > 0) {
                empty = true;
            }
        }
        if (empty || left > right) continue;
        const int32_t x0 = static_cast<int32_t>(left), row = static_cast<int32_t>(y);
        spanAt(t, x0, row, &span);
        shadeSpan(p, row, x0, static_cast<int32_t>(right) + 1, span);
    }
}

namespace {

// The four corners of a fan, where they lie: in a list the fourth is the
// second triangle's last vertex.
struct Corners {
    const Vertex* v[4];

    static Corners of(const Vertex* fan) { return Corners{{fan, fan + 1, fan + 2, fan + 3}}; }
    const Vertex& operator[](int i) const { return *v[i]; }
};

// Four corners snapped, when they make an axis-aligned rectangle in fan order.
bool snapRectangle(const Corners& q, int64_t X[4], int64_t Y[4]) {
    for (int i = 0; i < 4; ++i) {
        if (!snap(q[i].x, &X[i]) || !snap(q[i].y, &Y[i])) return false;
    }
    return Y[0] == Y[1] && X[1] == X[2] && Y[2] == Y[3] && X[3] == X[0] && X[0] != X[1] && Y[1] != Y[2];
}

// The pixel centres the rectangle's two triangles cover, before clipping:
// left <= x < right, top <= y < bottom.
struct Cover {
    int64_t left, top, right, bottom;
};

Cover rectangleCover(const int64_t X[4], const int64_t Y[4]) {
    return Cover{ceilPixel(std::min(X[0], X[1])), ceilPixel(std::min(Y[1], Y[2])), ceilPixel(std::max(X[0], X[1])),
                 ceilPixel(std::max(Y[1], Y[2]))};
}

}  // namespace

bool overwritesRect(const PipelineSetup& p, PrimitiveType type, const Vertex* v, int32_t primitiveCount, int32_t left,
                    int32_t top, int32_t right, int32_t bottom) {
    if (!p.fastPaths || type != PrimitiveType::TriangleFan || primitiveCount != 2 || p.stencilEnable ||
        p.writeMask != 0xffffffffu) {
        return false;
    }
    if (p.clipLeft > left || p.clipTop > top || p.clipRight < right || p.clipBottom < bottom) return false;
    if (p.blendEnable && !(p.srcBlend == Blend::One && p.destBlend == Blend::Zero)) {
        // Blended by source alpha, an opaque pixel is itself: an opaque
        // texture modulated by opaque colours.
        if (p.srcBlend != Blend::SrcAlpha || p.destBlend != Blend::InvSrcAlpha ||
            p.stage0Kind != Stage0Kind::ModulateTexture || p.stage1Kind != Stage1Kind::None ||
            !p.stages[0].texture->opaque()) {
            return false;
        }
        for (int i = 0; i < 4; ++i)
            if ((v[i].diffuse >> 24) != 0xffu) return false;
    }
    int64_t X[4], Y[4];
    if (!snapRectangle(Corners::of(v), X, Y)) return false;
    const Cover c = rectangleCover(X, Y);
    return c.left <= left && c.top <= top && c.right >= right && c.bottom >= bottom;
}

namespace {

// An axis-aligned quad mapped one texel per pixel, clipped: the pixels
// left <= x < right of rows top <= y < bottom.
struct AlignedQuad {
    TriangleSetup t;
    SpanStart span;
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    double vAtLeft[2] = {0.0, 0.0};

    bool empty() const { return left >= right || top >= bottom; }

    // Whether rows from .. from + 63 of stage s have v coordinates that the
    // planes give without rounding: a v at the left on the fixed-point grid
    // and both terms small enough for a double to hold their sum exactly.
    bool exactRows(int s, int32_t from) const {
        constexpr double SMALL = 1 << 19;
        const double grid = vAtLeft[s] * 4294967296.0;
        // Under 2^51 once the bounds hold: whole when its integer part is itself.
        return t.v[s].dy == 1.0 && std::fabs(vAtLeft[s]) < SMALL && std::fabs(from - t.y0) + 64 < SMALL &&
               grid == static_cast<double>(static_cast<int64_t>(grid));
    }

    // Stage s's v at row from, when the rows from there on lie whole texels
    // apart (exactRows): row i's is that plus i texels.
    bool steppedV(int s, int32_t from, int64_t* first) const {
        if (!t.stageUsed[s] || !exactRows(s, from)) return false;
        // Every row's sum is exact, so each is the first plus whole texels.
        *first = toFixed(vAtLeft[s] + (from - t.y0), TEXEL_LIMIT, 4294967296.0);
        return true;
    }

    // Stage s's v coordinates of rows from..from + count - 1 (count at most 64).
    void stageRowsV(int s, int32_t from, int32_t count, int64_t* v) const {
        int64_t first = 0;
        if (steppedV(s, from, &first)) {
            for (int32_t i = 0; i < count; ++i) v[i] = first + (int64_t{i} << 32);
            return;
        }
        for (int32_t i = 0; i < count; ++i) {
            v[i] = t.stageUsed[s] ? toFixed(vAtLeft[s] + t.v[s].dy * (from + i - t.y0), TEXEL_LIMIT, 4294967296.0)
                                  : span.v[s];
        }
    }

    void rowsV(int32_t from, int32_t count, int64_t v[2][64]) const {
        for (int s = 0; s < 2; ++s) stageRowsV(s, from, count, v[s]);
    }
};

// The planes setupTriangle gives through the first three corners of a
// snapped rectangle, when each stage used maps one texel per pixel (false
// otherwise). In fan order the corners' cross terms are zero, so the tests
// come down to the same rounded quotients and the planes to their corner
// values, one texel per pixel and nothing else.
bool rectanglePlanes(const PipelineSetup& p, const Corners& q, const int64_t X[4], const int64_t Y[4],
                     TriangleSetup* t) {
    t->x0 = X[0] / SUBPIXELS;
    t->y0 = Y[0] / SUBPIXELS;
    const double d1 = (X[1] - X[0]) / SUBPIXELS, e2 = (Y[2] - Y[0]) / SUBPIXELS;
    const double det = d1 * e2;
    for (int s = 0; s < 2; ++s) {
        t->stageUsed[s] = stageUsed(p, s);
        if (!t->stageUsed[s]) continue;
        const double w = p.stages[s].texture->width(), h = p.stages[s].texture->height();
        const double u0 = texU(q[0], s) * w, v0 = texV(q[0], s) * h;
        if ((texU(q[1], s) * w - u0) * e2 / det != 1.0 || d1 * (texV(q[2], s) * h - v0) / det != 1.0) return false;
        t->u[s] = Plane{u0, 1.0, 0.0};
        t->v[s] = Plane{v0, 0.0, 1.0};
        t->filter[s] = p.stages[s].magFilter;
    }
    t->flat = true;
    t->flatColor = q[0].diffuse;
    return true;
}

// False when the fan is not such a quad.
bool alignQuad(const PipelineSetup& p, const Corners& q, AlignedQuad* a) {
    if (!p.fastPaths) return false;
    int64_t X[4], Y[4];
    if (!snapRectangle(q, X, Y)) return false;
    if (q[1].diffuse != q[0].diffuse || q[2].diffuse != q[0].diffuse || q[3].diffuse != q[0].diffuse) return false;
    for (int s = 0; s < 2; ++s) {
        if (!stageUsed(p, s)) continue;
        if (texU(q[0], s) != texU(q[3], s) || texU(q[1], s) != texU(q[2], s) || texV(q[0], s) != texV(q[1], s) ||
            texV(q[2], s) != texV(q[3], s)) {
            return false;
        }
    }
    TriangleSetup& t = a->t;
    if (!rectanglePlanes(p, q, X, Y, &t)) return false;
    const Cover cover = rectangleCover(X, Y);
    a->left = static_cast<int32_t>(std::max<int64_t>(cover.left, p.clipLeft));
    a->right = static_cast<int32_t>(std::min<int64_t>(cover.right, p.clipRight));
    a->top = static_cast<int32_t>(std::max<int64_t>(cover.top, p.clipTop));
    a->bottom = static_cast<int32_t>(std::min<int64_t>(cover.bottom, p.clipBottom));
    // Only v changes from row to row (u has no y term): the rest is worked out
    // once. With steps of one texel and none, the planes evaluated at a pixel
    // are its corner values plus its distance from the corner.
    SpanStart& span = a->span;
    span.flatColor = true;
    span.color = t.flatColor;
    for (int s = 0; s < 2; ++s) {
        if (!t.stageUsed[s]) continue;
        span.du[s] = TEXEL_ONE;
        span.filter[s] = t.filter[s];
        span.u[s] = toFixed(t.u[s].at + (a->left - t.x0), TEXEL_LIMIT, 4294967296.0);
        span.v[s] = toFixed(t.v[s].at + (a->top - t.y0), TEXEL_LIMIT, 4294967296.0);
        a->vAtLeft[s] = t.v[s].at;
    }
    return true;
}

void shadeAlignedQuad(const PipelineSetup& p, const AlignedQuad& a) {
    int64_t v[2][64];
    for (int32_t y = a.top; y < a.bottom; y += 64) {
        const int32_t count = std::min(64, a.bottom - y);
        a.rowsV(y, count, v);
        shadeRows(p, y, count, a.left, a.right, a.span, v[0], v[1]);
    }
}

// Small quads of one draw call (the glyphs of a line of text) whose rows
// all take the fused pass, kept and then shaded row after row of the screen
// rather than quad after quad: a pixel still sees the quads in their order,
// and the target's and the atlas's rows are read along their length.
class QuadRun {
public:
    explicit QuadRun(const PipelineSetup& p) : p_(p) {}
    ~QuadRun() { flush(); }
    QuadRun(const QuadRun&) = delete;
    QuadRun& operator=(const QuadRun&) = delete;

    // False (the run as it was) when the quad cannot join it.
    bool add(const AlignedQuad& a) {
        const int32_t count = a.bottom - a.top;
        if (count > 64) return false;
        // The fused pass reads stage 0 alone; rows on the texel grid need only the first row's v.
        int64_t v[64];
        const bool stepped = a.steppedV(0, a.top, &v[0]);
        if (!stepped) a.stageRowsV(0, a.top, count, v);
        Storage& s = storage();
        // The quad's rows go after the run's.
        const size_t first = used_;
        if (s.rows.size() < first + static_cast<size_t>(count)) s.rows.resize(first + static_cast<size_t>(count));
        TexturedPass pass;
        size_t step = 0;
        if (!texturedQuadRows(p_, a.top, count, a.left, a.right, a.span, v, stepped, s.rows.data() + first, &pass,
                              &step)) {
            return false;
        }
        // A quad whose rows step down keeps only its first row.
        const size_t written = step != 0 ? 0 : static_cast<size_t>(count);
        if (quads_ > 0 && (!(pass == pass_) || quads_ == MAX_QUADS)) {
            // The run's rows are shaded first, then the quad's start a new run.
            const TexturedRow firstRow = s.rows[first];
            flush();
            std::memmove(s.rows.data(), s.rows.data() + first, written * sizeof(TexturedRow));
            s.rows[0] = firstRow;
        }
        if (quads_ == 0) {
            top_ = a.top;
            bottom_ = a.bottom;
        }
        pass_ = pass;
        s.quads[quads_] = QuadRows{a.top, count, nullptr, s.rows[used_], step};
        s.firstRow[quads_++] = used_;
        used_ += written;
        top_ = std::min(top_, a.top);
        bottom_ = std::max(bottom_, a.bottom);
        return true;
    }

    void flush() {
        if (quads_ == 0) return;
        Storage& s = storage();
        // Rows kept for a quad are read where the storage holds them now.
        for (int32_t q = 0; q < quads_; ++q) {
            if (s.quads[q].step == 0) s.quads[q].rows = s.rows.data() + s.firstRow[q];
        }
        texturedQuads(s.quads, quads_, top_, bottom_, static_cast<size_t>(p_.width), pass_.fx, pass_.color, pass_.blend,
                      pass_.whiteTexels);
        quads_ = 0;
        used_ = 0;
    }

private:
    static constexpr int32_t MAX_QUADS = 128;
    // Kept by each thread from one draw call to the next; they only grow.
    // A quad's rows (firstRow on) are in rows, or (step not 0) stepped
    // down from its first.
    struct Storage {
        QuadRows quads[MAX_QUADS];
        size_t firstRow[MAX_QUADS];
        std::vector<TexturedRow> rows;
    };
    static Storage& storage() {
        thread_local Storage s;
        return s;
    }

    const PipelineSetup& p_;
    TexturedPass pass_;
    int32_t quads_ = 0;
    size_t used_ = 0;  // rows of the storage the run holds
    int32_t top_ = 0, bottom_ = 0;
};

}  // namespace

bool rasterAlignedQuad(const PipelineSetup& p, const Vertex* q) {
    AlignedQuad a;
    if (!alignQuad(p, Corners::of(q), &a)) return false;
    if (!a.empty()) shadeAlignedQuad(p, a);
    return true;
}

void rasterLine(const PipelineSetup& p, const Vertex& a, const Vertex& b) {
    int64_t X[2], Y[2];
    if (!snap(a.x, &X[0]) || !snap(a.y, &Y[0]) || !snap(b.x, &X[1]) || !snap(b.y, &Y[1])) return;
    const double xa = X[0] / SUBPIXELS, ya = Y[0] / SUBPIXELS;
    const double dx = (X[1] - X[0]) / SUBPIXELS, dy = (Y[1] - Y[0]) / SUBPIXELS;
    if (dx == 0.0 && dy == 0.0) return;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    // Pixels whose centre is nearest along the major axis, ties to the lower
    // index; the last pixel is left for the next segment.
    const double from = xMajor ? xa : ya, length = xMajor ? dx : dy;
    const int64_t first = static_cast<int64_t>(std::ceil(from - 0.5));
    const int64_t last = static_cast<int64_t>(std::ceil(from + length - 0.5));
    const int64_t step = length > 0 ? 1 : -1;
    const bool flat = a.diffuse == b.diffuse;
    for (int64_t i = first; i != last; i += step) {
        const double t = std::clamp((i - from) / length, 0.0, 1.0);
        const int64_t minor = static_cast<int64_t>(std::ceil((xMajor ? ya + t * dy : xa + t * dx) - 0.5));
        const int64_t px = xMajor ? i : minor, py = xMajor ? minor : i;
        if (px < p.clipLeft || px >= p.clipRight || py < p.clipTop || py >= p.clipBottom) continue;
        SpanStart s;
        for (int st = 0; st < 2; ++st) {
            if (!stageUsed(p, st)) continue;
            const double w = p.stages[st].texture->width(), h = p.stages[st].texture->height();
            const double u = texU(a, st) + t * (texU(b, st) - texU(a, st));
            const double v = texV(a, st) + t * (texV(b, st) - texV(a, st));
            s.u[st] = toFixed(u * w, TEXEL_LIMIT, 4294967296.0);
            s.v[st] = toFixed(v * h, TEXEL_LIMIT, 4294967296.0);
            s.filter[st] = p.stages[st].magFilter;
        }
        s.flatColor = flat;
        s.color = a.diffuse;
        if (!flat) {
            for (int c = 0; c < 4; ++c) {
                const double ca = (a.diffuse >> (8 * c)) & 0xffu, cb = (b.diffuse >> (8 * c)) & 0xffu;
                s.c[c] = roundToInt((ca + t * (cb - ca)) * 65536.0);
            }
        }
        shadeSpan(p, static_cast<int32_t>(py), static_cast<int32_t>(px), static_cast<int32_t>(px) + 1, s);
    }
}

void rasterPrimitives(const PipelineSetup& p, PrimitiveType type, const Vertex* v, int32_t primitiveCount) {
    switch (type) {
        case PrimitiveType::LineStrip:
            for (int32_t i = 0; i < primitiveCount; ++i) rasterLine(p, v[i], v[i + 1]);
            break;
        case PrimitiveType::TriangleList: {
            QuadRun run(p);
            // A band replays the whole list: triangles wholly above or below
            // its rows (a pixel's margin kept) are passed over before any set-up.
            const float above = static_cast<float>(p.clipTop) - 1.0f, below = static_cast<float>(p.clipBottom) + 1.0f;
            for (int32_t i = 0; i < primitiveCount; ++i) {
                const Vertex* t = v + 3 * i;
                if ((t[0].y < above && t[1].y < above && t[2].y < above) ||
                    (t[0].y > below && t[1].y > below && t[2].y > below)) {
                    continue;
                }
                // Two triangles (a, b, c), (a, c, d) are the quad fan a, b, c, d.
                if (i + 1 < primitiveCount && std::memcmp(&t[0], &t[3], sizeof(Vertex)) == 0 &&
                    std::memcmp(&t[2], &t[4], sizeof(Vertex)) == 0) {
                    AlignedQuad a;
                    if (alignQuad(p, Corners{{&t[0], &t[1], &t[2], &t[5]}}, &a)) {
                        ++i;
                        if (a.empty() || run.add(a)) continue;
                        run.flush();
                        shadeAlignedQuad(p, a);
                        continue;
                    }
                }
                run.flush();
                rasterTriangle(p, t[0], t[1], t[2]);
            }
            break;
        }
        case PrimitiveType::TriangleFan:
            if (primitiveCount == 2 && rasterAlignedQuad(p, v)) break;
            for (int32_t i = 0; i < primitiveCount; ++i) rasterTriangle(p, v[0], v[i + 1], v[i + 2]);
            break;
    }
}

}  // namespace QV::host::d3d9
