#pragma once

#include <cstdint>

#include "tests/host/d3d9/DeviceHarness.h"

namespace QV::host::d3d9::test {

// Draws the same random sequence of quads, sprites and triangles, in the
// states the engine uses and a few more, on the harness's 200 x 150 device.
void drawRandomScene(DeviceHarness& h, uint32_t seed);

}  // namespace QV::host::d3d9::test
