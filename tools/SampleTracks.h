#pragma once

#include <string>

#include "tests/support/OggVorbisWriter.h"

namespace QV::sample {

class SampleFolder;

// The music page's tracks in order: the file each plays and the name of the
// MP3 copy it saves, as the page's track table has them.
struct TrackFiles {
    const char* played;
    const char* saved;
};
inline constexpr TrackFiles kTrackFiles[] = {{"MUS_MainTheme", "HL_G_Track1_Theme"},
                                             {"MUS_Mysterious", "HL_G_Track2_Mysterious"},
                                             {"MUS_Searching", "HL_G_Track3_Searching"}};

// A music track as the game plays it, "data/audio/Music/<played>.ogg", and
// the MP3 copy that the music page saves beside it.
void writeTrack(SampleFolder& folder, const TrackFiles& track, const test::PcmSpec& music);
// Where the MP3 copy of a track lies.
std::string savedTrackFile(const TrackFiles& track);

}  // namespace QV::sample
