#include "host/d3d9/PixelKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace QV::host::d3d9 {

#if defined(__SSE2__)
namespace {

// round(x / 255) in each 16-bit lane, for 0 <= x <= 65025.
inline __m128i div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline __m128i modulate4(__m128i s, __m128i cLo, __m128i cHi) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), cLo));
    __m128i hi = div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), cHi));
    return _mm_packus_epi16(lo, hi);
}

// Each pixel's alpha copied into its four 16-bit lanes.
inline __m128i spreadAlpha(__m128i p16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

inline __m128i blendHalf(__m128i s16, __m128i d16) {
    __m128i a = spreadAlpha(s16);
    __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return div255x8(_mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, ia)));
}

// (a * iw + b * w + 128) >> 8 in 16-bit lanes.
inline __m128i lerp16(__m128i a, __m128i b, __m128i w, __m128i iw) {
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, iw), _mm_mullo_epi16(b, w));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

}  // namespace
#endif

void modulateByColor(const uint32_t* src, uint32_t color, int32_t n, uint32_t* out, bool fast) {
    int32_t i = 0;
#if defined(__SSE2__)
    if (fast) {
        __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), _mm_setzero_si128());
        for (; i + 4 <= n; i += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), modulate4(s, c, c));
        }
    }
#else
    (void)fast;
#endif
    for (; i < n; ++i) out[i] = modulatePixel(src[i], color);
}

void modulateByPixels(const uint32_t* src, const uint32_t* colors, int32_t n, uint32_t* out, bool fast) {
    int32_t i = 0;
#if defined(__SSE2__)
    if (fast) {
        const __m128i zero = _mm_setzero_si128();
        for (; i + 4 <= n; i += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             modulate4(s, _mm_unpacklo_epi8(c, zero), _mm_unpackhi_epi8(c, zero)));
        }
    }
#else
    (void)fast;
#endif
    for (; i < n; ++i) out[i] = modulatePixel(src[i], colors[i]);
}

void blendAlphaRun(const uint32_t* src, uint32_t* dst, int32_t n, bool fast) {
    int32_t i = 0;
    if (fast) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xff000000u));
        for (; i + 4 <= n; i += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            __m128i a = _mm_and_si128(s, alphaBits);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaBits)) == 0xffff) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff) continue;
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            __m128i lo = blendHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
            __m128i hi = blendHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < n; ++i) {
            uint32_t a = src[i] >> 24;
            if (a == 255) {
                dst[i] = src[i];
            } else if (a != 0) {
                dst[i] = blendAlphaPixel(src[i], dst[i]);
            }
        }
        return;
    }
    for (; i < n; ++i) dst[i] = blendAlphaPixel(src[i], dst[i]);
}

void bilinearRun(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy, int32_t n, uint32_t* out,
                 bool fast) {
    int32_t i = 0;
#if defined(__SSE2__)
    if (fast) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i wx = _mm_set1_epi16(static_cast<short>(fx));
        const __m128i iwx = _mm_set1_epi16(static_cast<short>(256 - fx));
        const __m128i wy = _mm_set1_epi16(static_cast<short>(fy));
        const __m128i iwy = _mm_set1_epi16(static_cast<short>(256 - fy));
        for (; i + 4 <= n; i += 4) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + i));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + i + 1));
            __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + i));
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + i + 1));
            __m128i top = lerp16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), wx, iwx);
            __m128i bottom = lerp16(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero), wx, iwx);
            __m128i lo = lerp16(top, bottom, wy, iwy);
            top = lerp16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), wx, iwx);
            bottom = lerp16(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero), wx, iwx);
            __m128i hi = lerp16(top, bottom, wy, iwy);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
        }
    }
#else
    (void)fast;
#endif
    for (; i < n; ++i) out[i] = bilinearPixel(row0[i], row0[i + 1], row1[i], row1[i + 1], fx, fy);
}

}  // namespace QV::host::d3d9
