#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "host/PresentSink.h"
#include "host/d3d9/DeviceTypes.h"
#include "host/d3d9/PixelPipeline.h"
#include "host/d3d9/ResourceTracker.h"
#include "host/d3d9/Texture.h"
#include "host/d3d9/VertexBuffer.h"

namespace QV::host::d3d9 {

struct PresentParameters {
    int32_t backBufferWidth = 1024;
    int32_t backBufferHeight = 768;
    PresentSink* sink = nullptr;  // null: presented frames are not shown anywhere
    // Threads that rasterise, the caller's included; 0 takes the
    // QV_RENDER_THREADS setting. Fixed when the device is made.
    int32_t renderThreads = 0;
};

class BandWorkers;
class FrameBands;

struct StageStates {
    TextureOp colorOp;
    TextureArg colorArg1;
    TextureArg colorArg2;
    TextureOp alphaOp;
    TextureArg alphaArg1;
    TextureArg alphaArg2;
};

struct SamplerStates {
    TextureFilter magFilter = TextureFilter::Point;
    TextureFilter minFilter = TextureFilter::Point;
};

// The pipeline states; a new or reset device has these values. There is no
// depth buffer, no lighting and no culling, so those states do not exist.
// Texture addressing is always clamp.
struct DeviceStates {
    bool alphaBlendEnable = false;
    Blend srcBlend = Blend::One;
    Blend destBlend = Blend::Zero;
    uint32_t colorWriteEnable = COLOR_WRITE_ALL;
    bool scissorTestEnable = false;
    ScissorRect scissorRect;  // the whole back buffer
    bool stencilEnable = false;
    CompareFunc stencilFunc = CompareFunc::Always;
    uint8_t stencilRef = 0;
    uint8_t stencilReadMask = 0xff;
    uint8_t stencilWriteMask = 0xff;
    StencilOp stencilFail = StencilOp::Keep;
    StencilOp stencilPass = StencilOp::Keep;
    StageStates stages[2] = {
        {TextureOp::Modulate, TextureArg::Texture, TextureArg::Current, TextureOp::SelectArg1, TextureArg::Texture,
         TextureArg::Current},
        {TextureOp::Disable, TextureArg::Texture, TextureArg::Current, TextureOp::Disable, TextureArg::Texture,
         TextureArg::Current},
    };
    SamplerStates samplers[2];
};

// A software stand-in for a Direct3D 9 device: draws pre-transformed vertices
// of format 0x244 into an A8R8G8B8 back buffer with an 8-bit stencil.
// Stage 0 samples with the first texture coordinates, stage 1 with the second.
// A stage without a texture reads its texture as opaque white; stage 1
// without a texture is skipped. Resources may be created and locked on any
// thread; everything else belongs to one thread.
//
// Clears and draws are recorded with the states they were made under and
// drawn when the frame is presented; with more than one render thread, each
// horizontal band of the back buffer is drawn by one thread replaying them
// all in order: every pixel comes out as one thread would draw it. Once a
// frame is sure to be drawn (it differs from the one on screen), the other
// threads draw what is recorded while the calling thread records more, a
// stretch of draws at a time, in order. Reading the back buffer or the
// stencil, and locking a texture a recorded draw reads, draw the recorded
// work first.
//
// A frame (what was recorded since the last present) that would come out
// exactly as the frame already in the back buffer is not drawn: it has the
// same clears and draws with the same states and vertices, over textures of
// the same content, starts by clearing the whole colour buffer, and, when it
// uses the stencil, finds the stencil as the frame on screen found it. Its
// present then leaves the back buffer as it is and skips the sink while the
// sink says it still shows that frame.
class Device {
public:
    static constexpr int32_t MAX_TEXTURE_SIZE = 4096;

    // Null when the back-buffer size is not 1 to 4096 on each side.
    static std::unique_ptr<Device> create(const PresentParameters& params);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Ok, DeviceLost (cannot be reset yet) or DeviceNotReset (reset now).
    Result testCooperativeLevel() const;
    // Fails with DeviceLost while the device cannot be reset, and with
    // InvalidCall while default-pool resources are alive. Success restores
    // every state to its initial value; managed resources survive.
    Result reset(const PresentParameters& params);

