#include "host/d3d9/PixelPipeline.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/d3d9/PixelKernels.h"

namespace QV::host::d3d9 {

namespace {

constexpr int32_t CHUNK = 256;
constexpr int64_t TEXEL_HALF = TEXEL_ONE / 2;
constexpr uint32_t WHITE = 0xffffffffu;
// Rows of at most this many pixels are shaded whole (a glyph's).
constexpr int32_t NARROW_ROW = 32;

bool isPair(TextureArg a, TextureArg b, bool diffuseCounts) {
    auto other = [&](TextureArg x) { return x == TextureArg::Current || (diffuseCounts && x == TextureArg::Diffuse); };
    return (a == TextureArg::Texture && other(b)) || (b == TextureArg::Texture && other(a));
}

bool passesAlphaThrough(const StageSetup& s) {
    return s.alphaOp == TextureOp::Disable ||
           (s.alphaOp == TextureOp::SelectArg1 && s.alphaArg1 == TextureArg::Current) ||
           (s.alphaOp == TextureOp::SelectArg2 && s.alphaArg2 == TextureArg::Current);
}

// By value: the library's min, max and clamp take references, which can
// keep their arguments in memory, every access checked, under the sanitizers.
inline int64_t clampTo(int64_t v, int64_t low, int64_t high) { return v < low ? low : (v > high ? high : v); }
inline int32_t least(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t most(int32_t a, int32_t b) { return a < b ? b : a; }

// Room for a span's stages and copies, kept by each thread: as arrays on the
// stack, the sanitizers would mark them out and back on every call.
struct SpanScratch {
    alignas(64) uint32_t bufA[CHUNK];
    alignas(64) uint32_t bufB[CHUNK];
    alignas(64) uint32_t bufC[CHUNK];
    alignas(64) uint32_t diffuse[CHUNK];
    alignas(64) uint32_t blended[CHUNK];
    // A scaled row's texel columns, above and below, and lerped down.
    alignas(64) uint32_t top[2 * CHUNK + 1];
    alignas(64) uint32_t bottom[2 * CHUNK + 1];
    alignas(64) uint32_t columns[2 * CHUNK];
    // Clamped copies of a row's two texel rows.
    alignas(64) uint32_t copy0[CHUNK + 1];
    alignas(64) uint32_t copy1[CHUNK + 1];
    TexturedRow rows[64];
};

SpanScratch& spanScratch() {
    thread_local SpanScratch s;
    return s;
}

inline int32_t clampIndex(int64_t i, int32_t size) {
    return i < 0 ? 0 : (i >= size ? size - 1 : static_cast<int32_t>(i));
}

inline uint32_t clampChannel(int64_t c) {
    int64_t v = (c + 0x8000) >> 16;
    return v < 0 ? 0u : (v > 255 ? 255u : static_cast<uint32_t>(v));
}

void fillDiffuse(const SpanStart& s, int32_t n, uint32_t* out) {
    int64_t c0 = s.c[0], c1 = s.c[1], c2 = s.c[2], c3 = s.c[3];
    for (int32_t i = 0; i < n; ++i) {
        out[i] = clampChannel(c3) << 24 | clampChannel(c2) << 16 | clampChannel(c1) << 8 | clampChannel(c0);
        c0 += s.dc[0];
        c1 += s.dc[1];
        c2 += s.dc[2];
        c3 += s.dc[3];
    }
}

// Texels start .. start + count - 1 of a row, indices clamped to the row.
void clampedRow(const uint32_t* row, int32_t w, int64_t start, int32_t count, uint32_t* out) {
    const int64_t end = start + count;
    const int64_t inFrom = clampTo(start, 0, w), inTo = clampTo(end, 0, w);
    int32_t k = 0;
    for (; k < count && start + k < inFrom; ++k) out[k] = row[0];
    if (inTo > inFrom) {
        std::memcpy(out + k, row + inFrom, static_cast<size_t>(inTo - inFrom) * 4);
        k += static_cast<int32_t>(inTo - inFrom);
    }
    for (; k < count; ++k) out[k] = row[w - 1];
}

// Texels for n pixels, in out or straight from a texture row.
const uint32_t* samplePoint(const Texture& tex, int64_t u, int64_t v, int64_t du, int64_t dv, int32_t n, uint32_t* out,
                            bool fast) {
    const int32_t w = tex.width();
    const int32_t h = tex.height();
    const uint32_t* texels = tex.texels();
    if (fast && du == TEXEL_ONE && dv == 0) {
        const uint32_t* row = texels + static_cast<size_t>(clampIndex(v >> 32, h)) * w;
        int64_t x0 = u >> 32;
        if (x0 >= 0 && x0 + n <= w) return row + x0;
        for (int32_t i = 0; i < n; ++i) out[i] = row[clampIndex(x0 + i, w)];
        return out;
    }
    if (fast && dv == 0) {
        const uint32_t* row = texels + static_cast<size_t>(clampIndex(v >> 32, h)) * w;
        for (int32_t i = 0; i < n; ++i, u += du) out[i] = row[clampIndex(u >> 32, w)];
        return out;
    }
    for (int32_t i = 0; i < n; ++i) {
        out[i] = texels[static_cast<size_t>(clampIndex(v >> 32, h)) * w + clampIndex(u >> 32, w)];
        u += du;
        v += dv;
    }
    return out;
}

const uint32_t* sampleLinear(const Texture& tex, int64_t u, int64_t v, int64_t du, int64_t dv, int32_t n, uint32_t* out,
                             bool fast) {
    const int32_t w = tex.width();
    const int32_t h = tex.height();
    const uint32_t* texels = tex.texels();
    int64_t ul = u - TEXEL_HALF;
    int64_t vl = v - TEXEL_HALF;
    if (fast && du == TEXEL_ONE && dv == 0) {
        // One texel per pixel along the row: the weights are the same for every pixel.
        const uint32_t fx = static_cast<uint32_t>(ul >> 24) & 0xffu;
        const uint32_t fy = static_cast<uint32_t>(vl >> 24) & 0xffu;
        const int64_t y0 = vl >> 32;
        const uint32_t* row0 = texels + static_cast<size_t>(clampIndex(y0, h)) * w;
        const uint32_t* row1 = texels + static_cast<size_t>(clampIndex(y0 + 1, h)) * w;
        const int64_t x0 = ul >> 32;
        if (fx == 0 && fy == 0) {
            if (x0 >= 0 && x0 + n <= w) return row0 + x0;
            for (int32_t i = 0; i < n; ++i) out[i] = row0[clampIndex(x0 + i, w)];
            return out;
        }
        // Pixels whose two taps both lie inside the row.
        int64_t first = clampTo(-x0, 0, n);
        int64_t last = clampTo(w - 1 - x0, first, n);
        for (int64_t i = 0; i < first; ++i) {
            int32_t a = clampIndex(x0 + i, w), b = clampIndex(x0 + i + 1, w);
            out[i] = bilinearPixel(row0[a], row0[b], row1[a], row1[b], fx, fy);
        }
        if (last > first) {
            bilinearRun(row0 + x0 + first, row1 + x0 + first, fx, fy, static_cast<int32_t>(last - first), out + first,
                        true);
        }
        for (int64_t i = last; i < n; ++i) {
            int32_t a = clampIndex(x0 + i, w), b = clampIndex(x0 + i + 1, w);
            out[i] = bilinearPixel(row0[a], row0[b], row1[a], row1[b], fx, fy);
        }
        return out;
    }
    if (fast && dv == 0) {
        // Rows and their weight fixed, only the column moves: the texel
        // columns the row touches are lerped down once, then each pixel lerps
        // two neighbouring columns.
        const uint32_t fy = static_cast<uint32_t>(vl >> 24) & 0xffu;
        const uint32_t* row0 = texels + static_cast<size_t>(clampIndex(vl >> 32, h)) * w;
        const uint32_t* row1 = texels + static_cast<size_t>(clampIndex((vl >> 32) + 1, h)) * w;
        const int64_t lastU = ul + du * (n - 1);
        const int64_t from = std::min(ul, lastU) >> 32, to = (std::max(ul, lastU) >> 32) + 1;
        if (to - from + 1 <= 2 * CHUNK) {
            SpanScratch& scratch = spanScratch();
            uint32_t* columns = scratch.columns;
            const int32_t count = static_cast<int32_t>(to - from + 1);
            const uint32_t* top = nullptr;
            const uint32_t* bottom = nullptr;
            if (from >= 0 && from + count < w) {
                // Every column inside the row: lerped down from the texture itself.
                top = row0 + from;
                bottom = row1 + from;
            } else {
                clampedRow(row0, w, from, count, scratch.top);
                clampedRow(row1, w, from, count, scratch.bottom);
                scratch.top[count] = scratch.top[count - 1];
                scratch.bottom[count] = scratch.bottom[count - 1];
                top = scratch.top;
                bottom = scratch.bottom;
            }
            bilinearRun(top, bottom, 0, fy, count, columns, true);
            lerpColumns(columns, ul - from * TEXEL_ONE, du, n, out, true);
            return out;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t fx = static_cast<uint32_t>(ul >> 24) & 0xffu;
        const uint32_t fy = static_cast<uint32_t>(vl >> 24) & 0xffu;
        const int32_t xa = clampIndex(ul >> 32, w), xb = clampIndex((ul >> 32) + 1, w);
        const uint32_t* row0 = texels + static_cast<size_t>(clampIndex(vl >> 32, h)) * w;
        const uint32_t* row1 = texels + static_cast<size_t>(clampIndex((vl >> 32) + 1, h)) * w;
        out[i] = bilinearPixel(row0[xa], row0[xb], row1[xa], row1[xb], fx, fy);
        ul += du;
        vl += dv;
    }
    return out;
}

const uint32_t* sampleStage(const PipelineSetup& p, const SpanStart& s, int stage, int32_t n, uint32_t* out) {
    const Texture& tex = *p.stages[stage].texture;
    if (s.filter[stage] == TextureFilter::Linear) {
        return sampleLinear(tex, s.u[stage], s.v[stage], s.du[stage], s.dv[stage], n, out, p.fastPaths);
    }
    return samplePoint(tex, s.u[stage], s.v[stage], s.du[stage], s.dv[stage], n, out, p.fastPaths);
}

inline uint32_t argValue(TextureArg a, uint32_t current, uint32_t diffuse, uint32_t texel) {
    switch (a) {
        case TextureArg::Current:
            return current;
        case TextureArg::Diffuse:
            return diffuse;
        case TextureArg::Texture:
            return texel;
    }
    return current;
}

inline uint32_t applyOp(TextureOp op, uint32_t x, uint32_t y) {
    switch (op) {
        case TextureOp::SelectArg1:
            return x;
        case TextureOp::SelectArg2:
            return y;
        case TextureOp::Modulate:
            return modulatePixel(x, y);
        case TextureOp::Add:
            return addPixel(x, y);
        case TextureOp::Disable:
            break;
    }
    return x;
}

inline uint32_t combineStage(const StageSetup& st, uint32_t current, uint32_t diffuse, uint32_t texel) {
    if (st.colorOp == TextureOp::Disable) return current;
    uint32_t c = applyOp(st.colorOp, argValue(st.colorArg1, current, diffuse, texel),
                         argValue(st.colorArg2, current, diffuse, texel));
    uint32_t a = st.alphaOp == TextureOp::Disable ? current
                                                  : applyOp(st.alphaOp, argValue(st.alphaArg1, current, diffuse, texel),
                                                            argValue(st.alphaArg2, current, diffuse, texel));
    return (c & 0x00ffffffu) | (a & 0xff000000u);
}

// The colours the texture stages produce for n pixels. Sets opaque when every
// one of them is known to have alpha 255 without looking.
const uint32_t* shadeStages(const PipelineSetup& p, const SpanStart& s, int32_t n, uint32_t* bufA, uint32_t* bufB,
                            uint32_t* bufC, uint32_t* diffuseBuf, bool* opaque) {
    const uint32_t* diffuse = nullptr;
    if (!s.flatColor) {
        fillDiffuse(s, n, diffuseBuf);
        diffuse = diffuseBuf;
    }
    const bool flatOpaque = s.flatColor && (s.color >> 24) == 0xff;
    const uint32_t* current = bufA;
    *opaque = false;
    switch (p.stage0Kind) {
        case Stage0Kind::Diffuse:
            if (diffuse) {
                current = diffuse;
            } else {
                std::fill(bufA, bufA + n, s.color);
                *opaque = flatOpaque && p.fastPaths;
            }
            break;
        case Stage0Kind::ModulateTexture: {
            const uint32_t* texels = sampleStage(p, s, 0, n, bufB);
            if (diffuse) {
                modulateByPixels(texels, diffuse, n, bufA, p.fastPaths);
            } else if (s.color == WHITE && p.fastPaths) {
                current = texels;
            } else {
                modulateByColor(texels, s.color, n, bufA, p.fastPaths);
            }
            *opaque = p.fastPaths && flatOpaque && p.stages[0].texture->opaque();
            break;
        }
        case Stage0Kind::Generic: {
            const StageSetup& st = p.stages[0];
            const uint32_t* texels = st.texture ? sampleStage(p, s, 0, n, bufB) : nullptr;
            for (int32_t i = 0; i < n; ++i) {
                uint32_t d = diffuse ? diffuse[i] : s.color;
                bufA[i] = combineStage(st, d, d, texels ? texels[i] : WHITE);
            }
            break;
        }
    }
    if (p.stage1Kind == Stage1Kind::None) return current;
    // Stage 0's colours may be in bufB, so stage 1 samples elsewhere.
    const uint32_t* texels = sampleStage(p, s, 1, n, bufC);
    switch (p.stage1Kind) {
        case Stage1Kind::ModulateColor:
            for (int32_t i = 0; i < n; ++i) {
                bufA[i] = (modulatePixel(current[i], texels[i]) & 0x00ffffffu) | (current[i] & 0xff000000u);
            }
            break;
        case Stage1Kind::AddColor:
            for (int32_t i = 0; i < n; ++i) {
                bufA[i] = (addPixel(current[i], texels[i]) & 0x00ffffffu) | (current[i] & 0xff000000u);
            }
            break;
        case Stage1Kind::Generic:
            for (int32_t i = 0; i < n; ++i) {
                bufA[i] = combineStage(p.stages[1], current[i], diffuse ? diffuse[i] : s.color, texels[i]);
            }
            *opaque = false;
            break;
        case Stage1Kind::None:
            break;
    }
    return bufA;
}

inline uint32_t blendFactor(Blend b, uint32_t alpha) {
    switch (b) {
        case Blend::Zero:
            return 0;
        case Blend::One:
            return 255;
        case Blend::SrcAlpha:
            return alpha;
        case Blend::InvSrcAlpha:
            return 255 - alpha;
    }
    return 0;
}

void blendInto(const PipelineSetup& p, uint32_t* dst, const uint32_t* src, int32_t n, bool opaque) {
    const Blend sb = p.srcBlend, db = p.destBlend;
    if (!p.blendEnable || (sb == Blend::One && db == Blend::Zero) ||
        (opaque && sb == Blend::SrcAlpha && db == Blend::InvSrcAlpha)) {
        std::memcpy(dst, src, static_cast<size_t>(n) * 4);
    } else if (sb == Blend::SrcAlpha && db == Blend::InvSrcAlpha) {
        blendAlphaRun(src, dst, n, p.fastPaths);
    } else if (sb == Blend::SrcAlpha && db == Blend::One) {
        for (int32_t i = 0; i < n; ++i) dst[i] = blendAdditivePixel(src[i], dst[i]);
    } else if (sb == Blend::One && db == Blend::One) {
        for (int32_t i = 0; i < n; ++i) dst[i] = addPixel(src[i], dst[i]);
    } else {
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t a = src[i] >> 24;
            const uint32_t fs = blendFactor(sb, a), fd = blendFactor(db, a);
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t c = (channel(src[i], shift) * fs + channel(dst[i], shift) * fd + 127) / 255;
                out |= (c > 255 ? 255u : c) << shift;
            }
            dst[i] = out;
        }
    }
}

void writeRun(const PipelineSetup& p, uint32_t* dst, const uint32_t* src, int32_t n, bool opaque) {
    if (p.writeMask == 0xffffffffu) {
        blendInto(p, dst, src, n, opaque);
        return;
    }
    uint32_t* blended = spanScratch().blended;
    std::memcpy(blended, dst, static_cast<size_t>(n) * 4);
    blendInto(p, blended, src, n, opaque);
    for (int32_t i = 0; i < n; ++i) dst[i] = (blended[i] & p.writeMask) | (dst[i] & ~p.writeMask);
}

void shadeStaged(const PipelineSetup& p, uint32_t* row, int32_t x0, int32_t x1, const SpanStart& start) {
    SpanScratch& scratch = spanScratch();
    SpanStart s = start;
    for (int32_t x = x0; x < x1;) {
        const int32_t n = least(CHUNK, x1 - x);
        bool opaque = false;
        const uint32_t* colors =
            shadeStages(p, s, n, scratch.bufA, scratch.bufB, scratch.bufC, scratch.diffuse, &opaque);
        writeRun(p, row + x, colors, n, opaque);
        x += n;
        if (x < x1) s.advance(n);
    }
}

// The engine's usual case: one texel per pixel from a modulating stage 0 with
// flat colour and alpha blending (or none), shaded in one fused pass. What
// depends only on the columns is the same for every row of a span's quad.
struct TexturedSetup {
    const Texture* texture = nullptr;  // null: the case does not apply
    bool linear = false;
    int64_t column = 0;  // texel under the first pixel (the left tap when linear)
    uint32_t fx = 0;
    uint32_t color = 0;
    bool blend = false;
};

TexturedSetup texturedSetup(const PipelineSetup& p, const SpanStart& s) {
    TexturedSetup t;
    if (!p.fastPaths || p.stage0Kind != Stage0Kind::ModulateTexture || p.stage1Kind != Stage1Kind::None ||
        p.writeMask != 0xffffffffu || !s.flatColor || s.du[0] != TEXEL_ONE || s.dv[0] != 0) {
        return t;
    }
    const bool alphaBlend = p.blendEnable && !(p.srcBlend == Blend::One && p.destBlend == Blend::Zero);
    if (alphaBlend && !(p.srcBlend == Blend::SrcAlpha && p.destBlend == Blend::InvSrcAlpha)) return t;
    t.texture = p.stages[0].texture;
    t.linear = s.filter[0] == TextureFilter::Linear;
    const int64_t u = t.linear ? s.u[0] - TEXEL_HALF : s.u[0];
    t.column = u >> 32;
    t.fx = t.linear ? static_cast<uint32_t>(u >> 24) & 0xffu : 0;
    t.color = s.color;
    t.blend = alphaBlend && !(t.texture->opaque() && (s.color >> 24) == 0xff);
    return t;
}

// Whether count rows from v on, a texel row apart, read texel rows (and the
// one below each) inside the texture.
bool rowsInside(const TexturedSetup& t, int64_t v, int32_t count) {
    const int64_t first = (t.linear ? v - TEXEL_HALF : v) >> 32;
    return first >= 0 && first + count < t.texture->height();
}

// Whether the v coordinates lie whole texels apart, one after another.
bool wholeTexelsApart(const int64_t* v, int32_t count) {
    for (int32_t i = 1; i < count; ++i)
        if (v[i] != v[0] + (int64_t{i} << 32)) return false;
    return true;
}

// Rows whose v coordinates lie whole texels apart, one after another, inside the texture.
bool steppedRows(const TexturedSetup& t, const int64_t* v, int32_t count) {
    return wholeTexelsApart(v, count) && rowsInside(t, v[0], count);
}

// Pixels [from, to) of a row (dst at its first pixel) through clamped
// copies of the texels they read, a chunk at a time: for taps that fall
// outside the texture, the few at the edges go through the kernel's padded tail.
void shadeClampedRun(const TexturedSetup& t, const TexturedRow& r, int32_t from, int32_t to) {
    const int32_t w = t.texture->width();
    SpanScratch& scratch = spanScratch();
    uint32_t* copy0 = scratch.copy0;
    uint32_t* copy1 = scratch.copy1;
    for (int32_t done = from; done < to;) {
        const int32_t count = least(CHUNK, to - done);
        clampedRow(r.row0, w, t.column + done, count + 1, copy0);
        if (r.fy != 0) clampedRow(r.row1, w, t.column + done, count + 1, copy1);
        texturedRun(copy0, copy1, t.fx, r.fy, t.color, t.blend, r.dst + done, count);
        done += count;
    }
}

// Pixels [first, last) of n read only texels inside the row.
void unclampedColumns(const TexturedSetup& t, int32_t n, int32_t* first, int32_t* last) {
    const int64_t w = t.texture->width();
    const int64_t inside = clampTo(-t.column, 0, n);
    *first = static_cast<int32_t>(inside);
    *last = static_cast<int32_t>(clampTo(w - (t.fx != 0 ? 1 : 0) - t.column, inside, n));
}

// What a row of pixels needs of the texture, taken out once for all the
// rows of a span: held in locals, they are not read again after each row
// written.
struct RowTexels {
    const uint32_t* texels;
    const Texture::AlphaSpan* spans;
    int32_t width, height;
    int64_t column, tap;
    bool linear;

