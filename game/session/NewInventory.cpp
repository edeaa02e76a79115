#include "game/session/NewInventory.h"

#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/app/GameState.h"
#include "game/session/SessionArt.h"

namespace {

constexpr uint32_t kBarPlacementDelayMs = 80;
constexpr float kSlideSeconds = 0.5f;
constexpr float kSlidOutY = 400.0f;

void hide(QV::DisplayObject* object) {
    if (object) object->visible = 0;
}

}  // namespace

NewInventory::NewInventory() {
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
    if (!hoBar) return;
    bringInBar(hoBar);
    dispatchHudEvent(HUD_EVENT_HO_BAR);
}

void NewInventory::showPuzzleBar() {
    if (busy) return;
    QV::clearTimeoutsOf(this);
    if (!puzzleBar) return;
    bringInBar(puzzleBar);
    dispatchHudEvent(HUD_EVENT_PUZZLE_BAR);
}

// The bar holds no item slots yet: it holds nothing, and found items are not announced.
bool NewInventory::hasItem(const QV::String&) {
    logUnavailable("The inventory bar's items");
    return false;
}

void NewInventory::removeItem(const QV::String&, bool) { logUnavailable("Removing an inventory item"); }

// Held counts are the profile's persistent ints named by the item id.
int32_t NewInventory::itemCount(const QV::String& id) {
    auto& counts = gameState().persistentInts;
    auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
}

void NewInventory::showFoundPopup(const QV::String&, bool, XMLEntity*, const QV::XML*) {
    logUnavailable("The found-item popup");
}
