#pragma once

#include <memory>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"
#include "game/session/GameHold.h"

namespace QV {
class Sprite;
}

class Custom_Window;
class WindowEntity;

// Builds the puzzle of a window; the window owns what it answers.
using WindowPuzzleFactory = Custom_Window* (*)(WindowEntity* window);

// A row of the window-puzzle registry: the window's `src`, compared byte for
// byte, and the factory of its puzzle.
struct WindowPuzzleRegistration {
    QV::String name;
    WindowPuzzleFactory factory = nullptr;
};

// "window": a close-up over the location. Objects declared in its "content"
// place their art in the window's content clip.
class WindowEntity : public XMLEntityContainer {
public:
    WindowEntity();
    // Takes its layers, its puzzle and its listeners with it, without running
    // any script, and kills the tweens of its layers (their completions call
    // into this window); a stage still waiting for the opening is given back.
    ~WindowEntity() override;
    bool isType(const QV::String& name) const override { return name.equals("window"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }
    QV::DisplayObjectContainer* getDisplayContainer() override { return content; }

    void open();
    // At once, without the close actions.
    void close();
    // The animated close: the close button, the blocker, and the HUD before a hint.
    void fadeOutFrame(QV::Event* event);
    // The player's close at once, without the animation: the close actions
    // run, then the window closes. For a game about to go.
    void closeWithActions();
    // Shows the window again after a popup hid it.
    void fadeInFrame();
    // The end of hiding for a popup.
    void onHidden();

    // path, or "ERROR: path not found" when it is empty.
    QV::String getPath() const { return path.isEmpty() ? QV::String("ERROR: path not found") : path; }
    QV::String getSrc() const { return src; }

    // The program-wide registry of window puzzles, filled at start-up.
    static void registerWindowPuzzle(const QV::String& name, WindowPuzzleFactory factory);
    static void clearRegistry();
    static const QV::Array<WindowPuzzleRegistration>& registry();

    QV::String id{""};
    QV::String path{""};
    // The art name and the window-puzzle key.
    QV::String src{""};
    // "circle": the round frame; anything else the rectangular one.
    QV::String type{""};
    float x = 0.0f;
    float y = 0.0f;
    std::unique_ptr<QV::XML> element;
    // The first "close" child.
    std::unique_ptr<QV::XML> closeNode;
    // While open: the layer of content, mask, frame and close button; the
    // content clip; the frame clip; and the dimming layer behind them.
    QV::DisplayObjectContainer* root = nullptr;
    QV::DisplayObjectContainer* content = nullptr;
    QV::DisplayObjectContainer* frame = nullptr;
    QV::Sprite* blocker = nullptr;
    // While open, when the registry has one for `src`.
    std::unique_ptr<Custom_Window> puzzle;
    // Set from the start of opening until the window closes.
    bool isOpen = false;
    // The zoom's origin (the pointer when the window opened) and the root's resting place.
    float openFromX = 0.0f;
    float openFromY = 0.0f;
    float targetX = 0.0f;
    float targetY = 0.0f;

private:
    void openFinished();
    void closeFinished();
    void onShown();
    void onCloseOver(QV::Event* event);
    void onCloseOut(QV::Event* event);
    // Whether another window of the location is open besides this one.
    bool otherWindowsOpen() const;
    // The frame's and the close button's parts.
    void prepareFrame(float offsetX, float offsetY);
    void showSmokeEyes(uint32_t frameIndex);
    // The stage is disabled from the start of an opening to its end; each
    // way out of an opening gives it back once.
    void disableStage();
    void enableStage();
    void dropBlocker();
    // Removes the listeners, kills the tweens and queues the layers.
    void removeLayers();

    QV::Sprite* mask = nullptr;
    QV::DisplayObjectContainer* closeButton = nullptr;
    // The stage this window's opening disabled, until it is given back.
    QV::Handle<QV::DisplayObjectContainer> disabledStage;
    // The game's pending operation while the window is open.
    GameHold openHold;

    QV::ListenerRegistration listening;
};

// Known only inside "window": its children are enabled while the window is open.
class WindowContentEntity : public XMLEntity {
public:
    WindowContentEntity();
    bool isType(const QV::String& name) const override { return name.equals("content"); }
    // Enables the children and runs the "enterScreen" entities in reach, once
    // until the next disable.
    void enable() override;
    void disable() override;

    bool isEnabled = false;
};
