/*
 * Steps emitters by hand and checks how many particles are alive and where, how large and in what
 * colour their quads come out. A step is advance, with its start time and length, followed by
 * move, with the emitter's position. Particles are born in advance and take their starting place
 * from the move after it. Time is only what the tests pass in, so no clock or device is involved.
 */
#include "host/particles/EmitterInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/PyroWriter.h"

namespace QV::host::particles {
namespace {

using test::PyroWriter;

std::vector<ParticleQuad> quadsOf(const EmitterInstance& instance) {
    std::vector<ParticleQuad> quads;
    instance.collectQuads(quads);
    return quads;
}

void run(EmitterInstance& instance, float from, float to, float step, float x = 0.0f, float y = 0.0f) {
    // The small margin guards against one step too many when rounding in the repeated additions
    // leaves t just below the end.
    for (float t = from; t < to - 1e-6f; t += step) {
        instance.advance(t, step);
        instance.move(x, y, t);
    }
}

TEST(EmitterInstanceTest, ABurstIsBornAtOnceAndDiesAtTheEndOfItsLife) {
    EmitterInstance instance(PyroWriter::burst(25, 0.09f, 0xffffffffu, 2.0f), nullptr);
    EXPECT_EQ(instance.liveParticles(), 0);
    instance.advance(0.0f, 0.02f);
    EXPECT_EQ(instance.liveParticles(), 25);
    // Four steps, at 0.02, 0.04, 0.06 and 0.08 s, bring the age to 0.08 s, below the life of 0.09;
    // the step of birth adds no age. The step at 0.1 s then takes it to 0.10 and ends them all.
    run(instance, 0.02f, 0.1f, 0.02f);
    EXPECT_EQ(instance.liveParticles(), 25) << "still within their life after 0.1 s";
    instance.advance(0.1f, 0.02f);
    EXPECT_EQ(instance.liveParticles(), 0);
    run(instance, 0.12f, 2.0f, 0.02f);
    EXPECT_EQ(instance.liveParticles(), 0) << "a burst comes once";
}

TEST(EmitterInstanceTest, ARateEmitsForItsDurationAndAnEndlessOneGoesOn) {
    EmitterDescription e = PyroWriter::burst(0, 10.0f, 0xffffffffu, 1.0f);
    e.rate = 100.0f;
    e.duration = 0.5f;
    e.maxParticles = 3000;
    EmitterInstance limited(e, nullptr);
    run(limited, 0.0f, 1.0f, 0.02f);
    // 100 per second for 0.5 s makes 50. With a life of 10 s none dies during the run, so the live
    // count equals the number emitted.
    EXPECT_NEAR(limited.liveParticles(), 50, 1);

    e.flags = EMITTER_ENDLESS;
    EmitterInstance endless(e, nullptr);
    run(endless, 0.0f, 1.0f, 0.02f);
    EXPECT_NEAR(endless.liveParticles(), 100, 1);

    // A step that starts long after the start emits only for its own length.
    EmitterInstance late(e, nullptr);
    late.advance(60.0f, 0.02f);
    // 100 per second for 0.02 s makes 2; catching up on the 60 s before would run into the cap of
    // 3000.
    EXPECT_NEAR(late.liveParticles(), 2, 1);

    e.maxParticles = 30;
    EmitterInstance capped(e, nullptr);
    run(capped, 0.0f, 1.0f, 0.02f);
    // The rate would have given 100 by now, but the limit holds the live count at 30.
    EXPECT_EQ(capped.liveParticles(), 30);
}

TEST(EmitterInstanceTest, TheSameSeedPlaysTheSameAndAnotherSeedDoesNot) {
    EmitterDescription e = PyroWriter::burst(40, 1.0f, 0xffffffffu, 1.0f);
    e.speedMin = 10.0f;
    e.speedMax = 200.0f;
    e.spread = 360.0f;
    e.lifeMin = 0.2f;
    EmitterInstance first(e, nullptr), second(e, nullptr);
    e.seed = 8;
    EmitterInstance other(e, nullptr);
    for (EmitterInstance* instance : {&first, &second, &other}) run(*instance, 0.0f, 0.5f, 0.02f, 100.0f, 50.0f);
    const auto a = quadsOf(first), b = quadsOf(second), c = quadsOf(other);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        // Compared exactly, without a tolerance: the same seed has to lead through the same
        // arithmetic.
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
    // Different counts already settle it, and they also keep the loop from indexing c past its
    // end.
    bool differs = a.size() != c.size();
    for (size_t i = 0; !differs && i < a.size(); ++i) differs = a[i].x != c[i].x || a[i].y != c[i].y;
    EXPECT_TRUE(differs);
}

TEST(EmitterInstanceTest, ParticlesStartWhereTheEmitterWasAndMoveOnTheirOwn) {
    EmitterDescription e = PyroWriter::burst(1, 10.0f, 0xffffffffu, 1.0f);
    e.rate = 60.0f;  // one more in each of the first steps of 0.02 s
    e.duration = 1.0f;
    e.speedMin = e.speedMax = 100.0f;  // along +x
    e.gravityY = 0.0f;
    e.maxParticles = 100;
    EmitterInstance instance(e, nullptr);
    instance.advance(0.0f, 0.02f);
    auto quads = quadsOf(instance);
    // One from the burst and one from the rate: 60 * 0.02 = 1.2, of which the whole particle is
    // born. The rest is carried over, so the second step reaches 2.4 and the total becomes three.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].x, 0.0f) << "not placed yet: drawn at the emitter";
    instance.move(300.0f, 200.0f, 0.0f);
    quads = quadsOf(instance);
    EXPECT_EQ(quads[0].x, 300.0f);
    EXPECT_EQ(quads[0].y, 200.0f);

    instance.advance(0.02f, 0.02f);
    instance.move(500.0f, 200.0f, 0.02f);
    quads = quadsOf(instance);
    ASSERT_EQ(quads.size(), 3u);
    // 300 + 100 * 0.02 = 302. The quads come oldest first, so index 0 is still the burst particle.
    EXPECT_FLOAT_EQ(quads[0].x, 302.0f) << "the old particle flew on from where it was born";
    EXPECT_FLOAT_EQ(quads[2].x, 500.0f) << "the new one starts at the moved emitter";
}

TEST(EmitterInstanceTest, GravitySizeAndColourFollowTheLife) {
    EmitterDescription e = PyroWriter::burst(1, 1.0f, 0xfe000000u, 2.0f);
    e.colourEnd = 0x00fe8040u;
    e.sizeEnd = 12.0f;
    e.gravityY = 100.0f;
    EmitterInstance instance(e, nullptr);
    instance.advance(0.0f, 0.02f);
    instance.move(0.0f, 0.0f, 0.0f);
    // 25 steps of 0.02 s make 0.5 s, half the life of 1 s. The size is then 2 + (12 - 2) / 2 = 7,
    // and each colour channel is blended by itself: fe to 00 gives 7f, 00 to fe 7f, 00 to 80 40,
    // and 00 to 40 20.
    for (int i = 0; i < 25; ++i) instance.advance(0.02f * (i + 1), 0.02f);
    const auto quads = quadsOf(instance);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].size, 7.0f, 0.01f);  // half its life
    EXPECT_EQ(quads[0].colour, 0x7f7f4020u);
    EXPECT_GT(quads[0].y, 2.5f) << "gravity pulls it down the screen";
    EXPECT_EQ(quads[0].x, 0.0f);

    EmitterInstance still(e, nullptr);
    // A step that is zero, negative, infinite or NaN is ignored altogether, so not even the burst
    // is born.
    for (float bad : {0.0f, -0.02f, INFINITY, NAN}) still.advance(0.0f, bad);
    EXPECT_EQ(still.liveParticles(), 0) << "no time passed";
}

}  // namespace
}  // namespace QV::host::particles
