// The reference frame through the render back end on 1, 2, 4 and 8 threads, the
// same frame found unchanged, a frame of text alone (short spans), and the
// frame loop on an empty scene, beside the cost of copying one back buffer
// (the memory-bandwidth floor). Every frame benchmark draws each frame and
// says so in its "drawn" counter (the unchanged one draws none); the program
// ends by printing each frame figure as a ratio to the copy (run with
// --benchmark_repetitions=N for medians of N).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/ReferenceFrame.h"
#include "engine/core/DeviceTextures.h"
#include "engine/core/DisplayListRenderer.h"
#include "engine/core/EngineServices.h"
#include "engine/core/PrimitiveDrawing.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/StencilMasks.h"
#include "host/d3d9/PixelKernels.h"
#include "platform/Win32.h"
#include "tests/support/TestPlatform.h"

namespace {

using namespace QV;
using namespace QV::bench;

test::TestStage* emptyStage = nullptr;

BENCHMARK(bench::referenceFrameBench)
    ->Name("BM_ReferenceFrame")
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The reference frame repeated as a still screen repeats it: recorded,
// found the same as the one shown, and not drawn.
void BM_UnchangedReferenceFrame(benchmark::State& state) {
    ReferenceFrame frame;
    const DrawnFrames drawn(false);
    for (auto _ : state) {
        frame.draw();
        benchmark::DoNotOptimize(renderDevice()->backBuffer());
    }
    drawn.report(state);
}
BENCHMARK(BM_UnchangedReferenceFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Text alone, drawn over what is there: the time a pixel of short spans costs.
void BM_GlyphFrame(benchmark::State& state) {
    ReferenceFrame frame;
    host::d3d9::Device* device = renderDevice();
    const DrawnFrames drawn;
    for (auto _ : state) {
        device->beginScene();
        frame.drawGlyphs();
        device->endScene();
        device->present();
        benchmark::DoNotOptimize(device->backBuffer());
    }
    drawn.report(state);
    state.counters["s_per_pixel"] =
        benchmark::Counter(GLYPH_LINES * GLYPHS_PER_LINE * GLYPH_WIDTH * GLYPH_HEIGHT,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GlyphFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each part of the reference frame alone, drawn over what is there, on the
// benchmark's threads: where the frame's time goes.
void BM_ReferenceFramePart(benchmark::State& state) {
    ReferenceFrame frame(static_cast<int32_t>(state.range(1)));
    host::d3d9::Device* device = renderDevice();
    const DrawnFrames drawn;
    const int64_t part = state.range(0);
    for (auto _ : state) {
        device->beginScene();
        if (part == 0) frame.drawBackground();
        if (part == 1) frame.drawSprites();
        if (part == 2) frame.drawGlyphs();
        if (part == 3) frame.drawMasked();
        device->endScene();
        device->present();
        benchmark::DoNotOptimize(device->backBuffer());
    }
    drawn.report(state);
}
// Parts: 0 the background, 1 the sprites, 2 the text, 3 the masked picture.
BENCHMARK(BM_ReferenceFramePart)
    ->ArgNames({"part", "threads"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The platform's whole frame on an empty stage, presented to a window on the
// display-less driver; the CPU time of every thread of the process counts.
void BM_EmptySceneFrameLoop(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    services().windowAlive = true;
    auto platform = std::make_unique<Win32System::Win32>();
    if (!platform->getWindow().isCreated()) {
        state.SkipWithError("no window can be created here");
        return;
    }
    auto* stage = new test::TestStage;
    emptyStage = stage;
    platform->setApplicationFactory([]() -> StageApplication* { return emptyStage; });
    platform->init();
    const DrawnFrames drawn;
    for (auto _ : state) {
        platform->dispatchMessages();
        platform->tick();
    }
    drawn.report(state);
    platform->shutdown();
    platform.reset();
    services().windowAlive = true;
}
BENCHMARK(BM_EmptySceneFrameLoop)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK(bench::backBufferCopyBench)->Name("BM_BackBufferCopy")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The copy of the device's pixel loops this processor runs, for reading the figures.
    benchmark::AddCustomContext("pixel_loops", host::d3d9::kernelCopyName(host::d3d9::kernelCopyInUse()));
    bench::RatioReporter reporter;
    if (!bench::runBenchmarks(argc, argv, reporter)) return 1;
    reporter.printRatios("BM_BackBufferCopy",
                         {"BM_ReferenceFrame/threads:1", "BM_ReferenceFrame/threads:2", "BM_ReferenceFrame/threads:4",
                          "BM_ReferenceFrame/threads:8",
                          "BM_UnchangedReferenceFrame", "BM_GlyphFrame", "BM_DisplayListFrame",
                          "BM_ReferenceFramePart/part:0/threads:1", "BM_ReferenceFramePart/part:1/threads:1",
                          "BM_ReferenceFramePart/part:2/threads:1", "BM_ReferenceFramePart/part:3/threads:1",
                          "BM_ReferenceFramePart/part:0/threads:8", "BM_ReferenceFramePart/part:1/threads:8",
                          "BM_ReferenceFramePart/part:2/threads:8", "BM_ReferenceFramePart/part:3/threads:8"});
    return 0;
}
