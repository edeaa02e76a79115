#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/QvfWriter.h"
#include "tools/Canvas.h"

namespace QV::sample {

// A ".qvf" art file being put together from painted pictures: the "content"
// sprite of one frame holds a background and named clips, each clip a sprite
// whose frames (labelled, stopped) show one picture each.
class SceneArt {
public:
    SceneArt();

    // A picture placed under the clips, at (x, y), named after the picture.
    void picture(const std::string& name, const Canvas& canvas, float x = 0, float y = 0);
    // A named clip at (x, y): one frame per {label, picture}.
    test::QvfSprite& clip(const std::string& name, float x, float y,
                          const std::vector<std::pair<std::string, Canvas>>& frames);
    test::QvfWriter& writer() { return art; }
    test::QvfSprite& content() { return *contentSprite; }
    std::string bytes() const { return art.bytes(); }

private:
    void addBitmap(const std::string& name, const Canvas& canvas);

    test::QvfWriter art;
    test::QvfSprite* contentSprite;
};

}  // namespace QV::sample
