/*
 * Runs one game from its construction through the location switches to its teardown, and derives
 * the mouse flag, the autosave and the cinematic bars from the holds taken on it. A hold is a
 * serial in a list per kind; taking or giving back one updates the totals through holdsChanged. A
 * location switch empties those lists first, then carries cinematic entries into the new visit,
 * then builds the location. The location and the user area are reached through gameSession(),
 * shared with the rest of the game. Script actions started from here can end the game, so handles
 * are checked before members are used again.
 */
#include "game/session/Game.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineClock.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tooltip.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "engine/media/SurveyTracker.h"
#include "game/app/Application.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/StringTable.h"
#include "game/app/VariableTriggers.h"
#include "game/script/DialogEntity.h"
#include "game/script/MessageEntity.h"
#include "game/script/NewHiddenObjectEntity.h"
#include "game/script/SceneObjectEntities.h"
#include "game/script/ScriptSceneQueries.h"
#include "game/script/ScriptTargets.h"
#include "game/script/WindowEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/FoundItemQueue.h"
#include "game/session/Journal.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"

namespace {

constexpr uint32_t kSaveDelayMs = 3000;
constexpr int32_t kMaxFinishingRounds = 16;
constexpr uint32_t kSparkleIntervalMs = 10000;
constexpr uint32_t kLeaveCinematicDelayMs = 1500;
constexpr float kWalkFadeOutSeconds = 0.4f;
constexpr float kWalkFadeInSeconds = 0.8f;
constexpr float kDesignWidth = 1024.0f;
constexpr float kDesignHeight = 768.0f;

// The application object, when there still is one.
Application* application() { return Application::current(); }

// The rectangle is filled once at full opacity while the sprite itself starts at alpha 0, so a
// fade only has to change the sprite's alpha.
QV::Sprite* makeFadeOverlay() {
    auto* overlay = new QV::Sprite();
    overlay->name = "fade";
    overlay->graphics.get()->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    overlay->graphics.get()->drawRect(0.0f, 0.0f, kDesignWidth, kDesignHeight);
    overlay->alpha = 0.0f;
    overlay->setEnabled(false, false);
    return overlay;
}

// These three look their answer up at each call, so the tooltips given them in the constructor
// follow a change of game or user area.
QV::String localised(const QV::String& id) { return getString(id); }
QV::DisplayObjectContainer* runningGame() { return currentGame(); }
QV::DisplayObjectContainer* runningUserArea() { return gameSession().userArea; }

}  // namespace

// Later children lie above earlier ones: the user area is at the bottom, the HUD over it, and the
// black fade covers both.
Game::Game() {
    name = "Game";
    debugLog(QV::String("Created game:").concatInt(serial).c_str());
    gameSession().currentScreen = nullptr;
    gameSession().userArea = new QV::DisplayObjectContainer();
    gameSession().userArea->name = "user area";
    addChild(gameSession().userArea);
    hudBar = new CustomInventory();
    addChild(hudBar);
    listening.add(this, QV::EVENT_ENTER_FRAME, this, &Game::onFrame);
    walkFade = makeFadeOverlay();
    addChild(walkFade);
    QV::setTooltipServices({&localised, &runningGame, &runningUserArea});
    tasks = std::make_unique<Tasks>();
    tasks->load();
    tasks->update();
}

// Null also when the running session is something other than a Game.
Game* currentGame() { return dynamic_cast<Game*>(gameSession().runningSession); }

void Game::start() {
    levelDocument.reset(QV::XML::load("data//xml//levels//start.xml"));
    // Without a level file or a first child the list of levels stays empty; a graph is still made
    // from it, so firstGraph is set either way.
    std::unique_ptr<QV::XML> story(levelDocument && levelDocument->getChildCount() > 0 ? levelDocument->getChildAt(0)
                                                                                       : nullptr);
    QV::Array<QV::XML*> levels;
    if (story) levels = story->getChildrenByName("level");
    auto graph = std::make_unique<StoryGraph>();
    graph->load(levels);
    // The level nodes belong to this method and go as soon as the graph has read them; the graph
    // must not keep these pointers.
    for (QV::XML* level : levels) delete level;
    storyGraphs.push(std::move(graph));
    firstGraph = storyGraphs[0].get();
    if (Application* main = application()) {
        listening.add(main, QV::EVENT_DISABLED, this, &Game::onApplicationDisabled);
        listening.add(main, QV::EVENT_ENABLED, this, &Game::onApplicationEnabled);
    }
}

