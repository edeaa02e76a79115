#pragma once

namespace QV::host::win {

// Where a frame of the client area's size is shown in an output of another
// size: scaled to fit with its aspect kept and centred, bars beside or above
// and below it.
struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const FrameRect&) const = default;
};

FrameRect fitFrame(int frameWidth, int frameHeight, int outputWidth, int outputHeight);

// A point of the output in frame pixels (negative, or past the frame, over the bars).
void outputToFrame(const FrameRect& shown, int frameWidth, int frameHeight, int* x, int* y);

}  // namespace QV::host::win
