#pragma once

#include <functional>
#include <string>

#include "tools/Canvas.h"

namespace QV::sample {

class GlyphRasterizer;
class SampleFolder;

// The pictures the engine and the HUD load: the glide overlay
// "data/images/glide.png", the HUD "data/swf/GUI_HUD.qvf" with every clip its
// code looks for, the item sparkle and the inventory icons.
void writeInterface(SampleFolder& folder, const GlyphRasterizer& labelFont);

// An item's two pictures under "data/images/items/": "INV_<id>_Small.png",
// which sits in a slot of the inventory bar, and "INV_<id>_Large.png", which
// the found-item popup centres in its frame. `paint` paints the item at a
// scale, 1 being 80 x 80 pixels.
void writeItemPictures(SampleFolder& folder, const std::string& id, const std::function<Canvas(float scale)>& paint);

// The eleven cursors, each as "cursor_NAME.ani" (painted) and
// "system_cursor_NAME.ani" (plain) under "data/images/cursors/".
void writeCursors(SampleFolder& folder);

}  // namespace QV::sample
