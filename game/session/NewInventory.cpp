#include "game/session/NewInventory.h"

#include "engine/core/DebugLog.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/app/GameState.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/XMLEntity.h"
#include "game/session/Game.h"
#include "game/session/HiddenObjectList.h"
#include "game/session/SessionArt.h"

// One announced item: its actions run in the scope, held by handle, from a
// wrapper of its own, since the caller's scope and wrapper may go first.
struct FoundItem {
    QV::String itemId;
    QV::Handle<XMLEntity> scope;
    std::unique_ptr<QV::XML> actions;
    bool withPopup = false;
};

namespace {

constexpr uint32_t kBarPlacementDelayMs = 80;
constexpr float kSlideSeconds = 0.5f;
constexpr float kSlidOutY = 400.0f;

void hide(QV::DisplayObject* object) {
    if (object) object->visible = 0;
}

}  // namespace

NewInventory::NewInventory() : hoList(std::make_unique<HiddenObjectList>()) {
    QV::DisplayObject* loaded = loadArt("data/swf/GUI_HUD.qvf");
    hudArt = loaded ? loaded->asContainer() : nullptr;
    if (!hudArt) {
        if (loaded) QV::deleteLater(loaded);
        return;
    }
    hudArt->setHitTestMode(1);
    hudArt->setChildrenEnabled(false);
    addChild(hudArt);
    if (QV::DisplayObject* hint = hudArt->getChildByName("hint_btn", true)) {
        hint->setEnabled(true, false);
        hint->addEventListener(QV::EVENT_CLICK, this, &NewInventory::onHintButtonClick);
    }
    inventoryBar = artChild("inventory_bar");
    if (inventoryBar) inventoryBar->setEnabled(true, false);
    hoBar = artChild("ho_bar");
    if (hoBar) hoBar->setEnabled(true, false);
    puzzleBar = artChild("puzzle_bar");
    QV::setTimeout(this, kBarPlacementDelayMs, &NewInventory::placeHiddenBars);
}

NewInventory::~NewInventory() {
    QV::clearTimeoutsOf(this);
    if (hudArt) {
        if (QV::DisplayObject* hint = hudArt->getChildByName("hint_btn", true))
            hint->removeEventListener(QV::EVENT_CLICK, this, &NewInventory::onHintButtonClick);
        hudArt->removeAndDeleteLater();
        hudArt = nullptr;
    }
}

QV::DisplayObjectContainer* NewInventory::artChild(const char* childName) const {
    QV::DisplayObject* child = hudArt ? hudArt->getChildByName(childName, true) : nullptr;
    return child ? child->asContainer() : nullptr;
}

void NewInventory::dispatchHudEvent(int32_t type) {
    QV::Event event(type, this);
    dispatchEvent(&event);
}

void NewInventory::onHintButtonClick(QV::Event*) { dispatchHudEvent(HUD_EVENT_HINT_CLICK); }

// Moves the hidden bars below the visible area, each by its own height.
void NewInventory::placeHiddenBars(int32_t) {
    if (hoBar) hoBar->setY(hoBar->getHeight());
    if (puzzleBar) puzzleBar->setY(puzzleBar->getHeight());
}

void NewInventory::slideIn() {
    dispatchHudEvent(HUD_EVENT_SLIDE_IN);
    QV::tweenTo(hudArt, kSlideSeconds, QV::TWEEN_Y, 0.0f);
}

void NewInventory::slideOut() {
    dispatchHudEvent(HUD_EVENT_SLIDE_OUT);
    QV::tweenTo(hudArt, kSlideSeconds, QV::TWEEN_Y, kSlidOutY);
}

void NewInventory::bringInBar(QV::DisplayObjectContainer* bar) {
    for (QV::DisplayObjectContainer* other : {inventoryBar, hoBar, puzzleBar}) {
        if (other != bar) hide(other);
    }
    bar->visible = 1;
    QV::tweenTo2(bar, kSlideSeconds, QV::TWEEN_Y, 0.0f, QV::TWEEN_ALPHA, 1.0f);
}

