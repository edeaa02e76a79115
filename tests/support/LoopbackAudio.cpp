/*
 * Renders OpenAL output into memory on demand and measures how loud it is and how long it lasts.
 * The constructor opens the device and makes its context current, render pulls interleaved stereo
 * samples, and the two free functions turn milliseconds into positions in them.
 */
#include "tests/support/LoopbackAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace QV::test {

namespace {

LPALCLOOPBACKOPENDEVICESOFT openLoopback() {
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}

LPALCRENDERSAMPLESSOFT renderSamples() {
    return reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
}

// Rounds down to whole frames: 10 ms are 441 frames, 5 ms are 220.
size_t frameAt(int milliseconds) { return static_cast<size_t>(milliseconds) * LoopbackAudio::kRate / 1000; }

}  // namespace

LoopbackAudio::LoopbackAudio() {
    // Keeps OpenAL from probing for sound hardware the test machine lacks.
    setenv("ALSOFT_DRIVERS", "null", 1);
    auto open = openLoopback();
    if (!open) return;
    device = open(nullptr);
    if (!device) return;
    ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, kRate, 0};
    context = alcCreateContext(device, attributes);
    if (context) alcMakeContextCurrent(context);
    // Clears any pending error, so that a test's first check sees only its own.
    alGetError();
}

LoopbackAudio::~LoopbackAudio() {
    // A context must not be current when it is destroyed; another one made current since is left
    // alone.
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
}

std::vector<float> LoopbackAudio::render(int milliseconds) {
    std::vector<float> samples(frameAt(milliseconds) * 2);
    // The call counts frames, half the number of samples. Without a device the zeros remain, which
    // is silence.
    if (device && !samples.empty()) renderSamples()(device, samples.data(), static_cast<ALCsizei>(samples.size() / 2));
    return samples;
}

float rmsBetween(const std::vector<float>& samples, int fromMs, int toMs) {
    size_t from = std::min(frameAt(fromMs) * 2, samples.size());
    size_t to = std::min(frameAt(toMs) * 2, samples.size());
    if (to <= from) return 0.0f;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

int audibleMilliseconds(const std::vector<float>& samples, float level) {
    int total = static_cast<int>(samples.size() / 2 * 1000 / LoopbackAudio::kRate);
    int last = 0;
    // Goes on past quiet windows, so sound that returns after a gap counts; a tail shorter than 5
    // ms is not measured.
    for (int ms = 0; ms + 5 <= total; ms += 5)
        if (rmsBetween(samples, ms, ms + 5) >= level) last = ms + 5;
    return last;
}

}  // namespace QV::test
