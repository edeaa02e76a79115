#pragma once

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"

class Menu;
class MenuPause;

namespace QV {
class DialogueBox;
}

// The options panel: the effects and music dials, the custom-cursor and
// window-mode check boxes, and "done". Every change applies at once and is
// saved in the current profile. From the main menu it fades in and out; from
// the pause menu it opens and closes at once and the music dial plays a sample.
class MenuOptions : public QV::Sprite {
public:
    explicit MenuOptions(Menu* owner);
    explicit MenuOptions(MenuPause* owner);
    ~MenuOptions() override;

    // A dial's x in its parent for a volume, and a dragged dial's volume for its x.
    static float dialX(float volume) { return volume * 324.0f + 80.0f; }
    static float dialVolume(float x) { return (x - 86.0f) / 325.0f; }

    void addListeners();
    void onDialPressed(QV::Event* event);
    void onDialDragged(QV::Event* event);
    void onDialReleased(QV::Event* event);
    void onOptionClicked(QV::Event* event);
    void onButtonOver(QV::Event* event);
    void onButtonOut(QV::Event* event);
    void onDone(QV::Event* event);
    void onClosed();
    void onWindowMessageClosed(QV::Event* event);

    Menu* menu = nullptr;
    MenuPause* pauseMenu = nullptr;
    QV::DisplayObjectContainer* panel = nullptr;
    QV::DisplayObjectContainer* doneButton = nullptr;
    QV::DisplayObject* cursorArea = nullptr;
    QV::DisplayObject* windowArea = nullptr;
    QV::DialogueBox* dialogueBox = nullptr;
    QV::DisplayObject* soundDial = nullptr;
    QV::DisplayObject* musicDial = nullptr;
    QV::DisplayObject* activeDial = nullptr;
    QV::DisplayObject* windowCheckmark = nullptr;
    QV::DisplayObject* cursorCheckmark = nullptr;
    QV::Sprite* blocker = nullptr;

private:
    void build();
    // The "over" child a roll-over or roll-out of the target concerns.
    QV::DisplayObject* highlightOf(QV::DisplayObject* target);
    bool withDevices = false;

    QV::ListenerRegistration listening;
};
