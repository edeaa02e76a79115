#include "host/d3d9/PixelKernelCopies.h"

// The portable copy, eight pixels a group in plain arithmetic.
#define QV_KERNEL
#define QV_GROUP 8
#define QV_NEXT_PIXEL 1, 2, 3, 4, 5, 6, 7, 8
#define QV_ALPHA_LANES 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15
#define QV_COPY baseline
#include "host/d3d9/PixelKernelCopy.inc"
