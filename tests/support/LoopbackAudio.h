#pragma once

#include <vector>

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace QV::test {

// A real OpenAL Soft context on a loopback device, made current while alive:
// nothing is mixed until render is called, so a test decides exactly how much
// audio has played. Stereo float at 44100 Hz.
class LoopbackAudio {
public:
    static constexpr int kRate = 44100;

    LoopbackAudio();
    ~LoopbackAudio();
    LoopbackAudio(const LoopbackAudio&) = delete;
    LoopbackAudio& operator=(const LoopbackAudio&) = delete;

    bool ready() const { return context != nullptr; }
    // Mixes the milliseconds of output; answers the interleaved stereo samples.
    std::vector<float> render(int milliseconds);

private:
    ALCdevice_struct* device = nullptr;
    ALCcontext_struct* context = nullptr;
};

// Root mean square of the stereo samples in [from, to) milliseconds of a render.
float rmsBetween(const std::vector<float>& samples, int fromMs, int toMs);
// Milliseconds from the start until the output stays below the level for good.
int audibleMilliseconds(const std::vector<float>& samples, float level = 0.02f);

}  // namespace QV::test
