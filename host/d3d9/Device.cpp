#include "host/d3d9/Device.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "host/HostLog.h"
#include "host/d3d9/BandWorkers.h"
#include "host/d3d9/FrameBands.h"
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

constexpr int32_t MAX_RENDER_THREADS = 64;
constexpr int32_t DEFAULT_RENDER_THREADS = 8;
// More bands than threads, so that a thread whose bands hold little work
// takes more of them; each band more sets up again the draws it crosses.
constexpr int32_t BANDS_PER_THREAD = 3;
// A band is worth waking a thread for from about this many shaded pixels; a
// cleared pixel counts as a small share of one.
constexpr int64_t PIXELS_PER_BAND = 16384;
constexpr int64_t CLEARS_PER_PIXEL = 64;
// Work recorded and not drawn worth handing to the other threads while the
// frame is recorded, in bands for each of them.
constexpr int64_t AHEAD_BANDS_PER_WORKER = 1;
// How long a thread drawing ahead waits awake for more of the frame before
// it stops.
constexpr std::chrono::microseconds WAIT_FOR_MORE{200};
// Vertices of a frame drawn before its present (reads in between) kept to
// compare the frame with the next one; a longer frame is not compared.
constexpr size_t MAX_KEPT_VERTICES = size_t{1} << 20;

// QV_RENDER_THREADS when it is a count from 1 to 64; else the processors, at most 8.
int32_t renderThreadsSetting() {
    const unsigned processors = std::thread::hardware_concurrency();
    const int32_t fallback =
        std::clamp(processors == 0 ? 1 : static_cast<int32_t>(processors), 1, DEFAULT_RENDER_THREADS);
    const char* text = std::getenv("QV_RENDER_THREADS");
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 1 || value > MAX_RENDER_THREADS) {
        hostLog(("QV_RENDER_THREADS ignored (a count from 1 to 64 is expected): " + std::string(text)).c_str());
        return fallback;
    }
    return static_cast<int32_t>(value);
}

// The span [from, to) of whole pixels that coordinates low .. high can reach
// within [clipFrom, clipTo), a pixel or so of margin included: the rasteriser
// decides exactly, band by band.
void pixelsReached(double low, double high, int32_t clipFrom, int32_t clipTo, int32_t* from, int32_t* to) {
    const double lo = static_cast<double>(clipFrom), hi = static_cast<double>(clipTo);
    *from = static_cast<int32_t>(std::clamp(std::floor(low) - 1.0, lo, hi));
    *to = static_cast<int32_t>(std::clamp(std::ceil(high) + 2.0, lo, hi));
}

// The rows a draw of these vertices can reach, and the pixels of its bounding box.
void drawReach(const Vertex* v, int64_t count, const PipelineSetup& p, int32_t* top, int32_t* bottom, int64_t* pixels) {
    // Two vertices a step, each into its own bounds, and no branch: a
    // coordinate that is not finite has every bit of its exponent set.
    struct Bounds {
        float minX = HUGE_VALF, maxX = -HUGE_VALF, minY = HUGE_VALF, maxY = -HUGE_VALF;
        uint32_t exponents = 0;

        void add(const Vertex& vertex) {
            const float x = vertex.x, y = vertex.y;
            uint32_t bx = 0, by = 0;
            std::memcpy(&bx, &x, sizeof bx);
            std::memcpy(&by, &y, sizeof by);
            exponents |= ((bx & 0x7f800000u) == 0x7f800000u) | ((by & 0x7f800000u) == 0x7f800000u);
            minX = x < minX ? x : minX;
            maxX = x > maxX ? x : maxX;
            minY = y < minY ? y : minY;
            maxY = y > maxY ? y : maxY;
        }
    };
    Bounds even, odd;
    int64_t i = 0;
    for (; i + 2 <= count; i += 2) {
        even.add(v[i]);
        odd.add(v[i + 1]);
    }
    if (i < count) even.add(v[i]);
    double left = std::min(even.minX, odd.minX), right = std::max(even.maxX, odd.maxX);
    double high = std::min(even.minY, odd.minY), low = std::max(even.maxY, odd.maxY);
    if ((even.exponents | odd.exponents) != 0) {
        left = high = -HUGE_VAL;
        right = low = HUGE_VAL;
    }
    int32_t x0 = 0, x1 = 0;
    pixelsReached(left, right, p.clipLeft, p.clipRight, &x0, &x1);
    pixelsReached(high, low, p.clipTop, p.clipBottom, top, bottom);
    *pixels = int64_t{x1 - x0} * (*bottom - *top);
}

}  // namespace

