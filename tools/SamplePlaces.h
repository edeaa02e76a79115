#pragma once

namespace QV::sample {

// Where the sample art puts what a player clicks, in screen pixels. The art is
// drawn at these places, and the recorded play-through clicks them.
struct Place {
    float x;
    float y;
    float width;
    float height;
    int centreX() const { return static_cast<int>(x + width / 2); }
    int centreY() const { return static_cast<int>(y + height / 2); }
};

// The main menu's buttons, one below the other.
inline constexpr float kMenuButtonX = 382;
inline constexpr float kMenuButtonTop = 195;
inline constexpr float kMenuButtonStep = 66;
inline constexpr Place kMenuPlay{kMenuButtonX, kMenuButtonTop, 260, 56};

// The village square.
inline constexpr Place kShopDoor{745, 340, 80, 130};
inline constexpr Place kLanternPost{440, 270, 140, 360};
inline constexpr Place kToLane{0, 470, 230, 150};
// Willow Lane.
inline constexpr Place kFlint{560, 580, 80, 54};
inline constexpr Place kToSquare{780, 320, 230, 150};
// The lantern shop.
inline constexpr Place kOilCan{560, 318, 110, 120};
inline constexpr Place kShopExit{412, 500, 200, 110};
inline constexpr Place kStrongbox{170, 360, 150, 120};

// A close-up window: the frame's close button, on the screen.
inline constexpr Place kWindowClose{807, 30, 48, 48};

}  // namespace QV::sample
