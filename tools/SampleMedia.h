#pragma once

namespace QV::sample {

class SampleFolder;

// Short effects and two music loops as Ogg Vorbis under "data/audio/", and a
// short Ogg Theora clip "data/videos/lanterns.ogv".
void writeSounds(SampleFolder& folder);
void writeVideo(SampleFolder& folder);

}  // namespace QV::sample
