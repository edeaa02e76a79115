// One frame of a hidden-object scene as the game session runs it: a painted
// backdrop, 60 items (each with its hidden found animation), the HUD with
// its bars and buttons, and the list of 12 names in the "ho_bar". The frame
// is the runtime's whole frame (update, texture checks, drawing, hit test).
// The reference frame is measured in the same run, and the program ends by
// printing the scene's frame time as a ratio to it and both as ratios to one
// back-buffer copy (run with --benchmark_repetitions=N for a median of N).
// Every frame is drawn (the "drawn" counter says so).
//
// Beside it, a still location of 50 to 3,200 objects (each an instance of a
// small sprite): the cost of a frame per object, beyond the frame of the
// same location without objects, which should not grow with their number.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/ReferenceFrame.h"
#include "engine/core/EngineServices.h"
#include "engine/display/QvFontManager.h"
#include "engine/display/TextField.h"
#include "game/app/GameSession.h"
#include "game/script/NewHiddenObjectEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HiddenObjectList.h"
#include "game/session/HiddenObjectListPanel.h"
#include "tests/support/FontFileWriter.h"
#include "tests/support/session/HiddenObjectReader.h"
#include "tests/support/session/HudArt.h"
#include "tests/support/session/SessionKit.h"

namespace {

using namespace QV;

constexpr int ITEMS = 60;
constexpr int PICTURES = 6;

class BenchSession : public test::SessionKit {
public:
    BenchSession() {
        services().textFieldManager = &fonts;
        writeArt("data/swf/GUI_HUD.qvf", test::gameHudArt());
        folder.makeFolder("data/fonts");
        test::writeFontFiles(folder / "data/fonts/font1.qvfnt", test::testFont());
        QvFontManager::loadFont(String("data/fonts/font1.qvfnt"), String("Main"));

        test::QvfWriter art;
        test::QvfSprite& content = art.sprite("content");
        art.bitmap("wall", art.image(test::solidQvp(1024, 690, 60, 50, 40)));
        content.child("wall", "backdrop");
        for (int p = 0; p < PICTURES; ++p) {
            const uint8_t shade = static_cast<uint8_t>(40 * p);
            art.bitmap("picture" + std::to_string(p), art.image(test::solidQvp(48, 48, shade, 120, 200, 220)));
        }
        // Ten rows of six, clear of the HUD's bar at the bottom.
        for (int i = 0; i < ITEMS; ++i) {
            const std::string name = "item" + std::string(1, static_cast<char>('a' + i / 26)) +
                                     std::string(1, static_cast<char>('a' + i % 26));
            const std::string picture = "picture" + std::to_string(i % PICTURES);
            const float x = 40.0f + static_cast<float>(i % 6) * 160.0f;
            const float y = 20.0f + static_cast<float>(i / 6) * 64.0f;
            content.child(picture, name).place(x, y);
            content.child(picture, name + "_full").place(x, y);
        }
        writeLocation("hall",
                      "<screen><location><block id=\"start\"><HOLevel id=\"lvl\" qty=\"" + std::to_string(ITEMS) +
                          "\"/></block></location></screen>",
                      art);
        startGame("hall", "start");
        run("<a><startHOLevel id=\"lvl\"/></a>", entity("block", "start"));
        // Past the list's build and the first texture loads.
        for (int i = 0; i < 10; ++i) frame();
    }
    ~BenchSession() override {
        endGame();
        fonts.deleteAllFonts();
        services().textFieldManager = nullptr;
    }
    void TestBody() override {}

    bool listShown() const {
        return gameSession().currentHOLevel && game->hud && game->hud->hoListPanel->list->entries.size() == 12 &&
               QV::test::HiddenObjectReader::reserve(*gameSession().currentHOLevel).count() == ITEMS - 12;
    }

