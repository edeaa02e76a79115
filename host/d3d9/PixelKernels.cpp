#include "host/d3d9/PixelKernels.h"

#include <algorithm>
#include <cstring>

// The fast loops work on eight pixels at a time in GCC vector types, each
// pixel split into its red-blue and green-alpha halves (one channel per
// 16-bit lane), so they do exactly the arithmetic of the plain versions. Each
// is built twice, for AVX2 and for the baseline, and the processor picks
// (not under the thread sanitizer, whose start-up the pickers run before).
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define QV_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define QV_KERNEL
#endif

// The vector helpers are always inlined, so the ABI note about passing
// 32-byte vectors without AVX never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace QV::host::d3d9 {

namespace {

typedef uint32_t Pixels8 __attribute__((vector_size(32)));
typedef uint16_t Lanes16 __attribute__((vector_size(32)));

#define QV_INLINE inline __attribute__((always_inline))

QV_INLINE Pixels8 load8(const uint32_t* p) {
    Pixels8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

QV_INLINE void store8(uint32_t* p, Pixels8 v) { std::memcpy(p, &v, sizeof v); }

QV_INLINE void copyFew(uint32_t* to, const uint32_t* from, int32_t n) {
    for (int32_t i = 0; i < n; ++i) to[i] = from[i];
}

QV_INLINE Lanes16 spread(uint32_t v) { return reinterpret_cast<Lanes16>(Pixels8{} + (v | v << 16)); }

// round(x / 255) per lane, for 0 <= x <= 65025.
QV_INLINE Lanes16 div255x16(Lanes16 x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Eight pixels as red-blue and green-alpha lanes.
struct Split {
    Lanes16 rb, ga;
};

QV_INLINE Split split(Pixels8 p) {
    return Split{reinterpret_cast<Lanes16>(p & 0x00ff00ffu), reinterpret_cast<Lanes16>((p >> 8) & 0x00ff00ffu)};
}

QV_INLINE Pixels8 join(Split s) { return reinterpret_cast<Pixels8>(s.rb) | (reinterpret_cast<Pixels8>(s.ga) << 8); }

QV_INLINE Split modulateSplit(Split s, Split c) { return Split{div255x16(s.rb * c.rb), div255x16(s.ga * c.ga)}; }

// (a * (256 - w) + b * w + 128) >> 8 per lane.
QV_INLINE Split lerpSplit(Split a, Split b, Lanes16 w, Lanes16 iw) {
    return Split{(a.rb * iw + b.rb * w + 128) >> 8, (a.ga * iw + b.ga * w + 128) >> 8};
}

// Pixels 1 to 7 of a, then pixel 0 of b.
QV_INLINE Split nextPixel(Split a, Split b) {
    const Pixels8 rb = __builtin_shufflevector(reinterpret_cast<Pixels8>(a.rb), reinterpret_cast<Pixels8>(b.rb), 1, 2,
                                               3, 4, 5, 6, 7, 8);
    const Pixels8 ga = __builtin_shufflevector(reinterpret_cast<Pixels8>(a.ga), reinterpret_cast<Pixels8>(b.ga), 1, 2,
                                               3, 4, 5, 6, 7, 8);
    return Split{reinterpret_cast<Lanes16>(rb), reinterpret_cast<Lanes16>(ga)};
}

QV_INLINE Pixels8 blendSplit(Split s, Pixels8 d) {
    const Pixels8 a = reinterpret_cast<Pixels8>(s.ga) >> 16;
    const Lanes16 wa = reinterpret_cast<Lanes16>(a | a << 16);
    const Lanes16 wia = 255 - wa;
    const Split ds = split(d);
    return join(Split{div255x16(s.rb * wa + ds.rb * wia), div255x16(s.ga * wa + ds.ga * wia)});
}

// Every pixel's alpha equals value (0 or 0xff).
QV_INLINE bool allAlpha(Pixels8 s, uint32_t value) {
    Pixels8 a = s & 0xff000000u;
    uint64_t q[4];
    std::memcpy(q, &a, sizeof q);
    const uint64_t want = uint64_t{value} << 56 | uint64_t{value} << 24;
    return q[0] == want && q[1] == want && q[2] == want && q[3] == want;
}

// Fully opaque groups are copied and fully transparent ones left alone: the
// formula gives exactly that.
QV_INLINE void blendAlpha8(const uint32_t* sp, uint32_t* dp) {
    const Pixels8 s = load8(sp);
    if (allAlpha(s, 0xff)) {
        store8(dp, s);
    } else if (!allAlpha(s, 0)) {
        store8(dp, blendSplit(split(s), load8(dp)));
    }
}

struct Weights {
    uint32_t fx, fy;
    Lanes16 wx, iwx, wy, iwy;
    Weights(uint32_t x, uint32_t y)
        : fx(x), fy(y), wx(spread(x)), iwx(spread(256 - x)), wy(spread(y)), iwy(spread(256 - y)) {}
};

QV_INLINE Split column(const uint32_t* r0, const uint32_t* r1, const Weights& w) {
    return lerpSplit(split(load8(r0)), split(load8(r1)), w.wy, w.iwy);
}

// Where each group of eight sampled pixels goes.
struct StoreTexels {
    uint32_t* out;
    QV_INLINE void operator()(int32_t i, Split s) const { store8(out + i, join(s)); }
};

// Modulating by 255 changes nothing, so a half whose two channels are both
// 255 in the colour is left alone (white at partial alpha, for one).
struct ShadeTexels {
    uint32_t* dst;
    bool modulateRb, modulateGa;
    Split color;
    bool blend;
    QV_INLINE void operator()(int32_t i, Split s) const {
        if (modulateRb) s.rb = div255x16(s.rb * color.rb);
        if (modulateGa) s.ga = div255x16(s.ga * color.ga);
        store8(dst + i, blend ? blendSplit(s, load8(dst + i)) : join(s));
    }
};

// Pixel i from row0[i] and row1[i] (and their right neighbours when fx is
// not 0); a lerp with weight 0 gives its first input unchanged, so the zero
// weights are left out. Whole groups of eight only.
template <typename Emit>
QV_INLINE int32_t sampleGroups(const uint32_t* row0, const uint32_t* row1, const Weights& w, int32_t n,
                               const Emit& emit) {
    int32_t i = 0;
    if (w.fx == 0) {
        for (; i + 8 <= n; i += 8) emit(i, w.fy == 0 ? split(load8(row0 + i)) : column(row0 + i, row1 + i, w));
    } else if (w.fy == 0) {
        for (; i + 8 <= n; i += 8) {
            emit(i, lerpSplit(split(load8(row0 + i)), split(load8(row0 + i + 1)), w.wx, w.iwx));
        }
    } else if (n >= 16) {
        // Each column is lerped once and used by the pixels on both sides of it.
        Split current = column(row0, row1, w);
        for (; i + 16 <= n; i += 8) {
            const Split next = column(row0 + i + 8, row1 + i + 8, w);
            emit(i, lerpSplit(current, nextPixel(current, next), w.wx, w.iwx));
            current = next;
        }
        for (; i + 8 <= n; i += 8) {
            emit(i, lerpSplit(column(row0 + i, row1 + i, w), column(row0 + i + 1, row1 + i + 1, w), w.wx, w.iwx));
        }
    } else {
        for (; i + 8 <= n; i += 8) {
            emit(i, lerpSplit(column(row0 + i, row1 + i, w), column(row0 + i + 1, row1 + i + 1, w), w.wx, w.iwx));
        }
    }
    return i;
}

// The last few pixels through zero-padded copies of the rows; what lands in
// the padding is thrown away.
struct PaddedRows {
    uint32_t r0[9] = {};
    uint32_t r1[9] = {};
    QV_INLINE PaddedRows(const uint32_t* row0, const uint32_t* row1, const Weights& w, int32_t count) {
        const int32_t texels = count + (w.fx != 0 ? 1 : 0);
        copyFew(r0, row0, texels);
        if (w.fy != 0) copyFew(r1, row1, texels);
    }
};

}  // namespace

QV_KERNEL void modulateByColor(const uint32_t* src, uint32_t color, int32_t n, uint32_t* out, bool fast) {
    if (!fast) {
        for (int32_t i = 0; i < n; ++i) out[i] = modulatePixel(src[i], color);
        return;
    }
    const Split c = split(Pixels8{} + color);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) store8(out + i, join(modulateSplit(split(load8(src + i)), c)));
    if (i < n && n >= 8) {
        // The last eight once more; the pixels done twice come out the same.
        store8(out + n - 8, join(modulateSplit(split(load8(src + n - 8)), c)));
    } else if (i < n) {
        uint32_t s[8] = {}, o[8];
        copyFew(s, src, n);
        store8(o, join(modulateSplit(split(load8(s)), c)));
        copyFew(out, o, n);
    }
}

QV_KERNEL void modulateByPixels(const uint32_t* src, const uint32_t* colors, int32_t n, uint32_t* out, bool fast) {
    if (!fast) {
        for (int32_t i = 0; i < n; ++i) out[i] = modulatePixel(src[i], colors[i]);
        return;
    }
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) store8(out + i, join(modulateSplit(split(load8(src + i)), split(load8(colors + i)))));
    if (i < n) {
        uint32_t s[8] = {}, c[8] = {}, o[8];
        copyFew(s, src + i, n - i);
        copyFew(c, colors + i, n - i);
        store8(o, join(modulateSplit(split(load8(s)), split(load8(c)))));
        copyFew(out + i, o, n - i);
    }
}

