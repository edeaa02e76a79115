#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Loops over runs of A8R8G8B8 pixels. Each has a plain version, the
// reference, and a fast version that must give the same pixels. Outputs do
// not overlap inputs (blendAlphaRun updates dst in place).
namespace QV::host::d3d9 {

// The fast versions exist in copies built for different processor features,
// all giving the same pixels; the widest one the processor runs is used
// unless another is chosen.
enum class KernelCopy { Baseline, Avx2, Avx512 };
// The copies this processor runs, the portable one first.
std::vector<KernelCopy> kernelCopies();
KernelCopy kernelCopyInUse();
// For every thread from now on; false (and no change) when the processor cannot run it.
bool useKernelCopy(KernelCopy copy);
const char* kernelCopyName(KernelCopy copy);

// round(x / 255) for 0 <= x <= 65025.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t channel(uint32_t p, int shift) { return (p >> shift) & 0xffu; }

inline uint32_t modulatePixel(uint32_t p, uint32_t q) {
    return div255(channel(p, 24) * channel(q, 24)) << 24 | div255(channel(p, 16) * channel(q, 16)) << 16 |
           div255(channel(p, 8) * channel(q, 8)) << 8 | div255(channel(p, 0) * channel(q, 0));
}

inline uint32_t addPixel(uint32_t p, uint32_t q) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t s = channel(p, shift) + channel(q, shift);
        out |= (s > 255 ? 255u : s) << shift;
    }
    return out;
}

// Source alpha, inverse source alpha.
inline uint32_t blendAlphaPixel(uint32_t src, uint32_t dst) {
    uint32_t a = src >> 24;
    uint32_t ia = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= div255(channel(src, shift) * a + channel(dst, shift) * ia) << shift;
    return out;
}

// Source alpha, one.
inline uint32_t blendAdditivePixel(uint32_t src, uint32_t dst) {
    uint32_t a = src >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t s = div255(channel(src, shift) * a) + channel(dst, shift);
        out |= (s > 255 ? 255u : s) << shift;
    }
    return out;
}

// Weighted mean of two texels, weight w (0 to 255) on b.
inline uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t iw = 256 - w;
    uint32_t rb = ((a & 0x00ff00ffu) * iw + (b & 0x00ff00ffu) * w + 0x00800080u) >> 8;
    uint32_t ga = (((a >> 8) & 0x00ff00ffu) * iw + ((b >> 8) & 0x00ff00ffu) * w + 0x00800080u) >> 8;
    return (rb & 0x00ff00ffu) | ((ga & 0x00ff00ffu) << 8);
}

// Down the columns first, then across: neighbouring pixels share a column.
inline uint32_t bilinearPixel(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t fx, uint32_t fy) {
    return lerpPixel(lerpPixel(t00, t01, fy), lerpPixel(t10, t11, fy), fx);
}

// out[i] = src[i] modulated by colour.
void modulateByColor(const uint32_t* src, uint32_t color, int32_t n, uint32_t* out, bool fast);
// out[i] = src[i] modulated by colors[i].
void modulateByPixels(const uint32_t* src, const uint32_t* colors, int32_t n, uint32_t* out, bool fast);
// dst[i] = src[i] over dst[i] with source alpha, inverse source alpha.
void blendAlphaRun(const uint32_t* src, uint32_t* dst, int32_t n, bool fast);
// dst[i] = color, or (blend) color over dst[i] with source alpha, inverse source alpha.
void colorRun(uint32_t color, bool blend, uint32_t* dst, int32_t n, bool fast);
// out[i] = bilinear(row0[i], row0[i + 1], row1[i], row1[i + 1]) with fixed weights.
void bilinearRun(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy, int32_t n, uint32_t* out,
                 bool fast);

// out[i] = lerp(columns[c], columns[c + 1]) with c the whole part of
// u + i * du (32.32 fixed point) and the top eight bits of its fraction as
// the weight: a row scaled across, once its columns are lerped down.
void lerpColumns(const uint32_t* columns, int64_t u, int64_t du, int32_t n, uint32_t* out, bool fast);

// Taps past the first readable texels of a row (at least 1) read the last of
// them, as clamping to the texture's right edge does; this many means none is.
constexpr int32_t ALL_READABLE = 0x7fffffff;

// The engine's usual pixel in one pass: the texel (bilinear as bilinearRun,
// or row0[i] when both weights are 0) modulated by colour (not when white),
// then blended over dst with source alpha, or stored when blend is false.
void texturedRun(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy, uint32_t color, bool blend,
                 uint32_t* dst, int32_t n, int32_t readable = ALL_READABLE);

// texturedRun over several rows sharing fx, colour and blending, each row
// with its own n pixels and readable texels.
struct TexturedRow {
    const uint32_t* row0;
    const uint32_t* row1;
    uint32_t fy;
    uint32_t* dst;
    int32_t n;
    int32_t readable;
};
// whiteTexels: every texel the rows read is white but for its alpha.
void texturedRows(const TexturedRow* rows, int32_t count, uint32_t fx, uint32_t color, bool blend, bool whiteTexels);

// A quad's rows, on target rows top .. top + count - 1: row i is rows[i],
// or, when rows is null, first moved down i texture rows (step texels) and
// i target rows.
struct QuadRows {
    int32_t top, count;
    const TexturedRow* rows;
    TexturedRow first;
    size_t step;
};
// texturedRows over the rows of several quads, target row after target row
// from top to bottom, and on each the quads that cover it in their order:
// a pixel sees the quads in their order, and the target's rows are read
// along their length. pitch: the target's pixels a row.
void texturedQuads(const QuadRows* quads, int32_t count, int32_t top, int32_t bottom, size_t pitch, uint32_t fx,
                   uint32_t color, bool blend, bool whiteTexels);

}  // namespace QV::host::d3d9
