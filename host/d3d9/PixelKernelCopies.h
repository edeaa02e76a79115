#pragma once

#include <cstdint>

#include "host/d3d9/PixelKernels.h"

// The fast loops are built once for each processor they have a copy for,
// each copy in a file of its own so that the three compile side by side.
// A copy hands its loops out as one table of entry points.

#if defined(__GNUC__) && defined(__x86_64__)
#define QV_HAVE_WIDE_KERNELS 1
#endif

namespace QV::host::d3d9 {

struct KernelCopyEntries {
    void (*modulateByColor)(const uint32_t* src, uint32_t color, int32_t n, uint32_t* out, bool fast);
    void (*modulateByPixels)(const uint32_t* src, const uint32_t* colors, int32_t n, uint32_t* out, bool fast);
    void (*blendAlphaRun)(const uint32_t* src, uint32_t* dst, int32_t n, bool fast);
    void (*colorRun)(uint32_t color, bool blend, uint32_t* dst, int32_t n, bool fast);
    void (*bilinearRun)(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy, int32_t n,
                        uint32_t* out, bool fast);
    void (*lerpColumns)(const uint32_t* columns, int64_t u, int64_t du, int32_t n, uint32_t* out, bool fast);
    void (*texturedRun)(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy, uint32_t color,
                        bool blend, uint32_t* dst, int32_t n, int32_t readable);
    void (*texturedRows)(const TexturedRow* rows, int32_t count, uint32_t fx, uint32_t color, bool blend,
                         bool whiteTexels);
    void (*texturedQuads)(const QuadRows* quads, int32_t count, int32_t top, int32_t bottom, size_t pitch, uint32_t fx,
                          uint32_t color, bool blend, bool whiteTexels);
};

extern const KernelCopyEntries baselineKernels;
#ifdef QV_HAVE_WIDE_KERNELS
extern const KernelCopyEntries avx2Kernels;
extern const KernelCopyEntries avx512Kernels;
#endif

}  // namespace QV::host::d3d9
