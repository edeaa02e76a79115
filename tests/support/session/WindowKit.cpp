/*
 * Builds small synthetic art files for close-up windows and drives those windows in a running
 * game. Part descriptions become named sprites through `windowArt`, and the kit's constructor
 * writes the two frames' art, so both lie in the data folder before a test opens a window. Opening
 * and closing go through the script interpreter and end with one frame, in which the effects of
 * the action settle. `WindowWatch` has to be built between the two, because it compares what the
 * window held while open with what is left afterwards.
 */
#include "tests/support/session/WindowKit.h"

#include <algorithm>

#include "engine/display/EventTypes.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/PuzzleRegistration.h"
#include "game/script/WindowEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"

namespace QV::test {

namespace {

void addPanel(QvfWriter& art, const std::string& symbol, float width, float height, QvfColour colour) {
    art.sprite(symbol, 1).shape(0).rect(0, 0, width, height, colour);
}

// One 20 by 20 bitmap symbol, "ring", serves the ring, the eyes and both faces of the close
// button. The position given is the button's top left corner, so with (330, 100) its middle lies
// at (340, 110) of the frame.
QvfWriter frameArt(float closeX, float closeY) {
    QvfWriter art;
    QvfSprite& content = art.sprite("content", 1);
    content.child("ring", "ring").place(0, 0);
    content.child("eyes", "Anim_SmokeEyes").place(20, 20);
    content.child("close", "close").place(closeX, closeY);
    art.bitmap("ring", art.image(solidQvp(20, 20, 30, 30, 30)));
    art.sprite("eyes", 2).child("ring", "eye").over(0, 2);
    QvfSprite& close = art.sprite("close", 1);
    close.child("ring", "x").place(0, 0);
    close.child("ring", "over").place(0, 0);
    return art;
}

}  // namespace

WindowPart& WindowPart::animated(int32_t frameCount, std::vector<QvfLabel> frameLabels) {
    frames = frameCount;
    labels = std::move(frameLabels);
    return *this;
}

WindowPart& WindowPart::bitmapFace() {
    bitmap = true;
    return *this;
}

WindowPart& WindowPart::inside(std::string parentName) {
    parent = std::move(parentName);
    return *this;
}

WindowPart& WindowPart::holding(std::vector<WindowPart> inner) {
    parts = std::move(inner);
    return *this;
}

namespace {

// The part's instance in its holder, its symbol, and those of the parts it holds.
void addPart(QvfWriter& art, QvfSprite& holder, const WindowPart& p, const std::string& symbol,
             std::vector<std::string>& childSymbols) {
    // The holder is used again after more sprites were added to the art, here and in `windowArt`,
    // so this relies on `art.sprites` keeping its elements in place as it grows.
    holder.child(symbol, p.name).over(0, holder.frameCount).place(p.x, p.y);
    // Cuts the five characters of "part_", with which every symbol passed in must begin:
    // "part_pin1" gives "face_pin1", and a nested "part_box.pin" gives "face_box.pin".
    std::string face = "face_" + symbol.substr(5);
    QvfSprite& part = art.sprite(symbol, p.frames);
    for (const QvfLabel& l : p.labels) part.label(l.frame, l.name);
    // With 12 frames the stops are on frames 0 and 11.
    if (p.frames > 1) part.stop(0).stop(p.frames - 1);
    part.child(face, "face").over(0, p.frames).place(p.offset, p.offset);
    for (const std::string& child : p.children)
        part.child("child_" + child, child).over(0, p.frames).place(p.offset, p.offset);
    if (p.bitmap) {
        // A fractional size is cut to whole pixels, so 40.5 gives a bitmap 40 pixels wide.
        int32_t side = static_cast<int32_t>(p.size);
        art.bitmap(face, art.image(solidQvp(side, side, 90, 90, 160)));
    } else {
        addPanel(art, face, p.size, p.size, {90, 90, 160, 255});
    }
    // Child symbols are shared by the whole art file, so the first part naming a child fixes its
    // size. If a part of size 40 names "glow", the panel is 20 by 20, and a later part of size 80
    // with a "glow" shows that same panel.
    for (const std::string& child : p.children) {
        if (std::find(childSymbols.begin(), childSymbols.end(), child) != childSymbols.end()) continue;
        childSymbols.push_back(child);
        addPanel(art, "child_" + child, p.size / 2, p.size / 2, {250, 240, 120, 255});
    }
    // Inner parts are placed relative to this part, and their `parent` is not read: only
    // `windowArt` looks at it.
    for (const WindowPart& inner : p.parts) addPart(art, part, inner, symbol + "." + inner.name, childSymbols);
}

}  // namespace

QvfWriter windowArt(const std::vector<WindowPart>& parts) {
    QvfWriter art;
    QvfSprite& content = art.sprite("content", 1);
    std::vector<std::string> childSymbols;
    for (const WindowPart& p : parts) {
        QvfSprite* holder = &content;
        // The parent's symbol must exist already, so it has to come earlier in the list; with no
        // match the part lands in the content. The name may be a path, as "box.pin" finds a part
        // held by "box".
        if (!p.parent.empty())
            for (QvfSprite& s : art.sprites)
                if (s.name == "part_" + p.parent) holder = &s;
        addPart(art, *holder, p, "part_" + p.name, childSymbols);
    }
    return art;
}

QvfWriter circularFrameArt() { return frameArt(330, 100); }
QvfWriter rectangularFrameArt() { return frameArt(660, 120); }

// Build this while the window is open: closing clears the window's own pointers, and handles taken
// after that would be empty and prove nothing. The handles are expected to become empty once their
// objects are deleted.
WindowWatch::WindowWatch(WindowEntity* window)
    : window(window), root(window->root), content(window->content), blocker(window->blocker), frame(window->frame) {}

// Reads the window entity itself, so the entity must still exist. The game's checks are left out
// when no game is current, and the stage's when `stage` is null.
void WindowWatch::expectClosedClean(DisplayObjectContainer* stage) const {
    EXPECT_FALSE(window->isOpen);
    EXPECT_EQ(window->root, nullptr);
    EXPECT_EQ(window->content, nullptr);
    EXPECT_EQ(window->blocker, nullptr);
    EXPECT_EQ(window->puzzle, nullptr);
    EXPECT_FALSE(root.get()) << "root layer left";
    EXPECT_FALSE(content.get()) << "content clip left";
    EXPECT_FALSE(blocker.get()) << "blocker left";
    EXPECT_FALSE(frame.get()) << "frame left";
    if (currentGame()) {
        EXPECT_EQ(currentGame()->openWindow, nullptr);
        EXPECT_EQ(currentGame()->inputLockDepth, 0);
        EXPECT_EQ(currentGame()->pendingOperations, 0u);
        EXPECT_TRUE(currentGame()->mouseEnabled);
    }
    if (stage) {
        EXPECT_TRUE(stage->mouseEnabled) << "the stage still ignores the mouse";
        for (int32_t type : {EVENT_CLICK, EVENT_MOUSE_DOWN, EVENT_MOUSE_UP, EVENT_MOUSE_MOVE})
            EXPECT_EQ(stage->listenerCount(type), 0) << "stage listener of type " << type;
    }
}

WindowKit::WindowKit() {
    gameSession().animatedWindows = false;
    registerPuzzles();
    writeArt("data/swf/GUI_MiniscreenCircular.qvf", circularFrameArt());
    writeArt("data/swf/GUI_MiniscreenRect.qvf", rectangularFrameArt());
}

// Runs before the session kit's destructor, so the base's members still exist while the registries
// are emptied.
WindowKit::~WindowKit() {
    clearPuzzleRegistries();
    gameSession().animatedWindows = true;
}

void WindowKit::writeWindowArt(const std::string& src, const std::vector<WindowPart>& parts) {
    writeArt("data/swf/windows/" + src + ".qvf", windowArt(parts));
}

void WindowKit::writeWindowLocation(const std::string& location, const std::string& script, const std::string& src,
                                    const std::vector<WindowPart>& parts) {
    writeLevels(R"(<block id="start"/>)");
    writeLocation(location, script, {{"wall", 0, 0, 1024, 600}});
    writeWindowArt(src, parts);
    windowLocation = location;
}

// A game already running is kept at its current location, even if `writeWindowLocation` has named
// another since.
WindowEntity* WindowKit::openFresh(const char* id) {
    if (!game) startGame(windowLocation, "start");
    WindowEntity* w = openWindow(id);
    clearRecords();
    return w;
}

// Null when the current location has no such entity or it is not a `WindowEntity`. A closed window
// is found too, as the lookup goes by element name and id.
WindowEntity* WindowKit::window(const char* id) { return dynamic_cast<WindowEntity*>(entity("window", id)); }

WindowEntity* WindowKit::openWindow(const char* id) {
    WindowEntity* w = window(id);
    if (!w) return nullptr;
    // The `<a>` root is only a wrapper, since `run` executes the root's children. The id is pasted
    // in as it is, so it must need no XML escaping.
    run(std::string("<a><openWindow id=\"") + id + "\"/></a>", w->parent);
    frame();
    return w;
}

void WindowKit::closeWindow(const char* id) {
    WindowEntity* w = window(id);
    if (!w) return;
    run(std::string("<a><closeWindow id=\"") + id + "\"/></a>", w->parent);
    frame();
}

namespace {

// Tries the container's own lookup first, then descends child by child. Empty handles are skipped,
// and a child that is no container ends its branch at the null check.
DisplayObject* findUnder(DisplayObjectContainer* container, const String& name) {
    if (!container) return nullptr;
    if (DisplayObject* child = container->getChildByName(name, true)) return child;
    for (const Handle<DisplayObject>& child : container->children)
        if (DisplayObject* found = child.get() ? findUnder(child->asContainer(), name) : nullptr) return found;
    return nullptr;
}

}  // namespace

// A missing window, a closed one and an unknown name each record a test failure and return null,
// but the test runs on, so callers must allow for null.
DisplayObject* WindowKit::windowPart(const char* id, const std::string& name) {
    WindowEntity* w = window(id);
    DisplayObject* part = w ? findUnder(w->content, String(name.c_str())) : nullptr;
    EXPECT_TRUE(part) << "no " << name << " in window " << id;
    return part;
}

void WindowKit::tap(const std::string& path) {
    wait(200);
    click(path);
}

Lines WindowKit::goals() {
    Lines out;
    for (const Goal& g : getGoals()) out.push_back(text(g.value));
    return out;
}

void WindowKit::closeClean(const char* id) {
    WindowEntity* w = window(id);
    if (!w) return;
    // Taken before closing, while the window still points at its layers.
    WindowWatch watch(w);
    closeWindow(id);
    watch.expectClosedClean(driver->stage);
}

void WindowKit::holdItem(const char* item) {
    if (game && game->hud) game->hud->addItem(item);
    if (cursor) cursor->setCursorName(true, item);
}

}  // namespace QV::test