    explicit RowTexels(const TexturedSetup& t)
        : texels(t.texture->texels()),
          spans(t.texture->alphaSpans()),
          width(t.texture->width()),
          height(t.texture->height()),
          column(t.column),
          tap(t.fx != 0 ? 1 : 0),
          linear(t.linear) {}

    // The texel rows a row of pixels at v reads (below is the row itself
    // when it is the last) and its weight down.
    struct Rows {
        int32_t top, below;
        uint32_t fy;
    };
    Rows rowsAt(int64_t v) const {
        if (linear) v -= TEXEL_HALF;
        return Rows{clampIndex(v >> 32, height), clampIndex((v >> 32) + 1, height),
                    linear ? static_cast<uint32_t>(v >> 24) & 0xffu : 0};
    }

    TexturedRow row(const Rows& r, uint32_t* dst) const {
        const size_t w = static_cast<size_t>(width);
        return TexturedRow{texels + static_cast<size_t>(r.top) * w,
                           texels + static_cast<size_t>(r.below) * w,
                           r.fy,
                           dst,
                           0,
                           ALL_READABLE};
    }

    // Pixels [*from, *to) of the n of a row reading rows r whose taps may
    // read a texel with alpha: the others read only clear texels, which
    // blending turns into the target's own pixels.
    void pixelsWithAlpha(const Rows& r, int32_t n, int32_t* from, int32_t* to) const {
        Texture::AlphaSpan span = spans[r.top];
        if (r.fy != 0) {
            const Texture::AlphaSpan below = spans[r.below];
            span = Texture::AlphaSpan{least(span.first, below.first), most(span.end, below.end)};
        }
        if (span.first >= span.end) {
            *from = *to = 0;
            return;
        }
        // Pixel i taps texels column + i and, when fx is not 0, the one
        // after, both clamped to the row.
        const int64_t low = span.first == 0 ? 0 : span.first - tap - column;
        const int64_t high = span.end == width ? n : span.end - column;
        const int64_t start = clampTo(low, 0, n);
        *from = static_cast<int32_t>(start);
        *to = static_cast<int32_t>(clampTo(high, start, n));
    }

