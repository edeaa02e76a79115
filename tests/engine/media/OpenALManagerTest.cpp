#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/AudioFixture.h"

using QV::String;
using QV::test::audibleMilliseconds;
using QV::test::AudioFixture;
using QV::test::rmsBetween;
using QV::test::ToneSpec;

namespace {

class OpenALManagerTest : public AudioFixture {
protected:
    explicit OpenALManagerTest(std::chrono::milliseconds mixingPeriod = std::chrono::milliseconds(10))
        : AudioFixture(mixingPeriod) {}

    int32_t openTone(const ToneSpec& spec, const std::string& name = "tone.ogg") {
        return manager.open(String(tone(name, spec).c_str()));
    }
    bool logged(const std::string& line) const { return log.count(line) > 0; }
};

// Offset of the first audio page: the third page, after the two header pages.
size_t audioStart(const std::string& bytes) {
    size_t page = 0;
    for (int i = 0; i < 2; ++i) page = bytes.find("OggS", page + 4);
    return page;
}

constexpr ToneSpec kMono49{1, 22050, 4.9};
constexpr ToneSpec kStereo49{2, 44100, 4.9};
constexpr ToneSpec kMono51{1, 22050, 5.1};
constexpr ToneSpec kStereo51{2, 44100, 5.1};

TEST_F(OpenALManagerTest, OpensMonoAndStereoOnEitherSideOfTheChunkThreshold) {
    int32_t previous = 0;
    for (const ToneSpec& spec : {kMono49, kStereo49, kMono51, kStereo51, ToneSpec{1, 22050, 0.3}}) {
        SCOPED_TRACE(std::to_string(spec.channels) + " channels, " + std::to_string(spec.seconds) + " s");
        int32_t id = openTone(spec);
        ASSERT_GT(id, previous);  // ids count up and are never reused
        previous = id;
        EXPECT_FLOAT_EQ(manager.getDuration(id), static_cast<float>(spec.seconds));
        EXPECT_FALSE(manager.isPlaying(id));  // opening does not play
        EXPECT_TRUE(manager.play(id));
        EXPECT_TRUE(manager.isPlaying(id));
        manager.close(id);
        EXPECT_FLOAT_EQ(manager.getDuration(id), 0.0f);
    }
    EXPECT_FALSE(logged("OPENAL ERROR"));
}

// Without a streaming pass only the two buffers filled by play reach the
// mixer, so what is heard is two chunks: 16 KB each up to 5 s, 128 KB beyond.
TEST_F(OpenALManagerTest, PlayQueuesTwoChunksSizedByTheFiveSecondRule) {
    struct Case {
        ToneSpec spec;
        int expectedMs;
    } cases[] = {
        {kMono49, 2 * 8192 * 1000 / 22050},     // 16 KB of mono = 8192 samples a buffer
        {kStereo49, 2 * 4096 * 1000 / 44100},   // 16 KB of stereo = 4096 frames
        {kStereo51, 2 * 32768 * 1000 / 44100},  // 128 KB of stereo = 32768 frames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.spec.channels) + " channels, " + std::to_string(c.spec.seconds) + " s");
        int32_t id = openTone(c.spec);
        ASSERT_TRUE(manager.play(id));
        std::vector<float> mixed = output.render(2500);
        EXPECT_NEAR(audibleMilliseconds(mixed), c.expectedMs, 15);
        manager.close(id);
    }
}

TEST_F(OpenALManagerTest, StreamsWithoutGapsAndClosesTheSoundAtItsEnd) {
    for (const ToneSpec& spec : {ToneSpec{2, 44100, 1.5}, ToneSpec{2, 44100, 5.5}}) {
        SCOPED_TRACE(std::to_string(spec.seconds) + " s");
        int32_t id = openTone(spec);
        ASSERT_TRUE(manager.play(id));
        int lengthMs = static_cast<int>(spec.seconds * 1000);
        std::vector<float> mixed = run(lengthMs + 200);
        // Audible right to the end, with no starved stretch on the way.
        for (int ms = 10; ms + 10 < lengthMs - 20; ms += 10) ASSERT_GT(rmsBetween(mixed, ms, ms + 10), 0.1f) << ms;
        EXPECT_NEAR(audibleMilliseconds(mixed), lengthMs, 20);
        EXPECT_EQ(manager.openSoundCount(), 0);
        EXPECT_FALSE(logged("OPENAL ERROR"));
    }
}

// The audio thread passes only when a buffer has played out (or a sound is
// at its end): a 128 KB chunk of stereo is some 0.74 s, a 16 KB one 0.09 s,
// where a pass every 50 ms made 20 a second.
TEST_F(OpenALManagerTest, StreamsWithoutGapsOnPassesOnlyWhenTheyAreDue) {
    struct Case {
        ToneSpec spec;
        int mostPasses;
    } cases[] = {
        {ToneSpec{2, 44100, 1.5}, 20},  // 4096 frames a buffer: 16 refills
        {ToneSpec{2, 44100, 5.5}, 10},  // 32768 frames a buffer: 7 refills
        {ToneSpec{1, 22050, 7.0}, 5},   // 65536 frames a buffer: 2 refills
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.spec.channels) + " channels, " + std::to_string(c.spec.seconds) + " s");
        int32_t id = openTone(c.spec);
        ASSERT_TRUE(manager.play(id));
        int lengthMs = static_cast<int>(c.spec.seconds * 1000);
        int passes = 0;
        std::vector<float> mixed = runAsScheduled(lengthMs + 200, passes);
        for (int ms = 10; ms + 10 < lengthMs - 20; ms += 10) ASSERT_GT(rmsBetween(mixed, ms, ms + 10), 0.1f) << ms;
        EXPECT_NEAR(audibleMilliseconds(mixed), lengthMs, 20);
        EXPECT_LE(passes, c.mostPasses);
        EXPECT_EQ(manager.openSoundCount(), 0);
        EXPECT_FALSE(manager.untilUpdateDue()) << "nothing left to stream";
        EXPECT_FALSE(logged("OPENAL ERROR"));
    }
}

