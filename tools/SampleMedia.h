#pragma once

namespace QV::sample {

class SampleFolder;

class GlyphRasterizer;

// Short effects and the music loops as Ogg Vorbis under "data/audio/".
void writeSounds(SampleFolder& folder);
// The studio's logo clip, Ogg Theora, and its sound beside it.
void writeStudioClip(SampleFolder& folder, const GlyphRasterizer& titleFont);

inline constexpr const char* kStudioClip = "data/videos/Tarn Studios.ogg";

}  // namespace QV::sample
