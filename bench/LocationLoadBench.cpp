// A location of 200 objects shown by the game session: its ".qvf" art read
// and instantiated, its script built and its blocks enabled, and its first
// frame drawn. The baseline, measured in the same run, draws one more frame
// of the location once it is shown. Every frame is drawn (the "drawn"
// counter says so).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/DrawnFrames.h"
#include "game/session/Game.h"
#include "tests/support/session/SessionKit.h"

namespace {

using namespace QV;

constexpr int OBJECTS = 200;
constexpr int PICTURES = 8;

// The kit outside a test run: no test body of its own.
class BenchSession : public test::SessionKit {
public:
    BenchSession() {
        test::QvfWriter art;
        test::QvfSprite& content = art.sprite("content");
        // A painted backdrop, then objects: every fourth a picture, the others shapes.
        int32_t backdrop = art.image(test::solidQvp(1024, 768, 60, 50, 40));
        art.bitmap("backdrop", backdrop);
        content.child("backdrop", "background");
        for (int p = 0; p < PICTURES; ++p) {
            int32_t image = art.image(test::solidQvp(64, 64, static_cast<uint8_t>(30 * p), 120, 200, 200));
            art.bitmap("picture" + std::to_string(p), image);
        }
        std::string objects;
        for (int i = 0; i < OBJECTS; ++i) {
            std::string name = "object" + std::to_string(i);
            std::string symbol = i % 4 == 0 ? "picture" + std::to_string(i % PICTURES) : "shape" + std::to_string(i);
            if (i % 4 != 0) art.sprite(symbol).shape(0).rect(0, 0, 40, 30, {200, 80, 40, 255});
            content.child(symbol, name).place(static_cast<float>(i % 20 * 50), static_cast<float>(i / 20 * 70));
            objects += "<object name=\"" + name + "\" id=\"" + name + "\"/>";
        }
        writeLocation("big", "<screen><location><block id=\"start\">" + objects + "</block></location></screen>", art);
        writeLocation("empty", "<screen><location><block id=\"start\"/></location></screen>");
        startGame("empty", "start");
    }
    void TestBody() override {}

    using SessionKit::frame;
    using SessionKit::game;
};

void BM_LocationShownAndFirstFrameDrawn(benchmark::State& state) {
    BenchSession session;
    const bench::DrawnFrames drawn;
    for (auto _ : state) {
        session.game->showScreen("big");
        session.frame();
        state.PauseTiming();
        session.game->showScreen("empty");
        session.frame();
        state.ResumeTiming();
    }
    drawn.report(state, 2);
}
BENCHMARK(BM_LocationShownAndFirstFrameDrawn)->Unit(benchmark::kMillisecond);

void BM_LocationFrameBaseline(benchmark::State& state) {
    BenchSession session;
    session.game->showScreen("big");
    session.frame();
    const bench::DrawnFrames drawn;
    for (auto _ : state) session.frame();
    drawn.report(state);
}
BENCHMARK(BM_LocationFrameBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
