#pragma once

#include "engine/core/String.h"

// What the game-state store (and the rest of the application layer) asks of
// the running game session and its HUD. The session installs its
// implementation in the game session's `runningSession` when a game starts and clears it when the
// game ends; callers test for presence before every call. None of these
// queries writes to the log: the callers log the faults they report.

// The HUD operations the store uses (CustomInventory).
class SessionHud {
public:
    virtual ~SessionHud() = default;
    // Shows or hides the journal button, the art child "book".
    virtual void setJournalButtonVisible(bool visible) = 0;
    virtual void playJournalHintReceived() = 0;
    virtual void updateMirrorMasks() = 0;
    // The found items still waiting to fly in are counted as held now: the
    // game is about to go.
    virtual void keepWaitingItems() = 0;
};

// The running game (Game).
class SessionServices {
public:
    virtual ~SessionServices() = default;

    // Tasks::update, when the game's task list is still alive.
    virtual void updateTasks() = 0;
    // A variable has been stored and the tasks updated: the story's switch
    // variables react (runVariableTriggers).
    virtual void variableSet(const QV::String& name, const QV::String& value) = 0;
    // The HUD, or null when the game has none.
    virtual SessionHud* getHud() = 0;
    // Whether a location is current.
    virtual bool hasScreen() = 0;
    // The name of the current location's display container (its id).
    virtual QV::String getScreenName() = 0;
    // The id of the running hidden-object level.
    virtual QV::String getCurrentHOLevelId() = 0;
    // The id of the game's current dialogue; empty when none.
    virtual QV::String getDialogId() = 0;
    // What the profile holds has changed: the autosave owes a save. When it
    // falls due is left as it is. The game-state store alone calls it.
    virtual void markSaveOwed() = 0;
    // Clears the autosave's save-pending flag.
    virtual void clearSavePending() = 0;
    virtual void showTutorialOptions() = 0;
};
