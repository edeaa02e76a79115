#pragma once

#include <string>

#include "tests/support/OggVorbisWriter.h"

namespace QV::sample {

// An MP3 file (bytes) of the sound, encoded with LAME at a constant bit rate;
// empty when the encoder refuses the settings.
std::string encodeMp3(const test::PcmSpec& spec);

}  // namespace QV::sample