    // The texels of the row from the one under pixel first on (0 when that
    // one lies past the row); the kernels clamp taps past them.
    int32_t readableFrom(int32_t first) const {
        return static_cast<int32_t>(clampTo(width - (column + first), 0, ALL_READABLE));
    }
};

int32_t readableFrom(const TexturedSetup& t, int32_t first) { return RowTexels(t).readableFrom(first); }

// The two texel rows of a row of pixels whose v coordinate is v.
TexturedRow texturedRowAt(const TexturedSetup& t, int64_t v, uint32_t* dst) {
    const RowTexels texels(t);
    return texels.row(texels.rowsAt(v), dst);
}

bool shadeTexturedRun(const PipelineSetup& p, uint32_t* row, int32_t x0, int32_t x1, const SpanStart& s) {
    const TexturedSetup t = texturedSetup(p, s);
    if (!t.texture) return false;
    const TexturedRow r = texturedRowAt(t, s.v[0], row + x0);
    const int32_t n = x1 - x0;
    int32_t first = 0, last = 0;
    unclampedColumns(t, n, &first, &last);
    if (first == 0 && readableFrom(t, 0) >= 1) {
        texturedRun(r.row0 + t.column, r.row1 + t.column, t.fx, r.fy, t.color, t.blend, row + x0, n,
                    readableFrom(t, 0));
    } else {
        shadeClampedRun(t, r, 0, n);
    }
    return true;
}

// One flat colour, untextured, stored or blended by source alpha: written
// straight into the row.
bool shadeFlatRun(const PipelineSetup& p, uint32_t* row, int32_t x0, int32_t x1, const SpanStart& s) {
    if (!p.fastPaths || p.stage0Kind != Stage0Kind::Diffuse || p.stage1Kind != Stage1Kind::None ||
        p.writeMask != 0xffffffffu || !s.flatColor) {
        return false;
    }
    const bool blend = p.blendEnable && !(p.srcBlend == Blend::One && p.destBlend == Blend::Zero);
    if (blend && !(p.srcBlend == Blend::SrcAlpha && p.destBlend == Blend::InvSrcAlpha)) return false;
    colorRun(s.color, blend, row + x0, x1 - x0, true);
    return true;
}

void shadeRun(const PipelineSetup& p, int32_t y, int32_t x0, int32_t x1, const SpanStart& start) {
    if (p.writeMask == 0) return;
    uint32_t* row = p.target + static_cast<size_t>(y) * p.width;
    if (!shadeTexturedRun(p, row, x0, x1, start) && !shadeFlatRun(p, row, x0, x1, start)) {
        shadeStaged(p, row, x0, x1, start);
    }
}

inline bool stencilPasses(const PipelineSetup& p, uint8_t value) {
    return p.stencilFunc == CompareFunc::Always || (value & p.stencilReadMask) == (p.stencilRef & p.stencilReadMask);
}

// The first pixel of [from, to) whose stencil test does not answer pass.
int32_t stencilRunEnd(const PipelineSetup& p, const uint8_t* values, int32_t from, int32_t to, bool pass) {
    if (p.stencilFunc == CompareFunc::Always) return pass ? to : from;
    int32_t i = from;
    if (p.fastPaths && p.stencilReadMask == 0xff) {
        // Eight values a step: a zero byte of x is a pixel that passes.
        constexpr uint64_t ONES = 0x0101010101010101u, HIGHS = 0x8080808080808080u;
        const uint64_t refs = ONES * p.stencilRef;
#if defined(__SSE2__)
        // Sixteen values a step: a set bit of the mask is a value equal to the reference.
        const __m128i ref = _mm_set1_epi8(static_cast<char>(p.stencilRef));
        for (; i + 16 <= to; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
            const uint32_t equal = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, ref)));
            const uint32_t stop = pass ? ~equal & 0xffffu : equal;
            if (stop) return i + __builtin_ctz(stop);
        }
#endif
        for (; i + 8 <= to; i += 8) {
            uint64_t x;
            std::memcpy(&x, values + i, sizeof x);
            x ^= refs;
            const uint64_t stop = pass ? x : ((x - ONES) & ~x & HIGHS);
            if (stop) return i + __builtin_ctzll(stop) / 8;
        }
    }
    while (i < to && stencilPasses(p, values[i]) == pass) ++i;
    return i;
}

