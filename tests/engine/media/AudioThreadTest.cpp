#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
        QV::windowAlive = true;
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

// The fake clock is set before each thread starts and left alone while it runs.
TEST_F(AudioThreadTest, UpdatesWhileTheWindowIsAliveAndStopsOnRequest) {
    int32_t id = manager.open(String(tone("tone.ogg", ToneSpec{1, 22050, 5.1}).c_str()));
    ASSERT_TRUE(manager.play(id));
    advance(1000);
    {
        AudioThread thread(manager, 1ms);
        ASSERT_TRUE(reached(thread, &AudioThread::updateCount, 1));
        thread.stop();
        thread.stop();  // again: nothing
    }
    EXPECT_FLOAT_EQ(manager.getLastAdvance(id), 1.0f);

    QV::windowAlive = false;
    advance(1000);
    AudioThread thread(manager, 1ms);
    ASSERT_TRUE(reached(thread, &AudioThread::wakeCount, 2));
    thread.stop();
    EXPECT_EQ(thread.updateCount(), 0);
    EXPECT_FLOAT_EQ(manager.getLastAdvance(id), 1.0f);
}

// The music player pauses the facade's per-frame update, never the thread's streaming.
TEST_F(AudioThreadTest, StreamsWhileTheSoundFacadeIsPaused) {
    int32_t id = manager.open(String(tone("tone.ogg", ToneSpec{1, 22050, 5.1}).c_str()));
    ASSERT_TRUE(manager.play(id));
    QV::soundsPaused = true;
    advance(1500);
    {
        AudioThread thread(manager, 1ms);
        ASSERT_TRUE(reached(thread, &AudioThread::updateCount, 1));
        thread.stop();
    }
    QV::soundsPaused = false;
    EXPECT_FLOAT_EQ(manager.getLastAdvance(id), 1.5f);
}

// Nothing plays: the thread sleeps for good (here an hour at most) until a
// call changes what plays, and then works out its next pass again.
TEST_F(AudioThreadTest, SleepsUntilACallChangesWhatPlays) {
    AudioThread thread(manager, std::chrono::hours(1));
    int32_t id = manager.open(String(tone("tone.ogg", ToneSpec{1, 22050, 5.1}).c_str()));
    ASSERT_TRUE(reached(thread, &AudioThread::wakeCount, 1));
    const int32_t woken = thread.wakeCount();
    ASSERT_TRUE(manager.play(id));
    ASSERT_TRUE(reached(thread, &AudioThread::wakeCount, woken + 1));
    manager.update();  // the test's own pass calls no one
    manager.setVolume(id, 0.5f);  // nor does a change of gain
    thread.stop();
    EXPECT_EQ(thread.wakeCount(), woken + 1);
}

TEST_F(AudioThreadTest, StopDoesNotWaitOutTheLongestWait) {
    AudioThread thread(manager, std::chrono::hours(1));
    thread.stop();
    EXPECT_EQ(thread.wakeCount(), 0);
}

}  // namespace