    Caps caps() const { return Caps{MAX_TEXTURE_SIZE, MAX_TEXTURE_SIZE}; }

    // Null for sizes outside 1 to MAX_TEXTURE_SIZE.
    std::shared_ptr<Texture> createTexture(int32_t width, int32_t height, Pool pool);
    // Null for a size below 1 or a vertex format other than 0x244.
    std::shared_ptr<VertexBuffer> createVertexBuffer(int32_t bytes, uint32_t fvf, Pool pool);

    const DeviceStates& states() const { return states_; }
    void setAlphaBlendEnable(bool on) { states_.alphaBlendEnable = on; }
    void setBlendFactors(Blend src, Blend dest);
    void setColorWriteEnable(uint32_t channels) { states_.colorWriteEnable = channels & COLOR_WRITE_ALL; }
    void setScissorTestEnable(bool on) { states_.scissorTestEnable = on; }
    void setScissorRect(const ScissorRect& rect) { states_.scissorRect = rect; }
    void setStencilEnable(bool on) { states_.stencilEnable = on; }
    void setStencilFunc(CompareFunc func, uint8_t ref, uint8_t readMask);
    void setStencilWriteMask(uint8_t mask) { states_.stencilWriteMask = mask; }
    void setStencilOps(StencilOp fail, StencilOp pass);

    // Stages and samplers 0 and 1; InvalidCall for any other index.
    Result setTextureStageColorOp(int32_t stage, TextureOp op, TextureArg arg1, TextureArg arg2);
    Result setTextureStageAlphaOp(int32_t stage, TextureOp op, TextureArg arg1, TextureArg arg2);
    Result setSamplerFilter(int32_t sampler, TextureFilter mag, TextureFilter min);
    Result setTexture(int32_t stage, std::shared_ptr<Texture> texture);  // null: no texture
    const Texture* texture(int32_t stage) const;

    Result setFVF(uint32_t fvf);
    Result setStreamSource(std::shared_ptr<VertexBuffer> buffer, uint32_t stride);

    // Clears within the scissor rectangle while the scissor test is on.
    Result clear(uint32_t targets, uint32_t color, uint8_t stencil);
    Result beginScene();
    Result endScene();
    // From stream 0; only between beginScene and endScene. A lost device
    // accepts the call and draws nothing.
    Result drawPrimitive(PrimitiveType type, int32_t startVertex, int32_t primitiveCount);
    // Hands the back buffer to the sink; DeviceLost while lost.
    Result present();
    // Presents that drew their frame, rather than finding it in the back buffer already.
    uint64_t framesDrawn() const { return framesDrawn_; }
    // On: every present draws its frame, unchanged or not; what a benchmark
    // of drawing sets. Off (the default): an unchanged frame is not drawn.
    void setDrawUnchangedFrames(bool on) { drawUnchangedFrames_ = on; }

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t renderThreads() const;
    const uint32_t* backBuffer() const {
        finishDraws();
        return color_.data();
    }
    const uint8_t* stencilBuffer() const {
        finishDraws();
        return stencil_.data();
    }
    uint32_t pixel(int32_t x, int32_t y) const { return backBuffer()[static_cast<size_t>(y) * width_ + x]; }
    uint8_t stencilAt(int32_t x, int32_t y) const { return stencilBuffer()[static_cast<size_t>(y) * width_ + x]; }

    // Test controls: losing the device, letting a lost device be reset,
    // making texture locks fail, and drawing through the general path only.
    void loseDevice();
    void makeResettable();
    void setTextureLockFailure(bool fail) { tracker_->failTextureLocks.store(fail); }
    void setFastPaths(bool on) { fastPaths_ = on; }

private:
    enum class State { Ok, Lost, NotReset };