// A device that mixes 60 ms at a time, about the program's own period, and
// marks a buffer done only at the mix past its end: a 16 KB buffer of stereo
// (93 ms) behind the one playing out leaves no time to wait a whole period
// before the refill. Whether a refill is in time depends on where in the
// period the sound started, so each sound starts at several points of it.
class OpenALManagerLongPeriodTest : public OpenALManagerTest {
protected:
    static constexpr int kPeriodMs = 60;
    OpenALManagerLongPeriodTest() : OpenALManagerTest(std::chrono::milliseconds(kPeriodMs + 1)) {}
};

TEST_F(OpenALManagerLongPeriodTest, StreamsWithoutGapsWhenTheMixerTakesAPeriodAtATime) {
    struct Case {
        ToneSpec spec;
        int mostPasses;
    } cases[] = {
        {ToneSpec{2, 44100, 1.5}, 1500 / 10},  // 93 ms buffers: looked at every 10 ms near a buffer's end
        {ToneSpec{2, 44100, 5.5}, 10},         // 743 ms buffers: one pass a refill, as music has
        {ToneSpec{1, 22050, 7.0}, 5},
    };
    for (const Case& c : cases) {
        for (int phase = 0; phase < kPeriodMs; phase += 10) {
            SCOPED_TRACE(std::to_string(c.spec.channels) + " channels, " + std::to_string(c.spec.seconds) +
                         " s, first mix " + std::to_string(phase) + " ms early");
            int32_t id = openTone(c.spec);
            ASSERT_TRUE(manager.play(id));
            const int lengthMs = static_cast<int>(c.spec.seconds * 1000);
            int passes = 0;
            std::vector<float> mixed = runMixingEvery(kPeriodMs, phase, lengthMs + 300, passes);
            for (int ms = 10; ms + 10 < lengthMs - 20; ms += 10) ASSERT_GT(rmsBetween(mixed, ms, ms + 10), 0.1f) << ms;
            // Its end is not late either: no buffer played twice at the end.
            EXPECT_NEAR(audibleMilliseconds(mixed), lengthMs, 20);
            EXPECT_LE(passes, c.mostPasses);
            EXPECT_EQ(manager.openSoundCount(), 0);
            EXPECT_FALSE(logged("OPENAL ERROR"));
        }
    }
}

