/*
 * Runs a hidden-object level from its start to its end. Starting it either brings back the stored
 * item list or picks and stores a new one, arms the scene, then puts the HUD into list mode and
 * listens to the scene and the list bar. Completion is judged from the stored list, not from the
 * entries on show. The end has two stages: completing the level runs its "sublevel" actions and
 * notifies the HUD, while teardown releases clips, timeouts, listeners and records once the art or
 * the level itself goes.
 */
#include "game/script/NewHiddenObjectEntity.h"

#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayRemoval.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/Application.h"
#include "game/app/GameSession.h"
#include "game/app/ProfileManagement.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/HOLevelHud.h"
#include "game/script/HOSceneLookups.h"
#include "game/script/ScriptNumbers.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudLookup.h"
#include "game/session/Screen.h"

using namespace ho;

// Teardown may already have run when the art was removed. By then the containers are empty and
// inListMode is false, so the HUD's list mode is not closed a second time.
NewHiddenObjectEntity::~NewHiddenObjectEntity() { teardown(); }

void NewHiddenObjectEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    qty = scriptInt(attributeOf(e, "qty"));
    interactable = attributeOf(e, "interactable");
    element = keepElement(e);
}

QV::DisplayObjectContainer* NewHiddenObjectEntity::listBar() const {
    CustomInventory* h = currentGame() ? currentGame()->hud : nullptr;
    return h ? h->hoBar : nullptr;
}

void NewHiddenObjectEntity::start() {
    gameSession().currentHOLevel = this;
    QV::playSound("data//audio//SFX//Game//sfx_ho_transition.ogg", "GAME", 1.0f);
    interactable = "true";
    resetPlay();
    Screen* screen = currentGame() ? currentGame()->getScreen() : nullptr;
    QV::DisplayObjectContainer* container = screen ? screen->getDisplayContainer() : nullptr;
    if (!container) return;
    // A second start re-runs the set-up from a clean slate of listeners.
    removeListeners();
    // art() answers from this handle, so it must be set before the steps below: capList and
    // enterListMode both work through it.
    artContainer = container;

    // A bonus play picks afresh even when a stored list exists; otherwise a stored list wins over
    // a new pick.
    const bool restore = !getVariable("BONUS_PLAY").equals("true") && hasHOLevelState();
    items.clear();
    reserve.clear();
    // The scan runs on a restore too, although its candidates are then unused.
    QV::Array<QV::String> candidates = scanScene(restore);
    setUpMechanisms();
    if (restore)
        items = getHOLevelState();
    else
        pickAndStore(candidates);
    decideKinds();
    armItems();
    capList();
    enterListMode();
    if (developerKeyWanted(quickStartEnabled, developerKeysEnabled, isDeveloperProfile())) listenForDeveloperKey();
    // A restored list may already be fully found, so completion is checked here as well as during
    // play.
    checkComplete();
}

// A spin left over from an earlier play would keep onListBarClick from letting the player leave.
void NewHiddenObjectEntity::resetPlay() {
    spins.clear();
    overClickActive = false;
    overClickCount = 0;
    dropClip(overClickClip);
}

void NewHiddenObjectEntity::pickAndStore(QV::Array<QV::String>& candidates) {
    QV::Array<QV::String> required;
    if (element) {
        for (QV::XML* req : element->getChildrenByName("HOrequired")) {
            // The elements handed out by getChildrenByName are freed here, once their id has been
            // read.
            required.push(req->getAttribute("id"));
            delete req;
        }
    }
    pickHOItems(items, qty, interactableNames, required, candidates);
    // Shuffle, then store the whole pick, reserve included.
    shuffleHOItems(items);
    // This has to come before capList splits off the reserve, because countRemaining reads the
    // stored list and must count waiting items too.
    storeHOLevelItems(items);
}

void NewHiddenObjectEntity::addItem(const QV::String& name, const QV::String& kind) {
    addHOItem(items, qty, interactableNames, name, kind);
}

// Found items are hidden; what does not fit waits in the reserve, disabled.
void NewHiddenObjectEntity::capList() {
    QV::DisplayObjectContainer* container = art();
    for (const HOItemRef& item : items) {
        if (!item || !item->found) continue;
        if (QV::DisplayObject* o = QV::childOf(container, item->name)) o->visible = 0;
    }
    // Starting from the old count touches only the entries this call adds: with 3 waiting before
    // and 5 after, just indices 3 and 4 are disabled.
    const int32_t waiting = reserve.count();
    capHOList(items, reserve, kMaxListed);
    for (int32_t i = waiting; i < reserve.count(); ++i) {
        if (!reserve[i]) continue;
        if (QV::DisplayObject* o = QV::childOf(container, reserve[i]->name)) o->setEnabled(false, false);
    }
}

