#include "host/d3d9/PixelKernelCopies.h"

#ifdef QV_HAVE_WIDE_KERNELS
#include <immintrin.h>

// Eight pixels a group. Steps that take one instruction each here: the high
// half of 16-bit products and its rounded signed form, whether every 32-bit
// lane equals a word, and loads and stores of a group's first pixels only.
#define QV_KERNEL __attribute__((target("avx2")))
#define QV_GROUP 8
#define QV_NEXT_PIXEL 1, 2, 3, 4, 5, 6, 7, 8
#define QV_ALPHA_LANES 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15
#define QV_HIGH_PRODUCT(x, k) \
    reinterpret_cast<Lanes16>(_mm256_mulhi_epu16(reinterpret_cast<__m256i>(x), _mm256_set1_epi16(k)))
#define QV_ROUNDED_PRODUCT(x, y) \
    reinterpret_cast<Lanes16>(_mm256_mulhrs_epi16(reinterpret_cast<__m256i>(x), reinterpret_cast<__m256i>(y)))
#define QV_ALL_EQUAL(v, word) \
    (_mm256_movemask_epi8(    \
         _mm256_cmpeq_epi32(reinterpret_cast<__m256i>(v), _mm256_set1_epi32(static_cast<int>(word)))) == -1)
// The first count (0 to 8) pixels at p, the rest fill; and stored. Lanes
// past count touch no memory.
#define QV_FIRST_LANES(count) _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))
#define QV_LOAD_FIRST(p, count, fill)              \
    reinterpret_cast<Pixels>(_mm256_blendv_epi8(   \
        _mm256_set1_epi32(static_cast<int>(fill)), \
        _mm256_maskload_epi32(reinterpret_cast<const int*>(p), QV_FIRST_LANES(count)), QV_FIRST_LANES(count)))
#define QV_STORE_FIRST(p, v, count) \
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), QV_FIRST_LANES(count), reinterpret_cast<__m256i>(v))
// Pixels picked from a group by 32-bit indices.
#define QV_PERMUTE(table, index)                                                            \
    reinterpret_cast<Pixels>(_mm256_permutevar8x32_epi32(reinterpret_cast<__m256i>(table), \
                                                         reinterpret_cast<__m256i>(index)))
#define QV_COPY avx2
#include "host/d3d9/PixelKernelCopy.inc"
#endif
