#include "host/d3d9/Device.h"

#include <algorithm>
#include <cstring>

#include "host/d3d9/PixelPipeline.h"
#include "host/d3d9/Rasterizer.h"

namespace QV::host::d3d9 {

namespace {

bool validSize(int32_t width, int32_t height, int32_t limit) {
    return width >= 1 && height >= 1 && width <= limit && height <= limit;
}

uint32_t writeMaskBits(uint32_t channels) {
    return ((channels & COLOR_WRITE_ALPHA) ? 0xff000000u : 0u) | ((channels & COLOR_WRITE_RED) ? 0x00ff0000u : 0u) |
           ((channels & COLOR_WRITE_GREEN) ? 0x0000ff00u : 0u) | ((channels & COLOR_WRITE_BLUE) ? 0x000000ffu : 0u);
}

int32_t verticesFor(PrimitiveType type, int32_t primitives) {
    switch (type) {
        case PrimitiveType::LineStrip:
            return primitives + 1;
        case PrimitiveType::TriangleList:
            return primitives * 3;
        case PrimitiveType::TriangleFan:
            return primitives + 2;
    }
    return 0;
}

}  // namespace

std::unique_ptr<Device> Device::create(const PresentParameters& params) {
    if (!validSize(params.backBufferWidth, params.backBufferHeight, MAX_TEXTURE_SIZE)) return nullptr;
    return std::unique_ptr<Device>(new Device(params));
}

Device::Device(const PresentParameters& params) : tracker_(std::make_shared<ResourceTracker>()), sink_(params.sink) {
    allocateBuffers(params.backBufferWidth, params.backBufferHeight);
    states_.scissorRect = ScissorRect{0, 0, width_, height_};
}

Device::~Device() = default;

void Device::allocateBuffers(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    color_.assign(pixels, 0u);
    stencil_.assign(pixels, 0);
}

Result Device::testCooperativeLevel() const {
    switch (state_) {
        case State::Ok:
            return Result::Ok;
        case State::Lost:
            return Result::DeviceLost;
        case State::NotReset:
            return Result::DeviceNotReset;
    }
    return Result::Ok;
}

Result Device::reset(const PresentParameters& params) {
    if (state_ == State::Lost) return Result::DeviceLost;
    if (!validSize(params.backBufferWidth, params.backBufferHeight, MAX_TEXTURE_SIZE)) return Result::InvalidCall;
    // A reset drops the device's own references first; what the caller still
    // holds in the default pool makes it fail, and the device stays lost.
    textures_[0].reset();
    textures_[1].reset();
    stream_.reset();
    stride_ = 0;
    fvf_ = 0;
    inScene_ = false;
    if (tracker_->liveDefaultResources.load() != 0) {
        state_ = State::NotReset;
        return Result::InvalidCall;
    }
    if (params.backBufferWidth != width_ || params.backBufferHeight != height_) {
        allocateBuffers(params.backBufferWidth, params.backBufferHeight);
    }
    sink_ = params.sink;
    states_ = DeviceStates{};
    states_.scissorRect = ScissorRect{0, 0, width_, height_};
    state_ = State::Ok;
    return Result::Ok;
}

std::shared_ptr<Texture> Device::createTexture(int32_t width, int32_t height, Pool pool) {
    if (!validSize(width, height, MAX_TEXTURE_SIZE)) return nullptr;
    return std::make_shared<Texture>(width, height, pool, tracker_);
}

std::shared_ptr<VertexBuffer> Device::createVertexBuffer(int32_t bytes, uint32_t fvf, Pool pool) {
    if (bytes < 1 || fvf != FVF_XYZRHW_DIFFUSE_TEX2) return nullptr;
    return std::make_shared<VertexBuffer>(bytes, fvf, pool, tracker_);
}

void Device::setBlendFactors(Blend src, Blend dest) {
    states_.srcBlend = src;
    states_.destBlend = dest;
}

void Device::setStencilFunc(CompareFunc func, uint8_t ref, uint8_t readMask) {
    states_.stencilFunc = func;
    states_.stencilRef = ref;
    states_.stencilReadMask = readMask;
}

void Device::setStencilOps(StencilOp fail, StencilOp pass) {
    states_.stencilFail = fail;
    states_.stencilPass = pass;
}

Result Device::setTextureStageColorOp(int32_t stage, TextureOp op, TextureArg arg1, TextureArg arg2) {
    if (stage < 0 || stage > 1) return Result::InvalidCall;
    StageStates& s = states_.stages[stage];
    s.colorOp = op;
    s.colorArg1 = arg1;
    s.colorArg2 = arg2;
    return Result::Ok;
}

Result Device::setTextureStageAlphaOp(int32_t stage, TextureOp op, TextureArg arg1, TextureArg arg2) {
    if (stage < 0 || stage > 1) return Result::InvalidCall;
    StageStates& s = states_.stages[stage];
    s.alphaOp = op;
    s.alphaArg1 = arg1;
    s.alphaArg2 = arg2;
    return Result::Ok;
}

Result Device::setSamplerFilter(int32_t sampler, TextureFilter mag, TextureFilter min) {
    if (sampler < 0 || sampler > 1) return Result::InvalidCall;
    states_.samplers[sampler] = SamplerStates{mag, min};
    return Result::Ok;
}

Result Device::setTexture(int32_t stage, std::shared_ptr<Texture> texture) {
    if (stage < 0 || stage > 1) return Result::InvalidCall;
    textures_[stage] = std::move(texture);
    return Result::Ok;
}

const Texture* Device::texture(int32_t stage) const {
    return stage >= 0 && stage <= 1 ? textures_[stage].get() : nullptr;
}

Result Device::setFVF(uint32_t fvf) {
    if (fvf != FVF_XYZRHW_DIFFUSE_TEX2) return Result::InvalidCall;
    fvf_ = fvf;
    return Result::Ok;
}

Result Device::setStreamSource(std::shared_ptr<VertexBuffer> buffer, uint32_t stride) {
    if (buffer && stride != sizeof(Vertex)) return Result::InvalidCall;
    stream_ = std::move(buffer);
    stride_ = stream_ ? stride : 0;
    return Result::Ok;
}

Result Device::clear(uint32_t targets, uint32_t color, uint8_t stencil) {
    if (state_ != State::Ok) return Result::Ok;
    int32_t left = 0, top = 0, right = width_, bottom = height_;
    if (states_.scissorTestEnable) {
        left = std::max(left, states_.scissorRect.left);
        top = std::max(top, states_.scissorRect.top);
        right = std::min(right, states_.scissorRect.right);
        bottom = std::min(bottom, states_.scissorRect.bottom);
    }
    if (left >= right || top >= bottom) return Result::Ok;
    const size_t n = static_cast<size_t>(right - left);
    for (int32_t y = top; y < bottom; ++y) {
        const size_t offset = static_cast<size_t>(y) * width_ + left;
        if (targets & CLEAR_TARGET) std::fill_n(color_.begin() + offset, n, color);
        if (targets & CLEAR_STENCIL) std::memset(stencil_.data() + offset, stencil, n);
    }
    return Result::Ok;
}

Result Device::beginScene() {
    if (inScene_) return Result::InvalidCall;
    inScene_ = true;
    return Result::Ok;
}

Result Device::endScene() {
    if (!inScene_) return Result::InvalidCall;
    inScene_ = false;
    return Result::Ok;
}

Result Device::drawPrimitive(PrimitiveType type, int32_t startVertex, int32_t primitiveCount) {
    if (!inScene_ || !stream_ || fvf_ != FVF_XYZRHW_DIFFUSE_TEX2 || startVertex < 0 || primitiveCount < 0) {
        return Result::InvalidCall;
    }
    const int64_t count = verticesFor(type, primitiveCount);
    const int64_t end = (int64_t{startVertex} + count) * static_cast<int64_t>(sizeof(Vertex));
    if (end > stream_->size()) return Result::InvalidCall;
    if (state_ != State::Ok || primitiveCount == 0) return Result::Ok;
    scratch_.resize(static_cast<size_t>(count));
    std::memcpy(scratch_.data(), stream_->data() + static_cast<size_t>(startVertex) * sizeof(Vertex),
                static_cast<size_t>(count) * sizeof(Vertex));
    drawVertices(type, scratch_.data(), primitiveCount);
    return Result::Ok;
}

void Device::drawVertices(PrimitiveType type, const Vertex* v, int32_t primitiveCount) {
    PipelineSetup p;
    for (int s = 0; s < 2; ++s) {
        const StageStates& st = states_.stages[s];
        StageSetup& out = p.stages[s];
        out.texture = textures_[s].get();
        out.magFilter = states_.samplers[s].magFilter;
        out.minFilter = states_.samplers[s].minFilter;
        out.colorOp = st.colorOp;
        out.colorArg1 = st.colorArg1;
        out.colorArg2 = st.colorArg2;
        out.alphaOp = st.alphaOp;
        out.alphaArg1 = st.alphaArg1;
        out.alphaArg2 = st.alphaArg2;
    }
    // A disabled stage 0 ends the cascade before stage 1.
    if (states_.stages[0].colorOp == TextureOp::Disable) p.stages[1].colorOp = TextureOp::Disable;
    classifyStages(p);
    p.blendEnable = states_.alphaBlendEnable;
    p.srcBlend = states_.srcBlend;
    p.destBlend = states_.destBlend;
    p.writeMask = writeMaskBits(states_.colorWriteEnable);
    p.stencilEnable = states_.stencilEnable;
    p.stencilFunc = states_.stencilFunc;
    p.stencilRef = states_.stencilRef;
    p.stencilReadMask = states_.stencilReadMask;
    p.stencilWriteMask = states_.stencilWriteMask;
    p.stencilFail = states_.stencilFail;
    p.stencilPass = states_.stencilPass;
    p.clipRight = width_;
    p.clipBottom = height_;
    if (states_.scissorTestEnable) {
        p.clipLeft = std::max(0, states_.scissorRect.left);
        p.clipTop = std::max(0, states_.scissorRect.top);
        p.clipRight = std::min(width_, states_.scissorRect.right);
        p.clipBottom = std::min(height_, states_.scissorRect.bottom);
    }
    if (p.clipLeft >= p.clipRight || p.clipTop >= p.clipBottom) return;
    // Nothing to write: neither colour nor stencil changes.
    if (p.writeMask == 0 &&
        (!p.stencilEnable || (p.stencilPass == StencilOp::Keep && p.stencilFail == StencilOp::Keep))) {
        return;
    }
    p.target = color_.data();
    p.stencil = stencil_.data();
    p.width = width_;
    p.fastPaths = fastPaths_;

    switch (type) {
        case PrimitiveType::LineStrip:
            for (int32_t i = 0; i < primitiveCount; ++i) rasterLine(p, v[i], v[i + 1]);
            break;
        case PrimitiveType::TriangleList:
            for (int32_t i = 0; i < primitiveCount; ++i) {
                const Vertex* t = v + 3 * i;
                // Two triangles (a, b, c), (a, c, d) are the quad fan a, b, c, d.
                if (i + 1 < primitiveCount && std::memcmp(&t[0], &t[3], sizeof(Vertex)) == 0 &&
                    std::memcmp(&t[2], &t[4], sizeof(Vertex)) == 0) {
                    const Vertex fan[4] = {t[0], t[1], t[2], t[5]};
                    if (rasterAlignedQuad(p, fan)) {
                        ++i;
                        continue;
                    }
                }
                rasterTriangle(p, t[0], t[1], t[2]);
            }
            break;
        case PrimitiveType::TriangleFan:
            if (primitiveCount == 2 && rasterAlignedQuad(p, v)) break;
            for (int32_t i = 0; i < primitiveCount; ++i) rasterTriangle(p, v[0], v[i + 1], v[i + 2]);
            break;
    }
}

Result Device::present() {
    if (state_ != State::Ok) return Result::DeviceLost;
    if (sink_) sink_->present(color_.data(), width_, height_, width_ * 4);
    return Result::Ok;
}

void Device::loseDevice() { state_ = State::Lost; }

void Device::makeResettable() {
    if (state_ == State::Lost) state_ = State::NotReset;
}

}  // namespace QV::host::d3d9