// What makes a pass due, each with one mixing period (10 ms on the loopback
// device) for the mixer to mark a buffer done.
TEST_F(OpenALManagerTest, APassIsDueWhenABufferHasPlayedOutOrASoundsTimeIsUp) {
    // Milliseconds until the pass, -1 for none.
    const auto due = [this] {
        const auto wait = manager.untilUpdateDue();
        return wait ? static_cast<int>(wait->count()) : -1;
    };
    EXPECT_EQ(due(), -1) << "nothing open";

    int32_t music = openTone(ToneSpec{2, 44100, 5.5}, "music.ogg");
    EXPECT_NEAR(due(), 60, 1) << "opened, not played: looked at as a starved source";
    ASSERT_TRUE(manager.play(music));
    EXPECT_NEAR(due(), 744 + 10, 1) << "32768 frames at 44100 Hz to play out";
    advance(500, true);
    EXPECT_NEAR(due(), 244 + 10, 1) << "22050 of them played";
    advance(300, true);
    EXPECT_NEAR(due(), 10, 1) << "the first buffer played out";
    manager.update();
    EXPECT_NEAR(due(), 687 + 10, 1) << "refilled; the second buffer plays on";
    EXPECT_FLOAT_EQ(manager.getCurrentTime(music), 0.8f);

    manager.pause(music);
    EXPECT_EQ(due(), -1) << "paused";
    advance(1000);
    EXPECT_FLOAT_EQ(manager.getCurrentTime(music), 0.8f) << "a paused sound's time stands";
    manager.resume(music);
    manager.stop(music);
    EXPECT_NEAR(due(), 4700 + 10, 1) << "stopped: only its time, 0.8 of 5.5 s";

    int32_t click = openTone(ToneSpec{1, 22050, 0.3}, "click.ogg");
    ASSERT_TRUE(manager.play(click));
    EXPECT_NEAR(due(), 300 + 10, 1) << "one buffer: its end, the sound's end";
    advance(100);
    EXPECT_FLOAT_EQ(manager.getCurrentTime(click), 0.1f) << "the time moves on between passes";
}

// The audio thread hears of every call that may bring its next pass closer,
// and of nothing else: not a change of gain, not the pass's own closes.
TEST_F(OpenALManagerTest, CallsThatChangeWhatPlaysAreToldToTheScheduleHook) {
    int told = 0;
    manager.setScheduleHook([&told] { ++told; });
    const auto after = [&](const char* call, auto&& action, int expected) {
        told = 0;
        action();
        EXPECT_EQ(told, expected) << call;
    };
    int32_t id = 0;
    after("open", [&] { id = openTone(ToneSpec{1, 22050, 0.3}); }, 1);
    after("play", [&] { manager.play(id); }, 1);
    after("set volume, set loop", [&] {
        manager.setVolume(id, 0.5f);
        manager.setLoop(id, false);
    }, 0);
    after("pause", [&] { manager.pause(id); }, 1);
    after("resume", [&] { manager.resume(id); }, 1);
    after("the pass that closes it once its time is up", [&] {
        advance(400);
        manager.update();
    }, 0);
    EXPECT_EQ(manager.openSoundCount(), 0);
    int32_t other = openTone(ToneSpec{1, 22050, 0.3});
    after("stop", [&] { manager.stop(other); }, 1);
    after("close", [&] { manager.close(other); }, 1);
    manager.setScheduleHook(nullptr);
    after("no hook", [&] { manager.close(openTone(ToneSpec{1, 22050, 0.3})); }, 0);
}

TEST_F(OpenALManagerTest, ASoundShorterThanOneChunkPlaysFromOneBuffer) {
    int32_t id = openTone(ToneSpec{1, 22050, 0.3});
    ASSERT_TRUE(manager.play(id));
    EXPECT_NEAR(audibleMilliseconds(run(600)), 300, 15);
    EXPECT_EQ(manager.openSoundCount(), 0);
}

