#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/d3d9/DeviceTypes.h"
#include "host/d3d9/ResourceTracker.h"

namespace QV::host::d3d9 {

// Vertex memory that the device draws from once it is the stream source.
class VertexBuffer {
public:
    VertexBuffer(int32_t bytes, uint32_t fvf, Pool pool, std::shared_ptr<ResourceTracker> tracker);
    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    int32_t size() const { return static_cast<int32_t>(bytes_.size()); }
    uint32_t fvf() const { return fvf_; }

    // Locks bytes [offset, offset + size); size 0 means to the end. Fails
    // while locked or when the range does not fit.
    Result lock(int32_t offset, int32_t size, void** data, uint32_t flags);
    Result unlock();

    const uint8_t* data() const { return bytes_.data(); }

private:
    std::vector<uint8_t> bytes_;
    uint32_t fvf_;
    Pool pool_;
    std::shared_ptr<ResourceTracker> tracker_;
    bool locked_ = false;
};

}  // namespace QV::host::d3d9
