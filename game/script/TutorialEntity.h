#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/TextField.h"
#include "engine/display/XML.h"
#include "game/session/GameHold.h"
#include "game/script/XMLEntity.h"

// "tutorial": a hint panel that fades in over the game while the game's
// input is locked, shows a localised text, and waits for any press, or in
// "specific" mode for a press and release inside its "clickArea", whose
// click then goes on to the scene below. It then fades out and runs its
// "finish" actions, once per element: a start after that does nothing, so
// no invisible panel is left over the game.
class TutorialEntity : public XMLEntity {
public:
    ~TutorialEntity() override;
    bool isType(const QV::String& name) const override { return name.equals("tutorial"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    void start();
    // At most once per element.
    void finish();

    void onLayoutFrame(QV::Event* event);
    void onFadedIn();
    void onAnyClick(QV::MouseEvent* event);
    void onAreaDown(QV::MouseEvent* event);
    void onAreaUp(QV::MouseEvent* event);
    void onAreaMove(QV::MouseEvent* event);
    void onAreaOver(QV::MouseEvent* event);
    void onAreaOut(QV::MouseEvent* event);
    void onPanelRemoved(QV::Event* event);
    void onMessageRemoved(QV::Event* event);

    QV::String id{""};
    // Shown over the marked area; "default" when the attribute is empty.
    QV::String cursor{""};
    QV::String textId{""};
    QV::String artPath{""};
    QV::String target{""};
    // "specific": only a click inside the panel's "clickArea" finishes it.
    QV::String clickMode{""};
    // The "finish" child, else the "finished" one.
    std::unique_ptr<QV::XML> finishActions;
    std::unique_ptr<QV::XML> element;

    QV::Handle<QV::DisplayObjectContainer> panel;
    QV::Handle<QV::DisplayObject> clickArea;
    QV::Handle<QV::DisplayObjectContainer> border;
    QV::Handle<QV::TextField> message;
    // The game's input lock taken while the panel fades in.
    GameHold inputLock;
    int32_t frameCount = 0;
    bool finished = false;

private:
    bool specific() const { return clickMode.equals("specific"); }
    void releaseInputLock();
    void fadeOutThenFinish();
    void stopListeningToApplication();
    void stopListeningToArea();
    void removePanel();
    void removeMessage();

    // Where the application listeners were added.
    QV::Handle<QV::DisplayObjectContainer> application;

    QV::ListenerRegistration listening;
};
