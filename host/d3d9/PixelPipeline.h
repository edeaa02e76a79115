#pragma once

#include <cstdint>

#include "host/d3d9/DeviceTypes.h"
#include "host/d3d9/PixelKernels.h"
#include "host/d3d9/Texture.h"

// Shading of horizontal pixel spans: texture sampling, the two texture
// stages, stencil test and operations, blending and colour-write masking.
// Internal to the device; the rasterizer feeds it spans.
namespace QV::host::d3d9 {

// Texel coordinates are 32.32 fixed point in texel units.
constexpr int64_t TEXEL_ONE = int64_t{1} << 32;

struct StageSetup {
    const Texture* texture = nullptr;
    TextureFilter magFilter = TextureFilter::Point;
    TextureFilter minFilter = TextureFilter::Point;
    TextureOp colorOp = TextureOp::Disable;
    TextureArg colorArg1 = TextureArg::Texture;
    TextureArg colorArg2 = TextureArg::Current;
    TextureOp alphaOp = TextureOp::Disable;
    TextureArg alphaArg1 = TextureArg::Texture;
    TextureArg alphaArg2 = TextureArg::Current;

    bool operator==(const StageSetup&) const = default;
};

// How stage 0 and stage 1 combine, recognised once per draw call so the
// common configurations run specialised loops.
enum class Stage0Kind { Diffuse, ModulateTexture, Generic };
enum class Stage1Kind { None, ModulateColor, AddColor, Generic };

// Everything a draw call needs to shade pixels, taken from the device states.
struct PipelineSetup {
    StageSetup stages[2];
    Stage0Kind stage0Kind = Stage0Kind::Diffuse;
    Stage1Kind stage1Kind = Stage1Kind::None;
    bool blendEnable = false;
    Blend srcBlend = Blend::One;
    Blend destBlend = Blend::Zero;
    uint32_t writeMask = 0xffffffffu;  // the bits of a pixel that are written
    bool stencilEnable = false;
    CompareFunc stencilFunc = CompareFunc::Always;
    uint8_t stencilRef = 0;
    uint8_t stencilReadMask = 0xff;
    uint8_t stencilWriteMask = 0xff;
    StencilOp stencilFail = StencilOp::Keep;
    StencilOp stencilPass = StencilOp::Keep;
    // Pixels drawn: clipLeft <= x < clipRight, clipTop <= y < clipBottom.
    int32_t clipLeft = 0;
    int32_t clipTop = 0;
    int32_t clipRight = 0;
    int32_t clipBottom = 0;
    uint32_t* target = nullptr;  // rows of width pixels
    uint8_t* stencil = nullptr;  // rows of width bytes
    int32_t width = 0;
    bool fastPaths = true;

    bool operator==(const PipelineSetup&) const = default;
};

// Attribute values at the first pixel of a span and their steps per pixel.
struct SpanStart {
    int64_t u[2] = {0, 0};
    int64_t v[2] = {0, 0};
    int64_t du[2] = {0, 0};
    int64_t dv[2] = {0, 0};
    TextureFilter filter[2] = {TextureFilter::Point, TextureFilter::Point};
    bool flatColor = true;
    uint32_t color = 0xffffffffu;
    int64_t c[4] = {0, 0, 0, 0};  // blue, green, red, alpha; 16.16 fixed point
    int64_t dc[4] = {0, 0, 0, 0};

    void advance(int32_t pixels);
};

// Works out the stage kinds from the stage states.
void classifyStages(PipelineSetup& setup);

// Shades pixels x0 <= x < x1 of row y; the caller has clipped the span.
void shadeSpan(const PipelineSetup& setup, int32_t y, int32_t x0, int32_t x1, const SpanStart& start);

// Rows y0 to y0 + count - 1 (at most 64) of an axis-aligned quad: each row
// starts as first except for its v coordinates v0[i] and v1[i].
void shadeRows(const PipelineSetup& setup, int32_t y0, int32_t count, int32_t x0, int32_t x1, const SpanStart& first,
               const int64_t* v0, const int64_t* v1);

// What the rows of one fused pass share.
struct TexturedPass {
    uint32_t fx = 0;
    uint32_t color = 0;
    bool blend = false;
    bool whiteTexels = false;

    bool operator==(const TexturedPass&) const = default;
};

// The rows of an axis-aligned quad as shadeRows would shade them in one fused
// pass, written to rows and not shaded yet, so that the rows of several quads
// can be shaded together; false (nothing written) when the quad's rows do not
// all take that pass whole. When each row's texels lie one texture row below
// the row before's, only rows[0] is written and *texelStep is the texture's
// width: row i is row 0 moved down i texture rows and i target rows.
// Otherwise every row is written and *texelStep is 0. When stepped, row i's v
// is v0[0] plus i texels and only v0[0] is read.
bool texturedQuadRows(const PipelineSetup& setup, int32_t y0, int32_t count, int32_t x0, int32_t x1,
                      const SpanStart& first, const int64_t* v0, bool stepped, TexturedRow* rows, TexturedPass* pass,
                      size_t* texelStep);

}  // namespace QV::host::d3d9