void Game::startBlockAndShowScreen(const QV::String& screenId, const QV::String& blockId) {
    StoryGraph::startBlock(blockId);
    showScreen(screenId);
}

Game::~Game() {
    // Holds still kept anywhere end here; none reaches back into a game going.
    endVisit();
    // The session pointer is cleared last, so whatever runs while the location is deleted still
    // finds this game through currentGame if it was the running one.
    removeScreen();
    QV::clearTimeoutsOf(this);
    tasks.reset();
    if (currentGame() == this) gameSession().runningSession = nullptr;
}

void Game::setEnabled(bool, bool notify) {
    bool unlocked = lockDepth == 0;
    mouseEnabled = unlocked ? 1 : 0;
    if (!notify) return;
    QV::Event event(unlocked ? QV::EVENT_ENABLED : QV::EVENT_DISABLED, this);
    dispatchEvent(&event);
}

// Serials keep counting across visits. If the last visit ended at 7, the next hold is 8, so a
// leftover hold 7 cannot give back one of the new visit's. The serial is listed before
// holdsChanged, which counts the list.
GameHold Game::takeHold(HoldKind kind) {
    uint32_t serial = ++nextSerial;
    live[static_cast<size_t>(kind)].push_back(serial);
    holdsChanged(kind, true);
    return GameHold(*this, kind, serial);
}

int32_t Game::liveHolds(HoldKind kind) const {
    return static_cast<int32_t>(live[static_cast<size_t>(kind)].size());
}

bool Game::isLive(HoldKind kind, uint32_t serial) const {
    const std::vector<uint32_t>& holds = live[static_cast<size_t>(kind)];
    return std::find(holds.begin(), holds.end(), serial) != holds.end();
}

void Game::giveBack(HoldKind kind, uint32_t serial) {
    std::vector<uint32_t>& holds = live[static_cast<size_t>(kind)];
    auto it = std::find(holds.begin(), holds.end(), serial);
    // A serial that is not listed changes nothing: its visit has ended, or releaseInputLockLevel
    // has already taken its level away.
    if (it == holds.end()) return;
    holds.erase(it);
    holdsChanged(kind, false);
}

// With locks 4 and 9 live, 9 goes and the depth drops from 2 to 1; the mouse stays off until 4
// goes as well.
void Game::releaseInputLockLevel() {
    std::vector<uint32_t>& locks = live[static_cast<size_t>(HoldKind::inputLock)];
    if (locks.empty()) return;
    locks.pop_back();
    holdsChanged(HoldKind::inputLock, false);
}

void Game::holdsChanged(HoldKind kind, bool raised) {
    switch (kind) {
        case HoldKind::inputLock:
            lockDepth = liveHolds(HoldKind::inputLock);
            if (lockDepth == 0) debugLog("");
            // No event is sent here, so taking or freeing a lock does not tell the game's
            // listeners.
            setEnabled(lockDepth == 0, false);
            break;
        case HoldKind::pendingOperation:
        case HoldKind::runningScript:
            // Scripts count as pending work too: one operation and two scripts make 3, and the
            // autosave waits until all three are gone.
            pendingCount = static_cast<uint32_t>(liveHolds(HoldKind::pendingOperation) +
                                                 liveHolds(HoldKind::runningScript));
            break;
        case HoldKind::cinematicEntry:
            // The depth is set before the bars are told, because leaveCinematicMode tests it for
            // 0.
            cinematicCount = liveHolds(HoldKind::cinematicEntry);
            if (raised)
                enterCinematicMode();
            else
                leaveCinematicMode();
            break;
    }
}

Game::EndedCinematicMode Game::endVisit() {
    EndedCinematicMode ended;
    ended.entries = cinematicCount;
    for (const LeavingEntry& leaving : leavingEntries) ended.leavingKeys.push_back(leaving.key);
    ++visit;
    // The lists are emptied directly, not through giveBack, so no bars leave and the mouse flag
    // stays as it was. This comes before the stored holds are destroyed below: one that gives
    // itself back then finds no serial.
    for (std::vector<uint32_t>& holds : live) holds.clear();
    pendingCount = 0;
    lockDepth = 0;
    cinematicCount = 0;
    leavingEntries.clear();
    applicationEntries.clear();
    return ended;
}