TEST_F(OpenALManagerTest, TheGainSetIsTheGainMixed) {
    float level[2];
    float gains[2] = {1.0f, 0.25f};
    for (int i = 0; i < 2; ++i) {
        int32_t id = openTone(ToneSpec{1, 22050, 1.0});
        manager.setVolume(id, gains[i]);
        EXPECT_FLOAT_EQ(manager.getVolume(id), gains[i]);
        ASSERT_TRUE(manager.play(id));
        level[i] = rmsBetween(output.render(300), 50, 300);
        manager.close(id);
    }
    EXPECT_GT(level[0], 0.1f);
    EXPECT_NEAR(level[1] / level[0], 0.25f, 0.02f);
}

TEST_F(OpenALManagerTest, PlayOnAPlayingSoundAnswersFalseAndLeavesItPlaying) {
    int32_t id = openTone(kMono51);
    ASSERT_TRUE(manager.play(id));
    run(500);
    EXPECT_FALSE(manager.play(id));
    EXPECT_TRUE(manager.isPlaying(id));
    EXPECT_EQ(manager.openSoundCount(), 1);
    EXPECT_GT(rmsBetween(run(500), 0, 500), 0.1f);
    EXPECT_FALSE(logged("OPENAL ERROR"));
}

TEST_F(OpenALManagerTest, PausedTimeStandsStillAndResumeMovesTheStartLater) {
    advance(500);
    int32_t id = openTone(kMono51);
    EXPECT_FLOAT_EQ(manager.getStartTime(id), 0.5f);
    ASSERT_TRUE(manager.play(id));
    run(1000);
    EXPECT_FLOAT_EQ(manager.getCurrentTime(id), 1.0f);

    manager.pause(id);
    EXPECT_FALSE(manager.isPlaying(id));
    std::vector<float> paused = run(3000);
    EXPECT_LT(rmsBetween(paused, 50, 3000), 0.001f);
    EXPECT_FLOAT_EQ(manager.getCurrentTime(id), 1.0f);

    manager.resume(id);
    EXPECT_TRUE(manager.isPlaying(id));
    EXPECT_FLOAT_EQ(manager.getStartTime(id), 3.5f);
    EXPECT_TRUE(logged("old start: 0.50 old offset: 1500.00 timer: 4500.00new start: 3.50 new offset: 1500.00"));
    EXPECT_GT(rmsBetween(run(500), 50, 500), 0.1f);
    EXPECT_FLOAT_EQ(manager.getCurrentTime(id), 1.5f);
    EXPECT_NEAR(manager.getLastAdvance(id), 0.05f, 1e-4f);

    manager.resume(id);  // not paused: nothing, no log
    EXPECT_EQ(log.count("old start: 0.50 old offset: 1500.00 timer: 4500.00new start: 3.50 new offset: 1500.00"), 1);
    EXPECT_FLOAT_EQ(manager.getStartTime(id), 3.5f);
}

TEST_F(OpenALManagerTest, AStoppedSoundIsSilentAndClosedOnceItsTimeHasRunOut) {
    int32_t id = openTone(ToneSpec{1, 22050, 2.0});
    ASSERT_TRUE(manager.play(id));
    run(500);
    manager.stop(id);
    EXPECT_FALSE(manager.isPlaying(id));
    std::vector<float> after = run(1400);
    EXPECT_LT(rmsBetween(after, 20, 1400), 0.001f);
    EXPECT_FLOAT_EQ(manager.getDuration(id), 2.0f);  // still open, its time running on
    run(200);
    EXPECT_FLOAT_EQ(manager.getDuration(id), 0.0f);
    EXPECT_FLOAT_EQ(manager.getCurrentTime(id), 0.0f);
    EXPECT_EQ(manager.openSoundCount(), 0);
}

