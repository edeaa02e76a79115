/*
 * Sends each pixel loop to one of up to three builds of it, picked at run time by a single atomic
 * that every thread shares. The public loops pass their arguments unchanged to the table entries()
 * returns, so the choice is read again on each call. useKernelCopy can change it later, but only
 * to a copy processorRuns accepts; otherwise a loop could execute instructions the processor
 * lacks.
 */
#include "host/d3d9/PixelKernels.h"

#include "host/d3d9/PixelKernelCopies.h"

#include <atomic>

// The processor picks the widest copy it can run, at start-up.

namespace QV::host::d3d9 {

namespace {

bool processorRuns(KernelCopy copy) {
#ifdef QV_HAVE_WIDE_KERNELS
    // Fills in the feature data __builtin_cpu_supports reads. This function first runs during
    // static initialisation, so it does not rely on that having been done already.
    __builtin_cpu_init();
    switch (copy) {
        case KernelCopy::Baseline:
            return true;
        case KernelCopy::Avx2:
            return __builtin_cpu_supports("avx2");
        case KernelCopy::Avx512:
            // The AVX-512 extensions are reported separately, so each is tested: with AVX2 and
            // avx512f but no avx512bw this is false, and widestCopy settles on AVX2.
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
    // Widest first, as the first match wins: the other way round, a processor that runs both would
    // stop at AVX2.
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
    // Narrowest first; the baseline passes everywhere, so the list is never empty.
    for (KernelCopy copy : {KernelCopy::Baseline, KernelCopy::Avx2, KernelCopy::Avx512}) {
        if (processorRuns(copy)) copies.push_back(copy);
    }
    return copies;
}

KernelCopy kernelCopyInUse() { return copyInUse.load(std::memory_order_relaxed); }

bool useKernelCopy(KernelCopy copy) {
    if (!processorRuns(copy)) return false;
    // Relaxed order is enough, because the value only selects among constant tables and publishes
    // no other data. A loop already running finishes with the table it took.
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

namespace {

const KernelCopyEntries& entries() {
#ifdef QV_HAVE_WIDE_KERNELS
    switch (kernelCopyInUse()) {
        case KernelCopy::Avx512:
            return avx512Kernels;
        case KernelCopy::Avx2:
            return avx2Kernels;
        // Leaves the switch for the return below, which also serves builds without the wide
        // tables.
        case KernelCopy::Baseline:
            break;
    }
#endif
    return baselineKernels;
}

}  // namespace

void modulateByColor(const uint32_t* src, uint32_t color, int32_t n, uint32_t* out, bool fast) {
    entries().modulateByColor(src, color, n, out, fast);
}

void modulateByPixels(const uint32_t* src, const uint32_t* colors, int32_t n, uint32_t* out, bool fast) {
    entries().modulateByPixels(src, colors, n, out, fast);
}

void blendAlphaRun(const uint32_t* src, uint32_t* dst, int32_t n, bool fast) {
    entries().blendAlphaRun(src, dst, n, fast);
}

void colorRun(uint32_t color, bool blend, uint32_t* dst, int32_t n, bool fast) {
    entries().colorRun(color, blend, dst, n, fast);
}

void bilinearRun(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy, int32_t n, uint32_t* out,
                 bool fast) {
    entries().bilinearRun(row0, row1, fx, fy, n, out, fast);
}

void lerpColumns(const uint32_t* columns, int64_t u, int64_t du, int32_t n, uint32_t* out, bool fast) {
    entries().lerpColumns(columns, u, du, n, out, fast);
}

void texturedRun(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy, uint32_t color, bool blend,
                 uint32_t* dst, int32_t n, int32_t readable) {
    entries().texturedRun(row0, row1, fx, fy, color, blend, dst, n, readable);
}

void texturedRows(const TexturedRow* rows, int32_t count, uint32_t fx, uint32_t color, bool blend, bool whiteTexels) {
    entries().texturedRows(rows, count, fx, color, blend, whiteTexels);
}

void texturedQuads(const QuadRows* quads, int32_t count, int32_t top, int32_t bottom, size_t pitch, uint32_t fx,
                   uint32_t color, bool blend, bool whiteTexels) {
    entries().texturedQuads(quads, count, top, bottom, pitch, fx, color, blend, whiteTexels);
}

}  // namespace QV::host::d3d9