void applyStencilOp(StencilOp op, uint8_t writeMask, uint8_t* values, int32_t n) {
    // One loop for each operation, with no test inside, which the compiler
    // turns into whole vectors of values.
    const uint8_t keep = static_cast<uint8_t>(~writeMask);
    if (op == StencilOp::Incr) {
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t v = values[i];
            values[i] = static_cast<uint8_t>((v & keep) | (static_cast<uint8_t>(v + 1) & writeMask));
        }
    } else if (op == StencilOp::IncrSat) {
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t v = values[i];
            const uint8_t next = static_cast<uint8_t>(v + (v != 255 ? 1 : 0));
            values[i] = static_cast<uint8_t>((v & keep) | (next & writeMask));
        }
    }
}

// The rows of a quad whose v coordinates lie a texel apart and whose
// columns all lie inside the texture: each row's texel rows follow the one
// before's, so only its texels with alpha are worked out row by row.
void fillSteppedRows(const RowTexels& texels, int64_t v, int32_t count, int32_t n, bool blend, uint32_t* dst,
                     size_t pitch, TexturedRow* rows) {
    const RowTexels::Rows first = texels.rowsAt(v);
    const int64_t top = (texels.linear ? v - TEXEL_HALF : v) >> 32;
    const int32_t readable = static_cast<int32_t>(texels.width - texels.column);
    for (int32_t i = 0; i < count; ++i, dst += pitch) {
        const RowTexels::Rows texelRows{clampIndex(top + i, texels.height), clampIndex(top + i + 1, texels.height),
                                        first.fy};
        int32_t from = 0, to = n;
        if (blend) texels.pixelsWithAlpha(texelRows, n, &from, &to);
        const TexturedRow r = texels.row(texelRows, dst);
        rows[i] = TexturedRow{r.row0 + texels.column + from,
                              r.row1 + texels.column + from,
                              first.fy,
                              dst + from,
                              to - from,
                              readable - from};
    }
}

}  // namespace

