#pragma once

// What every benchmark of drawing frames needs of the device: that it draws
// every frame and says how many it drew, and a number of render threads.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/RenderDevice.h"

namespace QV::bench {

// Makes the device the back end holds now draw every present (a repeated
// frame is otherwise found unchanged and not drawn), and reports the share of
// the benchmark's iterations that drew a frame as the counter "drawn".
class DrawnFrames {
public:
    explicit DrawnFrames(bool drawUnchanged = true) {
        host::d3d9::Device* device = renderDevice();
        device->setDrawUnchangedFrames(drawUnchanged);
        start = device->framesDrawn();
    }
    // framesPerIteration: the frames each iteration presents.
    void report(benchmark::State& state, int framesPerIteration = 1) const {
        const double drawn = static_cast<double>(renderDevice()->framesDrawn() - start);
        const double frames = static_cast<double>(state.iterations()) * framesPerIteration;
        state.counters["drawn"] = frames > 0 ? drawn / frames : 0.0;
    }

private:
    uint64_t start = 0;
};

// QV_RENDER_THREADS set to a count while the object lives (0: left as it is),
// for the devices made meanwhile.
class RenderThreadsSetting {
public:
    explicit RenderThreadsSetting(int32_t threads) {
        if (threads <= 0) return;
        changed = true;
        if (const char* setting = std::getenv("QV_RENDER_THREADS")) kept = setting;
        setenv("QV_RENDER_THREADS", std::to_string(threads).c_str(), 1);
    }
    ~RenderThreadsSetting() {
        if (!changed) return;
        if (kept) {
            setenv("QV_RENDER_THREADS", kept->c_str(), 1);
        } else {
            unsetenv("QV_RENDER_THREADS");
        }
    }
    RenderThreadsSetting(const RenderThreadsSetting&) = delete;
    RenderThreadsSetting& operator=(const RenderThreadsSetting&) = delete;

private:
    bool changed = false;
    std::optional<std::string> kept;
};

}  // namespace QV::bench
