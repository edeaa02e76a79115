// One frame of a hidden-object scene as the game session runs it: a painted
// backdrop, 60 items (each with its hidden found animation), the HUD with
// its bars and buttons, and the list of 12 names in the "ho_bar". The frame
// is the runtime's whole frame (update, texture checks, drawing, hit test).
// The reference frame is measured in the same run, and the program ends by
// printing the scene's frame time as a ratio to it (run with
// --benchmark_repetitions=N for a median of N).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/RatioReporter.h"
#include "bench/ReferenceFrame.h"
#include "engine/display/QvFontManager.h"
#include "engine/display/TextField.h"
#include "game/script/NewHiddenObjectEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HiddenObjectList.h"
#include "game/session/HiddenObjectListPanel.h"
#include "tests/support/session/HudArt.h"
#include "tests/support/FontFileWriter.h"
#include "tests/support/session/SessionKit.h"

namespace {

using namespace QV;

constexpr int ITEMS = 60;
constexpr int PICTURES = 6;

class BenchSession : public test::SessionKit {
public:
    BenchSession() {
        textFieldManager = &fonts;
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
        textFieldManager = nullptr;
    }
    void TestBody() override {}

    bool listShown() const {
        return currentHOLevel && game->hud && game->hud->hoListPanel->list->entries.size() == 12 &&
               currentHOLevel->reserve.count() == ITEMS - 12;
    }

    using SessionKit::frame;

private:
    QvFontManager fonts;
};

BENCHMARK(bench::referenceFrameBench)->Name("BM_ReferenceFrame")->Unit(benchmark::kMillisecond);

void BM_HiddenObjectSceneFrame(benchmark::State& state) {
    BenchSession session;
    if (!session.listShown()) {
        state.SkipWithError("the hidden-object list did not come up");
        return;
    }
    for (auto _ : state) session.frame();
}
BENCHMARK(BM_HiddenObjectSceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QV::bench::RatioReporter reporter;
    if (!QV::bench::runBenchmarks(argc, argv, reporter)) return 1;
    const double reference = reporter.median("BM_ReferenceFrame");
    const double scene = reporter.median("BM_HiddenObjectSceneFrame");
    if (reference > 0.0 && scene > 0.0)
        std::printf("hidden-object scene frame / reference frame (medians): %.2f\n", scene / reference);
    return 0;
}
