/*
 * Encodes the same PCM twice, as the Ogg Vorbis file the game plays and as its MP3 copy.
 */
#include "tools/SampleTracks.h"

#include "tools/Mp3Encoder.h"
#include "tools/SampleFolder.h"

namespace QV::sample {

std::string savedTrackFile(const TrackFiles& track) { return std::string("data/audio/Music/") + track.saved + ".mp3"; }

void writeTrack(SampleFolder& folder, const TrackFiles& track, const test::PcmSpec& music) {
    folder.write(std::string("data/audio/Music/") + track.played + ".ogg", test::encodeOggVorbis(music));
    const std::string path = savedTrackFile(track);
    const std::string mp3 = encodeMp3(music);
    // Empty output counts as a failed encoding: the path is reported and no MP3 is written.
    if (mp3.empty())
        folder.failed(path);
    else
        folder.write(path, mp3);
}

}  // namespace QV::sample
