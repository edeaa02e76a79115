#pragma once

// The window kit: the session kit with close-up windows.
//
//   class SafeTest : public QV::test::WindowKit {};
//
//   TEST_F(SafeTest, Opens) {
//       writeWindowArt("desk", {{"drawer", 40, 60}});
//       writeLocation("hall", R"(<screen><location><block id="start">
//           <window id="closeup" src="desk" type="circle"/></block></location></screen>)");
//       startGame("hall", "start");
//       WindowEntity* w = openWindow("closeup");
//       WindowWatch watch(w);
//       closeWindow("closeup");
//       watch.expectClosedClean(driver->stage);
//   }
//
// Both frames' art is written, the window-puzzle registry is filled as at
// start-up and emptied at the end, and windows open without their zoom
// unless a test turns `animatedWindows` on.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Sprite.h"
#include "tests/support/QvfWriter.h"
#include "tests/support/session/SessionKit.h"

class WindowEntity;

namespace QV::test {

// A part of a window's content: a sprite of that instance name at (x, y)
// whose first child is a filled square of the size at (offset, offset), with
// further named children (say "glow") on top of it.
struct WindowPart {
    WindowPart(std::string name, float x, float y, float size = 40.0f, float offset = 0.0f,
               std::vector<std::string> children = {})
        : name(std::move(name)), x(x), y(y), size(size), offset(offset), children(std::move(children)) {}

    // A timeline of its own over that many frames, with labels by frame; the
    // face and the children show on every frame.
    WindowPart& timeline(int32_t frameCount, std::vector<std::pair<int32_t, std::string>> frameLabels = {}) {
        frames = frameCount;
        labels = std::move(frameLabels);
        return *this;
    }
    // A bitmap face, for parts hit-tested per pixel (only bitmaps answer that test).
    WindowPart& bitmap() {
        bitmapFace = true;
        return *this;
    }
    // Parts of its own, above its face and children.
    WindowPart& holding(std::vector<WindowPart> inner) {
        parts = std::move(inner);
        return *this;
    }

    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    float size = 40.0f;
    float offset = 0.0f;
    std::vector<std::string> children;
    int32_t frames = 1;
    std::vector<std::pair<int32_t, std::string>> labels;
    bool bitmapFace = false;
    std::vector<WindowPart> parts;
};

// Content art: a "content" sprite holding the parts in order.
QvfWriter windowArt(const std::vector<WindowPart>& parts);

// A frame with its smoke eyes (two frames) and a close button whose "over"
// child shows on roll-over; the button sits at (330, 100) of the circular
// frame and at (660, 120) of the rectangular one. Bitmaps, as the frames are
// hit-tested per pixel.
QvfWriter circularFrameArt();
QvfWriter rectangularFrameArt();

// Keeps an eye on the layers of an open window.
class WindowWatch {
public:
    explicit WindowWatch(WindowEntity* window);

    // After the window closed and the frame's deletions ran: its layers are
    // gone, the game holds no operation or input lock for it, it is nobody's
    // open window, and the stage takes the mouse with no listener left on it.
    void expectClosedClean(DisplayObjectContainer* stage) const;

    WindowEntity* window;
    Handle<DisplayObjectContainer> root;
    Handle<DisplayObjectContainer> content;
    Handle<Sprite> blocker;
    Handle<DisplayObjectContainer> frame;
};

class WindowKit : public SessionKit {
protected:
    WindowKit();
    ~WindowKit() override;

    // "data/swf/windows/<src>.qvf".
    void writeWindowArt(const std::string& src, const std::vector<WindowPart>& parts);
    // The current location's window of that id.
    WindowEntity* window(const char* id);
    // The openWindow and closeWindow actions, run beside the window; then one frame.
    WindowEntity* openWindow(const char* id);
    void closeWindow(const char* id);
    // The display object of that name in the open window's content clip.
    DisplayObject* windowPart(const char* id, const std::string& name);
    // Closes the window and checks that it left nothing behind.
    void closeClean(const char* id);
    // Puts one of the item in the HUD inventory and holds it.
    void holdItem(const char* item);
    // The values of the goals the sections set, in order.
    Lines goalValues() const;
};

}  // namespace QV::test