    using SessionKit::frame;

private:
    QvFontManager fonts;
};

// A location whose content holds that many instances of a 16 x 16 picture's
// sprite, nothing else happening.
class LocationSession : public test::SessionKit {
public:
    explicit LocationSession(int objects) {
        test::QvfWriter art;
        art.bitmap("picture", art.image(test::solidQvp(16, 16, 90, 120, 200, 220)));
        art.sprite("object").child("picture", "face");
        test::QvfSprite& content = art.sprite("content");
        for (int i = 0; i < objects; ++i) {
            const float x = static_cast<float>(i % 60) * 17.0f, y = static_cast<float>(i / 60 % 56) * 12.0f;
            content.child("object", "object" + std::to_string(i)).place(x, y);
        }
        writeLocation("yard", "<screen><location><block id=\"start\"/></location></screen>", art);
        startGame("yard", "start");
        for (int i = 0; i < 10; ++i) frame();
    }
    ~LocationSession() override { endGame(); }
    void TestBody() override {}

    using SessionKit::frame;
};

BENCHMARK(bench::referenceFrameBench)
    ->Name("BM_ReferenceFrame")
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(bench::backBufferCopyBench)->Name("BM_BackBufferCopy")->Unit(benchmark::kMillisecond);

void BM_HiddenObjectSceneFrame(benchmark::State& state) {
    BenchSession session;
    if (!session.listShown()) {
        state.SkipWithError("the hidden-object list did not come up");
        return;
    }
    const bench::DrawnFrames drawn;
    for (auto _ : state) session.frame();
    drawn.report(state);
}
BENCHMARK(BM_HiddenObjectSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int FEWEST_OBJECTS = 50;
constexpr int MOST_OBJECTS = 3200;

// The counter "s_per_object" is the whole frame over the objects; main
// prints the frame beyond the empty location's over the objects. Drawn on
// one thread: the figure is the work an object costs, which the waits of
// band threads on a busy machine would blur.
void BM_LocationFrame(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const bench::RenderThreadsSetting oneThread(1);
    LocationSession session(objects);
    const bench::DrawnFrames drawn;
    for (auto _ : state) session.frame();
    drawn.report(state);
    if (objects > 0) {
        state.counters["s_per_object"] = benchmark::Counter(
            objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
}
BENCHMARK(BM_LocationFrame)
    ->ArgName("objects")
    ->Apply([](benchmark::internal::Benchmark* b) {
        b->Arg(0);
        for (int objects = FEWEST_OBJECTS; objects <= MOST_OBJECTS; objects *= 2) b->Arg(objects);
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Each location's frame beyond the empty one's, per object, and how far the
// largest strays from the smallest.
void printCostPerObject(bench::RatioReporter& reporter) {
    const double empty = reporter.median("BM_LocationFrame/objects:0");
    double fewest = 0.0, most = 0.0;
    for (int objects = FEWEST_OBJECTS; objects <= MOST_OBJECTS; objects *= 2) {
        const double frame = reporter.median("BM_LocationFrame/objects:" + std::to_string(objects));
        if (frame <= 0.0 || empty <= 0.0) return;
        const double perObject = (frame - empty) / objects * 1e3;  // ms to us
        std::printf("location of %d objects: %.3f ms a frame, %.3f us an object beyond the empty location (%.3f ms)\n",
                    objects, frame, perObject, empty);
        if (objects == FEWEST_OBJECTS) fewest = perObject;
        most = perObject;
    }
    if (fewest > 0.0) std::printf("cost per object, %d / %d objects: %.2f\n", MOST_OBJECTS, FEWEST_OBJECTS, most / fewest);
}

}  // namespace

int main(int argc, char** argv) {
    QV::bench::RatioReporter reporter;
    if (!QV::bench::runBenchmarks(argc, argv, reporter)) return 1;
    for (const char* threads : {"1", "8"}) {
        const double reference = reporter.median(std::string("BM_ReferenceFrame/threads:") + threads);
        const double scene = reporter.median("BM_HiddenObjectSceneFrame");
        if (reference > 0.0 && scene > 0.0)
            std::printf("hidden-object scene frame / reference frame on %s threads (medians): %.2f\n", threads,
                        scene / reference);
    }
    reporter.printRatios("BM_BackBufferCopy", {"BM_ReferenceFrame/threads:1", "BM_ReferenceFrame/threads:8",
                                               "BM_HiddenObjectSceneFrame"});
    printCostPerObject(reporter);
    return 0;
}