    // A clear or a draw call kept for the bands; rows [top, bottom) hold
    // every pixel it can change; work is about how many pixels it shades.
    struct Recorded {
        bool clear = false;
        int32_t top = 0;
        int32_t bottom = 0;
        int64_t work = 0;
        uint32_t targets = 0;          // a clear's
        bool targetOverdrawn = false;  // the next draw writes every pixel the clear colours
        uint32_t color = 0;
        uint8_t stencil = 0;
        int32_t left = 0;
        int32_t right = 0;
        // The rows whose stencil a clear sets: the others of its rows hold
        // its value already.
        int32_t stencilTop = 0;
        int32_t stencilBottom = 0;
        PipelineSetup setup;  // a draw's
        PrimitiveType type = PrimitiveType::TriangleList;
        size_t firstVertex = 0;
        int32_t primitiveCount = 0;
        // Held until drawn; null where the draw before holds the same one.
        std::shared_ptr<Texture> textures[2];
        uint64_t textureIds[2] = {0, 0};
        uint64_t textureVersions[2] = {0, 0};
    };

    static bool usesStencil(const Recorded& r);
    // The same pixels come of both, given the same buffers.
    static bool sameWork(const Recorded& a, const Recorded& b);

    Device(const PresentParameters& params, int32_t threads);
    void allocateBuffers(int32_t width, int32_t height);
    // False when the draw can change no pixel.
    bool pipelineFor(PipelineSetup* setup) const;
    void clearRows(uint32_t targets, uint32_t color, uint8_t stencil, int32_t left, int32_t right, int32_t top,
                   int32_t bottom) const;
    // Under recordLock_, in the order recorded: what the stencil holds once
    // the entry is drawn, and the rows a stencil clear must set.
    void trackStencil(Recorded& entry);
    void stencilChanged(int32_t top, int32_t bottom);
    // Keeps a draw's count vertices (bytes as in a vertex buffer): a copy, or
    // those of the frame on screen while the frame matches it.
    void record(Recorded entry, const uint8_t* vertices, int64_t count);
    // Under recordLock_: whether an entry recorded at index can still be the
    // one the frame on screen has there.
    bool mayMatchShown(size_t index) const;
    // Under recordLock_: copies the vertices the frame shares with the one
    // on screen, before it draws or stops matching it.
    void keepMatchedVertices() const;
    // Draws what was recorded and not drawn yet, band by band; the buffers
    // are not changed otherwise, so this may run on reads.
    void finishDraws() const;
    // Under recordLock_: lets the recorded entries not drawn yet out to the
    // other threads when the frame is sure to be drawn and they hold enough
    // work, and sets threads drawing unless some still are.
    void drawAhead();
    // Under recordLock_, while no thread draws: the frame's bands, cut by the
    // work of the frame on screen, or of equal height without one.
    void planBands() const;
    // Under recordLock_: lets every entry recorded out to the bands.
    void letOutRecorded() const;
    // Under recordLock_: lets go of the textures of what every band has drawn.
    void releaseDrawnTextures() const;
    // Under recordLock_: draws all that was let out, this thread alone when
    // little is left for it and no other still draws; then no thread draws.
    void finishDrawingAhead(bool little = false) const;
    // Under recordLock_, before entries [first, end) are drawn: their
    // estimated work; keeps the stencil as the frame found it first if the
    // frame needs it to be compared.
    int64_t prepareDraw(size_t first, size_t end) const;
    void replayBand(const Recorded* entries, const Vertex* vertices, size_t first, size_t end, int32_t top,
                    int32_t bottom) const;
    // The rows where bands (at most bands of them) of the work of entries
    // [first, end) start, and the height last: cut so each holds about the
    // same estimated work.
    const std::vector<int32_t>& bandEdges(const std::vector<Recorded>& entries, size_t first, size_t end,
                                          int32_t bands) const;
    // Moves the edges between bands a few rows, off the draws they would cut.
    void moveEdgesOffDraws(const std::vector<Recorded>& entries, size_t first, size_t end,
                           std::vector<int32_t>* edges) const;
    // The bands for work on the threads there are.
    int32_t bandsFor(int64_t work) const;
    // Lets go of the textures of the recorded draws [first, end), which are drawn or dropped.
    void releaseTextures(size_t first, size_t end) const;
    // Under recordLock_: whether the recorded frame would come out as the one
    // in the back buffer does.
    bool frameUnchanged() const;
    // Under recordLock_: the frame, all drawn, becomes the one on screen; or
    // it is dropped undrawn.
    void keepFrameAsShown();
    void dropFrame();
    // The back buffer holds no known frame any more.
    void forgetShownFrame();

