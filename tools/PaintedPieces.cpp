/*
 * Paints the button and the two panels as stacks of rounded rectangles on a clear canvas, each
 * layer inset within the last so that a rim of the one below shows. The panels finish with grain
 * over all their layers; the button has none, and its label goes on last.
 */
#include "tools/PaintedPieces.h"

#include "tools/GlyphRasterizer.h"

namespace QV::sample {

Canvas buttonPicture(const GlyphRasterizer* font, const std::string& label, int width, int height, bool over,
                     bool lightOver) {
    Canvas c(width, height);
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // Painted first, so the opaque face hides it except in the 3-pixel margin and round the
    // corners.
    if (over) c.glow(w / 2, h / 2, w / 2, rgb(255, 210, 120, 0.5f));
    // A painted label turns dark on the light roll-over face; a label the
    // game writes stays white, so its roll-over face stays dark, only brighter.
    const bool light = over && (lightOver || !label.empty());
    c.roundedRect(3, 3, w - 6, h - 6, h / 3,
                  light  ? vertical(3, rgb(250, 214, 140), h - 3, rgb(190, 130, 60))
                  : over ? vertical(3, rgb(150, 104, 66), h - 3, rgb(84, 54, 36))
                         : vertical(3, rgb(132, 92, 60), h - 3, rgb(70, 44, 30)));
    c.roundedRect(6, 6, w - 12, h / 2 - 6, h / 4, solid(rgb(255, 255, 255, 0.12f)));
    // The baseline sits below the middle by 0.35 of the ascender, so the letters look centred:
    // height 44 and ascender 20 give 22 + 7 = 29.
    if (font && !label.empty())
        c.text(*font, label, w / 2, h / 2 + static_cast<float>(font->ascender()) * 0.35f,
               over ? rgb(60, 30, 10) : rgb(250, 230, 200), Align::Centre);
    return c;
}

Canvas panelPicture(int width, int height, uint32_t seed) {
    Canvas c(width, height);
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    c.roundedRect(0, 0, w, h, 24, vertical(0, rgb(96, 60, 40), h, rgb(50, 30, 22)));
    c.roundedRect(10, 10, w - 20, h - 20, 18, vertical(10, rgb(238, 222, 190), h - 10, rgb(206, 180, 140)));
    c.roundedRect(18, 18, w - 36, h - 36, 14, radial(w / 2, h / 2, w / 1.5f, rgb(60, 40, 30, 0.0f), rgb(60, 40, 30, 0.25f)));
    c.grain(0.05f, seed);
    return c;
}

Canvas darkPanelPicture(int width, int height, uint32_t seed) {
    Canvas c(width, height);
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    c.roundedRect(0, 0, w, h, 24, vertical(0, rgb(200, 150, 80), h, rgb(120, 80, 40)));
    c.roundedRect(5, 5, w - 10, h - 10, 20, vertical(5, rgb(58, 36, 30, 0.97f), h - 5, rgb(26, 16, 16, 0.97f)));
    // A warm light centred a third of the way down, fading to clear.
    c.roundedRect(14, 14, w - 28, h - 28, 14, radial(w / 2, h / 3, w / 1.2f, rgb(120, 80, 50, 0.25f), rgb(0, 0, 0, 0.0f)));
    c.grain(0.04f, seed);
    return c;
}

}  // namespace QV::sample
