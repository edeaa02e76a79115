/*
 * Exercises the particle manager through whole frames, after checking on its own the function that
 * cuts elapsed time into simulation steps. The other tests write effect files into a temporary
 * data folder, mostly put an effect on the stage by name, run frames of chosen lengths, and read
 * back pixels, live particle counts, log lines and the finish event. Effect names resolve to
 * relative paths under data/particles, so the working folder has to be switched before an effect
 * is loaded. The manager also has to exist by then, because effects reach it through the shared
 * services.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/core/RenderDevice.h"
#include "engine/display/ParticleEffect.h"
#include "engine/media/PyroManager.h"
#include "tests/support/ImageLoaderFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PixelColours.h"
#include "tests/support/PyroWriter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPlatform.h"

namespace QV {
namespace {

using test::PyroWriter;

using QV::test::RED;

// A gap is walked in steps of 0.02 s, each starting where the last one ended, and the remainder
// becomes a shorter final step. From 0 to 0.07 that gives three full steps and one of 0.01. An
// empty list means the time is skipped rather than caught up.
TEST(ParticleStepsTest, TimeIsCutIntoStepsOfAtMostTwoHundredthsAndLongOrBackwardGapsAreSkipped) {
    struct Case {
        float previous, now;
        std::vector<ParticleStep> steps;
    };
    // The gap from 1 to 51 is exactly 50 s and already yields nothing, so the limit itself counts
    // as too long.
    const Case cases[] = {
        {0.0f, 0.07f, {{0.0f, 0.02f}, {0.02f, 0.02f}, {0.04f, 0.02f}, {0.06f, 0.01f}}},
        {1.0f, 1.04f, {{1.0f, 0.02f}, {1.02f, 0.02f}}},
        {2.0f, 2.005f, {{2.0f, 0.005f}}},
        {0.5f, 0.5f, {}},
        {0.5f, 0.2f, {}},
        {1.0f, 51.0f, {}},
        {1.0f, 61.0f, {}},
    };
    for (const Case& c : cases) {
        const std::vector<ParticleStep> steps = particleSteps(c.previous, c.now);
        ASSERT_EQ(steps.size(), c.steps.size()) << c.previous << " to " << c.now;
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_NEAR(steps[i].from, c.steps[i].from, 1e-5f) << c.previous << " to " << c.now << ", step " << i;
            EXPECT_NEAR(steps[i].length, c.steps[i].length, 1e-5f) << c.previous << " to " << c.now << ", step " << i;
        }
    }
    // 49.99 / 0.02 is 2499.5, so 2499 full steps and one half step make 2500.
    EXPECT_EQ(particleSteps(0.0f, 49.99f).size(), 2500u) << "just under the limit, all of it is simulated";
}

struct FinishCounter {
    int count = 0;
    // Starts as a non-null marker that is compared but never dereferenced. A later nullptr
    // therefore proves that the handler ran and that the event carried no target.
    DisplayObject* target = reinterpret_cast<DisplayObject*>(1);
    void onFinished(Event* event) {
        ++count;
        target = event->target;
    }
};

// A particle manager on a headless device, in a data folder of effect files,
// with effects on the stage of a frame driver.
class PyroManagerTest : public test::ImageLoaderFixture {
protected:
    void SetUp() override {
        ImageLoaderFixture::SetUp();
        cwd = std::make_unique<test::WorkingFolderOverride>(folder.path());
        manager = std::make_unique<PyroManager>();
        manager->createLibrary();
        driver = std::make_unique<test::FrameDriver>();
    }
    // Undoes SetUp in reverse. The driver and its stage go while the manager still exists, and the
    // working folder is restored before the base fixture cleans up. It also drops the driver
    // before the member finished, whose address the listeners hold, is destroyed.
    void TearDown() override {
        driver.reset();
        manager.reset();
        cwd.reset();
        ImageLoaderFixture::TearDown();
    }

    void writeEffect(const std::string& name, const PyroWriter& effect) {
        folder.write("data/particles/" + name + ".pyro", effect.bytes());
    }
    // The position doubles as the place where tests probe pixels. Loading may fail, in which case
    // effectId stays 0 but the object is still on the stage and still rendered.
    ParticleEffect* show(const char* name, float x, float y) {
        auto* effect = new ParticleEffect;
        effect->load(name);
        effect->setPosition(x, y);
        driver->stage->addChild(effect);
        effect->addEventListener(EVENT_COMPLETE, &finished, &FinishCounter::onFinished);
        return effect;
    }
    // One frame into a cleared back buffer.
    void frame(uint32_t ms) {
        // Because the buffer is cleared first, a pixel of 0xff000000 means that nothing was drawn
        // there in this frame, not that an older image has faded.
        beginFrame();
        driver->frame(ms);
        renderDevice()->endScene();
    }
    static uint32_t pixel(int x, int y) { return renderDevice()->pixel(x, y); }

    std::unique_ptr<test::WorkingFolderOverride> cwd;
    std::unique_ptr<PyroManager> manager;
    std::unique_ptr<test::FrameDriver> driver;
    FinishCounter finished;
};

TEST_F(PyroManagerTest, ABurstIsDrawnWhereTheEffectIsThenFinishesOnceAndDrawsNothing) {
    writeEffect("burst", PyroWriter().emitter(PyroWriter::burst(20, 0.09f, RED, 6.0f)));
    ParticleEffect* effect = show("burst", 100.0f, 80.0f);
    ASSERT_NE(effect->effectId, 0);
    EXPECT_EQ(services().particleManager, manager.get());

    frame(33);
    EXPECT_EQ(manager->liveParticles(effect->effectId), 20);
    EXPECT_EQ(pixel(100, 80), RED);
    // A 6-pixel square centred on (100, 80) reaches about 3 pixels each way, so (98, 78) lies
    // inside it and (110, 80) outside.
    EXPECT_EQ(pixel(98, 78), RED) << "6-pixel squares around the emitter";
    EXPECT_EQ(pixel(110, 80), 0xff000000u);
    EXPECT_EQ(renderDevice()->states().destBlend, host::d3d9::Blend::InvSrcAlpha);
    frame(33);
    EXPECT_EQ(finished.count, 0);

    // So far 66 ms have passed, less than the burst's 0.09 s. These two frames bring the total to
    // 132 ms, past its end.
    frame(33);
    frame(33);
    EXPECT_EQ(manager->liveParticles(effect->effectId), 0);
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(finished.target, nullptr);
    EXPECT_EQ(pixel(100, 80), 0xff000000u) << "the finishing frame draws nothing";
    for (int i = 0; i < 5; ++i) frame(33);
    EXPECT_EQ(finished.count, 1) << "finished once, not on every later frame";
    EXPECT_EQ(manager->effectCount(), 1) << "the record stays until the effect goes";

    // Taking the effect off the stage does not delete it, so the test does. Once both are done the
    // manager has dropped its record.
    driver->stage->removeChild(effect);
    delete effect;
    EXPECT_EQ(manager->effectCount(), 0);
}

// Five live particles after the first frame show that the simulation ran although the pixel stayed
// black. The second frame reaches 66 ms, past the burst's 0.04 s, so completion does not depend on
// drawing.
TEST_F(PyroManagerTest, AFaintEffectIsAdvancedButNotDrawnAndStillFinishes) {
    writeEffect("faint", PyroWriter().emitter(PyroWriter::burst(5, 0.04f, RED, 6.0f)));
    ParticleEffect* effect = show("faint", 50.0f, 50.0f);
    effect->alpha = 0.005f;
    frame(33);
    EXPECT_EQ(manager->liveParticles(effect->effectId), 5);
    EXPECT_EQ(pixel(50, 50), 0xff000000u);
    frame(33);
    EXPECT_EQ(finished.count, 1);
}

TEST_F(PyroManagerTest, ALongGapOrTimeGoingBackSimulatesNothingAndPlayGoesOnFromTheNewTime) {
    // Nothing is emitted at once; particles come at 100 a second, so 40 ms adds about 4. A life of
    // 500 s keeps any from dying during the test, and the cap of 3000 is far off, so the count
    // directly measures simulated time.
    PyroWriter::Emitter stream = PyroWriter::burst(0, 500.0f, RED, 2.0f);
    stream.rate = 100.0f;
    stream.flags = host::particles::EMITTER_ENDLESS;
    stream.maxParticles = 3000;
    writeEffect("stream", PyroWriter().emitter(stream));
    ParticleEffect* effect = show("stream", 10.0f, 10.0f);
    frame(40);
    const int32_t before = manager->liveParticles(effect->effectId);
    EXPECT_NEAR(before, 4, 1);

    // Pending time is in milliseconds, so this is a 60 s gap, over the 50 s limit. Simulated in
    // full it would emit thousands of particles; instead the count stays put, and the next 40 ms
    // adds the usual 4.
    effect->addPendingTime(60000.0f);  // a minute off stage
    frame(0);
    EXPECT_EQ(manager->liveParticles(effect->effectId), before);
    frame(40);
    EXPECT_NEAR(manager->liveParticles(effect->effectId), before + 4, 1);

    const int32_t now = manager->liveParticles(effect->effectId);
    // Puts the effect's time far behind the minute already passed. A backward gap gives no steps,
    // so the count must stay exactly equal.
    effect->setPendingTime(0.0f);
    effect->markTrackDriven();
    frame(40);
    EXPECT_EQ(manager->liveParticles(effect->effectId), now);
}

TEST_F(PyroManagerTest, MissingOrDamagedFilesAreRefusedWithTheirLogLines) {
    folder.write("data/particles/damaged.pyro", PyroWriter().emitter(PyroWriter::burst(1, 1, RED, 1)).bytes() + "x");
    writeEffect("empty", PyroWriter());
    struct Case {
        const char* name;
        const char* reason;
    };
    for (const Case c : {Case{"missing", "data/particles/missing.pyro: cannot open"},
                         Case{"damaged", "data/particles/damaged.pyro: bytes after the last emitter"},
                         Case{"empty", "data/particles/empty.pyro: no emitter 0"}}) {
        // A fresh capture for each file keeps the count of FAIL!! at one per refusal.
        test::LogCapture log;
        EXPECT_EQ(loadParticleEffect(c.name), 0) << c.name;
        EXPECT_TRUE(log.contains(c.reason)) << c.name;
        EXPECT_EQ(log.count("FAIL!!"), 1) << c.name;
    }
    EXPECT_EQ(manager->effectCount(), 0);

    // The load inside show() logs FAIL!!, which does not contain FAILED, so the two matches come
    // from the two frames.
    test::LogCapture log;
    ParticleEffect* effect = show("missing", 10.0f, 10.0f);
    EXPECT_EQ(effect->effectId, 0);
    frame(33);
    frame(33);
    EXPECT_EQ(log.count("FAILED"), 2) << "each render of an effect that did not load";
}

TEST_F(PyroManagerTest, TexturedParticlesShowTheTextureTimesTheirColour) {
    PyroWriter::Emitter e = PyroWriter::burst(1, 1.0f, 0xff8080ffu, 8.0f);
    e.texture = 0;
    // The channels multiply: red 0x00 by 0x80 gives 0, green 0xff by 0x80 gives about 128, and
    // blue 0xff by 0xff stays 255. Green has a tolerance of 2 for rounding.
    writeEffect("textured", PyroWriter().texture(1, 1, {0xff00ffffu}).emitter(e));
    show("textured", 200.0f, 100.0f);
    frame(33);
    const uint32_t p = pixel(200, 100);
    EXPECT_EQ(p >> 16 & 0xff, 0u);
    EXPECT_NEAR(int(p >> 8 & 0xff), 128, 2);
    EXPECT_EQ(p & 0xff, 255u);
}

// A platform whose particle adaptor is the manager's.
struct AdaptorHost : RenderDeviceHost {
    // Not owned, and must be set before the device asks for the adaptor, since
    // particleDeviceAdaptor() dereferences it.
    PyroManager* manager = nullptr;
    host::PresentSink* presentSink() override { return nullptr; }
    host::d3d9::DeviceObjectOwner* particleDeviceAdaptor() override { return manager->deviceAdaptor(); }
};

TEST_F(PyroManagerTest, TheDeviceIsResetAroundTheAdaptorsBuffer) {
    AdaptorHost host;
    host.manager = manager.get();
    ASSERT_TRUE(createRenderDevice(&host));
    writeEffect("long", PyroWriter().emitter(PyroWriter::burst(3, 100.0f, RED, 4.0f)));
    show("long", 30.0f, 30.0f);
    frame(33);
    ASSERT_EQ(pixel(30, 30), RED);
    // The burst lives 100 s, so its particles outlast the reset, and a red pixel afterwards shows
    // that the buffer can be drawn from again.
    renderDevice()->loseDevice();
    renderDevice()->makeResettable();
    EXPECT_TRUE(checkRenderDevice());
    frame(33);
    EXPECT_EQ(pixel(30, 30), RED) << "drawn again after the reset";
    manager->shutdown();
    EXPECT_EQ(manager->deviceAdaptor(), nullptr);
    // The host is a local of this test, so the device is created anew without it before it goes
    // out of scope.
    createRenderDevice(nullptr);
}

}  // namespace
}  // namespace QV