void shadeRows(const PipelineSetup& p, int32_t y0, int32_t count, int32_t x0, int32_t x1, const SpanStart& first,
               const int64_t* v0, const int64_t* v1) {
    const TexturedSetup t = p.stencilEnable ? TexturedSetup{} : texturedSetup(p, first);
    int32_t inFirst = 0, inLast = 0;
    const int32_t n = x1 - x0;
    if (t.texture) unclampedColumns(t, n, &inFirst, &inLast);
    // A few pixels clamped at the left are shaded on their own; the kernel
    // clamps those at the right.
    if (t.texture && inFirst <= 4 && inFirst < n && readableFrom(t, inFirst) >= 1 && count <= 64) {
        TexturedRow* rows = spanScratch().rows;
        uint32_t* dst = p.target + static_cast<size_t>(y0) * p.width + x0;
        const RowTexels texels(t);
        const bool blend = t.blend;
        const size_t pitch = static_cast<size_t>(p.width);
        if (inFirst == 0 && t.column + n <= texels.width && wholeTexelsApart(v0, count)) {
            fillSteppedRows(texels, v0[0], count, n, blend, dst, pitch, rows);
            texturedRows(rows, count, t.fx, t.color, t.blend, t.texture->white());
            return;
        }
        for (int32_t i = 0; i < count; ++i, dst += pitch) {
            const RowTexels::Rows texelRows = texels.rowsAt(v0[i]);
            const TexturedRow r = texels.row(texelRows, dst);
            int32_t from = 0, to = n;
            if (blend) texels.pixelsWithAlpha(texelRows, n, &from, &to);
            if (from < inFirst) shadeClampedRun(t, r, from, least(inFirst, to));
            const int32_t start = most(from, inFirst);
            const int32_t readable = texels.readableFrom(start);
            rows[i] = TexturedRow{r.row0 + texels.column + start,
                                  r.row1 + texels.column + start,
                                  r.fy,
                                  dst + start,
                                  readable >= 1 ? most(0, to - start) : 0,
                                  readable};
            if (readable < 1 && start < to) shadeClampedRun(t, r, start, to);
        }
        texturedRows(rows, count, t.fx, t.color, t.blend, t.texture->white());
        return;
    }
    SpanStart s = first;
    for (int32_t i = 0; i < count; ++i) {
        s.v[0] = v0[i];
        s.v[1] = v1[i];
        shadeSpan(p, y0 + i, x0, x1, s);
    }
}

