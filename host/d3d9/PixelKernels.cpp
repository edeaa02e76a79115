#include "host/d3d9/PixelKernels.h"

#include <algorithm>
#include <cstring>

// The loops are built twice, for AVX2 and for the baseline, each copy with
// its own helpers: a vector passed between code built for different
// processor features would change the calling convention, which clang
// refuses. The processor picks the copy once, at start-up.
//
// The helpers are always inlined, so the ABI note about passing 32-byte
// vectors without AVX never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

#define QV_INLINE inline __attribute__((always_inline)) QV_KERNEL

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QV_KERNEL __attribute__((target("avx2")))
// Two steps the AVX2 copy takes in one instruction each: the high half of
// 16-bit products, and whether every 32-bit lane equals a word.
#define QV_HIGH_PRODUCT(x, k) \
    reinterpret_cast<Lanes16>(_mm256_mulhi_epu16(reinterpret_cast<__m256i>(x), _mm256_set1_epi16(k)))
#define QV_ALL_EQUAL(v, word)                                                                               \
    (_mm256_movemask_epi8(_mm256_cmpeq_epi32(reinterpret_cast<__m256i>(v),                                  \
                                             _mm256_set1_epi32(static_cast<int>(word)))) == -1)
namespace QV::host::d3d9 {
namespace {
namespace avx2 {
#include "host/d3d9/PixelKernelLoops.inc"
}  // namespace avx2
}  // namespace
}  // namespace QV::host::d3d9
#undef QV_KERNEL
#undef QV_HIGH_PRODUCT
#undef QV_ALL_EQUAL
#define QV_HAVE_AVX2_KERNELS 1
#endif

#define QV_KERNEL
namespace QV::host::d3d9 {
namespace {
namespace baseline {
#include "host/d3d9/PixelKernelLoops.inc"
}  // namespace baseline
}  // namespace
}  // namespace QV::host::d3d9
#undef QV_KERNEL

namespace QV::host::d3d9 {

namespace {

#ifdef QV_HAVE_AVX2_KERNELS
bool processorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Until it is set (a draw from another file's static set-up), the baseline.
const bool useAvx2 = processorHasAvx2();
#define QV_PICK(call) (useAvx2 ? avx2::call : baseline::call)
#else
#define QV_PICK(call) (baseline::call)
#endif

}  // namespace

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

void texturedRun(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy, uint32_t color, bool blend,
                 uint32_t* dst, int32_t n, int32_t readable) {
    QV_PICK(texturedRun(row0, row1, fx, fy, color, blend, dst, n, readable));
}

void texturedRows(const TexturedRow* rows, int32_t count, uint32_t fx, uint32_t color, bool blend, int32_t n,
                  int32_t readable) {
    QV_PICK(texturedRows(rows, count, fx, color, blend, n, readable));
}

}  // namespace QV::host::d3d9
