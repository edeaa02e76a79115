#include <AL/alc.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/File.h"
#include "engine/core/System.h"
#include "engine/media/AudioThread.h"
#include "engine/media/OpenALManager.h"
#include "engine/media/SoundFacade.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OggVorbisWriter.h"
#include "tests/support/TempFolder.h"

using QV::OpenALManager;
using QV::String;
using QV::test::LogCapture;
using QV::test::TempFolder;
using QV::test::ToneSpec;
using namespace std::chrono_literals;

namespace {

// The program's own path to a device: ALUT on the default device, here
// OpenAL Soft's null output, which mixes in real time into nothing.
class OpenALDeviceTest : public testing::Test {
protected:
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }

    static void expectStartupLines(const std::vector<std::string>& lines, size_t from) {
        const char* labels[] = {"OpenAL Context Device Specifier is ", "OpenAL Renderer is ", "OpenAL Version is ",
                                "OpenAL Vendor is ", "OpenAL Extensions supported are "};
        ASSERT_EQ(lines.size(), from + 10);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(lines[from + 2 * i], labels[i]);
            EXPECT_FALSE(lines[from + 2 * i + 1].empty()) << labels[i];
        }
    }
};

TEST_F(OpenALDeviceTest, InitOpensTheDefaultDeviceAndShutdownReleasesIt) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        LogCapture log;
        OpenALManager manager;
        manager.init();
        expectStartupLines(log.lines(), 0);  // the second round's init succeeds: the first shut ALUT down
        EXPECT_NE(alcGetCurrentContext(), nullptr);
        EXPECT_TRUE(manager.hasDevices());
        manager.shutdown();
        EXPECT_EQ(alcGetCurrentContext(), nullptr);
    }
}

TEST_F(OpenALDeviceTest, AFailedAlutStartIsLoggedAndStartUpGoesOn) {
    LogCapture log;
    OpenALManager manager;
    manager.init();
    log.clear();
    manager.init();  // ALUT is already up: its start fails, OpenAL itself is fine
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0], "Failed");
    expectStartupLines(log.lines(), 1);
    manager.shutdown();
}

// OpenAL reads its driver list once per process, so this runs in a fresh one.
TEST_F(OpenALDeviceTest, WithoutAnOutputDeviceStartUpStopsAndSoundsRefuseToPlay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        setenv("ALSOFT_DRIVERS", "none-such", 1);
        TempFolder folder;
        QV::File files;
        std::string path = folder.write("tone.ogg", QV::test::makeOggVorbis(ToneSpec{1, 22050, 1.0}));
        bool ok = true;
        {
            LogCapture log;
            OpenALManager manager;
            manager.init();
            ok = ok && log.lines() == std::vector<std::string>{"Failed", "Error occured"};
            int32_t id = manager.open(String(path.c_str()));
            ok = ok && id != 0 && !manager.play(id) && log.count("OPENAL ERROR") == 1;
            ok = ok && manager.openSoundCount() == 0;
            manager.shutdown();
        }
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

// A device mixing silence wakes its mixer every few milliseconds: the output
// sleeps while no sound plays, and the next sound played wakes it.
TEST_F(OpenALDeviceTest, TheOutputSleepsWhileNoSoundPlays) {
    TempFolder folder;
    QV::File files;
    QV::EngineClock::start();
    std::string path = folder.write("tone.ogg", QV::test::makeOggVorbis(ToneSpec{1, 22050, 2.0}));
    OpenALManager manager;
    manager.init();
    EXPECT_FALSE(manager.outputPaused());
    manager.update();
    EXPECT_TRUE(manager.outputPaused());
    int32_t id = manager.open(String(path.c_str()));
    ASSERT_NE(id, 0);
    manager.update();
    EXPECT_TRUE(manager.outputPaused()) << "opened, not played";

    ASSERT_TRUE(manager.play(id));
    EXPECT_FALSE(manager.outputPaused());
    EXPECT_TRUE(manager.isPlaying(id));
    manager.update();
    EXPECT_FALSE(manager.outputPaused()) << "a sound plays";

    manager.pause(id);
    manager.update();
    EXPECT_TRUE(manager.outputPaused()) << "its one sound paused";
    manager.resume(id);
    EXPECT_FALSE(manager.outputPaused());
    EXPECT_TRUE(manager.isPlaying(id));

    manager.stop(id);
    manager.update();
    EXPECT_TRUE(manager.outputPaused()) << "its one sound stopped";
    manager.shutdown();
    EXPECT_FALSE(manager.outputPaused());
}

// The frames the device mixes at a time, from its rate and refresh.
int framesPerPeriod() {
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    ALCint frequency = 0;
    ALCint refresh = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    alcGetIntegerv(device, ALC_REFRESH, 1, &refresh);
    return refresh > 0 ? frequency / refresh : 0;
}

// The file beside the program (and beside this test) sets the period; the
// manager waits at least one period for the mixer to mark a buffer done.
TEST_F(OpenALDeviceTest, TheDeviceMixesInThePeriodSetBesideTheProgram) {
    constexpr int kPeriodFrames = 2560;
    OpenALManager manager;
    manager.init();
    ALCint frequency = 0;
    alcGetIntegerv(alcGetContextsDevice(alcGetCurrentContext()), ALC_FREQUENCY, 1, &frequency);
    ASSERT_GT(frequency, 0);
    EXPECT_NEAR(framesPerPeriod(), kPeriodFrames, kPeriodFrames / 10) << "frames a period";
    EXPECT_GE(manager.mixingPeriod().count() * frequency, 1000 * kPeriodFrames);
    manager.shutdown();
}

// OpenAL reads its settings once per process, so this runs in a fresh one.
TEST_F(OpenALDeviceTest, APlayersOwnSettingsFileWinsOverTheProgramsPeriod) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        TempFolder folder;
        setenv("ALSOFT_CONF", folder.write("mine.conf", "[general]\nperiod_size=512\nperiods=4\n").c_str(), 1);
        OpenALManager manager;
        manager.init();
        const int frames = framesPerPeriod();
        const bool shorter = manager.mixingPeriod() < std::chrono::milliseconds(30);
        manager.shutdown();
        std::exit(frames > 450 && frames < 600 && shorter ? 0 : 1);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

// End to end on the real device and clock: the audio thread streams a short
// effect to its end and the facade then drops its channel. This waits for as
// long as the sound lasts.
TEST_F(OpenALDeviceTest, TheAudioThreadPlaysAnEffectThroughToItsEnd) {
    LogCapture log;
    TempFolder folder;
    QV::File files;
    QV::EngineClock::start();
    std::string path = folder.write("click.ogg", QV::test::makeOggVorbis(ToneSpec{1, 22050, 0.3}));
    OpenALManager manager;
    manager.init();
    QV::AudioThread thread(manager, QV::services().windowAlive);
    QV::playSound(String(path.c_str()), "sfx", 1.0f);
    EXPECT_TRUE(QV::isSoundGroupPlaying("sfx"));
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (manager.openSoundCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(manager.openSoundCount(), 0);
    QV::updateSounds();
    EXPECT_TRUE(QV::soundSettings().SoundGroups["sfx"].empty());
    manager.update();
    EXPECT_TRUE(manager.outputPaused());
    thread.stop();
    manager.shutdown();
    QV::soundSettings().SoundGroups.clear();
}

}  // namespace
