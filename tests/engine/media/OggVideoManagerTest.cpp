/*
 * Plays small generated Theora clips through the video manager and checks the pixels, the
 * completion events, the log and the game clock's pause count. Each test writes a clip to disk,
 * opens it through a Video or openVideo, then steps the game frame by frame, with decoding caught
 * up before every step so that timing is repeatable. Clip manager, clock and render device are
 * reached through shared services, so the order of setting up and tearing down matters. Setting
 * the worker count to 0 holds a clip in its loading state for as long as a test needs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/DeviceTextures.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/RenderDevice.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/Video.h"
#include "engine/media/OggVideoManager.h"
#include "host/videoclip/VideoClipManager.h"
#include "tests/support/ClipFiles.h"
#include "tests/support/ImageLoaderFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PixelColours.h"
#include "tests/support/TestPlatform.h"

namespace QV {
namespace {

using namespace std::chrono_literals;
using test::pixelNear;
using test::solidFrameColour;
using test::TheoraClipSpec;

using QV::test::BLACK;

// The stage of a frame driver over a headless device, a video manager with
// one worker and clips written into "data/videos/".
class OggVideoManagerTest : public test::ImageLoaderFixture {
protected:
    // The base fixture comes first because the later steps use its folder, and the working folder
    // must be switched before a clip is opened, since clips are named by relative paths.
    void SetUp() override {
        ImageLoaderFixture::SetUp();
        cwd = std::make_unique<test::WorkingFolderOverride>(folder.path());
        driver = std::make_unique<test::FrameDriver>();
        manager = std::make_unique<OggVideoManager>(1, 32);
    }
    // Takes things down in the reverse order of SetUp: the manager goes while the render device is
    // still there, and the scene is ended before the driver is dropped.
    void TearDown() override {
        manager.reset();
        renderDevice()->endScene();
        driver.reset();
        cwd.reset();
        ImageLoaderFixture::TearDown();
    }

    // Writes the clip; answers the name the game would open it by.
    std::string clip(const std::string& name, const TheoraClipSpec& spec, const test::FramePainter& paint = {}) {
        // An empty painter converts to false, so a test that passes none gets the solid colours,
        // one per frame.
        write("data/videos/" + name, test::makeOggTheora(spec, paint ? paint : test::solidFrames(spec)));
        return "data//videos//" + name;
    }
    // Does not check whether the open succeeded; tests that depend on it assert that clipId is not
    // 0.
    Video* play(const std::string& name) {
        auto* video = make<Video>("video");
        driver->stage->addChild(video);
        video->open(name.c_str());
        return video;
    }
    static void decodeAhead() {
        // With no workers nothing would be decoded, so there is nothing to wait for. The clip
        // manager must exist: this cannot be called after the manager's shutdown, which leaves
        // that service null.
        if (services().clipManager->workerThreadCount() > 0) {
            ASSERT_TRUE(services().clipManager->waitUntilIdle(10s));
        }
    }
    // One frame into a cleared back buffer, with the decoding (if any runs) caught up first.
    void frame(uint32_t ms = 100) {
        decodeAhead();
        beginFrame();
        driver->frame(ms);
    }
    static uint32_t pixel(int x, int y) { return renderDevice()->pixel(x, y); }

    test::LogCapture log;
    // Held by pointer so that SetUp can build them after the base fixture and TearDown can choose
    // the order in which they go.
    std::unique_ptr<test::WorkingFolderOverride> cwd;
    std::unique_ptr<test::FrameDriver> driver;
    std::unique_ptr<OggVideoManager> manager;
};

TEST_F(OggVideoManagerTest, SolidFramesAreDrawnOneByOneAfterTheClockWaitedForTheLoading) {
    TheoraClipSpec plain;
    TheoraClipSpec withSound;
    withSound.sound = test::ToneSpec{2, 22050, 4.0, 220.0, 0.3f};
    for (const auto& [label, spec] : {std::pair{"plain", plain}, std::pair{"with a Vorbis track", withSound}}) {
        SCOPED_TRACE(label);
        // Set on each round, because the round before left one worker running and the clip would
        // otherwise load at once.
        services().clipManager->setWorkerThreadCount(0);
        Video* video = play(clip("solid.ogg", spec));
        ASSERT_NE(video->clipId, 0);
        EXPECT_EQ(EngineClock::pauseCount(), 1);
        EXPECT_TRUE(log.contains("Starting loading"));
        EXPECT_EQ(video->getWidth(), 0.0f);  // the size is not answered
        manager->setViewport(100, 50, 64, 64);
        events.watch(video, "video", {EVENT_COMPLETE});

        // Nothing decodes: the game's clock stands still and nothing is drawn.
        const double before = EngineClock::now();
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_EQ(EngineClock::now(), before);
        EXPECT_FALSE(manager->hasStarted(video->clipId));
        EXPECT_EQ(pixel(120, 70), BLACK);

        // A full queue resumes the clock; the first frame shown is drawn from the next frame on.
        services().clipManager->setWorkerThreadCount(1);
        // The wait inside frame() lets the new worker fill the queue before the game steps, so the
        // clip starts within this very frame.
        frame();
        EXPECT_TRUE(manager->hasStarted(video->clipId));
        EXPECT_EQ(log.count("resumed timers"), 1);
        EXPECT_EQ(EngineClock::pauseCount(), 0);
        EXPECT_EQ(pixel(120, 70), BLACK);
        frame();
        EXPECT_EQ(pixel(120, 70), BLACK);

        int finishedAt = 0;
        // One step is 100 ms and the clip has ten pictures a second, so step k shows picture k.
        // The viewport covers x 100 to 163 and y 50 to 113: the corners 100,50 and 163,113 must be
        // coloured, while x 164 and y 114 lie just outside. The event is looked at last, so the
        // finishing step must still show its picture.
        for (int k = 2; k <= 40 && finishedAt == 0; ++k) {
            frame();
            EXPECT_TRUE(pixelNear(pixel(120, 70), solidFrameColour(k))) << "frame " << k;
            EXPECT_TRUE(pixelNear(pixel(100, 50), solidFrameColour(k))) << "frame " << k;
            EXPECT_TRUE(pixelNear(pixel(163, 113), solidFrameColour(k))) << "frame " << k;
            EXPECT_EQ(pixel(164, 70), BLACK);
            EXPECT_EQ(pixel(120, 114), BLACK);
            if (!events.lines.empty()) finishedAt = k;
        }
        // Less than a second left at 3.0 s (or 3.1 s, as the steps add up): the rest is not drawn.
        EXPECT_TRUE(finishedAt == 30 || finishedAt == 31) << finishedAt;
        EXPECT_FALSE(manager->isPlaying(video->clipId));
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_EQ(pixel(120, 70), BLACK);
        // Comparing the whole list also proves that the three extra frames brought no second
        // event.
        EXPECT_EQ(events.lines, std::vector<std::string>{"video 2"});
        events.lines.clear();
        deleteLater(video);
        // Deletion is deferred, so it is forced here before the clips are counted and the next
        // round begins.
        flushDeletions();
        EXPECT_EQ(manager->clipCount(), 0u);
        log.clear();
    }
}

TEST_F(OggVideoManagerTest, AClipShorterThanTheQueueStillStartsAndEnds) {
    TheoraClipSpec spec;
    spec.frames = 20;
    Video* video = play(clip("short.ogg", spec));
    ASSERT_NE(video->clipId, 0);
    events.watch(video, "video", {EVENT_COMPLETE});
    frame();
    EXPECT_TRUE(manager->hasStarted(video->clipId));
    EXPECT_EQ(EngineClock::pauseCount(), 0);
    int frames = 0;
    // The limit of 40 makes a clip that never ends fail the check below instead of looping
    // forever.
    while (manager->isPlaying(video->clipId) && frames < 40) {
        frame();
        ++frames;
    }
    EXPECT_TRUE(frames == 10 || frames == 11) << frames;  // 2 s long: ends past 1 s
    EXPECT_EQ(events.lines, std::vector<std::string>{"video 2"});
}

TEST_F(OggVideoManagerTest, TheQuadIsShiftedHalfATexelSoEachPixelShowsItsOwnTexel) {
    TheoraClipSpec spec;
    spec.frames = 3;
    spec.quality = 63;
    const uint32_t left = 0xd02020, right = 0x2020d0;
    // Paints every picture alike: columns 0 to 15 left, 16 to 31 right. For example i = 47 is
    // column 15 of row 1, so it gets the left colour. It writes 32 * 32 * 3 = 3072 bytes, whatever
    // size the spec gives.
    auto halves = [&](int, uint8_t* rgb) {
        for (int i = 0; i < 32 * 32; ++i) {
            const uint32_t c = i % 32 < 16 ? left : right;
            rgb[3 * i] = uint8_t(c >> 16), rgb[3 * i + 1] = uint8_t(c >> 8), rgb[3 * i + 2] = uint8_t(c);
        }
    };
    Video* video = play(clip("halves.ogg", spec, halves));
    manager->setViewport(0, 0, 32, 32);
    frame();
    frame();
    // The third frame is the first that draws the clip, as in the first test; a step of 0 ms draws
    // it without moving time on.
    frame(0);
    // At one texel per pixel, columns 15 and 16 meet at the colour edge, so a quad off by half a
    // texel would blend the two there. The tolerance of 8 leaves room for compression loss.
    for (int y : {0, 16, 31}) {
        EXPECT_TRUE(pixelNear(pixel(0, y), left, 8));
        EXPECT_TRUE(pixelNear(pixel(15, y), left, 8)) << y;
        EXPECT_TRUE(pixelNear(pixel(16, y), right, 8)) << y;
        EXPECT_TRUE(pixelNear(pixel(31, y), right, 8));
    }
    EXPECT_EQ(pixel(32, 0), BLACK);
    (void)video;
}

TEST_F(OggVideoManagerTest, AMissingOrDamagedFileIsRefusedAndTheClockKeepsRunning) {
    const std::string whole = test::makeOggTheora({}, test::solidFrames({}));
    // Drops only the last eighth, so the file still begins like a good one.
    write("data/videos/cut.ogg", whole.substr(0, whole.size() * 7 / 8));
    for (const char* name : {"data//videos//cut.ogg", "data//videos//absent.ogg"}) {
        SCOPED_TRACE(name);
        log.clear();
        auto* video = make<Video>("video");
        EXPECT_FALSE(video->open(name));
        EXPECT_EQ(openVideo(name), 0);
        EXPECT_EQ(video->clipId, 0);
        EXPECT_EQ(manager->clipCount(), 0u);
        EXPECT_EQ(EngineClock::pauseCount(), 0);
        EXPECT_TRUE(log.contains("Unable to open video: ")) << name;
        EXPECT_FALSE(log.contains("Starting loading"));
        const double before = EngineClock::now();
        frame();
        // The clock moving by the full 100 ms step shows that the refused open left no pause
        // behind.
        EXPECT_EQ(EngineClock::now(), before + 100.0);
    }
}

TEST_F(OggVideoManagerTest, ClosingResumesTheClockOnlyForAClipThatNeverStartedAndReleasesItsTexture) {
    // Without workers both clips stay loading, and each holds one pause of its own, hence the
    // count of 2 below.
    services().clipManager->setWorkerThreadCount(0);
    const std::string name = clip("solid.ogg", {});
    const int32_t loading = openVideo(name.c_str());
    const int32_t other = openVideo(name.c_str());
    ASSERT_NE(loading, 0);
    ASSERT_EQ(other, loading + 1);
    EXPECT_EQ(EngineClock::pauseCount(), 2);
    const int32_t texture = manager->textureOf(loading);
    ASSERT_NE(texture, 0);
    manager->setViewport(5, 5, 10, 10);
    manager->close(loading);
    EXPECT_EQ(EngineClock::pauseCount(), 1);
    EXPECT_FALSE(bindDeviceTexture(texture, 0));
    EXPECT_FALSE(manager->isPlaying(loading));
    manager->close(loading);  // gone already: nothing more
    EXPECT_EQ(EngineClock::pauseCount(), 1);

    // The other one starts; closing it later leaves a pause taken elsewhere alone.
    services().clipManager->setWorkerThreadCount(1);
    Video* video = make<Video>("video");
    // Takes over the clip opened above instead of opening another, so that the stage's frames
    // drive it.
    video->clipId = other;
    driver->stage->addChild(video);
    frame();
    ASSERT_TRUE(manager->hasStarted(other));
    EXPECT_EQ(EngineClock::pauseCount(), 0);
    // Stands for a pause by some other part of the game. The clip gave its own back when it
    // started, so closing it must leave the count at 1.
    driver->platform.pauseTimers();
    manager->close(other);
    // The clip is closed, so the Video must not go on naming it.
    video->clipId = 0;
    EXPECT_EQ(EngineClock::pauseCount(), 1);
    driver->platform.resumeTimers();
    EXPECT_EQ(manager->clipCount(), 0u);
}

TEST_F(OggVideoManagerTest, ShutdownClosesEveryClipAndTheClipLayer) {
    const std::string name = clip("solid.ogg", {});
    const int32_t a = openVideo(name.c_str()), b = openVideo(name.c_str());
    const int32_t ta = manager->textureOf(a), tb = manager->textureOf(b);
    // Both textures must exist first, or the failed binds below would prove nothing.
    ASSERT_TRUE(ta != 0 && tb != 0);
    manager->shutdown();
    EXPECT_EQ(manager->clipCount(), 0u);
    EXPECT_FALSE(bindDeviceTexture(ta, 0));
    EXPECT_FALSE(bindDeviceTexture(tb, 0));
    EXPECT_EQ(services().clipManager, nullptr);
    // No frame has run, so neither clip has been stepped to its start; shutdown itself has to
    // leave the clock unpaused.
    EXPECT_EQ(EngineClock::pauseCount(), 0);
    log.clear();
    EXPECT_EQ(openVideo(name.c_str()), 0);
    EXPECT_TRUE(log.contains("Unable to open video"));
    // Destroying a manager that was already shut down must work too; TearDown's own reset then
    // finds nothing to do.
    manager.reset();
    EXPECT_EQ(services().videoManager, nullptr);
}

}  // namespace
}  // namespace QV
