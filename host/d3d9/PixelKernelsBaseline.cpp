#include "host/d3d9/PixelKernelCopies.h"

// The portable copy, eight pixels a group in plain arithmetic.
#define QV_KERNEL
#define QV_GROUP 8
#define QV_NEXT_PIXEL 1, 2, 3, 4, 5, 6, 7, 8
#define QV_COPY baseline
#include "host/d3d9/PixelKernelCopy.inc"