// The HUD shows the list, and the level listens to it, to the scene and to the list bar.
void NewHiddenObjectEntity::enterListMode() {
    if (CustomInventory* h = gameHud()) {
        openListMode(h);
        listening.add(h, HUD_EVENT_HINT_CLICK, this, &NewHiddenObjectEntity::onHintClick);
    }
    QV::DisplayObjectContainer* container = art();
    listening.add(container, QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onOverClick);
    listening.add(container, QV::EVENT_REMOVED, this, &NewHiddenObjectEntity::onArtRemoved);
    if (QV::DisplayObjectContainer* bar = listBar()) {
        listening.add(bar, QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onListBarClick);
        listening.add(bar, QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onListBarOver);
        listening.add(bar, QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
    }
    // Teardown reads this flag to decide whether the HUD's list mode still has to be closed.
    inListMode = true;
}

int32_t NewHiddenObjectEntity::countRemaining() {
    int32_t remaining = 0;
    for (const HOItemRef& item : getHOLevelState())
        if (item && !item->found) ++remaining;
    return remaining;
}

void NewHiddenObjectEntity::checkComplete() {
    // The 1400 ms delay is a timeout owned by this level, so teardown cancels it if the location
    // goes first.
    if (countRemaining() == 0) QV::setTimeout(this, kCompleteDelayMs, &NewHiddenObjectEntity::complete);
}

void NewHiddenObjectEntity::complete(int32_t) {
    if (CustomInventory* h = gameHud()) closeListMode(h);
    // Drops every delayed call of the level, including a second pending completion. The ids in
    // pendingEnables and flights served those calls, so both are emptied below.
    QV::clearTimeoutsOf(this);
    pendingEnables.clear();
    // A flight whose call was dropped never spins.
    for (const auto& entry : flights) {
        const auto* flightClip = entry.second->clip.get();
        // Matches by clip pointer; a flight with a null clip also removes spins whose clip is
        // null. Spins belonging to no waiting flight stay, and leaving still waits for them.
        std::erase_if(spins, [flightClip](const auto& s) { return s->clip.get() == flightClip; });
    }
    flights.clear();
    // The penalty's end was among the calls dropped: its clip goes now rather
    // than staying over the scene.
    if (overClickActive) onOverClickEnd(0);
    if (element) {
        if (std::unique_ptr<QV::XML> sub{element->getChild("sublevel")}) evaluateActions(this, sub.get(), 0);
    }
    // The HUD is looked up again after the actions instead of reusing the pointer taken before
    // them.
    if (CustomInventory* h = currentGame() ? currentGame()->hud : nullptr) dispatchOn(h, HUD_EVENT_HO_LEVEL_COMPLETE);
}

// Takes the caller's own handle and nulls it, so no member keeps referring to a removed clip. Its
// tweens end with it.
void NewHiddenObjectEntity::dropClip(QV::Handle<QV::DisplayObject>& clip) {
    QV::removeAndQueue(clip.get(), {.killTweens = true});
    clip = nullptr;
}

void NewHiddenObjectEntity::removeListeners() {
    // Scene objects are released one by one through their handles before the carry ends and the
    // remaining registrations go.
    for (QV::Handle<QV::DisplayObject>& h : wired) listening.removeAllFrom(h.get());
    wired.clear();
    endCarry();
    listening.removeAll();
}

void NewHiddenObjectEntity::teardown() {
    dropClip(sparkleClip);
    dropClip(hintClip);
    // Found animations still flying live in the Game container, not the location.
    for (QV::Handle<QV::DisplayObject>& h : flyingClips) dropClip(h);
    flyingClips.clear();
    spins.clear();
    // Another level may have started since and taken this place; its pointer must survive.
    if (gameSession().currentHOLevel == this) gameSession().currentHOLevel = nullptr;
    QV::clearTimeoutsOf(this);
    flights.clear();
    pendingEnables.clear();
    element.reset();
    items.clear();
    reserve.clear();
    if (inListMode && currentGame()) {
        if (CustomInventory* h = currentGame()->hud) closeListMode(h);
    }
    // A tool still in hand goes home first, so it leaves with the location.
    removeListeners();
    // Cleared only after removeListeners, whose endCarry works on the active carry; activeCarry is
    // a raw pointer that does not keep its record alive.
    carries.clear();
    inListMode = false;
    artContainer = nullptr;
}

void NewHiddenObjectEntity::onArtRemoved(QV::Event*) { teardown(); }

void NewHiddenObjectEntity::onListBarClick(QV::Event*) {
    // Spins whose clip has gone are forgotten first. If any real one remains, the click is ignored
    // and the player has to click again.
    settleFlights();
    if (findsInFlight() != 0) return;
    if (QV::DisplayObjectContainer* bar = listBar()) {
        // Unhooking the bar before the dispatch keeps further clicks from sending the leave event
        // again.
        listening.remove(bar, QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onListBarClick);
        listening.remove(bar, QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onListBarOver);
        listening.remove(bar, QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
    }
    if (CustomInventory* h = gameHud()) dispatchOn(h, HUD_EVENT_LEAVE_HO_SCENE);
}

void NewHiddenObjectEntity::onListBarOver(QV::Event*) { setCursorNamed("south"); }

void NewHiddenObjectEntity::onDeveloperKey(QV::Event*) {
    // Marks the stored entries found, reserve included, and keeps their kind and count.
    for (const HOItemRef& item : getHOLevelState())
        if (item) updateHOLevelItem(item, true, item->kind, item->count);
    // The key works once per start, and completion follows directly without the usual delay.
    listening.remove(gameSession().stageRoot, QV::EVENT_KEY_DOWN, this, &NewHiddenObjectEntity::onDeveloperKey);
    complete();
}

// The developer key

bool developerKeyWanted(bool quickStart, bool developerKeys, bool developerProfile) {
    // A quick start is enough alone; developer keys without the developer profile give false.
    return quickStart || (developerKeys && developerProfile);
}

void NewHiddenObjectEntity::listenForDeveloperKey() {
    if (!gameSession().stageRoot) return;
    listening.add(gameSession().stageRoot, QV::EVENT_KEY_DOWN, this, &NewHiddenObjectEntity::onDeveloperKey);
}
