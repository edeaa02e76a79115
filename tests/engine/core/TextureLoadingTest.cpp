/*
 * Checks how textures with a lazy loader are decoded ahead of drawing. Records enter a shared
 * queue under textureQueueLock, loader threads take them out, run and clear their lazy loader and
 * lower the pending count, and waitForTextureTasks returns once that count is 0. The tests read
 * the outcome from per-record decode counters and from log lines that name the thread and the
 * record. Threads must be stopped before the queue is emptied or the records are freed, because
 * the queue holds plain pointers.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/core/TextureLoader.h"
#include "engine/core/TextureLoading.h"
#include "engine/core/VisibleTextures.h"
#include "engine/core/TextureRecord.h"
#include "engine/core/TextureRegistry.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DisplayObjectContainer.h"
#include "tests/support/ImageLoaderFixture.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QvpWriter.h"
#include "tests/support/TestPlatform.h"

namespace QV {
namespace {

constexpr int kMaxRecords = 64;
// Decodes run on several threads, hence the atomics. The index is the id modulo 64, since registry
// ids can grow past the array; ids 64 apart share a counter.
std::atomic<int> decodes[kMaxRecords];

bool countingLoad(TextureRecord* record) {
    ++decodes[record->id % kMaxRecords];
    return true;
}

bool failingLoad(TextureRecord* record) {
    ++decodes[record->id % kMaxRecords];
    return false;
}

// A decode that holds its thread until the test lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    // Set by the decoding thread to show it has started, while open is set by the test to let it
    // finish. Both are guarded by mutex while a loader runs.
    bool entered = false;
    bool open = false;
};
Gate gate;

bool blockingLoad(TextureRecord* record) {
    std::unique_lock<std::mutex> lock(gate.mutex);
    gate.entered = true;
    gate.changed.notify_all();
    // Waiting releases the mutex, so the test can take it to set open. The condition also covers a
    // gate opened before the wait begins.
    gate.changed.wait(lock, [] { return gate.open; });
    ++decodes[record->id % kMaxRecords];
    return true;
}

// Must print a pointer just as the log does, since the results are matched as text.
std::string asAddress(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

// The log prints thread ids as pointers, so the 32-bit id is widened to pointer size and printed
// the same way.
std::string threadText(uint32_t id) { return asAddress(reinterpret_cast<void*>(static_cast<uintptr_t>(id))); }

// "thread T completed task R" lines: R -> the T of each line naming it.
std::multimap<std::string, std::string> completions(const test::LogCapture& log) {
    // A multimap keeps repeated completions, so a record decoded twice would show up as a count of
    // 2.
    std::multimap<std::string, std::string> out;
    for (const std::string& line : log.lines()) {
        char thread[32], task[32];
        // Both words must be read for the line to count. The width 31 leaves room for the closing
        // zero in the 32-byte buffers.
        if (std::sscanf(line.c_str(), "thread %31s completed task %31s", thread, task) == 2) out.emplace(task, thread);
    }
    return out;
}

class TextureLoadingTest : public test::ImageLoaderFixture {
protected:
    void SetUp() override {
        ImageLoaderFixture::SetUp();
        // The counters and the gate are globals and would otherwise carry over from the test
        // before.
        for (auto& d : decodes) d = 0;
        gate.entered = gate.open = false;
        discardTextureTasks();
    }
    void TearDown() override {
        // Loaders are stopped first so that none is still using a record. The queue is emptied
        // next, because some tests leave tasks in it that point to records freed with the fixture.
        for (auto& loader : loaders) loader->stop();
        discardTextureTasks();
        ImageLoaderFixture::TearDown();
    }

    // Records outside the registry, each with its own lazy loader.
    TextureRecord* fakeRecord(TextureLazyLoader load) {
        // Each record is allocated on its own, so its address stays valid in the queue when the
        // vector grows. Ids run from 1, which keeps the counters of up to 40 records apart.
        records.push_back(std::make_unique<TextureRecord>());
        TextureRecord* r = records.back().get();
        r->id = static_cast<int32_t>(records.size());
        r->lazyLoader = load;
        return r;
    }
    // The caller of queueTextureTask holds the queue lock, so it is taken here.
    void queue(TextureRecord* record) {
        std::lock_guard<std::mutex> lock(services().textureQueueLock);
        queueTextureTask(record);
    }
    void startLoaders(int n) {
        for (int i = 0; i < n; ++i) {
            loaders.push_back(std::make_unique<TextureLoader>());
            ASSERT_TRUE(loaders.back()->start());
        }
    }
    // Takes the queue lock itself, so it must not be called with the lock held: a std::mutex
    // cannot be locked twice by one thread.
    static int32_t pending() {
        std::lock_guard<std::mutex> lock(services().textureQueueLock);
        return services().pendingTextureTasks;
    }

    // A registered record with a lazy loader, shown by a new bitmap.
    Bitmap* lazyBitmap(DisplayObjectContainer* parent, TextureLazyLoader load = &countingLoad) {
        TextureRecord* r = addTextureRecord("fake", 0, 0, 4, 4);
        r->lazyLoader = load;
        auto* b = keep(new Bitmap(r->id, 4, 4));
        parent->addChild(b);
        return b;
    }

    test::LogCapture log;
    std::vector<std::unique_ptr<TextureRecord>> records;
    std::vector<std::unique_ptr<TextureLoader>> loaders;
};

TEST_F(TextureLoadingTest, ThreeThreadsDecodeFortyQueuedTexturesOnceEach) {
    // Everything is queued before a loader exists, so the pending count can be checked at exactly
    // 40.
    for (int i = 0; i < 40; ++i) queue(fakeRecord(&countingLoad));
    {
        std::lock_guard<std::mutex> lock(services().textureQueueLock);
        EXPECT_FALSE(queueTextureTask(records[7].get()));  // a record is queued once
    }
    EXPECT_EQ(pending(), 40);
    startLoaders(3);
    waitForTextureTasks();
    EXPECT_EQ(pending(), 0);
    for (auto& loader : loaders) loader->stop();
    EXPECT_EQ(services().runningTextureLoaders.load(), 0);
    EXPECT_TRUE(services().textureTaskQueue.empty());

    const std::set<std::string> loaderThreads = {threadText(loaders[0]->threadId), threadText(loaders[1]->threadId),
                                                 threadText(loaders[2]->threadId)};
    const auto done = completions(log);
    EXPECT_EQ(done.size(), 40u);
    for (auto& r : records) {
        EXPECT_EQ(decodes[r->id].load(), 1) << r->id;
        EXPECT_EQ(r->lazyLoader.load(), nullptr);
        const std::string address = asAddress(r.get());
        EXPECT_EQ(log.count("adding task " + address), 1);
        ASSERT_EQ(done.count(address), 1u);
        // While loaders run, the waiting thread leaves the decoding to them.
        EXPECT_TRUE(loaderThreads.count(done.find(address)->second)) << done.find(address)->second;
    }
}

TEST_F(TextureLoadingTest, WaitEndsAtOnceWhenNothingIsQueued) {
    // Tried first without loaders and then with an idle one; neither wait may block.
    waitForTextureTasks();
    startLoaders(1);
    waitForTextureTasks();
    EXPECT_EQ(pending(), 0);
    EXPECT_TRUE(completions(log).empty());
}

TEST_F(TextureLoadingTest, WithoutLoaderThreadsTheWaitingThreadDecodesTheTasks) {
    for (int i = 0; i < 3; ++i) queue(fakeRecord(&countingLoad));
    // Nobody else could lower the pending count here, so the waiting thread must do the work
    // itself or wait for ever.
    waitForTextureTasks();
    EXPECT_EQ(pending(), 0);
    const auto done = completions(log);
    EXPECT_EQ(done.size(), 3u);
    for (auto& r : records) {
        EXPECT_EQ(decodes[r->id].load(), 1);
        EXPECT_EQ(done.find(asAddress(r.get()))->second, threadText(TextureLoader::currentThreadId()));
    }
}

TEST_F(TextureLoadingTest, AFailedDecodeStillCountsAsCompleted) {
    TextureRecord* broken = fakeRecord(&failingLoad);
    TextureRecord* fine = fakeRecord(&countingLoad);
    queue(broken);
    queue(fine);
    startLoaders(1);
    waitForTextureTasks();
    // A failure has to lower the count as well, or the wait above would not return.
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(decodes[broken->id].load(), 1);
    EXPECT_EQ(decodes[fine->id].load(), 1);
    EXPECT_FALSE(broken->hasPixels());
    EXPECT_EQ(broken->lazyLoader.load(), nullptr);  // never tried again
}

TEST_F(TextureLoadingTest, StoppingFinishesTheDecodeUnderWayAndLeavesTheRestQueued) {
    TextureRecord* first = fakeRecord(&blockingLoad);
    for (int i = 0; i < 3; ++i) queue(fakeRecord(&countingLoad));
    // The blocking one goes first.
    {
        std::lock_guard<std::mutex> lock(services().textureQueueLock);
        services().textureTaskQueue.insertAt(0, first);
        // Inserting by hand goes round queueTextureTask, so the count is raised by hand too, to 4.
        ++services().pendingTextureTasks;
    }
    startLoaders(1);
    {
        std::unique_lock<std::mutex> lock(gate.mutex);
        // Makes sure the decode is under way; otherwise the loader might be stopped before it took
        // the task.
        gate.changed.wait(lock, [] { return gate.entered; });
    }
    // Cleared while the decode is still held. If the gate opened first, the loader could take
    // another task before stop was called.
    loaders[0]->running = false;
    {
        std::lock_guard<std::mutex> lock(gate.mutex);
        gate.open = true;
    }
    gate.changed.notify_all();
    loaders[0]->stop();
    EXPECT_EQ(services().runningTextureLoaders.load(), 0);
    EXPECT_EQ(decodes[first->id].load(), 1);
    for (size_t i = 1; i < records.size(); ++i) EXPECT_EQ(decodes[records[i]->id].load(), 0);
    EXPECT_EQ(services().textureTaskQueue.count(), 3);
    EXPECT_EQ(pending(), 3);
}

TEST_F(TextureLoadingTest, QueueingStopsAtTheFirstHiddenOrFaintChildOfEachContainer) {
    auto* root = make<DisplayObjectContainer>("root");
    Bitmap* first = lazyBitmap(root);
    auto* nested = make<DisplayObjectContainer>("nested");
    nested->alpha = 0.02f;  // faint, but each object's own alpha is what counts
    root->addChild(nested);
    Bitmap* inNested = lazyBitmap(nested);
    inNested->alpha = 0.5f;
    // Ends the walk through nested, so afterFaint is not queued, but the walk through root goes
    // on. The limit lies between this 0.005 and the 0.02 of nested.
    lazyBitmap(nested)->alpha = 0.005f;
    Bitmap* afterFaint = lazyBitmap(nested);
    Bitmap* sharing = keep(first->clone());  // same record as the first: queued once
    root->addChild(sharing);
    TextureRecord* decoded = addTextureRecord("decoded", 0, 0, 4, 4);  // no lazy loader
    root->addChild(keep(new Bitmap(decoded->id, 4, 4)));
    root->addChild(keep(new Bitmap(999, 4, 4)));  // no record: passed over
    Bitmap* hidden = lazyBitmap(root);
    hidden->visible = 0;
    Bitmap* afterHidden = lazyBitmap(root);
    {
        std::lock_guard<std::mutex> lock(services().textureQueueLock);
        queueTextures(root);
    }
    // Only first and inNested remain: sharing has a record already queued, the next two have
    // nothing to decode, and hidden ends the walk through root.
    ASSERT_EQ(services().textureTaskQueue.count(), 2);
    EXPECT_EQ(services().textureTaskQueue[0], recordOf(first));
    EXPECT_EQ(services().textureTaskQueue[1], recordOf(inNested));
    EXPECT_EQ(pending(), 2);
    EXPECT_EQ(log.count("adding task " + asAddress(recordOf(first))), 1);
    // What was not queued is decoded on first draw instead.
    EXPECT_NE(recordOf(afterFaint)->lazyLoader.load(), nullptr);
    EXPECT_NE(recordOf(afterHidden)->lazyLoader.load(), nullptr);
    waitForTextureTasks();
    EXPECT_EQ(decodes[recordOf(first)->id % kMaxRecords].load(), 1);
}

TEST_F(TextureLoadingTest, TheRuntimeDecodesFortyNewQvpImagesOnItsThreadsBeforeDrawing) {
    test::FrameDriver driver;
    ASSERT_EQ(driver.platform.getTextureLoaders().count(), 3);
    EXPECT_EQ(services().runningTextureLoaders.load(), 3);
    const std::string jpeg = test::encodeJpeg(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 90));
    std::vector<Bitmap*> bitmaps;
    for (int i = 0; i < 40; ++i) {
        const std::string qvp = test::encodeQvp(jpeg, std::vector<uint8_t>(64, uint8_t(i + 1)));
        Bitmap* b = load(write("scene/item" + std::to_string(i) + ".qvp", qvp));
        ASSERT_NE(b, nullptr);
        // Loading the file leaves the pixels undecoded, so the work is still there for the frame
        // below.
        ASSERT_FALSE(recordOf(b)->hasPixels());
        driver.stage->addChild(b);
        bitmaps.push_back(b);
    }
    // Drops the lines from loading, so the 40 completions counted below belong to this one frame.
    log.clear();
    driver.frame();
    EXPECT_EQ(pending(), 0);
    const auto done = completions(log);
    EXPECT_EQ(done.size(), 40u);
    const std::string mainThread = threadText(TextureLoader::currentThreadId());
    for (Bitmap* b : bitmaps) {
        TextureRecord* r = recordOf(b);
        EXPECT_TRUE(r->hasPixels());
        // The frame also made the device texture, which needs the decoded pixels, so it waited for
        // the loaders before drawing.
        EXPECT_NE(r->deviceTexture, 0);
        EXPECT_EQ(r->lazyLoader.load(), nullptr);
        ASSERT_EQ(done.count(asAddress(r)), 1u);
        EXPECT_NE(done.find(asAddress(r))->second, mainThread);
    }
    log.clear();
    driver.frame();  // nothing new to decode
    EXPECT_FALSE(log.contains("adding task"));

    driver.platform.shutdown();
    EXPECT_EQ(driver.platform.getTextureLoaders().count(), 0);
    EXPECT_EQ(services().runningTextureLoaders.load(), 0);
}

}  // namespace
}  // namespace QV
