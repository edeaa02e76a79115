// Decoding speed of a 1024 x 768 Ogg Theora clip against real time: the
// counter "x_real_time" is the clip's length divided by the time taken to
// decode and convert all of its frames to RGB (the goal is at least 4 on one
// core). The clip is made once, by the fixtures' writer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/videoclip/TheoraStream.h"
#include "host/videoclip/VideoClipManager.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TheoraWriter.h"

namespace {

using QV::test::TheoraClipSpec;

constexpr int kFrames = 75;  // 3 s at 25 frames a second

// Smooth gradients that drift and a bright disc crossing the picture: moving
// content the encoder cannot reduce to copies of the previous frame.
void paintFilmFrame(int index, uint8_t* rgb) {
    const float cx = 100.0f + index * 10.0f, cy = 384.0f + 200.0f * std::sin(index * 0.1f);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            uint8_t* p = rgb + (size_t(y) * 1024 + x) * 3;
            const float dx = x - cx, dy = y - cy;
            const bool disc = dx * dx + dy * dy < 120.0f * 120.0f;
            p[0] = disc ? 240 : uint8_t((x / 4 + index * 3) & 0xff);
            p[1] = disc ? 220 : uint8_t((y / 3 + index) & 0xff);
            p[2] = uint8_t(128 + 100 * std::sin((x + index * 8) / 40.0f) * std::cos(y / 60.0f));
        }
}

struct FilmClip {
    QV::test::TempFolder folder;
    std::string path;
    double seconds = 0.0;
    FilmClip() {
        TheoraClipSpec spec;
        spec.width = 1024;
        spec.height = 768;
        spec.fpsNumerator = 25;
        spec.frames = kFrames;
        path = folder.write("film.ogg", QV::test::makeOggTheora(spec, paintFilmFrame));
        seconds = kFrames / 25.0;
    }
};

const FilmClip& film() {
    static const FilmClip clip;
    return clip;
}

// One core: the stream decoded on the calling thread.
void BM_DecodeClipOnOneCore(benchmark::State& state) {
    const FilmClip& clip = film();
    std::vector<uint8_t> rgb(1024 * 768 * 3);
    double decodeSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QV::host::videoclip::TheoraStream stream;
        if (!stream.open(clip.path)) {
            state.SkipWithError(stream.error().c_str());
            return;
        }
        double time = 0.0;
        int frames = 0;
        while (stream.decodeFrame(rgb.data(), time)) ++frames;
        benchmark::DoNotOptimize(rgb.data());
        decodeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (frames != kFrames) state.SkipWithError("wrong frame count");
    }
    state.counters["x_real_time"] = clip.seconds * double(state.iterations()) / decodeSeconds;
    state.counters["frames_per_s"] = kFrames * double(state.iterations()) / decodeSeconds;
}
BENCHMARK(BM_DecodeClipOnOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();

// The clip layer as the game runs it: one worker decoding ahead into the
// 32-frame queue while the caller takes each frame as soon as it is ready.
void BM_DecodeClipThroughTheWorker(benchmark::State& state) {
    const FilmClip& clip = film();
    double decodeSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QV::host::videoclip::VideoClipManager manager(1, 32);
        QV::host::videoclip::VideoClip* video =
            manager.createClip(clip.path, QV::host::videoclip::OutputMode::Rgb);
        if (!video) {
            state.SkipWithError(manager.lastError().c_str());
            return;
        }
        manager.update(1000.0);  // every frame is due: each one taken as soon as it is decoded
        for (;;) {
            if (video->nextFrame()) {
                video->popFrame();
            } else if (video->endOfStream() && video->readyFrameCount() == 0) {
                break;
            } else {
                manager.waitUntilIdle(std::chrono::milliseconds(1));
            }
        }
        if (video->shownFrameCount() + video->droppedFrameCount() != kFrames)
            state.SkipWithError("wrong frame count");
        manager.destroyClip(video);
        decodeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_real_time"] = clip.seconds * double(state.iterations()) / decodeSeconds;
}
BENCHMARK(BM_DecodeClipThroughTheWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
