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
      texels_(static_cast<size_t>(width) * static_cast<size_t>(height), 0u) {
    if (pool_ == Pool::Default) tracker_->liveDefaultResources.fetch_add(1);
}

Texture::~Texture() {
    if (pool_ == Pool::Default) tracker_->liveDefaultResources.fetch_sub(1);
}

Result Texture::lockRect(LockedRect* locked) {
    if (!locked || locked_ || tracker_->failTextureLocks.load()) return Result::InvalidCall;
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
    version_.fetch_add(1, std::memory_order_acq_rel);
    return Result::Ok;
}

}  // namespace QV::host::d3d9
