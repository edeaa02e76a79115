#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/XML.h"
#include "game/app/SessionServices.h"
#include "game/session/CinematicBars.h"
#include "game/session/GameHold.h"
#include "game/session/ItemUseRemark.h"
#include "game/session/StoryGraph.h"
#include "game/session/Tasks.h"
#include "game/session/TutorialPrompt.h"

namespace QV {
class Sprite;
}

namespace QV::test {
class HudSetAside;
}

class CustomInventory;
class DialogEntity;
class Journal;
class MessageEntity;
class Screen;
class SpeechEntity;
class WindowEntity;

// The root of one running game: the user area that holds the location, the
// HUD above it, the holds on it (input lock, pending operations, cinematic
// mode) and the autosave that waits for them. While it is `currentGame` it
// is also the session the game-state store calls through `runningSession`.
class Game : public QV::DisplayObjectContainer, public SessionServices {
    // What the live holds of the current visit add up to; read through the
    // public views below, changed only by the holds and the progress calls.
    uint32_t pendingCount = 0;
    int32_t lockDepth = 0;
    int32_t cinematicCount = 0;
    bool saveOwed = false;
    uint32_t dueTime = 0;
    // Behind the views below as well: what the scene scripts show, the
    // game's parts, and what the game keeps for itself.
    DialogEntity* dialogShown = nullptr;
    SpeechEntity* speechShown = nullptr;
    WindowEntity* windowShown = nullptr;
    MessageEntity* messageShown = nullptr;
    CustomInventory* hudBar = nullptr;
    Journal* journalBook = nullptr;
    StoryGraph* firstGraph = nullptr;
    QV::Sprite* walkFade = nullptr;
    std::unique_ptr<Tasks> tasks;
    QV::Array<std::unique_ptr<StoryGraph>> storyGraphs;
    // The parsed level file, held while the game runs.
    std::unique_ptr<QV::XML> levelDocument;
    // The location the running walk goes to.
    QV::String walkTarget{""};

public:
    Game();
    ~Game() override;

    // Builds the story graph from the level file and follows the application
    // object's events 9 and 10 into and out of cinematic mode; shows no location.
    void start();
    // Starts the story block, then shows the location: a new or a continued game.
    void startBlockAndShowScreen(const QV::String& screenId, const QV::String& blockId);

    // Holds: one input-lock level (the Game takes the mouse only while none is
    // held), one pending operation (no autosave while any is held; a running
    // script also keeps the save at exit back) or one cinematic entry (the
    // first brings the bars in). The hold ends with the current visit.
    GameHold takeHold(HoldKind kind);
    // The live holds of that kind in the current visit.
    int32_t liveHolds(HoldKind kind) const;
    // A location visit: bumped by every location switch, which ends the holds
    // of the visit before (cinematic mode of the visit left goes 1500 ms later).
    uint32_t visitNumber() const { return visit; }
    // Gives the cinematic entry back 1500 ms from now. The call belongs to the
    // game, so it still comes when whoever took the entry is gone by then.
    void leaveCinematicModeLater(GameHold entry);
    // One level of the input lock given back by whoever asks (speech start,
    // a cut-scene's fade back in): the newest live input-lock hold of the
    // visit ends, and its holder's own release then does nothing.
    void releaseInputLockLevel();

    // The save falls due 3000 ms from now; whether one is owed is unchanged.
    void scheduleSave();
    // Before a save written as the game goes: the steps in flight that can
    // end at once end now, as the player would end them. The announced found
    // items land and run their actions, the message box closes with its close
    // actions, the open close-ups close with theirs. Answers whether what
    // memory holds is whole now: not while a script delay is still scheduled,
    // whose remaining actions cannot be saved, nor once the game has gone.
    bool finishStepsForSave();
    // The save when the program ends: the steps in flight are finished, then
    // an owed save is written if memory holds whole steps only.
    void saveAtExit();

    // Replaces the current location; false only for an empty id. Ends the
    // holds of the visit before, re-arms the sparkle and marks a save.
    bool showScreen(const QV::String& id);
    // The walk to another location: footsteps, a fade to black over 0.4 s
    // while the stage ignores the mouse, the location switch, and a fade back
    // over 0.8 s. An empty id fades out and in without a switch.
    void walkToScreen(const QV::String& id);
    // The letterbox of the "cinematic" action.
    void showLetterbox();
    // Every 10 s one of the sparkle clips plays its sparkle.
    void sparkleRandomObject(int32_t = 0);
    // Deletes the current location and queues the HUD and the user area for
    // deletion; a second call finds nothing left to do.
    void removeScreen();

    // The journal book, made at its first opening and rebuilt at each; the
    // HUD's journal button and the book's close button call these.
    void openJournal();
    void closeJournal();

    // Each logs and answers null when there is none.
    Screen* getScreen();
    CustomInventory* getInventory();

    // SessionServices. The id of the running hidden-object level is empty when none runs.
    QV::String getCurrentHOLevelId() override;
    void updateTasks() override;
    void variableSet(const QV::String& name, const QV::String& value) override;
    SessionHud* getHud() override;
    bool hasScreen() override;
    QV::String getScreenName() override;
    QV::String getDialogId() override;
    void markSaveOwed() override;
    void clearSavePending() override;
    void showTutorialOptions() override;

