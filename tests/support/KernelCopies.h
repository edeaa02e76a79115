#pragma once

#include <gtest/gtest.h>

#include "host/d3d9/PixelKernels.h"

namespace QV::test {

// Runs body(copy) with each copy of the device's fast loops that this
// processor runs in use, then goes back to the copy in use before.
template <typename Body>
void forEachKernelCopy(Body body) {
    const host::d3d9::KernelCopy kept = host::d3d9::kernelCopyInUse();
    for (host::d3d9::KernelCopy copy : host::d3d9::kernelCopies()) {
        ASSERT_TRUE(host::d3d9::useKernelCopy(copy));
        SCOPED_TRACE(std::string("the ") + host::d3d9::kernelCopyName(copy) + " loops");
        body(copy);
    }
    host::d3d9::useKernelCopy(kept);
}

}  // namespace QV::test
