// The reference frame through the render back end, a frame of text alone
// (short spans), and the frame loop on an empty scene, beside the cost of
// copying one back buffer (the memory-bandwidth floor).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/ReferenceFrame.h"
#include "engine/core/DeviceTextures.h"
#include "engine/core/DisplayListRenderer.h"
#include "engine/core/PrimitiveDrawing.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/StencilMasks.h"
#include "platform/Win32.h"
#include "tests/support/TestPlatform.h"

namespace {

using namespace QV;
using namespace QV::bench;

test::TestStage* emptyStage = nullptr;

BENCHMARK(bench::referenceFrameBench)->Name("BM_ReferenceFrame")->Unit(benchmark::kMillisecond);

// Text alone, drawn over what is there: the time a pixel of short spans costs.
void BM_GlyphFrame(benchmark::State& state) {
    ReferenceFrame frame;
    host::d3d9::Device* device = renderDevice();
    for (auto _ : state) {
        device->beginScene();
        frame.drawGlyphs();
        device->endScene();
        benchmark::DoNotOptimize(device->backBuffer());
    }
    state.counters["s_per_pixel"] = benchmark::Counter(
        GLYPH_LINES * GLYPHS_PER_LINE * GLYPH_WIDTH * GLYPH_HEIGHT,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GlyphFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The platform's whole frame on an empty stage, presented to a window on the
// display-less driver; the CPU time of every thread of the process counts.
void BM_EmptySceneFrameLoop(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    windowAlive = true;
    auto platform = std::make_unique<Win32System::Win32>();
    if (!platform->getWindow().isCreated()) {
        state.SkipWithError("no window can be created here");
        return;
    }
    auto* stage = new test::TestStage;
    emptyStage = stage;
    platform->setApplicationFactory([]() -> StageApplication* { return emptyStage; });
    platform->init();
    for (auto _ : state) {
        platform->dispatchMessages();
        platform->tick();
    }
    platform->shutdown();
    platform.reset();
    windowAlive = true;
}
BENCHMARK(BM_EmptySceneFrameLoop)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_BackBufferCopy(benchmark::State& state) {
    std::vector<uint32_t> from(1024 * 768, 0xff102030u), to(1024 * 768);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BackBufferCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
