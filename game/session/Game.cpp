#include "game/session/Game.h"

#include "engine/core/DebugLog.h"
#include "engine/core/EngineClock.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tooltip.h"
#include "engine/media/SurveyTracker.h"
#include "game/app/GameState.h"
#include "game/app/StringTable.h"
#include "game/script/DialogEntity.h"
#include "game/script/NewHiddenObjectEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"

Game* currentGame = nullptr;
Screen* currentScreen = nullptr;
QV::DisplayObjectContainer* userArea = nullptr;

namespace {
constexpr uint32_t kSaveDelayMs = 3000;
constexpr uint32_t kLeaveCinematicDelayMs = 1500;

QV::String localised(const QV::String& id) { return getString(id); }
QV::DisplayObjectContainer* runningGame() { return currentGame; }
QV::DisplayObjectContainer* runningUserArea() { return userArea; }
}  // namespace

Game::Game() {
    name = "Game";
    debugLog(QV::String("Created game:").concatInt(serial).c_str());
    currentScreen = nullptr;
    userArea = new QV::DisplayObjectContainer();
    userArea->name = "user area";
    addChild(userArea);
    hud = new CustomInventory();
    addChild(hud);
    addEventListener(QV::EVENT_ENTER_FRAME, this, &Game::onFrame);
    runningSession = this;
    QV::setTooltipServices({&localised, &runningGame, &runningUserArea});
}

void Game::start() {
    levelDocument.reset(QV::XML::load("data//xml//levels//start.xml"));
    std::unique_ptr<QV::XML> story(levelDocument && levelDocument->getChildCount() > 0 ? levelDocument->getChildAt(0)
                                                                                       : nullptr);
    QV::Array<QV::XML*> levels;
    if (story) levels = story->getChildrenByName("level");
    auto graph = std::make_unique<StoryGraph>();
    graph->load(levels);
    for (QV::XML* level : levels) delete level;
    storyGraphs.push(std::move(graph));
    storyGraph = storyGraphs[0].get();
}

Game::~Game() {
    removeScreen();
    if (runningSession == this) runningSession = nullptr;
    if (currentGame == this) currentGame = nullptr;
}

void Game::setEnabled(bool enabled, bool notify) {
    inputLockDepth += enabled ? -1 : 1;
    if (inputLockDepth < 0) inputLockDepth = 0;
    bool unlocked = inputLockDepth == 0;
    if (unlocked) debugLog("");
    mouseEnabled = unlocked ? 1 : 0;
    if (!notify) return;
    QV::Event event(unlocked ? QV::EVENT_ENABLED : QV::EVENT_DISABLED, this);
    dispatchEvent(&event);
}

bool Game::showScreen(const QV::String& id) {
    pendingOperations = 0;
    inputLockDepth = 0;
    debugLog("");
    mouseEnabled = 1;
    if (id.isEmpty()) return false;
    QV::Tooltip::removeAll();
    if constexpr (QV::usageSurveyEnabled) QV::SurveyTracker::changeScreen(id);
    if (currentScreen) setPreviousScreen(currentScreen->getScreenId());
    debugLog("Game::showScreen");
    debugLog("Game::removeScreen");
    if (currentScreen) currentScreen->displayPart()->removeAndDeleteLater();
    currentSpeech = nullptr;
    currentScreen = nullptr;

    Screen* screen = new Screen();
    currentScreen = screen;
    screen->load(id);
    if (QV::DisplayObjectContainer* art = screen->getDisplayContainer()) {
        if (userArea) userArea->addChild(art);
    }
    screen->loadScript();
    if (!getVariable("BONUS_PLAY").equals("true")) setLastScreen(screen->getScreenId());
    savePending = true;
    updateTasks();
    return true;
}

// Without the fade overlay and the footsteps, the walk goes to the location at once.
void Game::walkToScreen(const QV::String& id) {
    logUnavailable("The walking fade");
    if (!id.isEmpty()) showScreen(id);
}

void Game::showLetterbox() { logUnavailable("The letterbox"); }

void Game::enterCinematicMode() {
    if (++cinematicDepth == 1) logUnavailable("The cinematic bars");
}

void Game::leaveCinematicMode() {
    if (cinematicDepth > 0) --cinematicDepth;
    if (cinematicDepth == 0) QV::clearTimeoutsOf(this);
}

void Game::leaveCinematicModeLater() { QV::setTimeout(this, kLeaveCinematicDelayMs, &Game::onLeaveCinematicTimeout); }

void Game::onLeaveCinematicTimeout(int32_t) { leaveCinematicMode(); }

void Game::removeScreen() {
    if (Screen* screen = currentScreen) {
        currentScreen = nullptr;
        delete screen->entityPart();
    }
    if (hud) {
        hud->removeAndDeleteLater();
        hud = nullptr;
    }
    debugLog("Game::removeScreen");
    storyGraph = nullptr;
    storyGraphs.clear();
    levelDocument.reset();
    if (userArea) {
        userArea->removeFromParent();
        QV::deleteLater(userArea);
        userArea = nullptr;
    }
}

Screen* Game::getScreen() {
    if (!currentScreen) debugLog("ERROR: Screen inactive.");
    return currentScreen;
}

CustomInventory* Game::getInventory() {
    if (!hud) debugLog("ERROR: Unable to find inventory.");
    return hud;
}

void Game::addPendingOperation() { ++pendingOperations; }

void Game::releasePendingOperation() {
    if (pendingOperations > 0) --pendingOperations;
}

void Game::scheduleSave() { saveDueTime = static_cast<uint32_t>(QV::EngineClock::now() + kSaveDelayMs); }

void Game::onFrame(QV::Event*) {
    if (pendingOperations != 0 || !savePending || QV::EngineClock::now() < saveDueTime) return;
    if (profileWriter) profileWriter();
    savePending = false;
}

QV::String Game::getCurrentHOLevelId() { return currentHOLevel ? currentHOLevel->id : QV::String(""); }

// No task list is kept yet, so there is nothing to re-evaluate.
void Game::updateTasks() {}

SessionHud* Game::getHud() { return hud; }

bool Game::hasScreen() { return currentScreen != nullptr; }

QV::String Game::getScreenName() { return currentScreen ? currentScreen->getScreenId() : QV::String(""); }

QV::String Game::getDialogId() { return currentDialog ? currentDialog->id : QV::String(""); }

void Game::clearSavePending() { savePending = false; }

void Game::showTutorialOptions() { logUnavailable("The tutorial options prompt"); }