void Game::carryCinematicModeOver(const EndedCinematicMode& ended) {
    // Their calls are still queued: each gives back its entry at its own time.
    for (int32_t key : ended.leavingKeys) queueLeaving(key, takeHold(HoldKind::cinematicEntry), true);
    // Entries already waiting are part of the total, so counting starts after them. With 3 entries
    // and one waiting key, that key keeps its running call and two new keys get 1500 ms each.
    for (auto i = static_cast<int32_t>(ended.leavingKeys.size()); i < ended.entries; ++i) {
        int32_t key = nextLeavingKey++;
        queueLeaving(key, takeHold(HoldKind::cinematicEntry), true);
        QV::setTimeout(this, kLeaveCinematicDelayMs, &Game::onLeaveCinematicTimeout, key);
    }
}

void Game::queueLeaving(int32_t key, GameHold entry, bool fromEndedVisit) {
    leavingEntries.push_back(LeavingEntry{key, std::move(entry), fromEndedVisit});
}

void Game::leaveCinematicModeLater(GameHold entry) {
    if (!entry.held()) return;
    int32_t key = nextLeavingKey++;
    queueLeaving(key, std::move(entry), false);
    QV::setTimeout(this, kLeaveCinematicDelayMs, &Game::onLeaveCinematicTimeout, key);
}

void Game::onLeaveCinematicTimeout(int32_t key) {
    auto it = std::find_if(leavingEntries.begin(), leavingEntries.end(),
                           [key](const LeavingEntry& leaving) { return leaving.key == key; });
    // The entry may have gone before its call, since reaching depth 0 or ending the visit clears
    // the list.
    if (it == leavingEntries.end()) return;
    // Moved out and erased before the release: giving back the last entry leads to
    // leaveCinematicMode, which clears this list and would leave the iterator dangling.
    GameHold entry = std::move(it->entry);
    bool fromEndedVisit = it->fromEndedVisit;
    leavingEntries.erase(it);
    entry.release();
    // Leaving drops the game's delayed calls; the new visit keeps its sparkle.
    if (fromEndedVisit && cinematicCount == 0) {
        QV::clearTimeout(this, &Game::sparkleRandomObject);
        QV::setTimeout(this, kSparkleIntervalMs, &Game::sparkleRandomObject);
    }
}

bool Game::finishStepsForSave() {
    // The actions run below may delete this game. The handle is then empty, and the check must
    // come before any further use of a member.
    QV::Handle<Game> self(this);
    auto stillRunning = [&] { return self.get() && currentGame() == this; };
    // Finishing one step may start another (an item's actions showing a box
    // whose close actions find an item); a step that keeps starting itself
    // is cut off.
    for (int32_t round = 0; round < kMaxFinishingRounds && stillRunning(); ++round) {
        bool finished = hudBar && hudBar->foundItems->landAllNow() > 0;
        if (!stillRunning()) break;
        if (MessageEntity* box = gameSession().currentMessage.get()) {
            box->close();
            finished = true;
        }
        if (!stillRunning()) break;
        QV::Array<XMLEntity*> windows;
        if (gameSession().currentScreen)
            for (WindowEntity* window : getActiveWindows()) windows.push(window);
        // The window shown last is added if the active ones lack it, which also covers the case of
        // no current location.
        if (windowShown && !windows.contains(windowShown)) windows.push(windowShown);
        // Handles, because the close actions of one window may delete another that is still in the
        // list.
        for (const QV::Handle<XMLEntity>& h : handlesOf(windows)) {
            auto* window = dynamic_cast<WindowEntity*>(h.get());
            if (!window || !window->isOpen || !stillRunning()) continue;
            window->closeWithActions();
            finished = true;
        }
        if (!finished) break;
    }
    return stillRunning() && liveHolds(HoldKind::runningScript) == 0;
}

void Game::saveAtExit() {
    // Finishing comes first in the test: its actions may themselves mark a save as owed, and if
    // the game went with them, no member is read any more.
    if (!finishStepsForSave() || !saveOwed || !gameSession().profileWriter) return;
    debugLog("Saving the pending progress before the program ends");
    gameSession().profileWriter();
    saveOwed = false;
}

