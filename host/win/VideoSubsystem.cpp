#include "host/win/VideoSubsystem.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "host/HostLog.h"
#include "host/win/OutsideQuit.h"

namespace QV::host::win {

VideoSubsystem::VideoSubsystem() {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        hostLog((std::string("Video start failed: ") + SDL_GetError()).c_str());
        return;
    }
    ok_ = true;
    // SDL turns SIGINT and SIGTERM into a quit; the hang-up and a broken pipe are ours.
    watchProcessSignals();
    // The screen saver stays off while the program runs, as the window procedure refused it.
    SDL_DisableScreenSaver();
}

VideoSubsystem::~VideoSubsystem() {
    // With the display lost, SDL's clean-up would wait on the server for good.
    if (ok_ && !displayLost()) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

const char* VideoSubsystem::driverName() { return SDL_GetCurrentVideoDriver(); }

bool VideoSubsystem::isHeadless() {
    const char* driver = driverName();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace QV::host::win
