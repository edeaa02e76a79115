#pragma once

struct SDL_Window;

namespace QV::host::win {

// Ways the system ends the program other than closing the window, turned into
// an ordinary quit so that the program shuts down in order and saves. SDL does
// this for SIGINT and SIGTERM; these are the rest.

// SIGHUP (the terminal that started the program closed) asks to quit; SIGPIPE
// (a log reader gone) becomes harmless: the write fails and the program goes
// on. A signal the parent set to be ignored (nohup) stays ignored. Once a process.
void watchProcessSignals();

// On X11: an X error (the window destroyed from outside: BadWindow) or the
// display connection lost asks to quit, where Xlib's default handlers would
// end the process at once. Nothing for other video drivers.
void watchDisplayOf(SDL_Window* window);

// True once for each request to quit made since the last call.
bool takeOutsideQuit();

// Whether an X error or the connection's loss was seen: from then on the
// window is left alone, since SDL calls on it may wait for replies or events
// that never come.
bool displayLost();

}  // namespace QV::host::win
