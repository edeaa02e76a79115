#pragma once

#include <atomic>
#include <cstdint>

namespace QV::host::d3d9 {

// What a device shares with the resources it made: the count of live
// default-pool resources (a reset needs it to be 0) and the test switch that
// makes texture locks fail. Resources may be made and locked on any thread.
struct ResourceTracker {
    std::atomic<int32_t> liveDefaultResources{0};
    std::atomic<bool> failTextureLocks{false};
};

}  // namespace QV::host::d3d9
