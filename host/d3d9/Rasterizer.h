#pragma once

#include "host/d3d9/DeviceTypes.h"
#include "host/d3d9/PixelPipeline.h"

// Turns triangles and lines into spans for the pixel pipeline, with Direct3D 9
// conventions: pixel centres at whole coordinates, positions snapped to 1/256
// pixel, the top-left fill rule, no culling. Vertices are taken as affine
// (reciprocal w is not used).
namespace QV::host::d3d9 {

void rasterTriangle(const PipelineSetup& setup, const Vertex& a, const Vertex& b, const Vertex& c);

// A fan of four vertices forming an axis-aligned rectangle with one flat
// colour and each texture mapped one texel per pixel: drawn row by row with
// the same pixels as its two triangles. False (nothing drawn) otherwise.
bool rasterAlignedQuad(const PipelineSetup& setup, const Vertex* quad);

// Every pixel of [left, right) x [top, bottom) is written by the draw, on
// the fast paths, with a value that does not depend on the target's: a fan
// of two forming an axis-aligned rectangle over all of it, neither masked
// nor blended with what lies under it.
bool overwritesRect(const PipelineSetup& setup, PrimitiveType type, const Vertex* vertices, int32_t primitiveCount,
                    int32_t left, int32_t top, int32_t right, int32_t bottom);

// The line from a to b without its last pixel.
void rasterLine(const PipelineSetup& setup, const Vertex& a, const Vertex& b);

// One draw call's primitives; quads drawn as two triangles of a list or as a
// fan of two take the aligned-quad path when they can.
void rasterPrimitives(const PipelineSetup& setup, PrimitiveType type, const Vertex* vertices, int32_t primitiveCount);

}  // namespace QV::host::d3d9
