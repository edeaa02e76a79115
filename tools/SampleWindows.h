#pragma once

namespace QV::sample {

class GlyphRasterizer;
class SampleFolder;

// The id of the close-up art of the lantern shop's strongbox: the auction
// safe's puzzle takes it (a code on a dial that has to be fitted first).
inline constexpr const char* kStrongboxWindow = "2974";

// The rectangular close-up frame ("data/swf/GUI_MiniscreenRect.qvf", with its
// "close" button) and the strongbox's close-up ("data/swf/windows/2974.qvf").
void writeWindows(SampleFolder& folder, const GlyphRasterizer& font);

}  // namespace QV::sample