    std::shared_ptr<ResourceTracker> tracker_;
    PresentSink* sink_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    // Written by finishDraws, which reads of the buffers call.
    mutable std::vector<uint32_t> color_;
    mutable std::vector<uint8_t> stencil_;
    DeviceStates states_;
    std::shared_ptr<Texture> textures_[2];
    std::shared_ptr<VertexBuffer> stream_;
    uint32_t stride_ = 0;
    uint32_t fvf_ = 0;
    State state_ = State::Ok;
    bool inScene_ = false;
    bool fastPaths_ = true;
    bool drawUnchangedFrames_ = false;
    uint64_t framesDrawn_ = 0;

    std::unique_ptr<BandWorkers> workers_;  // null: the calling thread draws alone
    mutable std::mutex recordLock_;
    // This frame's clears and draws; those before drawnUpTo_ are drawn or
    // let out to the bands.
    mutable std::vector<Recorded> recorded_;
    // Room for vertices is made without setting them: they are copied in.
    template <typename T>
    struct UnsetAllocator : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = UnsetAllocator<U>;
        };
        template <typename U>
        void construct(U* at) noexcept {
            ::new (static_cast<void*>(at)) U;
        }
        template <typename U, typename... Args>
        void construct(U* at, Args&&... args) {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };
    using Vertices = std::vector<Vertex, UnsetAllocator<Vertex>>;
    // The frame's vertices: the first matchedVertices_ of the frame on
    // screen's, not copied while the frame matches it, or a copy of all.
    mutable Vertices recordedVertices_;
    mutable size_t matchedVertices_ = 0;
    mutable size_t drawnUpTo_ = 0;
    // The stencil once all that is recorded is drawn: stencilValue_ but in
    // rows stencilChangedTop_ to stencilChangedBottom_ (none when equal).
    uint8_t stencilValue_ = 0;
    int32_t stencilChangedTop_ = 0;
    int32_t stencilChangedBottom_ = 0;
    // Kept from one frame to the next for their room.
    mutable std::vector<int64_t> bandRowWork_;
    mutable std::vector<int32_t> bandEdges_;
    mutable std::vector<int64_t> bandRowCut_;
    // With other threads: the frame's bands, once planned (bandsSet_), drawn
    // by the other threads while drawingAhead_; how a band is drawn, and
    // the threads' task. What the drawing threads read for every band is on
    // lines of its own, away from what recording writes for every entry:
    // sharing a line with those would move it between processors each time.
    struct alignas(64) BandDrawing {
        std::unique_ptr<FrameBands> bands;
        std::function<void(size_t, size_t, int32_t, int32_t)> drawBand;
        std::function<void(int32_t)> drawBands;
        // Where the entries and vertices let out lie, set as they are let out.
        mutable const Recorded* entries = nullptr;
        mutable const Vertex* vertices = nullptr;
    };
    BandDrawing banding_;
    mutable bool bandsSet_ = false;
    mutable bool drawingAhead_ = false;
    // Where each let-out of entries ended that is not yet all drawn; the
    // entries before releasedUpTo_ hold no texture any more.
    mutable std::vector<size_t> letOuts_;
    mutable size_t releasedUpTo_ = 0;
    // The work recorded that is not let out yet.
    mutable int64_t workNotDrawn_ = 0;
    // Known during recording: the frame is to be drawn, as it differs from
    // the one on screen or every frame is drawn.
    bool frameDiffers_ = false;
    // Set when so much of the frame was drawn before its present that it was
    // not kept to compare.
    mutable bool frameForgotten_ = false;
    // The stencil as this frame found it, kept before it first drew anything
    // that reads or writes the stencil.
    mutable std::vector<uint8_t> frameStencil_;
    mutable bool frameStencilKept_ = false;
    // The frame has drawn its first use of the stencil: kept then unless
    // that use was a clear of all of it, after which the frame's pixels do not
    // depend on the stencil it found.
    mutable bool frameStencilSettled_ = false;
    mutable std::atomic<bool> hasRecorded_{false};
    // The frame whose pixels the back buffer holds, when it can be compared.
    std::vector<Recorded> shown_;
    Vertices shownVertices_;
    std::vector<uint8_t> shownStencil_;
    bool shownKnown_ = false;
    bool shownUsesStencil_ = false;
};

}  // namespace QV::host::d3d9
