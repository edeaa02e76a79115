#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/QvfWriter.h"
#include "tools/Canvas.h"

namespace QV::sample {

// A placement for timeline keys: moved to (x, y), scaled evenly.
inline Matrix at(float x, float y, float scale = 1.0f) { return Matrix(scale, 0, 0, scale, x, y); }

// A ".qvf" art file being put together from painted pictures: the "content"
// sprite of one frame holds pictures and named clips, each clip a sprite whose
// frames (labelled, stopped) show one picture each.
class SceneArt {
public:
    SceneArt();

    // A bitmap symbol of the picture.
    void addBitmap(const std::string& name, const Canvas& canvas);
    // A picture placed in the content at (x, y), named after the picture.
    void picture(const std::string& name, const Canvas& canvas, float x = 0, float y = 0);
    // A named clip in the content at (x, y): one frame per {label, picture}.
    test::QvfSprite& clip(const std::string& name, float x, float y,
                          const std::vector<std::pair<std::string, Canvas>>& frames);
    // A button in the parent at (x, y): its picture as "default" and the
    // highlight as "over", which the game shows on roll-over.
    test::QvfSprite& button(test::QvfSprite& parent, const std::string& name, const Canvas& up, const Canvas& over,
                            float x, float y);
    // The placeholder of a text box: a clip named `name` centred on (cx, cy),
    // whose first child is an invisible picture of the box's size.
    void marker(test::QvfSprite& parent, const std::string& name, float cx, float cy, int width, int height);
    // An empty clip (the game fills or animates it).
    test::QvfSprite& emptyClip(test::QvfSprite& parent, const std::string& name, float x, float y);

    test::QvfWriter& writer() { return art; }
    test::QvfSprite& content() { return *contentSprite; }
    std::string bytes() const { return art.bytes(); }

private:
    test::QvfWriter art;
    test::QvfSprite* contentSprite;
    std::set<std::string> markerSizes;
};

}  // namespace QV::sample