bool texturedQuadRows(const PipelineSetup& p, int32_t y0, int32_t count, int32_t x0, int32_t x1, const SpanStart& first,
                      const int64_t* v0, bool stepped, TexturedRow* rows, TexturedPass* pass, size_t* texelStep) {
    if (p.stencilEnable || count > 64) return false;
    const TexturedSetup t = texturedSetup(p, first);
    const int32_t n = x1 - x0;
    // Every tap inside the texture's rows: no pixel needs a clamped copy.
    if (!t.texture || n <= 0 || t.column < 0 || t.column + n > t.texture->width()) return false;
    uint32_t* dst = p.target + static_cast<size_t>(y0) * p.width + x0;
    const int32_t readable = readableFrom(t, 0);
    // A narrow row is not worth trimming to its texels with alpha: the
    // kernel skips clear groups, and blending a clear pixel leaves the target.
    const bool trim = t.blend && n > NARROW_ROW;
    *pass = TexturedPass{t.fx, t.color, t.blend, t.texture->white()};
    if (!trim && (stepped ? rowsInside(t, v0[0], count) : steppedRows(t, v0, count))) {
        // Each row's texels lie a texture row below the row before's.
        const TexturedRow r = texturedRowAt(t, v0[0], dst);
        rows[0] = TexturedRow{r.row0 + t.column, r.row1 + t.column, r.fy, dst, n, readable};
        *texelStep = static_cast<size_t>(t.texture->width());
        return true;
    }
    *texelStep = 0;
    const RowTexels texels(t);
    for (int32_t i = 0; i < count; ++i, dst += p.width) {
        const int64_t v = stepped ? v0[0] + (int64_t{i} << 32) : v0[i];
        const RowTexels::Rows texelRows = texels.rowsAt(v);
        const TexturedRow r = texels.row(texelRows, dst);
        int32_t from = 0, to = n;
        if (trim) texels.pixelsWithAlpha(texelRows, n, &from, &to);
        rows[i] = TexturedRow{r.row0 + t.column + from, r.row1 + t.column + from, r.fy, dst + from, to - from,
                              readable - from};
    }
    return true;
}

