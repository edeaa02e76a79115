#pragma once

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"

class MenuOptions;
class NewInventory;

namespace QV {
class DialogueBox;
}

// The in-game pause menu. While it is open the engine clock holds one pause
// more and every sound and music track is paused. Resume, options, help and
// quitting to the main menu after a confirmation. When it closes for good
// (resume or quit) it sends event 2 on itself, so that the HUD that opened it
// can forget it; it is then queued for deletion.
class MenuPause : public QV::Sprite {
public:
    // Pauses and builds; owner is the HUD that opened it (may be null).
    explicit MenuPause(NewInventory* owner);
    ~MenuPause() override;

    // Ends the pause (when held) and takes the blocker and the panel away.
    void close();
    // Called by the options panel when it closes.
    void onOptionsClosed();
    // The panel again, once the help screen over it has gone.
    void showPanel();

    void onResume(QV::Event* event);
    void onOptions(QV::Event* event);
    void onHelp(QV::Event* event);
    void onQuit(QV::Event* event);
    void quitConfirmed(QV::Event* event);
    void quitCancelled(QV::Event* event);
    void onButtonOver(QV::Event* event);
    void onButtonOut(QV::Event* event);

    NewInventory* owner = nullptr;
    QV::DisplayObjectContainer* panel = nullptr;
    QV::DisplayObject* resumeButton = nullptr;
    QV::DisplayObject* optionsButton = nullptr;
    QV::DisplayObject* quitButton = nullptr;
    QV::DisplayObject* helpButton = nullptr;
    QV::Sprite* blocker = nullptr;
    MenuOptions* optionsScreen = nullptr;
    QV::DialogueBox* dialogueBox = nullptr;
    bool paused = false;

private:
    void endPause();
    void finish();
    void removeButtonListeners();

    QV::ListenerRegistration listening;
};

// The HUD's menu button: a pause menu added to the running game (null without one).
MenuPause* openPauseMenu(NewInventory* hud);
