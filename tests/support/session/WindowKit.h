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
//
//   WindowPart("pin1", 40, 60).animated(12, {{0, "hold"}, {1, "trigger1"}, {10, "end"}}).bitmapFace()
//   WindowPart("button4", 10, 10, 20, 0, {"up"}).inside("buttons")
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

    // A timeline of that many frames with the labels (frame, name), at rest on
    // its first frame and stopping on its last; the face and the children
    // show on every frame.
    WindowPart& animated(int32_t frameCount, std::vector<QvfLabel> frameLabels = {});
    // The face as a bitmap, for parts hit-tested per pixel.
    WindowPart& bitmapFace();
    // A child of an earlier part rather than of the content.
    WindowPart& inside(std::string parentName);
    // Parts of its own, above its face and children; their symbols carry the
    // holder's path, so two holders may hold parts of the same name.
    WindowPart& holding(std::vector<WindowPart> inner);

    int32_t frames = 1;
    std::vector<QvfLabel> labels;
    bool bitmap = false;
    std::string parent;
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
    // A level file with the block "start", a location of that id (its script,
    // a wall all over) and the window's art; `openFresh` starts there.
    void writeWindowLocation(const std::string& location, const std::string& script, const std::string& src,
                             const std::vector<WindowPart>& parts);
    // Starts the game at the written location unless one runs, opens the
    // window and forgets what was recorded so far.
    WindowEntity* openFresh(const char* id);
    // The current location's window of that id.
    WindowEntity* window(const char* id);
    // The openWindow and closeWindow actions, run beside the window; then one frame.
    WindowEntity* openWindow(const char* id);
    void closeWindow(const char* id);
    // The display object of that name anywhere in the open window's content clip.
    DisplayObject* windowPart(const char* id, const std::string& name);
    // A click on the part, past the release filter of the click before.
    void tap(const std::string& path);
    // The value of every goal set so far, in order; a section that sets one
    // shows how often it ran.
    Lines goals();
    // Closes the window and checks that it left nothing behind.
    void closeClean(const char* id);
    // Puts one of the item in the HUD inventory and holds it.
    void holdItem(const char* item);

private:
    std::string windowLocation;
};

}  // namespace QV::test
