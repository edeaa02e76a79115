/*
 * Draws the game's mouse cursors and writes them as .ani files. writeCursors takes each cursor
 * name in two looks, a painted one and a plain one, and picture() turns name and look into a 32 by
 * 32 image with its hot spot. The shapes are lists of points painted through outlined(), so a look
 * changes the colours and never the geometry.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/CursorFileWriter.h"
#include "tools/Canvas.h"
#include "tools/SampleFolder.h"
#include "tools/SampleInterface.h"

namespace QV::sample {

namespace {

constexpr int kSize = 32;

struct CursorLook {
    Paint fill;
    Rgba outline;
};

// The outline of a shape drawn a pixel wider behind it, then the fill.
void outlined(Canvas& c, const std::vector<Pt>& shape, const CursorLook& look) {
    // The four copies, each moved by one pixel, leave a rim round the fill; they must come first,
    // or they would cover it.
    for (const Pt offset : {Pt{-1, 0}, Pt{1, 0}, Pt{0, -1}, Pt{0, 1}}) {
        std::vector<Pt> moved = shape;
        for (Pt& p : moved) p = {p.x + offset.x, p.y + offset.y};
        c.polygon(moved, solid(look.outline));
    }
    c.polygon(shape, look.fill);
}

// An arrow pointing along the angle (degrees, 0 = right) from the centre.
std::vector<Pt> directionArrow(float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(a), sn = std::sin(a);
    // The arrow is laid out pointing right around (0, 0), then turned and moved to the centre (16,
    // 16). As y grows downwards, -90 degrees sends the tip (14, 0) to (16, 2), at the top.
    const std::vector<Pt> right{{14, 0}, {2, -10}, {2, -4}, {-12, -4}, {-12, 4}, {2, 4}, {2, 10}};
    std::vector<Pt> out;
    for (const Pt& p : right) out.push_back({16 + p.x * cs - p.y * sn, 16 + p.x * sn + p.y * cs});
    return out;
}

test::CursorPicture picture(const std::string& name, const CursorLook& look) {
    Canvas c(kSize, kSize);
    int hotX = 1, hotY = 1;
    if (name == "default") {
        outlined(c, {{1, 1}, {1, 24}, {7, 18}, {11, 28}, {15, 26}, {11, 17}, {19, 17}}, look);
    } else if (name == "hand") {
        outlined(c, {{10, 2}, {14, 2}, {14, 12}, {26, 14}, {27, 26}, {22, 31}, {11, 31}, {4, 20}, {6, 17}, {10, 20}}, look);
        hotX = 12;
        hotY = 2;
    } else if (name == "spyglass") {
        c.line({20, 20}, {30, 30}, 5, solid(look.outline));
        outlined(c, ellipsePoints(12, 12, 10, 10, 32), look);
        c.ellipse(12, 12, 6, 6, solid(rgb(200, 230, 255, 0.6f)));
        hotX = hotY = 12;
    } else if (name == "puzzle") {
        outlined(c, {{4, 8}, {12, 8}, {12, 3}, {18, 3}, {18, 8}, {26, 8}, {26, 16}, {30, 16}, {30, 22}, {26, 22}, {26, 30}, {4, 30}},
                 look);
        hotX = hotY = 16;
    } else if (name == "speech") {
        outlined(c, {{2, 4}, {30, 4}, {30, 22}, {14, 22}, {6, 30}, {8, 22}, {2, 22}}, look);
        hotX = hotY = 14;
    } else {
        // The last case takes nw and also any name not listed, so a new name without a branch of
        // its own gets the -135 degree arrow.
        const float angle = name == "north" ? -90.0f : name == "south" ? 90.0f : name == "east" ? 0.0f
                          : name == "west"  ? 180.0f : name == "ne"    ? -45.0f : -135.0f;
        outlined(c, directionArrow(angle), look);
        hotX = hotY = 16;
    }
    return {kSize, kSize, hotX, hotY, c.argb()};
}

}  // namespace

void writeCursors(SampleFolder& folder) {
    const CursorLook painted{vertical(0, rgb(255, 236, 170), 32, rgb(200, 130, 40)), rgb(50, 28, 12)};
    const CursorLook plain{solid(rgb(255, 255, 255)), rgb(0, 0, 0)};
    for (const char* name : {"default", "hand", "spyglass", "puzzle", "speech", "north", "south", "east", "west", "ne", "nw"}) {
        for (const auto& [prefix, look] : {std::pair{"cursor_", &painted}, std::pair{"system_cursor_", &plain}}) {
            test::AniSpec ani;
            // Each .ani holds a single frame, so the cursor does not move.
            ani.frames.push_back(test::writeCurFile(picture(name, *look)));
            folder.write(std::string("data/images/cursors/") + prefix + name + ".ani", test::writeAniFile(ani));
        }
    }
}

}  // namespace QV::sample
