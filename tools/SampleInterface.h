#pragma once

namespace QV::sample {

class GlyphRasterizer;
class SampleFolder;

// The pictures the engine and the HUD load: the glide overlay
// "data/images/glide.png", the HUD "data/swf/GUI_HUD.qvf" with every clip its
// code looks for, the item sparkle and the inventory icons.
void writeInterface(SampleFolder& folder, const GlyphRasterizer& labelFont);

// The eleven cursors, each as "cursor_NAME.ani" (painted) and
// "system_cursor_NAME.ani" (plain) under "data/images/cursors/".
void writeCursors(SampleFolder& folder);

}  // namespace QV::sample
