#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/OggVorbisWriter.h"

namespace QV::test {

// Paints frame `index` into rgb: width x height packed RGB pixels.
using FramePainter = std::function<void(int index, uint8_t* rgb)>;

struct TheoraClipSpec {
    int width = 32;
    int height = 32;
    // The coded frame's width; 0: the picture's, padded to whole macroblocks.
    int frameWidth = 0;
    int fpsNumerator = 10;
    int fpsDenominator = 1;
    int frames = 40;
    // 0 to 63.
    int quality = 48;
    // A Vorbis track muxed in beside the pictures.
    std::optional<ToneSpec> sound;
};

// An Ogg Theora file (bytes) encoded with libtheora, 4:2:0, the picture
// padded to whole macroblocks; with a sound track its pages are interleaved
// by time after both tracks' headers. The last picture ends the track.
std::string makeOggTheora(const TheoraClipSpec& spec, const FramePainter& paint);

// 0xRRGGBB of solid frame `index`: colours far apart from one frame to the next.
uint32_t solidFrameColour(int index);
// Paints every frame in its solidFrameColour.
FramePainter solidFrames(const TheoraClipSpec& spec);

}  // namespace QV::test
