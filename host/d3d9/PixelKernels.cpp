#include "host/d3d9/PixelKernels.h"

#include <algorithm>
#include <atomic>
#include <cstring>

// The loops are built once for each processor they have a copy for, each copy
// with its own helpers: a vector passed between code built for different
// processor features would change the calling convention, which clang
// refuses. The processor picks the widest copy it can run, at start-up.
//
// The helpers are always inlined, so the ABI note about passing wide vectors
// without the features that hold them never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

#define QV_INLINE inline __attribute__((always_inline)) QV_KERNEL

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QV_HAVE_WIDE_KERNELS 1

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

// Sixteen pixels a group, the same steps on 512-bit registers.
#define QV_KERNEL __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq")))
#define QV_GROUP 16
#define QV_NEXT_PIXEL 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16
#define QV_ALPHA_LANES 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15, 17, 17, 19, 19, 21, 21, 23, 23, 25, 25, 27, 27, \
    29, 29, 31, 31
#define QV_HIGH_PRODUCT(x, k) \
    reinterpret_cast<Lanes16>(_mm512_mulhi_epu16(reinterpret_cast<__m512i>(x), _mm512_set1_epi16(k)))
#define QV_ROUNDED_PRODUCT(x, y) \
    reinterpret_cast<Lanes16>(_mm512_mulhrs_epi16(reinterpret_cast<__m512i>(x), reinterpret_cast<__m512i>(y)))
#define QV_ALL_EQUAL(v, word) \
    (_mm512_cmpeq_epi32_mask(reinterpret_cast<__m512i>(v), _mm512_set1_epi32(static_cast<int>(word))) == 0xffff)
#define QV_FIRST_LANES(count) static_cast<__mmask16>((1u << (count)) - 1u)
#define QV_LOAD_FIRST(p, count, fill)                                                                                  \
    reinterpret_cast<Pixels>(_mm512_mask_loadu_epi32(_mm512_set1_epi32(static_cast<int>(fill)), QV_FIRST_LANES(count), \
                                                     reinterpret_cast<const int*>(p)))
#define QV_STORE_FIRST(p, v, count) \
    _mm512_mask_storeu_epi32(reinterpret_cast<int*>(p), QV_FIRST_LANES(count), reinterpret_cast<__m512i>(v))
#define QV_PERMUTE(table, index)                                                                               \
    reinterpret_cast<Pixels>(_mm512_permutex2var_epi32(reinterpret_cast<__m512i>(table), reinterpret_cast<__m512i>(index), \
                                                       reinterpret_cast<__m512i>(table)))
#define QV_COPY avx512
#include "host/d3d9/PixelKernelCopy.inc"
#endif

// The portable copy, eight pixels a group in plain arithmetic.
#define QV_KERNEL
#define QV_GROUP 8
#define QV_NEXT_PIXEL 1, 2, 3, 4, 5, 6, 7, 8
#define QV_ALPHA_LANES 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15
#define QV_COPY baseline
#include "host/d3d9/PixelKernelCopy.inc"

namespace QV::host::d3d9 {

namespace {

bool processorRuns(KernelCopy copy) {
#ifdef QV_HAVE_WIDE_KERNELS
    __builtin_cpu_init();
    switch (copy) {
        case KernelCopy::Baseline:
            return true;
        case KernelCopy::Avx2:
            return __builtin_cpu_supports("avx2");
        case KernelCopy::Avx512:
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
                   __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                   __builtin_cpu_supports("avx512dq");
    }
    return false;
#else
    return copy == KernelCopy::Baseline;
#endif
}

KernelCopy widestCopy() {
    for (KernelCopy copy : {KernelCopy::Avx512, KernelCopy::Avx2}) {
        if (processorRuns(copy)) return copy;
    }
    return KernelCopy::Baseline;
}

// Until it is set (a draw from another file's static set-up), the baseline.
std::atomic<KernelCopy> copyInUse{widestCopy()};

}  // namespace

std::vector<KernelCopy> kernelCopies() {
    std::vector<KernelCopy> copies;
    for (KernelCopy copy : {KernelCopy::Baseline, KernelCopy::Avx2, KernelCopy::Avx512}) {
        if (processorRuns(copy)) copies.push_back(copy);
    }
    return copies;
}

KernelCopy kernelCopyInUse() { return copyInUse.load(std::memory_order_relaxed); }

bool useKernelCopy(KernelCopy copy) {
    if (!processorRuns(copy)) return false;
    copyInUse.store(copy, std::memory_order_relaxed);
    return true;
}

const char* kernelCopyName(KernelCopy copy) {
    switch (copy) {
        case KernelCopy::Baseline:
            return "baseline";
        case KernelCopy::Avx2:
            return "AVX2";
        case KernelCopy::Avx512:
            return "AVX-512";
    }
    return "?";
}

#ifdef QV_HAVE_WIDE_KERNELS
#define QV_PICK(call)              \
    switch (kernelCopyInUse()) {   \
        case KernelCopy::Avx512:   \
            return avx512::call;   \
        case KernelCopy::Avx2:     \
            return avx2::call;     \
        case KernelCopy::Baseline: \
            break;                 \
    }                              \
    return baseline::call
#else
#define QV_PICK(call) return baseline::call
#endif

void modulateByColor(const uint32_t* src, uint32_t color, int32_t n, uint32_t* out, bool fast) {
    QV_PICK(modulateByColor(src, color, n, out, fast));
}

void modulateByPixels(const uint32_t* src, const uint32_t* colors, int32_t n, uint32_t* out, bool fast) {
    QV_PICK(modulateByPixels(src, colors, n, out, fast));
}

void blendAlphaRun(const uint32_t* src, uint32_t* dst, int32_t n, bool fast) {
    QV_PICK(blendAlphaRun(src, dst, n, fast));
}

void bilinearRun(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy, int32_t n, uint32_t* out,
                 bool fast) {
    QV_PICK(bilinearRun(row0, row1, fx, fy, n, out, fast));
}

void lerpColumns(const uint32_t* columns, int64_t u, int64_t du, int32_t n, uint32_t* out, bool fast) {
    QV_PICK(lerpColumns(columns, u, du, n, out, fast));
}

void texturedRun(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy, uint32_t color, bool blend,
                 uint32_t* dst, int32_t n, int32_t readable) {
    QV_PICK(texturedRun(row0, row1, fx, fy, color, blend, dst, n, readable));
}

void texturedRows(const TexturedRow* rows, int32_t count, uint32_t fx, uint32_t color, bool blend, bool whiteTexels) {
    QV_PICK(texturedRows(rows, count, fx, color, blend, whiteTexels));
}

}  // namespace QV::host::d3d9
