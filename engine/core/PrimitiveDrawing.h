#pragma once

#include <cstdint>

namespace QV {

constexpr int32_t PRIMITIVE_LINE_STRIP = 1;
constexpr int32_t PRIMITIVE_QUAD = 2;
constexpr int32_t PRIMITIVE_TRIANGLE_LIST = 3;

// Vertices one draw can hold.
constexpr int32_t MAX_PRIMITIVE_VERTICES = 8000;

// Each component scaled to 0..255 and truncated; values outside 0..1 are held
// at the nearest end rather than wrapping into another colour.
void setDrawColor(float red, float green, float blue, float alpha);

// points, uv0 and uv1 are x, y (u, v) pairs; uv0 and uv1 may be null (0.0).
// Quad: four corners top-left, top-right, bottom-right, bottom-left (count
// unused). Triangle list: count triangles, positions snapped to pixel
// centres. Line strip: count points, snapped. False for another type, more
// than MAX_PRIMITIVE_VERTICES vertices or when the vertex buffer cannot be
// locked.
bool drawPrimitive(int32_t type, const float* points, int32_t count, const float* uv0, const float* uv1);

// A triangle list written vertex by vertex straight into the vertex buffer.
bool beginPrimitive(int32_t type, int32_t vertexCount);
// Writes (x, y) in drawColor while the open primitive has room; false once full.
bool addPrimitiveVertex(float x, float y);
int32_t openPrimitiveCount();
int32_t openPrimitiveLimit();
// Draws the whole triangles written (triangle lists only).
bool endPrimitive();
// Forgets the open primitive (its buffer is being released).
void abandonOpenPrimitive();

// Scissor test on, rectangle truncated toward zero.
bool setScissor(float x, float y, float width, float height);
void disableScissor();

enum class StageColorOp { Modulate, Add };
// Stage 1 combines its texture with stage 0's colour.
void setStage1ColorOp(StageColorOp op);

// Back to source alpha, inverse source alpha after something drew with other blending.
void restoreAlphaBlending();

}  // namespace QV
