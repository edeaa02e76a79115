#pragma once

#include <string>

#include "tools/Canvas.h"

namespace QV::sample {

class GlyphRasterizer;

// A rounded wooden button, lit when `over`; the label is painted on when given.
// lightOver: a roll-over face light enough for the dark text a game writes on it.
Canvas buttonPicture(const GlyphRasterizer* font, const std::string& label, int width, int height, bool over,
                     bool lightOver = false);
// A framed parchment panel for dialogues and lists.
Canvas panelPicture(int width, int height, uint32_t seed);
// A dark wooden panel with a gilt edge, for screens with white text on them.
Canvas darkPanelPicture(int width, int height, uint32_t seed);

}  // namespace QV::sample