    // A random line saying that the held item does nothing here.
    void showItemUseFailRemark();
    // Drops the pending sparkle call, and only that one.
    void cancelSparkle();

    // What the scene scripts show now: the dialogue, the speech, the window
    // and the message box shown last. Each element says when it shows and
    // when it goes; going clears only its own entry, not a newer one's.
    DialogEntity* const& currentDialog = dialogShown;
    SpeechEntity* const& currentSpeech = speechShown;
    WindowEntity* const& openWindow = windowShown;
    MessageEntity* const& currentMessageBox = messageShown;
    void showing(DialogEntity* dialog) { dialogShown = dialog; }
    void showing(SpeechEntity* speech) { speechShown = speech; }
    void showing(WindowEntity* window) { windowShown = window; }
    void showing(MessageEntity* message) { messageShown = message; }
    void gone(const DialogEntity* dialog) { clearIfShown(dialogShown, dialog); }
    void gone(const SpeechEntity* speech) { clearIfShown(speechShown, speech); }
    void gone(const WindowEntity* window) { clearIfShown(windowShown, window); }
    void gone(const MessageEntity* message) { clearIfShown(messageShown, message); }

    // The game's parts, made and deleted by the game: the HUD, the journal
    // book (made at its first opening), the first of the story graphs (null
    // before `start`) and the full-screen black layer of the walking fade
    // (alpha 0 and mouse-transparent unless a fade runs).
    CustomInventory* const& hud = hudBar;
    Journal* const& journal = journalBook;
    StoryGraph* const& storyGraph = firstGraph;
    QV::Sprite* const& fadeOverlay = walkFade;
    // Read-only views. Scripted operations still running (no autosave while
    // above 0); the engine-clock milliseconds of the earliest autosave; whether
    // a save is owed; the input-lock depth; the cinematic depth.
    const uint32_t& pendingOperations = pendingCount;
    const uint32_t& saveDueTime = dueTime;
    const bool& savePending = saveOwed;
    const int32_t& inputLockDepth = lockDepth;
    const int32_t& cinematicDepth = cinematicCount;
    // The overlays over the location: cinematic bars and letterbox, the
    // tutorial prompt, the failed-use remark.
    CinematicBars cinematicBars{*this};
    TutorialPrompt tutorialPrompt{*this};
    ItemUseRemark itemUseRemark;

private:
    template <class T>
    static void clearIfShown(T*& shown, const T* element) {
        if (shown == element) shown = nullptr;
    }

    // A cinematic entry waiting for its call; the call carries the key.
    struct LeavingEntry {
        int32_t key = 0;
        GameHold entry;
        // Carried over from a visit that ended: the new visit keeps its sparkle.
        bool fromEndedVisit = false;
    };
    // The cinematic entries of a visit that ended: how many were live, and
    // the keys of those already waiting for their call.
    struct EndedCinematicMode {
        int32_t entries = 0;
        std::vector<int32_t> leavingKeys;
    };

    uint32_t visit = 0;
    uint32_t nextSerial = 0;
    int32_t nextLeavingKey = 0;
    // The serials of the live holds of the current visit by kind, oldest first.
    std::array<std::vector<uint32_t>, kHoldKinds> live;
    // Cinematic entries to give back, oldest first; each has its call queued.
    std::deque<LeavingEntry> leavingEntries;
    // The application object's events 9 and 10 enter and leave cinematic mode.
    std::vector<GameHold> applicationEntries;

private:
    friend class GameHold;
    friend class QV::test::HudSetAside;
    // The mouse flag follows the input lock, whatever is asked; with notify
    // it sends event 10 when the lock is free and event 9 otherwise.
    void setEnabled(bool enabled, bool notify) override;
    void giveBack(HoldKind kind, uint32_t serial);
    bool isLive(HoldKind kind, uint32_t serial) const;
    void holdsChanged(HoldKind kind, bool raised);
    // Ends the holds of the visit that is going, and says what cinematic mode
    // ended with them.
    EndedCinematicMode endVisit();
    // Cinematic mode of the visit that ended goes 1500 ms after the change,
    // as a state of the location left would have taken it away: each of its
    // entries is taken again in the new visit and given back when its call
    // comes (those already waiting keep their time).
    void carryCinematicModeOver(const EndedCinematicMode& ended);
    void queueLeaving(int32_t key, GameHold entry, bool fromEndedVisit);
    void enterCinematicMode();
    void leaveCinematicMode();
    void onFrame(QV::Event* event);
    void onApplicationDisabled(QV::Event* event);
    void onApplicationEnabled(QV::Event* event);
    void onLeaveCinematicTimeout(int32_t);
    void onWalkFadedOut();
    void onWalkFadedIn();
    void stopListeningToTheApplication();

    QV::ListenerRegistration listening;
};

// The running game, null outside a game; set and cleared by the application.
// It is the game session's `runningSession`, the one pointer to the running
// game, so the game-state store and the game session never disagree about it.
Game* currentGame();
