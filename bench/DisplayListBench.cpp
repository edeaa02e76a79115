// A hidden-object scene drawn through the display-list traversal, to set
// beside the device's reference frame; and the texture-loading threads
// decoding a scene's worth of new images with one thread and with three.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchImages.h"
#include "bench/ReferenceFrame.h"
#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/File.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/System.h"
#include "engine/core/TextureLoader.h"
#include "engine/core/TextureLoading.h"
#include "engine/core/TextureRegistry.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/QvFontManager.h"
#include "engine/display/TextField.h"
#include "tests/support/FontFileWriter.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/QvpWriter.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace QV;

constexpr int ITEMS = 60;
constexpr int LABELS = 40;
constexpr int NEW_IMAGES = 40;

// An empty sink, so that log lines neither mix with the report nor cost output time in the loops.
void quiet(const char*) {}

// A record of the image loader made from pixels, shown by a new bitmap.
Bitmap* bitmapOf(int32_t width, int32_t height, std::vector<uint8_t> pixels, int32_t channels) {
    TextureRecord* record =
        addTextureRecord("bench", 0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    // The upload takes over a unique_ptr to an array, and a vector cannot give up its storage as
    // one, hence the copy.
    auto buffer = std::make_unique<uint8_t[]>(pixels.size());
    std::copy(pixels.begin(), pixels.end(), buffer.get());
    uploadTexturePixels(record, std::move(buffer), channels);
    return new Bitmap(record->id, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

// Background, 60 items (at their own size but every tenth scaled, every
// other one half transparent), the 40 labels of
// the find list and a close-up window clipped and masked.
struct HiddenObjectScene {
    // Members are destroyed in reverse order, so the folder, declared first, goes last, after the
    // members that may use its files.
    test::TempFolder folder;
    File files;
    ImageLoader images;
    QvFontManager fonts;
    System runtime;
    DisplayObjectContainer* stage = nullptr;

    HiddenObjectScene() {
        setLogSink(&quiet);
        createRenderDevice(nullptr);
        images.setup();
        services().textFieldManager = &fonts;
        const std::string fontPath = folder.makeFolder("data/fonts") + "/font1.qvfnt";
        test::writeFontFiles(fontPath, test::testFont());
        QvFontManager::loadFont(String(fontPath.c_str()), String("Main"));

        std::mt19937 random(3);
        stage = new DisplayObjectContainer();
        stage->addChild(bitmapOf(1024, 768, bench::busyPicture(1024, 768), 3));

        auto* items = new DisplayObjectContainer();
        stage->addChild(items);
        // A 128-pixel item starts at x below 896 and y below 512, so it ends inside the 1024-wide
        // screen and above 640, clear of the list at 650. The scales are below 1 and only shrink
        // it.
        std::uniform_real_distribution<float> px(0, 1024 - 128), py(0, 640 - 128), scale(0.5f, 0.9f);
        for (int i = 0; i < ITEMS; ++i) {
            Bitmap* item = bitmapOf(128, 128, bench::softDisc(128, i % 4), 4);
            // Items 0, 10 and so on to 50 are scaled; being even, they also get alpha 0.7, so no
            // scaled item is opaque.
            if (i % 10 == 0) item->localMatrix.setScale(scale(random));
            item->setPosition(px(random), py(random));
            item->alpha = i % 2 ? 1.0f : 0.7f;
            items->addChild(item);
        }

        auto* list = new DisplayObjectContainer();
        list->setPosition(20, 650);
        stage->addChild(list);
        const char* words[] = {"brass key", "lantern", "quill", "old map", "teacup", "raven", "compass", "locket"};
        for (int i = 0; i < LABELS; ++i) {
            auto* label = new TextField();
            label->width = 120;
            label->height = 20;
            label->setColor(0.9f, 0.8f, 0.5f, 1.0f);
            label->setText(words[i % 8]);
            // Five rows of eight: label 39 lands in column 7, row 4, at (875, 88) in the list, and
            // with the list's offset ends at (1015, 758), still on the 1024 x 768 screen.
            label->setPosition(static_cast<float>(i % 8) * 125.0f, static_cast<float>(i / 8) * 22.0f);
            list->addChild(label);
        }

        auto* window = new DisplayObjectContainer();
        window->setPosition(600, 300);
        window->clipRect = std::make_unique<Rect>(Rect{0, 0, 300, 200});
        Bitmap* shape = bitmapOf(128, 128, bench::softDisc(128, 1), 4);
        // Doubled, the disc is 256 pixels across: narrower than the clip's 300 but taller than its
        // 200, so both the mask and the clip cut into the picture.
        shape->localMatrix.setScale(2.0f);
        window->addChild(shape);
        auto* content = new DisplayObjectContainer();
        content->addChild(bitmapOf(400, 300, bench::busyPicture(400, 300), 3));
        content->setMask(shape);
        window->addChild(content);
        stage->addChild(window);
    }

    // Runs before the members' own destructors, so the fonts and the image loader still exist
    // here. The tree goes first, because its labels and bitmaps refer to the fonts and texture
    // records freed after it.
    ~HiddenObjectScene() {
        deleteLater(stage);
        flushDeletions();
        fonts.deleteAllFonts();
        ImageLoader::deleteAll();
        setDeletionPurges({});
        setLogSink(nullptr);
    }

    void draw() {
        checkRenderDevice();
        beginFrame();
        setProjection();
        RenderState state;
        runtime.render(stage, &state);
        endFrame();
    }
};

void BM_DisplayListFrame(benchmark::State& state) {
    HiddenObjectScene scene;
    // Made after the scene, whose constructor creates the device that this reads its starting
    // count from.
    const bench::DrawnFrames drawn;
    for (auto _ : state) {
        scene.draw();
        benchmark::DoNotOptimize(renderDevice()->backBuffer());
    }
    drawn.report(state);
}
BENCHMARK(BM_DisplayListFrame)->Unit(benchmark::kMillisecond);

// 40 new ".qvp" images of 256 x 256 queued as one frame queues them, decoded
// by the given number of loader threads while the caller waits.
void BM_TextureLoaders(benchmark::State& state) {
    setLogSink(&quiet);
    test::TempFolder folder;
    File files;
    ImageLoader images;
    createRenderDevice(nullptr);
    images.setup();
    std::vector<std::string> paths;
    for (int i = 0; i < NEW_IMAGES; ++i) {
        const std::string jpeg = test::encodeJpeg(256, 256, 3, bench::busyPicture(256, 256), 90);
        std::vector<uint8_t> alpha(256 * 256);
        // Only the alpha differs between images, and slightly: at p = 0, images 0 to 15 get 0, 16
        // to 31 get 1 and the rest 2.
        for (size_t p = 0; p < alpha.size(); ++p) alpha[p] = static_cast<uint8_t>((p * 13 + i) >> 4);
        paths.push_back(folder.write("item" + std::to_string(i) + ".qvp", test::encodeQvp(jpeg, alpha)));
    }
    std::vector<std::unique_ptr<TextureLoader>> loaders;
    // The threads start ahead of the loop, so their start-up is not timed.
    for (int64_t i = 0; i < state.range(0); ++i) {
        loaders.push_back(std::make_unique<TextureLoader>());
        loaders.back()->start();
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<DisplayObject*> shown;
        for (const std::string& path : paths) shown.push_back(loadBitmap(path.c_str()));
        state.ResumeTiming();
        {
            // One hold of the lock covers the whole batch. The block ends before the wait, since
            // loaders that need the lock to take a task could not go on while the caller held it.
            std::lock_guard<std::mutex> lock(services().textureQueueLock);
            for (DisplayObject* b : shown)
                if (auto* bitmap = dynamic_cast<Bitmap*>(b)) queueTextureTask(getTextureRecord(bitmap->textureId));
        }
        waitForTextureTasks();
        state.PauseTiming();
        // Bitmaps go before the unused records, so that each round starts with images that have to
        // be decoded again; this clean-up is not timed.
        for (DisplayObject* b : shown) delete b;
        ImageLoader::deleteUnused();
        state.ResumeTiming();
    }
    // The threads stop before the records they work on are deleted.
    for (auto& loader : loaders) loader->stop();
    ImageLoader::deleteAll();
    setDeletionPurges({});
    setLogSink(nullptr);
}
// Real time, because the decoding happens on the loader threads: the caller's own CPU time would
// hardly show it.
BENCHMARK(BM_TextureLoaders)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