bool Device::usesStencil(const Recorded& r) {
    return r.clear ? (r.targets & CLEAR_STENCIL) != 0 : r.setup.stencilEnable;
}

bool Device::sameWork(const Recorded& a, const Recorded& b) {
    if (a.clear != b.clear || a.top != b.top || a.bottom != b.bottom) return false;
    if (a.clear) {
        return a.targets == b.targets && a.color == b.color && a.stencil == b.stencil && a.left == b.left &&
               a.right == b.right;
    }
    if (a.type != b.type || a.firstVertex != b.firstVertex || a.primitiveCount != b.primitiveCount) return false;
    for (int s = 0; s < 2; ++s)
        if (a.textureIds[s] != b.textureIds[s] || a.textureVersions[s] != b.textureVersions[s]) return false;
    // The textures are compared by id and version: a pointer may have been reused.
    PipelineSetup x = a.setup, y = b.setup;
    for (int s = 0; s < 2; ++s) x.stages[s].texture = y.stages[s].texture = nullptr;
    return x == y;
}

std::unique_ptr<Device> Device::create(const PresentParameters& params) {
    if (!validSize(params.backBufferWidth, params.backBufferHeight, MAX_TEXTURE_SIZE)) return nullptr;
    const int32_t threads =
        params.renderThreads > 0 ? std::min(params.renderThreads, MAX_RENDER_THREADS) : renderThreadsSetting();
    return std::unique_ptr<Device>(new Device(params, threads));
}

Device::Device(const PresentParameters& params, int32_t threads)
    : tracker_(std::make_shared<ResourceTracker>()), sink_(params.sink) {
    allocateBuffers(params.backBufferWidth, params.backBufferHeight);
    states_.scissorRect = ScissorRect{0, 0, width_, height_};
    if (threads > 1) {
        workers_ = std::make_unique<BandWorkers>(threads);
        banding_.bands = std::make_unique<FrameBands>();
        banding_.drawBand = [this](size_t first, size_t end, int32_t top, int32_t bottom) {
            replayBand(banding_.entries, banding_.vertices, first, end, top, bottom);
        };
        banding_.drawBands = [this](int32_t) {
            banding_.bands->drawSome(BandWorkers::currentThread(), banding_.drawBand, WAIT_FOR_MORE);
        };
    }
    tracker_->setFinishDraws([this] { finishDraws(); });
}

Device::~Device() {
    // Textures may outlive the device: their locks stop asking it first.
    tracker_->setFinishDraws(nullptr);
    {
        std::lock_guard<std::mutex> guard(recordLock_);
        finishDrawingAhead();
    }
    for (Recorded& r : recorded_)
        for (std::shared_ptr<Texture>& t : r.textures)
            if (t) t->dropRecordedDraw();
}

int32_t Device::renderThreads() const { return workers_ ? workers_->threads() : 1; }

void Device::allocateBuffers(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    color_.assign(pixels, 0u);
    stencil_.assign(pixels, 0);
    stencilValue_ = 0;
    stencilChangedTop_ = stencilChangedBottom_ = 0;
    forgetShownFrame();
}

void Device::trackStencil(Recorded& r) {
    if (!r.clear) {
        const PipelineSetup& p = r.setup;
        if (p.stencilEnable && p.stencilWriteMask != 0 &&
            (p.stencilPass != StencilOp::Keep || p.stencilFail != StencilOp::Keep)) {
            stencilChanged(r.top, r.bottom);
        }
        return;
    }
    if (!(r.targets & CLEAR_STENCIL)) return;
    const bool wholeRows = r.left == 0 && r.right == width_;
    if (wholeRows && r.stencil == stencilValue_ && fastPaths_) {
        // Only the changed rows among the clear's need setting.
        const int32_t top = std::max(r.top, stencilChangedTop_), bottom = std::min(r.bottom, stencilChangedBottom_);
        r.stencilTop = top < bottom ? top : r.top;
        r.stencilBottom = top < bottom ? bottom : r.top;
        if (!(r.targets & CLEAR_TARGET)) {
            r.work = int64_t{width_} * (r.stencilBottom - r.stencilTop) / CLEARS_PER_PIXEL;
        }
        // The clear takes the changed rows' first or last rows, or all of them.
        if (r.top <= stencilChangedTop_ && r.bottom >= stencilChangedBottom_) {
            stencilChangedTop_ = stencilChangedBottom_ = 0;
        } else if (r.top <= stencilChangedTop_ && r.bottom > stencilChangedTop_) {
            stencilChangedTop_ = r.bottom;
        } else if (r.bottom >= stencilChangedBottom_ && r.top < stencilChangedBottom_) {
            stencilChangedBottom_ = r.top;
        }
        return;
    }
    if (wholeRows && r.top == 0 && r.bottom == height_) {
        stencilValue_ = r.stencil;
        stencilChangedTop_ = stencilChangedBottom_ = 0;
        return;
    }
    stencilChanged(r.top, r.bottom);
}

