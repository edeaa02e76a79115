#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/XML.h"
#include "game/app/SessionServices.h"
#include "game/session/StoryGraph.h"

class CustomInventory;
class DialogEntity;
class MessageEntity;
class Screen;
class SpeechEntity;
class WindowEntity;

// The root of one running game: the user area that holds the location, the
// HUD above it, the nested input lock, the count of scripted operations still
// running and the autosave that waits for them. It is also the session the
// game-state store calls through `runningSession` while it lives.
class Game : public QV::DisplayObjectContainer, public SessionServices {
public:
    Game();
    ~Game() override;

    // Builds the story graph from the level file; shows no location.
    void start();

    // The nested input lock: false adds a level, true removes one (never
    // below 0). The Game takes the mouse only at level 0; with notify it
    // sends event 10 at level 0 and event 9 otherwise.
    void setEnabled(bool enabled, bool notify) override;

    // Replaces the current location; false only for an empty id. Resets the
    // pending operations and the input lock and marks a save.
    bool showScreen(const QV::String& id);
    // The walk to another location through a fade.
    void walkToScreen(const QV::String& id);
    // The letterbox of the "cinematic" action.
    void showLetterbox();
    // Nested cinematic mode. Back at depth 0, the game's delayed calls are dropped.
    void enterCinematicMode();
    void leaveCinematicMode();
    // One level out, 1500 ms from now. The call belongs to the game, so it
    // still comes when whatever asked for it is gone by then.
    void leaveCinematicModeLater();
    // Deletes the current location and queues the HUD and the user area for
    // deletion; a second call finds nothing left to do.
    void removeScreen();

    // Each logs and answers null when there is none.
    Screen* getScreen();
    CustomInventory* getInventory();

    void addPendingOperation();
    // Never below 0.
    void releasePendingOperation();
    // The save falls due 3000 ms from now; whether one is pending is unchanged.
    void scheduleSave();

    // SessionServices. The id of the running hidden-object level is empty when none runs.
    QV::String getCurrentHOLevelId() override;
    void updateTasks() override;
    SessionHud* getHud() override;
    bool hasScreen() override;
    QV::String getScreenName() override;
    QV::String getDialogId() override;
    void clearSavePending() override;
    void showTutorialOptions() override;

    // Written by the scene scripts.
    DialogEntity* currentDialog = nullptr;
    SpeechEntity* currentSpeech = nullptr;
    WindowEntity* openWindow = nullptr;
    // The message box shown last.
    MessageEntity* currentMessageBox = nullptr;

    CustomInventory* hud = nullptr;
    // The first of the owned graphs; null before `start`.
    StoryGraph* storyGraph = nullptr;
    QV::Array<std::unique_ptr<StoryGraph>> storyGraphs;
    // The parsed level file, held while the game runs.
    std::unique_ptr<QV::XML> levelDocument;
    // Scripted operations still running; no autosave while above 0.
    uint32_t pendingOperations = 0;
    // Engine-clock milliseconds of the earliest autosave.
    uint32_t saveDueTime = 0;
    bool savePending = false;
    int32_t inputLockDepth = 0;
    int32_t cinematicDepth = 0;

private:
    void onFrame(QV::Event* event);
    void onLeaveCinematicTimeout(int32_t);
};

// The running game, null outside a game; set and cleared by the application.
extern Game* currentGame;
// The location shown, null between locations.
extern Screen* currentScreen;
// The Game's "user area": the location's art, puzzles, window layers and the
// objects scripts carry around live in it.
extern QV::DisplayObjectContainer* userArea;
