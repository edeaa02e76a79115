#pragma once

#include <string>

namespace QV::test {

struct ToneSpec {
    int channels = 1;
    int rate = 22050;
    double seconds = 1.0;
    double frequency = 440.0;
    float amplitude = 0.5f;
};

// An Ogg Vorbis file (bytes) holding a sine tone, encoded with vorbisenc.
// The stream's total time is exactly the requested length in samples.
std::string makeOggVorbis(const ToneSpec& spec);

}  // namespace QV::test
