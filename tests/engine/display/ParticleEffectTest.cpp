/*
 * Checks how a particle effect gets its id from the installed manager, whose time it follows, and
 * that it reports its end to the manager. The tests that need a manager create it before the
 * effect, so that it is still installed when the effect is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/display/EventTypes.h"
#include "engine/display/ParticleEffect.h"
#include "engine/display/SymbolLibrary.h"
#include "engine/media/ParticleEffectManager.h"

namespace QV {
namespace {

struct InstalledParticleManager : ParticleEffectManager {
    // The earlier manager is saved before the body overwrites it, and the destructor puts it back.
    // The last test counts on finding none installed.
    InstalledParticleManager() : previous(services().particleManager) { services().particleManager = this; }
    ~InstalledParticleManager() override { services().particleManager = previous; }
    int32_t load(String name) override {
        loaded.emplace_back(name.c_str());
        // Any id other than 0 would do, since 0 marks an effect that has not been loaded.
        return 42;
    }
    void release(ParticleEffect* effect) override { released.push_back(effect); }

    ParticleEffectManager* previous;
    std::vector<std::string> loaded;
    std::vector<ParticleEffect*> released;
};

struct EnterFrameCounter {
    int count = 0;
    void onEnterFrame(Event*) { ++count; }
};

TEST(ParticleEffectTest, LoadsByNameAndIsReleasedWhenDestroyed) {
    InstalledParticleManager particles;
    auto* effect = new ParticleEffect();
    EXPECT_STREQ(effect->name.c_str(), "Particle");
    EXPECT_EQ(effect->effectId, 0);
    effect->load("sparks");
    EXPECT_STREQ(effect->effectName.c_str(), "sparks");
    EXPECT_EQ(effect->effectId, 42);
    EXPECT_EQ(particles.loaded, std::vector<std::string>{"sparks"});
    delete effect;
    // Only the address is compared; the effect no longer exists here.
    EXPECT_EQ(particles.released, std::vector<ParticleEffect*>{effect});
}

TEST(ParticleEffectTest, FreeStandingEffectsKeepTheirOwnTime) {
    ParticleEffect effect;
    EnterFrameCounter counter;
    effect.addEventListener(EVENT_ENTER_FRAME, &counter, &EnterFrameCounter::onEnterFrame);
    effect.update(33);
    effect.update(17);
    // Both updates add up, 33 + 17, though no enter-frame event is sent.
    EXPECT_EQ(effect.elapsed, 50.0f);
    EXPECT_EQ(counter.count, 0);

    // Once a track drives it, only the track's time counts.
    effect.markTrackDriven();
    // Setting replaces the 50 gathered so far, while the later calls add: 66.5 + 33 = 99.5.
    effect.setPendingTime(0);
    effect.update(33);
    EXPECT_EQ(effect.elapsed, 0.0f);
    effect.addPendingTime(66.5f);
    effect.addPendingTime(33);
    EXPECT_EQ(effect.elapsed, 99.5f);
    EXPECT_EQ(effect.trackDriven, 1);
    // The counter is declared after the effect and so destroyed before it; the effect must not
    // keep a listener on it.
    effect.removeEventListener(EVENT_ENTER_FRAME, &counter, &EnterFrameCounter::onEnterFrame);
}

struct EmptyLibrary : SymbolLibrary {
    // Effects do not go through this method, so a library without symbols can still make them.
    DisplayObject* createInstance(const char*) override { return nullptr; }
};

TEST(ParticleEffectTest, LibrariesMakeLoadedEffects) {
    InstalledParticleManager particles;
    EmptyLibrary library;
    std::unique_ptr<DisplayObject> made(library.createParticleEffect("smoke"));
    auto* effect = dynamic_cast<ParticleEffect*>(made.get());
    ASSERT_NE(effect, nullptr);
    EXPECT_STREQ(effect->effectName.c_str(), "smoke");
    EXPECT_EQ(effect->effectId, 42);
}

TEST(ParticleEffectTest, WithoutAParticleManagerTheIdStaysZero) {
    ASSERT_EQ(services().particleManager, nullptr);
    ParticleEffect effect;
    effect.load("sparks");
    EXPECT_STREQ(effect.effectName.c_str(), "sparks");
    EXPECT_EQ(effect.effectId, 0);
}

}  // namespace
}  // namespace QV