QV_KERNEL void blendAlphaRun(const uint32_t* src, uint32_t* dst, int32_t n, bool fast) {
    if (!fast) {
        for (int32_t i = 0; i < n; ++i) dst[i] = blendAlphaPixel(src[i], dst[i]);
        return;
    }
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) blendAlpha8(src + i, dst + i);
    if (i < n) {
        uint32_t s[8] = {}, d[8] = {};  // the padding has alpha 0 and leaves d alone
        copyFew(s, src + i, n - i);
        copyFew(d, dst + i, n - i);
        blendAlpha8(s, d);
        copyFew(dst + i, d, n - i);
    }
}

QV_KERNEL void bilinearRun(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy, int32_t n,
                           uint32_t* out, bool fast) {
    if (!fast) {
        for (int32_t i = 0; i < n; ++i) out[i] = bilinearPixel(row0[i], row0[i + 1], row1[i], row1[i + 1], fx, fy);
        return;
    }
    const Weights w(fx, fy);
    const int32_t i = sampleGroups(row0, row1, w, n, StoreTexels{out});
    if (i < n) {
        const PaddedRows rows(row0 + i, row1 + i, w, n - i);
        uint32_t o[8];
        sampleGroups(rows.r0, rows.r1, w, 8, StoreTexels{o});
        copyFew(out + i, o, n - i);
    }
}

