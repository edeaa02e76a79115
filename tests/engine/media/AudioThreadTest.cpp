#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/EngineServices.h"
#include "engine/core/System.h"
#include "engine/media/AudioThread.h"
#include "engine/media/SoundFacade.h"
#include "tests/support/AudioFixture.h"

using QV::AudioThread;
using QV::String;
using QV::test::AudioFixture;
using QV::test::ToneSpec;
using namespace std::chrono_literals;

namespace {

class AudioThreadTest : public AudioFixture {
protected:
    void TearDown() override {
        QV::services().windowAlive = true;
        AudioFixture::TearDown();
    }

    // Waits (bounded) until the thread's count has reached the given number.
    static bool reached(const AudioThread& thread, int32_t (AudioThread::*count)() const, int32_t least) {
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while ((thread.*count)() < least) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }
};

// The fake clock is set before each thread starts and left alone while it
// runs; each sound's time is up, so a pass closes it.
TEST_F(AudioThreadTest, UpdatesWhileTheWindowIsAliveAndStopsOnRequest) {
    const String file(tone("tone.ogg", ToneSpec{1, 22050, 5.1}).c_str());
    ASSERT_TRUE(manager.play(manager.open(file)));
    advance(6000);
    {
        AudioThread thread(manager, QV::services().windowAlive, 1ms);
        ASSERT_TRUE(reached(thread, &AudioThread::updateCount, 1));
        thread.stop();
        thread.stop();  // again: nothing
    }
    EXPECT_EQ(manager.openSoundCount(), 0);

    QV::services().windowAlive = false;
    ASSERT_TRUE(manager.play(manager.open(file)));
    advance(6000);
    AudioThread thread(manager, QV::services().windowAlive, 1ms);
    ASSERT_TRUE(reached(thread, &AudioThread::wakeCount, 2));
    thread.stop();
    EXPECT_EQ(thread.updateCount(), 0);
    EXPECT_EQ(manager.openSoundCount(), 1);
}

// The music player pauses the facade's per-frame update, never the thread's streaming.
TEST_F(AudioThreadTest, StreamsWhileTheSoundFacadeIsPaused) {
    ASSERT_TRUE(manager.play(manager.open(String(tone("tone.ogg", ToneSpec{1, 22050, 5.1}).c_str()))));
    QV::soundSettings().soundsPaused = true;
    advance(6000);
    {
        AudioThread thread(manager, QV::services().windowAlive, 1ms);
        ASSERT_TRUE(reached(thread, &AudioThread::updateCount, 1));
        thread.stop();
    }
    QV::soundSettings().soundsPaused = false;
    EXPECT_EQ(manager.openSoundCount(), 0);
}

// Nothing plays: the thread sleeps for good (here an hour at most) until a
// call changes what plays.
TEST_F(AudioThreadTest, SleepsUntilACallChangesWhatPlays) {
    AudioThread thread(manager, QV::services().windowAlive, std::chrono::hours(1));
    int32_t id = manager.open(String(tone("tone.ogg", ToneSpec{1, 22050, 5.1}).c_str()));
    ASSERT_NE(id, 0);
    ASSERT_TRUE(reached(thread, &AudioThread::wakeCount, 1));
    thread.stop();
}

TEST_F(AudioThreadTest, StopDoesNotWaitOutTheLongestWait) {
    AudioThread thread(manager, QV::services().windowAlive, std::chrono::hours(1));
    thread.stop();
    EXPECT_EQ(thread.wakeCount(), 0);
}

}  // namespace