bool Game::showScreen(const QV::String& id) {
    QV::clearTimeout(this, &Game::sparkleRandomObject);
    QV::setTimeout(this, kSparkleIntervalMs, &Game::sparkleRandomObject);
    EndedCinematicMode cinematic = endVisit();
    debugLog("");
    // endVisit zeroed the lock depth without touching the mouse flag, so it is set by hand here.
    mouseEnabled = 1;
    QV::Tooltip::removeAll();
    // Taken again before the new location takes its own, so that entering
    // the mode there does not bring the bars in a second time.
    carryCinematicModeOver(cinematic);
    // An empty id has still ended the visit, re-armed the sparkle and removed the tooltips by now;
    // the location itself stays.
    if (id.isEmpty()) return false;
    if constexpr (QV::usageSurveyEnabled) QV::SurveyTracker::changeScreen(id);
    if (gameSession().currentScreen) setPreviousScreen(gameSession().currentScreen->getScreenId());
    debugLog("Game::showScreen");
    debugLog("Game::removeScreen");
    // Deletion is only queued, so code of the old location that is still on the call stack can
    // return.
    if (gameSession().currentScreen) gameSession().currentScreen->displayPart()->removeAndDeleteLater();
    speechShown = nullptr;
    gameSession().currentScreen = nullptr;

    Screen* screen = new Screen();
    // Set before loading, so that anything run by the load or the script already finds the new
    // location.
    gameSession().currentScreen = screen;
    screen->load(id);
    if (QV::DisplayObjectContainer* art = screen->getDisplayContainer()) {
        if (gameSession().userArea) gameSession().userArea->addChild(art);
    }
    screen->loadScript();
    // A bonus replay leaves the last location of the main game as it was.
    if (!getVariable("BONUS_PLAY").equals("true")) setLastScreen(screen->getScreenId());
    saveOwed = true;
    updateTasks();
    return true;
}

// The application ignores the mouse through both fades, 0.4 s and 0.8 s, and the switch between
// them. A second walk during the fade-out replaces the target and starts the fade again from alpha
// 0.
void Game::walkToScreen(const QV::String& id) {
    QV::playSound("data/audio/Footsteps/sfx_footsteps.ogg", "sfx", 1.0f);
    walkTarget = id;
    if (!walkFade) return onWalkFadedOut();
    walkFade->alpha = 0.0f;
    QV::killTweensOf(walkFade);
    QV::tweenToCallback(walkFade, kWalkFadeOutSeconds, QV::TWEEN_ALPHA, 1.0f, this, &Game::onWalkFadedOut);
    // Asks for no event: EVENT_DISABLED from the application would reach onApplicationDisabled and
    // start cinematic mode.
    if (Application* main = application()) main->setEnabled(false, false);
}

// The walk takes no input-lock level, so it gives none back.
void Game::onWalkFadedOut() {
    if (walkFade) {
        walkFade->alpha = 1.0f;
        QV::killTweensOf(walkFade);
    }
    // Copied and cleared before the switch, so a walk started while the new location loads keeps
    // its own target.
    QV::String target = walkTarget;
    walkTarget = "";
    QV::Handle<QV::DisplayObject> self(this);
    if (!target.isEmpty()) showScreen(target);
    // The new location's script may have ended the game, in which case the fade pointer must not
    // be read.
    if (!self.get()) return;
    if (walkFade)
        QV::tweenToCallback(walkFade, kWalkFadeInSeconds, QV::TWEEN_ALPHA, 0.0f, this, &Game::onWalkFadedIn);
    else
        onWalkFadedIn();
}

void Game::onWalkFadedIn() {
    if (walkFade) {
        QV::killTweensOf(walkFade);
        walkFade->alpha = 0.0f;
    }
    if (Application* main = application()) main->setEnabled(true, false);
}

void Game::showLetterbox() { cinematicBars.showLetterbox(); }

void Game::enterCinematicMode() { cinematicBars.enterCinematicMode(); }

void Game::leaveCinematicMode() {
    cinematicBars.leaveCinematicMode();
    // Back at depth 0 the game's delayed calls are gone, and with them the
    // calls that would give these entries back: none of them is live.
    if (cinematicCount == 0) leavingEntries.clear();
}

void Game::onApplicationDisabled(QV::Event*) { applicationEntries.push_back(takeHold(HoldKind::cinematicEntry)); }

void Game::onApplicationEnabled(QV::Event*) {
    // A location switch empties this list while the application is disabled; the entry carried
    // over then leaves by its own call, and this event has nothing to give back.
    if (applicationEntries.empty()) return;
    GameHold entry = std::move(applicationEntries.back());
    applicationEntries.pop_back();
    leaveCinematicModeLater(std::move(entry));
}

void Game::sparkleRandomObject(int32_t) {
    int32_t count = gameSession().sparkleClips.count();
    // The modulo needs at least one clip; with 5 clips it picks 0 to 4. A clip that is gone or has
    // no timeline just skips this turn, and the next call is queued regardless.
    if (count > 0) {
        auto* clip = dynamic_cast<QV::Sprite*>(gameSession().sparkleClips[std::rand() % count].get());
        if (QV::Timeline* timeline = clip ? clip->timeline.get() : nullptr) timeline->gotoAndPlay(1u);
    }
    QV::setTimeout(this, kSparkleIntervalMs, &Game::sparkleRandomObject);
}

