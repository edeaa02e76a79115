#include "host/win/OutsideQuit.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "host/HostLog.h"

namespace QV::host::win {

namespace {

// Lock-free, so safe to set from a signal handler.
std::atomic<bool> quitAsked{false};
std::atomic<bool> lost{false};

void onHangUp(int) { quitAsked.store(true); }

// Only there so that the write that raised it fails with EPIPE instead.
void onBrokenPipe(int) {}

void handleUnlessIgnored(int signalNumber, void (*handler)(int)) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = handler;
    sigaction(signalNumber, &action, nullptr);
}

// Replaces SDL's, which ends the process through Xlib's default handler.
int onXError(Display* display, XErrorEvent* error) {
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::string line = std::string("X error: ") + text + " (request " + std::to_string(error->request_code) +
                       ", resource " + std::to_string(error->resourceid) + "); the program ends";
    // Once: every later call on a lost window fails the same way.
    if (!lost.exchange(true)) hostLog(line.c_str());
    quitAsked.store(true);
    return 0;
}

int onXConnectionLost(Display*) {
    hostLog("The X display connection was lost; the program ends");
    lost.store(true);
    quitAsked.store(true);
    return 0;
}

// Returning, where the default exits: every later call on the display does
// nothing, and the program ends through its own shutdown.
void onXConnectionLostExit(Display*, void*) {}

}  // namespace

void watchProcessSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        handleUnlessIgnored(SIGHUP, onHangUp);
        handleUnlessIgnored(SIGPIPE, onBrokenPipe);
    });
}

void watchDisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXConnectionLost);
    XSetIOErrorExitHandler(info.info.x11.display, onXConnectionLostExit, nullptr);
}

bool takeOutsideQuit() { return quitAsked.exchange(false); }

bool displayLost() { return lost.load(); }

}  // namespace QV::host::win
