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
// False when the encoder refuses the spec.
bool writeVorbisPages(const ToneSpec& spec, int serial, const std::function<void(const ogg_page&)>& sink);

// Appends a page's header and body to a file's bytes.
void appendOggPage(std::string& out, const ogg_page& page);

}  // namespace QV::test