void Device::stencilChanged(int32_t top, int32_t bottom) {
    if (top >= bottom) return;
    if (stencilChangedTop_ >= stencilChangedBottom_) {
        stencilChangedTop_ = top;
        stencilChangedBottom_ = bottom;
        return;
    }
    stencilChangedTop_ = std::min(stencilChangedTop_, top);
    stencilChangedBottom_ = std::max(stencilChangedBottom_, bottom);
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
    finishDraws();
    forgetShownFrame();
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
    Recorded entry;
    entry.clear = true;
    entry.top = top;
    entry.bottom = bottom;
    entry.targets = targets;
    entry.color = color;
    entry.stencil = stencil;
    entry.left = left;
    entry.right = right;
    entry.stencilTop = top;
    entry.stencilBottom = bottom;
    entry.work = int64_t{right - left} * (bottom - top) / CLEARS_PER_PIXEL;
    record(std::move(entry), nullptr, 0);
    return Result::Ok;
}

void Device::clearRows(uint32_t targets, uint32_t color, uint8_t stencil, int32_t left, int32_t right, int32_t top,
                       int32_t bottom) const {
    const size_t n = static_cast<size_t>(right - left);
    if (n == 0 || top >= bottom) return;
    // The first row is filled, the others copied from it: a copy of a row
    // is the library's block move, a fill is a loop over every pixel.
    uint32_t* firstRow = color_.data() + static_cast<size_t>(top) * width_ + left;
    if (targets & CLEAR_TARGET) std::fill_n(firstRow, n, color);
    if (n == static_cast<size_t>(width_) && (targets & CLEAR_STENCIL)) {
        // Whole rows lie one after another: the stencil's are set in one go.
        std::memset(stencil_.data() + static_cast<size_t>(top) * width_, stencil,
                    n * static_cast<size_t>(bottom - top));
        targets &= ~CLEAR_STENCIL;
    }
    for (int32_t y = top; y < bottom; ++y) {
        const size_t offset = static_cast<size_t>(y) * width_ + left;
        if ((targets & CLEAR_TARGET) && y > top) std::memcpy(color_.data() + offset, firstRow, n * sizeof(uint32_t));
        if (targets & CLEAR_STENCIL) std::memset(stencil_.data() + offset, stencil, n);
    }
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
    PipelineSetup p;
    if (!pipelineFor(&p)) return Result::Ok;
    const uint8_t* first = stream_->data() + static_cast<size_t>(startVertex) * sizeof(Vertex);
    Recorded entry;
    entry.setup = p;
    entry.type = type;
    entry.primitiveCount = primitiveCount;
    record(std::move(entry), first, count);
    return Result::Ok;
}