void Game::stopListeningToTheApplication() {
    Application* main = application();
    if (!main) return;
    listening.remove(main, QV::EVENT_DISABLED, this, &Game::onApplicationDisabled);
    listening.remove(main, QV::EVENT_ENABLED, this, &Game::onApplicationEnabled);
}

void Game::openJournal() {
    if (!journalBook) {
        journalBook = new Journal();
        // Added after the constructor's children, so the book opens above the HUD and the walking
        // fade.
        addChild(journalBook);
    }
    if (!hudBar) debugLog("ERROR: Unable to find inventory.");
    journalBook->visible = 1;
    journalBook->setEnabled(true, false);
    journalBook->build();
}

void Game::closeJournal() {
    if (!journalBook) return;
    // The book is only hidden and disabled, ready for the next opening; this happens even when
    // there is no HUD to tell.
    journalBook->visible = 0;
    journalBook->setEnabled(false, false);
    if (!hudBar) {
        debugLog("ERROR: Unable to find inventory.");
        return;
    }
    hudBar->onJournalClosed();
}

void Game::removeScreen() {
    cinematicBars.removeAll();
    itemUseRemark.dismiss();
    if (walkFade) {
        // A walk cut short gives the stage its mouse back, which its end would have.
        if (QV::isTweening(walkFade))
            if (Application* main = application()) main->setEnabled(true, false);
        QV::killTweensOf(walkFade);
        walkFade->stopAndDeleteLater();
        walkFade = nullptr;
    }
    if (Screen* screen = gameSession().currentScreen) {
        // Cleared before the delete, so code run by the location's destruction sees no current
        // location instead of a half-destroyed one.
        gameSession().currentScreen = nullptr;
        delete screen->entityPart();
    }
    stopListeningToTheApplication();
    if (journalBook) {
        journalBook->removeAndDeleteLater();
        journalBook = nullptr;
    }
    if (hudBar) {
        hudBar->removeAndDeleteLater();
        hudBar = nullptr;
    }
    debugLog("Game::removeScreen");
    // This pointer leads into storyGraphs, so it is cleared before the graphs are deleted.
    firstGraph = nullptr;
    storyGraphs.clear();
    levelDocument.reset();
    if (gameSession().userArea) {
        gameSession().userArea->removeFromParent();
        QV::deleteLater(gameSession().userArea);
        gameSession().userArea = nullptr;
    }
}

Screen* Game::getScreen() {
    if (!gameSession().currentScreen) debugLog("ERROR: Screen inactive.");
    return gameSession().currentScreen;
}

CustomInventory* Game::getInventory() {
    if (!hudBar) debugLog("ERROR: Unable to find inventory.");
    return hudBar;
}

// Each call moves the time on: one at 10000 ms sets 13000, another at 12000 sets 15000, so a burst
// of progress ends in one save.
void Game::scheduleSave() { dueTime = static_cast<uint32_t>(QV::EngineClock::now() + kSaveDelayMs); }

void Game::onFrame(QV::Event*) {
    // A save due at 13000 is written in the first frame at or after that time with nothing
    // pending; if a script runs until 14000, it waits for that.
    if (pendingCount != 0 || !saveOwed || QV::EngineClock::now() < dueTime) return;
    if (gameSession().profileWriter) gameSession().profileWriter();
    saveOwed = false;
}

QV::String Game::getCurrentHOLevelId() {
    return gameSession().currentHOLevel ? gameSession().currentHOLevel->idField() : QV::String("");
}

void Game::updateTasks() {
    if (tasks) tasks->update();
}

void Game::variableSet(const QV::String& name, const QV::String& value) { runVariableTriggers(name, value); }

SessionHud* Game::getHud() { return hudBar; }

bool Game::hasScreen() { return gameSession().currentScreen != nullptr; }

QV::String Game::getScreenName() {
    return gameSession().currentScreen ? gameSession().currentScreen->getScreenId() : QV::String("");
}

QV::String Game::getDialogId() { return dialogShown ? dialogShown->id : QV::String(""); }

// Leaves the due time alone: if that has already passed, the save goes out in the next frame with
// nothing pending.
void Game::markSaveOwed() { saveOwed = true; }

void Game::clearSavePending() { saveOwed = false; }

void Game::showTutorialOptions() { tutorialPrompt.show(); }

void Game::showItemUseFailRemark() { itemUseRemark.show(); }

void Game::cancelSparkle() { QV::clearTimeout(this, &Game::sparkleRandomObject); }
