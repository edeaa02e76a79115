#pragma once

namespace QV::host::win {

// Holds SDL's video (and event) subsystem open while alive; nests. Sets the
// hints the window relies on before the first start: a window that loses
// focus in full screen is minimised by our own code, never by SDL.
class VideoSubsystem {
public:
    VideoSubsystem();
    ~VideoSubsystem();
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;

    bool ok() const { return ok_; }
    // True for the drivers that run with no display ("offscreen", "dummy").
    static bool isHeadless();
    // The name of the video driver in use, or null before the subsystem starts.
    static const char* driverName();

private:
    bool ok_ = false;
};

}  // namespace QV::host::win
