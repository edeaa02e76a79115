/*
 * Builds the 512-bit copy of the pixel loops: the macros set the group size, lane patterns and
 * vector steps, and the .inc included last is compiled with them, so they must all be defined
 * before it.
 */
#include "host/d3d9/PixelKernelCopies.h"

#ifdef QV_HAVE_WIDE_KERNELS
#include <immintrin.h>

// The AVX2 copy's steps on 512-bit registers, sixteen pixels a group.
#define QV_KERNEL __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq")))
#define QV_GROUP 16
#define QV_NEXT_PIXEL 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16
// A pixel fills two 16-bit lanes; the odd one, its upper half with the alpha bits, is repeated
// over both.
#define QV_ALPHA_LANES 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15, 17, 17, 19, 19, 21, 21, 23, 23, 25, 25, 27, 27, \
    29, 29, 31, 31
#define QV_HIGH_PRODUCT(x, k) \
    reinterpret_cast<Lanes16>(_mm512_mulhi_epu16(reinterpret_cast<__m512i>(x), _mm512_set1_epi16(k)))
#define QV_ROUNDED_PRODUCT(x, y) \
    reinterpret_cast<Lanes16>(_mm512_mulhrs_epi16(reinterpret_cast<__m512i>(x), reinterpret_cast<__m512i>(y)))
#define QV_ALL_EQUAL(v, word) \
    (_mm512_cmpeq_epi32_mask(reinterpret_cast<__m512i>(v), _mm512_set1_epi32(static_cast<int>(word))) == 0xffff)
// Bit i stands for pixel i: count 3 gives 0x7, and 16 gives 0xffff because the shift is done in 32
// bits before narrowing.
#define QV_FIRST_LANES(count) static_cast<__mmask16>((1u << (count)) - 1u)
#define QV_LOAD_FIRST(p, count, fill)                                                                                  \
    reinterpret_cast<Pixels>(_mm512_mask_loadu_epi32(_mm512_set1_epi32(static_cast<int>(fill)), QV_FIRST_LANES(count), \
                                                     reinterpret_cast<const int*>(p)))
#define QV_STORE_FIRST(p, v, count) \
    _mm512_mask_storeu_epi32(reinterpret_cast<int*>(p), QV_FIRST_LANES(count), reinterpret_cast<__m512i>(v))
// With table as both sources, only an index's low four bits matter: 17 picks pixel 1.
#define QV_PERMUTE(table, index)                                                                               \
    reinterpret_cast<Pixels>(_mm512_permutex2var_epi32(reinterpret_cast<__m512i>(table), reinterpret_cast<__m512i>(index), \
                                                       reinterpret_cast<__m512i>(table)))
#define QV_COPY avx512
#include "host/d3d9/PixelKernelCopy.inc"
#endif
