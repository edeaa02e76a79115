#pragma once

// Close-up windows for tests: the two frames' art, the content art of a
// window, and the checks that a closed window left nothing behind.
//
//   writeArt("data/swf/GUI_MiniscreenCircular.qvf", circularFrameArt());
//   writeArt("data/swf/windows/desk.qvf", windowArt({{"drawer", 40, 60}}));
//   WindowWatch watch(window);   // while it is open
//   ... close it ...
//   watch.expectClosedClean(stage);

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Tween.h"
#include "game/script/WindowEntity.h"
#include "game/session/Game.h"
#include "tests/support/QvfWriter.h"

namespace QV::test {

// A part of a window's content: a sprite of that instance name at (x, y)
// whose first child is a filled square of the size at (offset, offset), with
// further named children (say "glow") on top of it.
struct WindowPart {
    WindowPart(std::string name, float x, float y, float size = 40.0f, float offset = 0.0f,
               std::vector<std::string> children = {})
        : name(std::move(name)), x(x), y(y), size(size), offset(offset), children(std::move(children)) {}

    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    float size = 40.0f;
    float offset = 0.0f;
    std::vector<std::string> children;
};

inline void addPanel(QvfWriter& art, const std::string& symbol, float width, float height, QvfColour colour) {
    art.sprite(symbol, 1).shape(0).rect(0, 0, width, height, colour);
}

// Content art: a "content" sprite holding the parts in order.
inline QvfWriter windowArt(const std::vector<WindowPart>& parts) {
    QvfWriter art;
    QvfSprite& content = art.sprite("content", 1);
    for (const WindowPart& p : parts) content.child("part_" + p.name, p.name).place(p.x, p.y);
    for (const WindowPart& p : parts) {
        std::string face = "face_" + p.name;
        QvfSprite& part = art.sprite("part_" + p.name, 1);
        part.child(face, "face").place(p.offset, p.offset);
        for (const std::string& child : p.children) part.child("child_" + child, child).place(p.offset, p.offset);
        addPanel(art, face, p.size, p.size, {90, 90, 160, 255});
    }
    for (const WindowPart& p : parts)
        for (const std::string& child : p.children) {
            bool known = false;
            for (const QvfSprite& s : art.sprites) known = known || s.name == "child_" + child;
            if (!known) addPanel(art, "child_" + child, p.size / 2, p.size / 2, {250, 240, 120, 255});
        }
    return art;
}

// A frame with its smoke eyes (two frames) and a close button whose "over"
// child shows on roll-over; the button sits at (closeX, closeY) of the frame.
inline QvfWriter frameArt(float closeX, float closeY) {
    QvfWriter art;
    QvfSprite& content = art.sprite("content", 1);
    content.child("ring", "ring").place(0, 0);
    content.child("eyes", "Anim_SmokeEyes").place(20, 20);
    content.child("close", "close").place(closeX, closeY);
    // Bitmaps: the frame is hit-tested per pixel.
    art.bitmap("ring", art.image(solidQvp(20, 20, 30, 30, 30)));
    art.sprite("eyes", 2).child("ring", "eye").over(0, 2);
    QvfSprite& close = art.sprite("close", 1);
    close.child("ring", "x").place(0, 0);
    close.child("ring", "over").place(0, 0);
    return art;
}
inline QvfWriter circularFrameArt() { return frameArt(330, 100); }
inline QvfWriter rectangularFrameArt() { return frameArt(660, 120); }

// Keeps an eye on the layers of an open window.
class WindowWatch {
public:
    explicit WindowWatch(WindowEntity* window)
        : window(window), root(window->root), content(window->content), blocker(window->blocker),
          frame(window->frame) {}

    // After the window closed and the frame's deletions ran: its layers are
    // gone, the game holds no operation or input lock for it, it is nobody's
    // open window, and the stage takes the mouse with no listener left on it.
    void expectClosedClean(DisplayObjectContainer* stage) const {
        EXPECT_FALSE(window->isOpen);
        EXPECT_EQ(window->root, nullptr);
        EXPECT_EQ(window->content, nullptr);
        EXPECT_EQ(window->blocker, nullptr);
        EXPECT_EQ(window->puzzle, nullptr);
        EXPECT_FALSE(root.get()) << "root layer left";
        EXPECT_FALSE(content.get()) << "content clip left";
        EXPECT_FALSE(blocker.get()) << "blocker left";
        EXPECT_FALSE(frame.get()) << "frame left";
        if (currentGame) {
            EXPECT_EQ(currentGame->openWindow, nullptr);
            EXPECT_EQ(currentGame->inputLockDepth, 0);
            EXPECT_EQ(currentGame->pendingOperations, 0u);
            EXPECT_TRUE(currentGame->mouseEnabled);
        }
        if (stage) {
            EXPECT_TRUE(stage->mouseEnabled) << "the stage still ignores the mouse";
            for (int32_t type : {EVENT_CLICK, EVENT_MOUSE_DOWN, EVENT_MOUSE_UP, EVENT_MOUSE_MOVE})
                EXPECT_EQ(stage->listenerCount(type), 0) << "stage listener of type " << type;
        }
    }

    WindowEntity* window;
    Handle<DisplayObjectContainer> root;
    Handle<DisplayObjectContainer> content;
    Handle<Sprite> blocker;
    Handle<DisplayObjectContainer> frame;
};

}  // namespace QV::test
