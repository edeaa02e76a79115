#pragma once

#include <string>
#include <vector>

namespace QV::sample {

class SampleFolder;

// A ".qvfnt" font the game loads: its file under "data/fonts/", the TrueType
// file it is rendered from and the pixel size.
struct SampleFontSpec {
    std::string file;
    std::string trueType;
    int pixelSize = 20;
};

// The three fonts the application loads at start-up.
std::vector<SampleFontSpec> sampleFonts(const std::string& fontFolder);

// Renders printable ASCII, Latin-1 and the common typographic marks into one
// 1024 x 1024 atlas (white, coverage as alpha) and writes the font file and
// the atlas PNG beside it. False when the face cannot be read or the glyphs do
// not fit.
bool writeBitmapFont(SampleFolder& folder, const SampleFontSpec& spec);

}  // namespace QV::sample
