#pragma once

#include <memory>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// One location: the root of its scene script, handle-supported once, so that
// handles to it and callbacks on it are guarded like any other. Its display
// part is a container of its own through which it is deleted with the display
// list: deleting either deletes the other at once, so handles to both end
// together.
namespace QV {
class Sprite;
}

class Screen : public XMLEntityContainer {
public:
    Screen();
    ~Screen() override;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    using XMLEntity::load;
    // Loads the location's art and script file and prepares the art: "_full"
    // children hidden, collectibles ("HICO_" + n) made click areas unless
    // found before. False when the art is missing, in which case nothing else
    // is loaded.
    bool load(const QV::String& id);
    // Builds the entity tree from the script's first element and enables the
    // blocks whose story block has started.
    void loadScript();
    // Enables each "block" child whose story block has started and disables the others.
    void enableStartedBlocks();
    QV::String getScreenId() const { return screenId; }
    // Plays a shake overlay that moves the whole location: "SHAKE_ELEVATOR"
    // the elevator's, "loop" one that never ends, any other kind a single shake.
    void shake(const QV::String& kind);

    // The location's art clip, named after the location.
    QV::DisplayObjectContainer* getDisplayContainer() override { return art; }

    XMLEntity* entityPart() { return this; }
    // The display-list side, named "Screen".
    QV::DisplayObjectContainer* displayPart() const;

    QV::DisplayObjectContainer* art = nullptr;
    std::unique_ptr<QV::XML> script;
    QV::String screenId{""};
    // The "HICO_OBJ_" clip of the collectible found last while it fades away.
    QV::DisplayObject* collectibleObject = nullptr;
    // The effect clip of the collectible found last.
    QV::Sprite* collectibleEffect = nullptr;

private:
    class Display;

    void prepareCollectibles();
    void onCollectibleClick(QV::Event* event);
    void onCollectibleFaded();

    // The collectibles fading away.
    QV::Array<QV::Handle<QV::DisplayObject>> fadingCollectibles;
    Display* display;
    QV::ListenerRegistration listening;
};
