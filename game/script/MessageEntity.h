#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/XML.h"
#include "game/session/GameHold.h"
#include "game/script/XMLEntity.h"

namespace QV {
class Sprite;
class TextField;
}  // namespace QV

// "message": a line of localised text in a dark band across the top of the
// screen. It opens with a short stretch, closes on the next click anywhere
// or after 6 s, and may run actions when it closes. One box shows at a
// time; while it shows it holds one pending operation of the game. Puzzles
// make their own, without XML.
class MessageEntity : public XMLEntity {
public:
    MessageEntity() = default;
    // Closes the box without its close actions.
    ~MessageEntity() override;
    bool isType(const QV::String& name) const override { return name.equals("message"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    void setType(const QV::String& value) { type = value; }
    // Shows the box with the text of the key, or of `textKey` when the key is empty.
    void show(const QV::String& key);
    // Drops the text and shrinks the band in 0.5 s, then closes.
    void closeAnimated();
    // Removes the box at once, runs the close actions and gives back the
    // pending operation the box held.
    void close();

    QV::String id{""};
    // The first "close" child: its children run when the box closes.
    std::unique_ptr<QV::XML> closeNode;
    // A string-table key.
    QV::String textKey{""};
    // "cinematic" places the text higher; "overClick" ignores clicks.
    QV::String type{""};
    // While shown: the layer on the game, the band and the text.
    QV::Handle<QV::DisplayObjectContainer> container;
    QV::Handle<QV::Sprite> box;
    QV::Handle<QV::TextField> textField;

private:
    void onOpened();
    void onTimeout(int32_t);
    void onStageClick(QV::Event* event);
    void onContainerRemoved(QV::Event* event);
    void removeDisplays();
    void holdPendingOperation();
    void stopListeningToStage();

    // The game's pending operation, while this box holds it.
    GameHold pending;
    // Where the click listener was added.
    QV::Handle<QV::DisplayObjectContainer> stage;

    QV::ListenerRegistration listening;
};
