#pragma once

#include <memory>

#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

namespace QV {
class Sprite;
}

// "window": a close-up over the location. Objects declared in its "content"
// place their art in the window's content clip.
class WindowEntity : public XMLEntityContainer {
public:
    WindowEntity();
    // Kills the tweens of its layers: their completions call into this window.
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
    // Shows the window again after a popup hid it.
    void fadeInFrame();
    // The end of hiding for a popup.
    void onHidden();

    QV::String id{""};
    QV::String path{""};
    // path, or "ERROR: path not found" when it is empty.
    QV::String getPath() const { return path.isEmpty() ? QV::String("ERROR: path not found") : path; }
    // The art name and the window-puzzle key.
    QV::String src{""};
    // "circle": the round frame; anything else the rectangular one.
    QV::String type{""};
    float x = 0.0f;
    float y = 0.0f;
    std::unique_ptr<QV::XML> element;
    // The first "close" child.
    std::unique_ptr<QV::XML> closeNode;
    // The content clip while the window is open, null otherwise.
    QV::DisplayObjectContainer* content = nullptr;
    // While open: the layer of content, frame and close button, and the
    // dimming layer behind it. Hiding tweens the root with a completion call
    // into this window, so the window kills that tween before it goes.
    QV::DisplayObjectContainer* root = nullptr;
    QV::Sprite* blocker = nullptr;
    // Set from the start of opening until the window closes.
    bool isOpen = false;
};

// Known only inside "window".
class WindowContentEntity : public XMLEntity {
public:
    WindowContentEntity();
    bool isType(const QV::String& name) const override { return name.equals("content"); }
};