TEST_F(OpenALManagerTest, UnknownIdsAnswerNeutrally) {
    int32_t open = openTone(ToneSpec{1, 22050, 1.0});
    for (int32_t id : {0, -1, open + 1}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(manager.play(id));
        manager.pause(id);
        manager.resume(id);
        manager.stop(id);
        manager.setVolume(id, 0.5f);
        manager.setLoop(id, true);
        manager.resetCurrentTime(id);
        manager.close(id);
        EXPECT_FLOAT_EQ(manager.getDuration(id), 0.0f);
        EXPECT_FLOAT_EQ(manager.getCurrentTime(id), 0.0f);
        EXPECT_FLOAT_EQ(manager.getVolume(id), 0.0f);
        EXPECT_FLOAT_EQ(manager.getLastAdvance(id), 0.0f);
        EXPECT_FLOAT_EQ(manager.getStartTime(id), 0.0f);
        EXPECT_FALSE(manager.isPlaying(id));
    }
    EXPECT_EQ(manager.openSoundCount(), 1);
    EXPECT_TRUE(log.lines().empty());
}

// Looping is the sound facade's business: here the flag only lets a sound
// outlive its duration for a pass in which a buffer was processed.
TEST_F(OpenALManagerTest, ALoopingSoundPastItsEndSurvivesOnlyAPassThatProcessedABuffer) {
    int32_t id = openTone(ToneSpec{1, 22050, 1.0});
    manager.setLoop(id, true);
    ASSERT_TRUE(manager.play(id));
    output.render(400);  // the first 16 KB buffer (0.37 s) has played
    advance(1050);
    manager.update();
    EXPECT_FLOAT_EQ(manager.getDuration(id), 1.0f);
    EXPECT_FLOAT_EQ(manager.getCurrentTime(id), 0.0f);

    advance(50);
    manager.update();  // nothing processed this time
    EXPECT_FLOAT_EQ(manager.getDuration(id), 0.0f);
    EXPECT_TRUE(logged("time: 1.10 vs dur: 1.00"));
}

TEST_F(OpenALManagerTest, AStarvedSourceIsRestartedUnlessItsSoundIsAlmostOver) {
    // Played dry without a refill, far from its end: played again.
    int32_t early = openTone(kMono49, "early.ogg");
    ASSERT_TRUE(manager.play(early));
    output.render(800);
    EXPECT_FALSE(manager.isPlaying(early));
    manager.update();
    EXPECT_TRUE(manager.isPlaying(early));
    manager.close(early);

    // Dry within 0.1 s of its end: closed.
    int32_t late = openTone(ToneSpec{1, 22050, 0.5}, "late.ogg");
    ASSERT_TRUE(manager.play(late));
    advance(450);
    manager.update();
    output.render(600);
    manager.update();
    EXPECT_FLOAT_EQ(manager.getDuration(late), 0.0f);
}

TEST_F(OpenALManagerTest, AClockBehindTheStartCountsAsTimeZero) {
    advance(2000);
    int32_t id = openTone(kMono51);
    ASSERT_TRUE(manager.play(id));
    clock.set(clock.now() - 1000);
    manager.update();
    EXPECT_TRUE(logged("time: 1000.00 start: 2.00"));
    EXPECT_TRUE(logged("OH oh..."));
    EXPECT_FLOAT_EQ(manager.getCurrentTime(id), 0.0f);
    EXPECT_FLOAT_EQ(manager.getDuration(id), 5.1f);
}

TEST_F(OpenALManagerTest, AnOpenALErrorClosesTheSoundItWasSeenOn) {
    int files = openFileCount();
    int32_t id = openTone(kMono49);
    EXPECT_EQ(openFileCount(), files + 1);
    alSourcef(0xFFFFFF, AL_GAIN, 1.0f);  // a real error: no such source
    EXPECT_FALSE(manager.play(id));
    EXPECT_TRUE(logged("OPENAL ERROR"));
    EXPECT_EQ(manager.openSoundCount(), 0);
    EXPECT_EQ(openFileCount(), files);

    // The next sound is not blamed for it.
    int32_t next = openTone(kMono49);
    EXPECT_TRUE(manager.play(next));
}

