#pragma once

#include <string>

namespace QV::host::win {

// The desktop's wallpaper settings: tiling, style and the picture's path.
struct WallpaperValues {
    std::string tileWallpaper = "0";
    std::string wallpaperStyle = "0";
    std::string wallpaper;
};

// The values last stored; the layer keeps them in memory, as no desktop
// settings store is reachable here.
void storeWallpaperValues(const WallpaperValues& values);
WallpaperValues storedWallpaperValues();

// Asks the desktop to show the stored wallpaper. There is no desktop interface
// for that here, so it answers false (and logs why).
bool applyDesktopWallpaper();

}  // namespace QV::host::win
