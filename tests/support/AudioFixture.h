#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/File.h"
#include "engine/media/OpenALManager.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/OggVorbisWriter.h"
#include "tests/support/TempFolder.h"

namespace QV::test {

// A real audio manager on a loopback OpenAL context, a fake clock and a
// temporary folder for generated Ogg Vorbis files. Nothing plays out loud and
// time moves only when the test says. The sound facade is emptied afterwards.
class AudioFixture : public ::testing::Test {
protected:
    // The manager assumes that mixing period for the loopback device.
    explicit AudioFixture(std::chrono::milliseconds mixingPeriod = std::chrono::milliseconds(10))
        : manager(mixingPeriod) {}

    void SetUp() override;
    void TearDown() override;

    // Writes a tone file (encoded once per process for each spec); answers its path.
    std::string tone(const std::string& name, const ToneSpec& spec);
    // Moves the clock and, when mixing, renders the same span of audio.
    std::vector<float> advance(int milliseconds, bool mix = false);
    // Clock and mixer in step with a streaming pass every 50 ms.
    std::vector<float> run(int milliseconds);
    // Clock and mixer in step with a streaming pass each time the manager
    // says one is due, as the audio thread runs them; counts the passes.
    std::vector<float> runAsScheduled(int milliseconds, int& passes);
    // Clock and mixer as on a device that mixes a period once it has passed
    // (OpenAL's null output), with a pass each time the manager says one is
    // due; counts the passes. The first mix comes phaseMs early.
    std::vector<float> runMixingEvery(int periodMs, int phaseMs, int milliseconds, int& passes);
    // A mono 22050 Hz tone file of that length, as the sound facade takes it.
    String toneFile(double seconds, const std::string& name);
    // One game frame: the clock moves, the audio thread's pass runs, then the facade's update.
    void frame(int milliseconds);
    // Open file descriptors of the process.
    static int openFileCount();

    FakeClock clock;
    TempFolder folder;
    File files;
    LoopbackAudio output;
    OpenALManager manager;
    LogCapture log;
};

}  // namespace QV::test