namespace {

QV_INLINE void texturedRow(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy, uint32_t color,
                           bool blend, uint32_t* dst, int32_t n) {
    const Weights w(fx, fy);
    const bool rb = (color & 0x00ff00ffu) != 0x00ff00ffu, ga = (color & 0xff00ff00u) != 0xff00ff00u;
    const Split c = split(Pixels8{} + color);
    const int32_t i = sampleGroups(row0, row1, w, n, ShadeTexels{dst, rb, ga, c, blend});
    if (i < n) {
        const PaddedRows rows(row0 + i, row1 + i, w, n - i);
        uint32_t d[8] = {};
        copyFew(d, dst + i, n - i);
        sampleGroups(rows.r0, rows.r1, w, 8, ShadeTexels{d, rb, ga, c, blend});
        copyFew(dst + i, d, n - i);
    }
}

}  // namespace

QV_KERNEL void texturedRun(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy, uint32_t color,
                           bool blend, uint32_t* dst, int32_t n) {
    texturedRow(row0, row1, fx, fy, color, blend, dst, n);
}

namespace {

// The start of a row's pixels and texels, asked for while the row before is
// shaded: on short rows the first touch of each row is most of the cost. Long
// rows are left to the hardware, which follows them once they are under way.
QV_INLINE void prefetchRow(const TexturedRow& row, int32_t n) {
    constexpr int32_t LINE = 64, AHEAD = 256;
    const int32_t bytes = std::min(n * 4 + 4, AHEAD);
    const char* dst = reinterpret_cast<const char*>(row.dst);
    const char* row0 = reinterpret_cast<const char*>(row.row0);
    const char* row1 = reinterpret_cast<const char*>(row.row1);
    for (int32_t b = 0; b < bytes; b += LINE) {
        __builtin_prefetch(dst + b, 1);
        __builtin_prefetch(row0 + b, 0);
        if (row.fy != 0) __builtin_prefetch(row1 + b, 0);
    }
}

}  // namespace

QV_KERNEL void texturedRows(const TexturedRow* rows, int32_t count, uint32_t fx, uint32_t color, bool blend,
                            int32_t n) {
    for (int32_t r = 0; r < count; ++r) {
        if (r + 1 < count) prefetchRow(rows[r + 1], n);
        texturedRow(rows[r].row0, rows[r].row1, fx, rows[r].fy, color, blend, rows[r].dst, n);
    }
}

}  // namespace QV::host::d3d9