bool Device::pipelineFor(PipelineSetup* out) const {
    PipelineSetup& p = *out;
    for (int s = 0; s < 2; ++s) {
        const StageStates& st = states_.stages[s];
        StageSetup& stage = p.stages[s];
        stage.texture = textures_[s].get();
        stage.magFilter = states_.samplers[s].magFilter;
        stage.minFilter = states_.samplers[s].minFilter;
        stage.colorOp = st.colorOp;
        stage.colorArg1 = st.colorArg1;
        stage.colorArg2 = st.colorArg2;
        stage.alphaOp = st.alphaOp;
        stage.alphaArg1 = st.alphaArg1;
        stage.alphaArg2 = st.alphaArg2;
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
    if (p.clipLeft >= p.clipRight || p.clipTop >= p.clipBottom) return false;
    // Nothing to write: neither colour nor stencil changes.
    if (p.writeMask == 0 &&
        (!p.stencilEnable || (p.stencilPass == StencilOp::Keep && p.stencilFail == StencilOp::Keep))) {
        return false;
    }
    p.target = color_.data();
    p.stencil = stencil_.data();
    p.width = width_;
    p.fastPaths = fastPaths_;
    return true;
}

void Device::record(Recorded entry, const uint8_t* vertices, int64_t count) {
    std::lock_guard<std::mutex> guard(recordLock_);
    const size_t index = recorded_.size();
    // Every frame drawn needs no comparing; one that cannot be the frame on
    // screen is known to differ at once.
    if (!frameDiffers_ && (drawUnchangedFrames_ || !mayMatchShown(index))) {
        frameDiffers_ = true;
        keepMatchedVertices();
    }
    // The other threads read the entries and vertices where they are: they
    // finish before either moves.
    if (drawingAhead_ && (recorded_.size() == recorded_.capacity() ||
                          recordedVertices_.capacity() < recordedVertices_.size() + static_cast<size_t>(count))) {
        finishDrawingAhead();
    }
    if (!entry.clear) {
        entry.firstVertex = matchedVertices_ + recordedVertices_.size();
        const size_t bytes = static_cast<size_t>(count) * sizeof(Vertex);
        const Vertex* at = nullptr;
        if (!frameDiffers_ && entry.firstVertex + static_cast<size_t>(count) <= shownVertices_.size() &&
            std::memcmp(shownVertices_.data() + entry.firstVertex, vertices, bytes) == 0) {
            // While the frame matches the one on screen, that frame's copy of
            // its vertices serves; none is made unless it turns out to differ.
            at = shownVertices_.data() + entry.firstVertex;
            matchedVertices_ += static_cast<size_t>(count);
        } else {
            if (!frameDiffers_) {
                frameDiffers_ = true;
                keepMatchedVertices();
            }
            const size_t needed = recordedVertices_.size() + static_cast<size_t>(count);
            if (recordedVertices_.capacity() < needed) {
                recordedVertices_.reserve(std::max(needed, 2 * recordedVertices_.capacity()));
            }
            recordedVertices_.resize(needed);
            std::memcpy(recordedVertices_.data() + entry.firstVertex, vertices, bytes);
            at = recordedVertices_.data() + entry.firstVertex;
        }
        drawReach(at, count, entry.setup, &entry.top, &entry.bottom, &entry.work);
        // A backdrop drawn over a cleared target hides the clear's colour.
        if (recorded_.size() > drawnUpTo_ && recorded_.back().clear) {
            Recorded& clear = recorded_.back();
            clear.targetOverdrawn = overwritesRect(entry.setup, entry.type, at, entry.primitiveCount, clear.left,
                                                   clear.top, clear.right, clear.bottom);
        }
        // The draw before, if it is not being drawn yet, holds a texture it
        // shares with this one until both are drawn (they are drawn together).
        const Recorded* before = recorded_.size() > drawnUpTo_ ? &recorded_.back() : nullptr;
        for (int s = 0; s < 2; ++s) {
            if (!textures_[s]) continue;
            if (!before || before->clear || before->setup.stages[s].texture != textures_[s].get()) {
                entry.textures[s] = textures_[s];
                entry.textures[s]->addRecordedDraw();
            }
            entry.textureIds[s] = textures_[s]->id();
            entry.textureVersions[s] = textures_[s]->version();
        }
    }
    trackStencil(entry);
    if (!frameDiffers_ && !sameWork(entry, shown_[index])) {
        frameDiffers_ = true;
        keepMatchedVertices();
    }
    workNotDrawn_ += entry.work;
    recorded_.push_back(std::move(entry));
    hasRecorded_.store(true, std::memory_order_release);
    drawAhead();
}

bool Device::mayMatchShown(size_t index) const {
    return shownKnown_ && !frameForgotten_ && drawnUpTo_ == 0 && index < shown_.size();
}

void Device::keepMatchedVertices() const {
    if (matchedVertices_ == 0) return;
    // Only a frame that has drawn nothing yet has vertices it has not copied.
    recordedVertices_.assign(shownVertices_.begin(),
                             shownVertices_.begin() + static_cast<std::ptrdiff_t>(matchedVertices_));
    matchedVertices_ = 0;
}

int64_t Device::prepareDraw(size_t first, size_t end) const {
    int64_t work = 0;
    bool keepStencil = false;
    for (size_t i = first; i < end; ++i) {
        const Recorded& r = recorded_[i];
        work += r.work;
        if (!frameStencilSettled_ && usesStencil(r)) {
            frameStencilSettled_ = true;
            keepStencil = !(r.clear && r.left == 0 && r.top == 0 && r.right == width_ && r.bottom == height_);
        }
    }
    if (keepStencil) {
        frameStencil_ = stencil_;
        frameStencilKept_ = true;
    }
    return work;
}

int32_t Device::bandsFor(int64_t work) const {
    // Little work is done on this thread alone: waking the others would cost more.
    const int64_t wanted =
        workers_ ? std::clamp<int64_t>(work / PIXELS_PER_BAND, 1, workers_->threads() * BANDS_PER_THREAD) : 1;
    return static_cast<int32_t>(std::min<int64_t>(height_, wanted));
}

void Device::drawAhead() {
    if (!workers_ || !(frameDiffers_ || drawUnchangedFrames_)) return;
    if (workNotDrawn_ < PIXELS_PER_BAND * AHEAD_BANDS_PER_WORKER * (workers_->threads() - 1)) return;
    if (!bandsSet_) planBands();
    prepareDraw(drawnUpTo_, recorded_.size());
    letOutRecorded();
    releaseDrawnTextures();
    if (drawingAhead_) {
        // Its threads take what was let out as they go.
        if (!workers_->idle()) return;
        workers_->wait();
    }
    workers_->start(workers_->threads() - 1, banding_.drawBands, false);
    drawingAhead_ = true;
}

void Device::planBands() const {
    // The frame on screen tells where this one's work lies better than the
    // little of it recorded yet; without one, bands of equal height.
    const int32_t bands = std::min(height_, workers_->threads() * BANDS_PER_THREAD);
    if (shownKnown_ && !shown_.empty()) {
        banding_.bands->reset(bandEdges(shown_, 0, shown_.size(), bands), workers_->threads(), drawnUpTo_);
    } else {
        std::vector<int32_t>& edges = bandEdges_;
        edges.clear();
        for (int32_t b = 0; b <= bands; ++b) edges.push_back(static_cast<int32_t>(int64_t{height_} * b / bands));
        banding_.bands->reset(edges, workers_->threads(), drawnUpTo_);
    }
    bandsSet_ = true;
}

void Device::letOutRecorded() const {
    drawnUpTo_ = recorded_.size();
    // Written only when they move, which they do only while no thread draws.
    if (banding_.entries != recorded_.data()) banding_.entries = recorded_.data();
    if (banding_.vertices != recordedVertices_.data()) banding_.vertices = recordedVertices_.data();
    letOuts_.push_back(drawnUpTo_);
    banding_.bands->letOut(drawnUpTo_);
    workNotDrawn_ = 0;
}

void Device::releaseDrawnTextures() const {
    // A draw may hold a texture for the next ones let out with it: textures
    // go with the whole of what was let out at once.
    const size_t drawn = banding_.bands->drawnByAll();
    size_t done = 0, upTo = releasedUpTo_;
    while (done < letOuts_.size() && letOuts_[done] <= drawn) upTo = letOuts_[done++];
    letOuts_.erase(letOuts_.begin(), letOuts_.begin() + static_cast<std::ptrdiff_t>(done));
    releaseTextures(releasedUpTo_, upTo);
    releasedUpTo_ = upTo;
}

void Device::finishDrawingAhead(bool little) const {
    if (!bandsSet_) return;
    if (drawingAhead_ && workers_->idle()) {
        workers_->wait();
        drawingAhead_ = false;
    }
    banding_.bands->close();
    if (drawingAhead_) {
        // The threads still drawing go on with what was let out since; this
        // one joins them.
        banding_.bands->drawSome(BandWorkers::currentThread(), banding_.drawBand, std::chrono::microseconds{0});
        workers_->wait();
        drawingAhead_ = false;
    }
    if (banding_.bands->drawnByAll() < drawnUpTo_) {
        if (little) {
            banding_.bands->drawSome(BandWorkers::currentThread(), banding_.drawBand, std::chrono::microseconds{0});
        } else {
            workers_->run(workers_->threads(), banding_.drawBands);
        }
    }
    banding_.bands->open();
    releaseTextures(releasedUpTo_, drawnUpTo_);
    releasedUpTo_ = drawnUpTo_;
    letOuts_.clear();
}

void Device::finishDraws() const {
    if (!hasRecorded_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(recordLock_);
    const size_t first = drawnUpTo_, end = recorded_.size();
    bool little = true;
    if (first != end) {
        keepMatchedVertices();
        const int32_t bands = bandsFor(prepareDraw(first, end));
        little = bands == 1;
        if (!bandsSet_ && little) {
            replayBand(recorded_.data(), recordedVertices_.data(), first, end, 0, height_);
            releaseTextures(first, end);
            drawnUpTo_ = releasedUpTo_ = end;
        } else {
            if (!bandsSet_) {
                banding_.bands->reset(bandEdges(recorded_, first, end, bands), workers_->threads(), first);
                bandsSet_ = true;
            }
            letOutRecorded();
        }
    }
    finishDrawingAhead(little);
    // The next entries are let out to bands planned anew.
    bandsSet_ = false;
    workNotDrawn_ = 0;
    if (recordedVertices_.size() > MAX_KEPT_VERTICES) {
        frameForgotten_ = true;
        recorded_.clear();
        recordedVertices_.clear();
        drawnUpTo_ = releasedUpTo_ = 0;
    }
    hasRecorded_.store(false, std::memory_order_release);
}

const std::vector<int32_t>& Device::bandEdges(const std::vector<Recorded>& entries, size_t first, size_t end,
                                              int32_t bands) const {
    // Each recorded entry's work spread evenly over its rows, summed row by
    // row (as differences, then added up).
    std::vector<int64_t>& rowWork = bandRowWork_;
    rowWork.assign(static_cast<size_t>(height_) + 1, 0);
    int64_t total = 0;
    for (size_t i = first; i < end; ++i) {
        const Recorded& r = entries[i];
        if (r.top >= r.bottom) continue;
        // At least one unit a row, so that a band never spans a stretch of
        // rows only because its estimate rounded to nothing.
        const int64_t perRow = std::max<int64_t>(1, r.work / (r.bottom - r.top));
        rowWork[static_cast<size_t>(r.top)] += perRow;
        rowWork[static_cast<size_t>(r.bottom)] -= perRow;
    }
    for (int32_t y = 0; y < height_; ++y) {
        if (y > 0) rowWork[static_cast<size_t>(y)] += rowWork[static_cast<size_t>(y) - 1];
        total += rowWork[static_cast<size_t>(y)];
    }
    // Cut where the running sum passes each band's share; a band holds at least one row.
    std::vector<int32_t>& edges = bandEdges_;
    edges.assign(1, 0);
    int64_t sum = 0;
    int32_t band = 1;
    for (int32_t y = 0; y < height_ && band < bands; ++y) {
        sum += rowWork[static_cast<size_t>(y)];
        if (sum * bands >= total * band) {
            edges.push_back(y + 1);
            while (band < bands && sum * bands >= total * band) ++band;
        }
    }
    if (edges.back() != height_) edges.push_back(height_);
    moveEdgesOffDraws(entries, first, end, &edges);
    return edges;
}

void Device::moveEdgesOffDraws(const std::vector<Recorded>& entries, size_t first, size_t end,
                               std::vector<int32_t>* edges) const {
    // A draw that an edge cuts is set up by both bands (a line of text once
    // for each of its glyphs): each edge moves to the row near it where the
    // draws cut have the fewest primitives, the nearest of those.
    constexpr int32_t REACH = 8;
    std::vector<int64_t>& cut = bandRowCut_;
    cut.assign(static_cast<size_t>(height_) + 1, 0);
    for (size_t i = first; i < end; ++i) {
        const Recorded& r = entries[i];
        if (r.clear || r.bottom - r.top < 2) continue;
        cut[static_cast<size_t>(r.top) + 1] += r.primitiveCount;
        cut[static_cast<size_t>(r.bottom)] -= r.primitiveCount;
    }
    for (int32_t y = 1; y <= height_; ++y) cut[static_cast<size_t>(y)] += cut[static_cast<size_t>(y) - 1];
    std::vector<int32_t>& e = *edges;
    for (size_t k = 1; k + 1 < e.size(); ++k) {
        const int32_t from = std::max(e[k - 1] + 1, e[k] - REACH), to = std::min(e[k + 1] - 1, e[k] + REACH);
        int32_t best = e[k];
        for (int32_t y = from; y <= to; ++y) {
            const int64_t c = cut[static_cast<size_t>(y)], b = cut[static_cast<size_t>(best)];
            if (c < b || (c == b && std::abs(y - e[k]) < std::abs(best - e[k]))) best = y;
        }
        e[k] = best;
    }
}

void Device::replayBand(const Recorded* entries, const Vertex* vertices, size_t first, size_t end, int32_t top,
                        int32_t bottom) const {
    for (size_t i = first; i < end; ++i) {
        const Recorded& r = entries[i];
        const int32_t from = std::max(top, r.top), to = std::min(bottom, r.bottom);
        if (from >= to) continue;
        if (r.clear) {
            const uint32_t colour = r.targetOverdrawn ? 0 : r.targets & CLEAR_TARGET;
            clearRows(colour, r.color, r.stencil, r.left, r.right, from, to);
            if (r.targets & CLEAR_STENCIL) {
                clearRows(CLEAR_STENCIL, r.color, r.stencil, r.left, r.right, std::max(top, r.stencilTop),
                          std::min(bottom, r.stencilBottom));
            }
            continue;
        }
        PipelineSetup p = r.setup;
        p.clipTop = from;
        p.clipBottom = to;
        rasterPrimitives(p, r.type, vertices + r.firstVertex, r.primitiveCount);
    }
}

bool Device::frameUnchanged() const {
    // Each entry was compared with the frame on screen as it was recorded.
    if (!shownKnown_ || frameForgotten_ || drawnUpTo_ != 0 || frameDiffers_) return false;
    if (recorded_.size() != shown_.size() || matchedVertices_ != shownVertices_.size()) return false;
    // The colour buffer is cleared first, so only the stencil carries over from the frame before.
    return !shownUsesStencil_ || stencil_ == shownStencil_;
}

void Device::keepFrameAsShown() {
    const bool startsCleared = !recorded_.empty() && recorded_[0].clear && (recorded_[0].targets & CLEAR_TARGET) &&
                               recorded_[0].left == 0 && recorded_[0].top == 0 && recorded_[0].right == width_ &&
                               recorded_[0].bottom == height_;
    shownKnown_ = startsCleared && !frameForgotten_;
    shownUsesStencil_ = frameStencilKept_;
    keepMatchedVertices();
    shown_.swap(recorded_);
    shownVertices_.swap(recordedVertices_);
    shownStencil_.swap(frameStencil_);
    recorded_.clear();
    recordedVertices_.clear();
    drawnUpTo_ = releasedUpTo_ = 0;
    frameForgotten_ = false;
    frameStencilKept_ = false;
    frameStencilSettled_ = false;
    frameDiffers_ = false;
}

void Device::releaseTextures(size_t first, size_t end) const {
    for (size_t i = first; i < end; ++i) {
        for (std::shared_ptr<Texture>& t : recorded_[i].textures) {
            if (t) t->dropRecordedDraw();
            t.reset();
        }
    }
}

void Device::dropFrame() {
    releaseTextures(0, recorded_.size());
    recorded_.clear();
    recordedVertices_.clear();
    matchedVertices_ = 0;
    drawnUpTo_ = releasedUpTo_ = 0;
    workNotDrawn_ = 0;
    frameForgotten_ = false;
    frameStencilKept_ = false;
    frameStencilSettled_ = false;
    frameDiffers_ = false;
    hasRecorded_.store(false, std::memory_order_release);
}

void Device::forgetShownFrame() {
    std::lock_guard<std::mutex> guard(recordLock_);
    frameForgotten_ = frameForgotten_ || !recorded_.empty();
    keepMatchedVertices();
    shownKnown_ = false;
    shown_.clear();
    shownVertices_.clear();
    shownStencil_.clear();
}

Result Device::present() {
    if (state_ != State::Ok) return Result::DeviceLost;
    bool unchanged = false;
    {
        std::lock_guard<std::mutex> guard(recordLock_);
        unchanged = !drawUnchangedFrames_ && frameUnchanged();
        if (unchanged) dropFrame();
    }
    if (!unchanged) {
        finishDraws();
        std::lock_guard<std::mutex> guard(recordLock_);
        keepFrameAsShown();
        ++framesDrawn_;
    }
    if (sink_ && !(unchanged && sink_->holdsLastFrame())) sink_->present(color_.data(), width_, height_, width_ * 4);
    return Result::Ok;
}

void Device::loseDevice() {
    finishDraws();
    forgetShownFrame();
    state_ = State::Lost;
}

void Device::makeResettable() {
    if (state_ == State::Lost) state_ = State::NotReset;
}

}  // namespace QV::host::d3d9
