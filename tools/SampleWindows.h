#pragma once

namespace QV::sample {

class GlyphRasterizer;
class SampleFolder;

// The close-up of the lantern shop's strongbox: the art's name is the key the
// auction safe's puzzle is registered under (a code on a dial that has to be
// fitted first).
inline constexpr const char* kStrongboxWindow = "22_MINI_AuctionSafe";

// The rectangular close-up frame ("data/swf/GUI_MiniscreenRect.qvf", with its
// "close" button) and the strongbox's close-up ("data/swf/windows/22_MINI_AuctionSafe.qvf").
void writeWindows(SampleFolder& folder, const GlyphRasterizer& font);

}  // namespace QV::sample
