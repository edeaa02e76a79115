/*
 * Keeps wallpaper settings in one process-wide value; applying them always fails.
 */
#include "host/win/Wallpaper.h"

#include "host/HostLog.h"

namespace QV::host::win {

namespace {
// Before the first store this holds the struct's defaults.
WallpaperValues& stored() {
    static WallpaperValues values;
    return values;
}
}  // namespace

void storeWallpaperValues(const WallpaperValues& values) { stored() = values; }

WallpaperValues storedWallpaperValues() { return stored(); }

bool applyDesktopWallpaper() {
    hostLog("Wallpaper not set: no desktop wallpaper interface");
    return false;
}

}  // namespace QV::host::win
