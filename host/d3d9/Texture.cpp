/*
 * Keeps the texels in one array that a lock hands out directly, and at each unlock scans all of it
 * again to refresh the opaque and white flags and the alpha span of each row. A lock first has the
 * device finish recorded draws that read this texture, so that writes through the pointer cannot
 * reach them. Default-pool textures count in the shared tracker from construction to destruction.
 */
#include "host/d3d9/Texture.h"

#include <algorithm>

namespace QV::host::d3d9 {

namespace {

std::atomic<uint64_t> nextTextureId{1};

}  // namespace

Texture::Texture(int32_t width, int32_t height, Pool pool, std::shared_ptr<ResourceTracker> tracker)
    : width_(width),
      height_(height),
      pool_(pool),
      id_(nextTextureId.fetch_add(1)),
      tracker_(std::move(tracker)),
      texels_(static_cast<size_t>(width) * static_cast<size_t>(height), 0u),
      alphaSpans_(static_cast<size_t>(height), AlphaSpan{width, 0}) {
    if (pool_ == Pool::Default) tracker_->liveDefaultResources.fetch_add(1);
}

Texture::~Texture() {
    if (pool_ == Pool::Default) tracker_->liveDefaultResources.fetch_sub(1);
}

Result Texture::lockRect(LockedRect* locked) {
    if (!locked || locked_ || tracker_->failTextureLocks.load()) return Result::InvalidCall;
    // The acquire pairs with the release in dropRecordedDraw: a count of 0 seen here means the
    // drawing threads' reads came before the caller's writes.
    if (recordedDraws_.load(std::memory_order_acquire) > 0) tracker_->finishRecordedDraws();
    locked_ = true;
    version_.fetch_add(1, std::memory_order_acq_rel);
    locked->pitch = width_ * 4;
    locked->bits = texels_.data();
    return Result::Ok;
}

Result Texture::unlockRect() {
    if (!locked_) return Result::InvalidCall;
    locked_ = false;
    opaque_ = std::all_of(texels_.begin(), texels_.end(), [](uint32_t t) { return (t >> 24) == 0xff; });
    white_ = std::all_of(texels_.begin(), texels_.end(), [](uint32_t t) { return (t & 0x00ffffffu) == 0x00ffffffu; });
    auto hasAlpha = [](uint32_t t) { return (t >> 24) != 0; };
    for (int32_t y = 0; y < height_; ++y) {
        const uint32_t* row = texels_.data() + static_cast<size_t>(y) * width_;
        const uint32_t* first = std::find_if(row, row + width_, hasAlpha);
        const uint32_t* end = first;
        for (const uint32_t* t = first; t != row + width_; ++t)
            if (hasAlpha(*t)) end = t + 1;
        // With width 8 and alpha only in texels 2 and 5, the span is {2, 6}; a row without alpha
        // gives {8, 0}.
        alphaSpans_[static_cast<size_t>(y)] =
            first == row + width_ ? AlphaSpan{width_, 0}
                                  : AlphaSpan{static_cast<int32_t>(first - row), static_cast<int32_t>(end - row)};
    }
    version_.fetch_add(1, std::memory_order_acq_rel);
    return Result::Ok;
}

}  // namespace QV::host::d3d9
