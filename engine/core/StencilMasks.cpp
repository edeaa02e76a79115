/*
 * Nests masks by counting in the stencil buffer: a pixel's value is the number of masks covering
 * it. The caller draws a mask after beginMaskWrite(d), its content after applyMask(d + 1), and
 * returns to the enclosing level with endMask(d).
 */
#include "engine/core/StencilMasks.h"

#include "engine/core/RenderDevice.h"

namespace QV {

namespace d3d = host::d3d9;

namespace {

// Only pixels whose stencil equals depth pass; pass adds one or keeps.
void testStencilAgainst(d3d::Device* device, int32_t depth, d3d::StencilOp pass) {
    device->setStencilFunc(d3d::CompareFunc::Equal, static_cast<uint8_t>(depth), 0xff);
    device->setStencilWriteMask(0xff);
    device->setStencilOps(d3d::StencilOp::Keep, pass);
}

}  // namespace

bool beginMaskWrite(int32_t depth) {
    d3d::Device* device = renderDevice();
    if (!device) return true;
    if (depth == 0) {
        device->setStencilEnable(true);
        device->clear(d3d::CLEAR_STENCIL, 0, 0);
    }
    device->setColorWriteEnable(0);
    // Overlapping shapes in one mask count once: at depth 0 the first raises a pixel to 1, and the
    // second then fails the test against 0.
    testStencilAgainst(device, depth, d3d::StencilOp::IncrSat);
    return true;
}

bool applyMask(int32_t depth) {
    d3d::Device* device = renderDevice();
    if (!device) return true;
    device->setColorWriteEnable(d3d::COLOR_WRITE_ALL);
    testStencilAgainst(device, depth, d3d::StencilOp::Keep);
    return true;
}

bool endMask(int32_t depth) {
    d3d::Device* device = renderDevice();
    if (!device) return true;
    if (depth == 0) {
        device->setStencilEnable(false);
        device->setColorWriteEnable(d3d::COLOR_WRITE_ALL);
        return true;
    }
    return applyMask(depth);
}

}  // namespace QV
