#include "host/d3d9/VertexBuffer.h"

namespace QV::host::d3d9 {

VertexBuffer::VertexBuffer(int32_t bytes, uint32_t fvf, Pool pool, std::shared_ptr<ResourceTracker> tracker)
    : bytes_(static_cast<size_t>(bytes), 0), fvf_(fvf), pool_(pool), tracker_(std::move(tracker)) {
    if (pool_ == Pool::Default) tracker_->liveDefaultResources.fetch_add(1);
}

VertexBuffer::~VertexBuffer() {
    if (pool_ == Pool::Default) tracker_->liveDefaultResources.fetch_sub(1);
}

Result VertexBuffer::lock(int32_t offset, int32_t size, void** data, uint32_t /*flags*/) {
    // Discard needs no work here: the device has finished with the old
    // contents by the time a draw call returns.
    if (!data || locked_ || offset < 0 || size < 0 || offset > this->size()) return Result::InvalidCall;
    if (size == 0) size = this->size() - offset;
    if (size > this->size() - offset) return Result::InvalidCall;
    locked_ = true;
    *data = bytes_.data() + offset;
    return Result::Ok;
}

Result VertexBuffer::unlock() {
    if (!locked_) return Result::InvalidCall;
    locked_ = false;
    return Result::Ok;
}

}  // namespace QV::host::d3d9