// OpenAL refuses a negative gain with an error the next check would pin on some other sound.
TEST_F(OpenALManagerTest, ANegativeGainIsKeptButMixedAsSilence) {
    int32_t quiet = openTone(kMono49, "quiet.ogg");
    manager.setVolume(quiet, -0.5f);
    EXPECT_FLOAT_EQ(manager.getVolume(quiet), -0.5f);
    int32_t other = openTone(kMono49, "other.ogg");
    EXPECT_TRUE(manager.play(other));
    EXPECT_TRUE(manager.play(quiet));
    EXPECT_FALSE(logged("OPENAL ERROR"));
}

TEST_F(OpenALManagerTest, BadFilesAreRefusedWithNothingLeftOpen) {
    std::string whole = QV::test::makeOggVorbis(kMono49);
    struct Case {
        const char* name;
        std::string path;
        const char* message;
    } cases[] = {
        {"missing", folder / "absent.ogg", "Could not open Ogg file: %s (missing, unreadable or not a file)"},
        {"not Ogg Vorbis", folder.write("text.ogg", "this is not a sound"), "Sound refused: %s (not Ogg Vorbis data)"},
        {"empty", folder.write("empty.ogg", ""), "Sound refused: %s (not Ogg Vorbis data)"},
        {"cut inside the headers", folder.write("cut.ogg", whole.substr(0, 200)),
         "Sound refused: %s (not Ogg Vorbis data)"},
    };
    int files = openFileCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(manager.open(String(c.path.c_str())), 0);
        // Each refusal names the file and why.
        char expected[512];
        std::snprintf(expected, sizeof expected, c.message, c.path.c_str());
        EXPECT_EQ(log.lines(), std::vector<std::string>{expected});
        EXPECT_EQ(openFileCount(), files);
        EXPECT_EQ(manager.openSoundCount(), 0);
    }
}

TEST_F(OpenALManagerTest, AStreamCutShortPlaysWhatItHoldsAndEnds) {
    std::string whole = QV::test::makeOggVorbis(ToneSpec{1, 22050, 2.0});
    size_t audio = audioStart(whole);
    std::string cut = whole.substr(0, whole.size() - (whole.size() - audio) / 2);
    int32_t id = manager.open(String(folder.write("cut.ogg", cut).c_str()));
    ASSERT_NE(id, 0);
    float duration = manager.getDuration(id);
    EXPECT_GT(duration, 0.2f);
    EXPECT_LT(duration, 2.0f);
    ASSERT_TRUE(manager.play(id));
    run(2500);
    EXPECT_EQ(manager.openSoundCount(), 0);
    EXPECT_FALSE(logged("OPENAL ERROR"));
}

TEST_F(OpenALManagerTest, ADamagedPageIsLoggedAndReadingGoesOn) {
    std::string bytes = QV::test::makeOggVorbis(ToneSpec{1, 22050, 3.0});
    // Spoil the body of an audio page in the middle (its checksum then fails).
    size_t audio = audioStart(bytes);
    size_t page = bytes.find("OggS", audio + (bytes.size() - audio) / 2);
    ASSERT_NE(page, std::string::npos);
    for (size_t i = page + 32; i < page + 42; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    int32_t id = manager.open(String(folder.write("damaged.ogg", bytes).c_str()));
    ASSERT_NE(id, 0);
    ASSERT_TRUE(manager.play(id));
    std::vector<float> mixed = run(3300);
    bool named = false;
    for (const std::string& line : log.lines())
        named = named || line.rfind("Sound read failed: " + (folder / "damaged.ogg") + " (", 0) == 0;
    EXPECT_TRUE(named) << "the failed read names the file and why";
    EXPECT_GT(rmsBetween(mixed, 2500, 2900), 0.1f);  // audio after the damage still plays
    EXPECT_EQ(manager.openSoundCount(), 0);
}

TEST_F(OpenALManagerTest, ShutdownClosesEverySound) {
    int files = openFileCount();
    int32_t a = openTone(kMono49, "a.ogg");
    int32_t b = openTone(kStereo51, "b.ogg");
    ASSERT_TRUE(manager.play(a));
    manager.shutdown();
    EXPECT_EQ(manager.openSoundCount(), 0);
    EXPECT_FLOAT_EQ(manager.getDuration(b), 0.0f);
    EXPECT_EQ(openFileCount(), files);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

}  // namespace
