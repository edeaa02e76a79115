/*
 * Answers questions about one display by asking SDL afresh on each call, with no state kept
 * between calls. hasDisplayMode searches the list that displayModes builds, so the two agree.
 */
#include "host/win/Display.h"

#include <SDL.h>

#include <algorithm>

namespace QV::host::win {

ScreenSize screenSize(int display) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return {};
    return {mode.w, mode.h};
}

ScreenSize workAreaSize(int display) {
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(display, &area) != 0) return {};
    return {area.w, area.h};
}

std::vector<DisplayMode> displayModes(int display) {
    std::vector<DisplayMode> modes;
    // A failed count is negative, so the loop is skipped and the list holds just the scaled mode.
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
        // Depth as stored: a 24-bit colour in a 32-bit word counts as 32 bits.
        DisplayMode mode{m.w, m.h, static_cast<int>(SDL_BYTESPERPIXEL(m.format)) * 8};
        // SDL lists a mode once per refresh rate, which DisplayMode doesn't hold: 1920 x 1080 at
        // 60 and at 144 Hz become one entry. Formats with no whole byte per pixel give depth 0 and
        // are dropped.
        if (mode.bitsPerPixel > 0 && std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(mode);
    }
    if (std::find(modes.begin(), modes.end(), kScaledFullScreenMode) == modes.end())
        modes.push_back(kScaledFullScreenMode);
    return modes;
}

bool hasDisplayMode(int width, int height, int bitsPerPixel, int display) {
    std::vector<DisplayMode> modes = displayModes(display);
    return std::find(modes.begin(), modes.end(), DisplayMode{width, height, bitsPerPixel}) != modes.end();
}

}  // namespace QV::host::win
