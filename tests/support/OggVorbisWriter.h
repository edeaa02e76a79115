#pragma once

#include <ogg/ogg.h>

#include <functional>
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

// The same tone as Ogg pages of the given stream serial, in file order, each
// handed to the sink; the three header pages come first (granule position 0).
// False when the encoder refuses the settings.
bool writeVorbisPages(const ToneSpec& spec, int serial, const std::function<void(const ogg_page&)>& sink);

// Any sound: `sample` answers the value (-1 to 1) of a frame's channel.
struct PcmSpec {
    int channels = 1;
    int rate = 22050;
    long frames = 0;
    std::function<float(long frame, int channel)> sample;
    // vorbisenc's VBR quality, -0.1 to 1.
    float quality = 0.1f;
};

// An Ogg Vorbis file (bytes) of the sound, encoded with vorbisenc; empty when
// the encoder refuses the settings.
std::string encodeOggVorbis(const PcmSpec& spec);
bool writePcmVorbisPages(const PcmSpec& spec, int serial, const std::function<void(const ogg_page&)>& sink);

// Appends a page's header and body to a file's bytes.
void appendOggPage(std::string& out, const ogg_page& page);

}  // namespace QV::test
