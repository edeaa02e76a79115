#pragma once

#include <functional>
#include <vector>

#include "tests/support/OggVorbisWriter.h"

namespace QV::sample {

class SampleFolder;

class GlyphRasterizer;

// Short effects and the music loops as Ogg Vorbis under "data/audio/".
void writeSounds(SampleFolder& folder);
// The studio's logo clip, Ogg Theora, and its sound beside it.
void writeStudioClip(SampleFolder& folder, const GlyphRasterizer& titleFont);

// A repeatable noise value in [-1, 1] at a time in seconds of an effect.
float effectNoise(double t);
// A mono effect of that length; the wave gives the sample at a time in seconds.
test::PcmSpec soundEffect(double seconds, std::function<float(double t)> wave);
// A looping piece of music: chords (semitones from A4) of the given length,
// and a melody note on every beat.
test::PcmSpec musicPiece(const std::vector<std::vector<int>>& chords, const std::vector<int>& melody,
                         double chordSeconds);

inline constexpr const char* kStudioClip = "data/videos/Tarn Studios.ogg";

}  // namespace QV::sample
