#pragma once

namespace QV::sample {

class SampleFolder;

// The film that plays once the square's lantern burns again
// ("data/swf/cutscenes/" + kLanternFilm): a glow that swells.
inline constexpr const char* kLanternFilm = "lantern_lit.qvf";
// The tip shown on the first visit of the square ("data/swf/tutorial/" + kLookTip + ".qvf"):
// a framed panel whose "border" holds the "box" the tip's text goes in.
inline constexpr const char* kLookTip = "tip_look";

void writeStoryArt(SampleFolder& folder);

}  // namespace QV::sample
