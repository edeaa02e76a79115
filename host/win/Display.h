#pragma once

#include <vector>

namespace QV::host::win {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool operator==(const DisplayMode&) const = default;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// Full screen shows the frame scaled over the desktop, never changing the
// real mode, so this mode is always offered.
constexpr DisplayMode kScaledFullScreenMode{1024, 768, 32};

// Queries of one display; the video subsystem must be open (zero sizes otherwise).
ScreenSize screenSize(int display = 0);
ScreenSize workAreaSize(int display = 0);  // the desktop less panels and docks
// The display's modes, each size and depth once, with kScaledFullScreenMode among them.
std::vector<DisplayMode> displayModes(int display = 0);
bool hasDisplayMode(int width, int height, int bitsPerPixel, int display = 0);

}  // namespace QV::host::win