void SpanStart::advance(int32_t pixels) {
    for (int i = 0; i < 2; ++i) {
        u[i] += du[i] * pixels;
        v[i] += dv[i] * pixels;
    }
    if (!flatColor) {
        for (int i = 0; i < 4; ++i) c[i] += dc[i] * pixels;
    }
}

void classifyStages(PipelineSetup& p) {
    const StageSetup& s0 = p.stages[0];
    if (s0.colorOp == TextureOp::Disable) {
        p.stage0Kind = Stage0Kind::Diffuse;
    } else if (s0.colorOp == TextureOp::Modulate && s0.alphaOp == TextureOp::Modulate &&
               isPair(s0.colorArg1, s0.colorArg2, true) && isPair(s0.alphaArg1, s0.alphaArg2, true)) {
        // Without a texture the texture argument reads as white.
        p.stage0Kind = s0.texture ? Stage0Kind::ModulateTexture : Stage0Kind::Diffuse;
    } else {
        p.stage0Kind = Stage0Kind::Generic;
    }
    const StageSetup& s1 = p.stages[1];
    if (s1.colorOp == TextureOp::Disable || !s1.texture) {
        p.stage1Kind = Stage1Kind::None;
    } else if (passesAlphaThrough(s1) && isPair(s1.colorArg1, s1.colorArg2, false) &&
               (s1.colorOp == TextureOp::Modulate || s1.colorOp == TextureOp::Add)) {
        p.stage1Kind = s1.colorOp == TextureOp::Modulate ? Stage1Kind::ModulateColor : Stage1Kind::AddColor;
    } else {
        p.stage1Kind = Stage1Kind::Generic;
    }
}

void shadeSpan(const PipelineSetup& p, int32_t y, int32_t x0, int32_t x1, const SpanStart& start) {
    if (!p.stencilEnable) {
        shadeRun(p, y, x0, x1, start);
        return;
    }
    uint8_t* stencilRow = p.stencil + static_cast<size_t>(y) * p.width;
    for (int32_t x = x0; x < x1;) {
        const bool pass = stencilPasses(p, stencilRow[x]);
        const int32_t end = stencilRunEnd(p, stencilRow, x + 1, x1, pass);
        if (pass) {
            SpanStart s = start;
            s.advance(x - x0);
            shadeRun(p, y, x, end, s);
        }
        applyStencilOp(pass ? p.stencilPass : p.stencilFail, p.stencilWriteMask, stencilRow + x, end - x);
        x = end;
    }
}

}  // namespace QV::host::d3d9
