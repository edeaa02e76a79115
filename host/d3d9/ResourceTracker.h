#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace QV::host::d3d9 {

// What a device shares with the resources it made: the count of live
// default-pool resources (a reset needs it to be 0), the test switch that
// makes texture locks fail, and the way to have the device finish the draws
// it has recorded (a texture they read is about to change). Resources may be
// made and locked on any thread.
struct ResourceTracker {
    std::atomic<int32_t> liveDefaultResources{0};
    std::atomic<bool> failTextureLocks{false};

    void setFinishDraws(std::function<void()> finish) {
        std::lock_guard<std::mutex> guard(finishLock);
        finishDraws = std::move(finish);
    }
    void finishRecordedDraws() {
        std::lock_guard<std::mutex> guard(finishLock);
        if (finishDraws) finishDraws();
    }

private:
    std::mutex finishLock;
    std::function<void()> finishDraws;
};

}  // namespace QV::host::d3d9
