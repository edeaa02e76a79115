/*
 * Assembles an art file by registering painted pictures as bitmap symbols, wrapping them in
 * sprites and placing those by name in the content or another parent. Callers can extend the
 * returned sprites until bytes() is taken.
 */
#include "tools/SceneArt.h"

namespace QV::sample {

// The writer is declared before contentSprite and so is constructed first; the pointer taken here
// depends on that order.
SceneArt::SceneArt() : contentSprite(&art.sprite("content", 1)) {}

void SceneArt::addBitmap(const std::string& name, const Canvas& canvas) {
    art.bitmap(name, art.image(canvas.qvp()));
}

void SceneArt::picture(const std::string& name, const Canvas& canvas, float x, float y) {
    addBitmap(name, canvas);
    contentSprite->child(name, name).place(x, y);
}

test::QvfSprite& SceneArt::clip(const std::string& name, float x, float y,
                                const std::vector<std::pair<std::string, Canvas>>& frames) {
    test::QvfSprite& sprite = art.sprite(name, static_cast<int32_t>(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto frame = static_cast<int32_t>(i);
        const std::string pictureName = name + "/" + frames[i].first;
        addBitmap(pictureName, frames[i].second);
        // Each picture spans just its own frame, and the stop holds playback there. The
        // strongbox's door becomes "safedoor/shut" on frame 0, labelled "shut".
        sprite.child(pictureName, frames[i].first).over(frame, 1).place(0, 0);
        sprite.label(frame, frames[i].first).stop(frame);
    }
    contentSprite->child(name, name).place(x, y);
    return sprite;
}

test::QvfSprite& SceneArt::button(test::QvfSprite& parent, const std::string& name, const Canvas& up,
                                  const Canvas& over, float x, float y) {
    addBitmap(name + "/default", up);
    addBitmap(name + "/over", over);
    test::QvfSprite& sprite = art.sprite(name);
    sprite.child(name + "/default", "default");
    sprite.child(name + "/over", "over");
    parent.child(name, name).place(x, y);
    return sprite;
}

void SceneArt::marker(test::QvfSprite& parent, const std::string& name, float cx, float cy, int width, int height) {
    const std::string symbol = "marker " + std::to_string(width) + "x" + std::to_string(height);
    // Markers of equal size share one symbol, built on first use only. For 200 by 40 the box sits
    // at (-100, -20), centred on the origin.
    if (markerSizes.insert(symbol).second) {
        addBitmap(symbol + "/box", Canvas(width, height));
        art.sprite(symbol).child(symbol + "/box", "box").place(-width / 2.0f, -height / 2.0f);
    }
    parent.child(symbol, name).place(cx, cy);
}

test::QvfSprite& SceneArt::emptyClip(test::QvfSprite& parent, const std::string& name, float x, float y) {
    test::QvfSprite& sprite = art.sprite(name);
    parent.child(name, name).place(x, y);
    return sprite;
}

}  // namespace QV::sample