void NewInventory::showInventoryBar() {
    if (busy || !inventoryBar) return;
    QV::killTweensOf(inventoryBar);
    bringInBar(inventoryBar);
    dispatchHudEvent(HUD_EVENT_INVENTORY_BAR);
}

void NewInventory::showHOListBar() {
    if (busy) return;
    QV::clearTimeout(this, &NewInventory::placeHiddenBars);
    hoList->cancelRelayouts();
    if (!hoBar) return;
    bringInBar(hoBar);
    dispatchHudEvent(HUD_EVENT_HO_BAR);
}

void NewInventory::showPuzzleBar() {
    if (busy) return;
    QV::clearTimeoutsOf(this);
    hoList->cancelRelayouts();
    if (!puzzleBar) return;
    bringInBar(puzzleBar);
    dispatchHudEvent(HUD_EVENT_PUZZLE_BAR);
}

void NewInventory::showFoundPopup(const QV::String& id, bool withPopup, XMLEntity* scope, const QV::XML* element) {
    auto record = std::make_unique<FoundItem>();
    record->itemId = id;
    if (scope) record->scope = QV::Handle<XMLEntity>(scope);
    if (scope && element) record->actions.reset(QV::XML::wrap(element));
    record->withPopup = withPopup;
    if (foundQueue.empty() && !takingFoundItems && currentGame) currentGame->addPendingOperation();
    foundQueue.push_back(std::move(record));
    // An item announced by the actions of one being taken joins this queue.
    if (!takingFoundItems) takeFoundItems();
}

void NewInventory::takeFoundItems() {
    QV::Handle<QV::DisplayObject> self(this);
    takingFoundItems = true;
    while (!foundQueue.empty()) {
        std::unique_ptr<FoundItem> item = std::move(foundQueue.front());
        foundQueue.pop_front();
        addItem(item->itemId);
        if (XMLEntity* scope = item->scope.get(); scope && item->actions)
            evaluateActions(scope, item->actions.get(), 0);
        if (!self.get()) return;
    }
    takingFoundItems = false;
    dispatchHudEvent(HUD_EVENT_POPUP_CLOSED);
}

void NewInventory::addItem(const QV::String& id) {
    auto it = itemCounts.find(id);
    if (it == itemCounts.end()) it = itemCounts.emplace(id, PersistentInt(id, 0)).first;
    if (it->second.getValue() == 0) {
        if (!slotIds.contains(id)) slotIds.push(id);
        addInventoryItem(id);
    }
    ++it->second;
}

void NewInventory::removeItem(const QV::String& id, bool persist) {
    auto it = itemCounts.find(id);
    if (it == itemCounts.end()) return;
    --it->second;
    if (persist && hasPersistentInt(id)) {
        PersistentInt removed(id.concat("_REMOVED"), 0);
        ++removed;
        debugLog(removed.getName().concat(" ").concatInt(removed.getValue()).c_str());
    }
    if (it->second.getValue() >= 1) return;
    removeInventoryItem(id);
    slotIds.remove(id);
}

void NewInventory::addItemDirect(const QV::String& id) {
    auto it = itemCounts.find(id);
    if (it == itemCounts.end()) it = itemCounts.emplace(id, PersistentInt(id, 0)).first;
    if (!slotIds.contains(id)) slotIds.push(id);
    addInventoryItem(id);
}

void NewInventory::clearItems() {
    // Only the strip empties: the items are still held, not used up.
    while (!slotIds.empty()) slotIds.remove(QV::String(slotIds[0]));
    itemCounts.clear();
}

bool NewInventory::hasItem(const QV::String& id) { return slotIds.contains(id); }

int32_t NewInventory::itemCount(const QV::String& id) {
    auto it = itemCounts.find(id);
    return it == itemCounts.end() ? 0 : it->second.getValue();
}

void NewInventory::buildHOList() {
    hoList->build(hoBar);
    hoListBox = hoList->box.get();
}

void NewInventory::layoutHOList() { hoList->layout(); }

void NewInventory::markHOFound(const QV::String& name, const HOItemRef& nextItem) { hoList->markFound(name, nextItem); }

void NewInventory::getHOEntryPosition(QV::Point& out, const QV::String& name) { hoList->entryPosition(out, name); }
