/*
 * Switches the strip between its three bars and slides the whole HUD art. A switch first asks
 * whether a found item is being announced; if so, only a pointer to the method is kept, and
 * makeAskedSwitch calls it again later. Otherwise the other bars are hidden, the wanted one is
 * tweened in, and its event goes out last, when the bar is already visible.
 */
#include "game/session/InventoryBars.h"

#include "engine/core/DisplayListRenderer.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/session/FoundItemQueue.h"
#include "game/session/HiddenObjectListPanel.h"
#include "game/session/InventoryScroll.h"
#include "game/session/NewInventory.h"

namespace {

constexpr uint32_t kBarPlacementDelayMs = 80;
constexpr float kSlideSeconds = 0.5f;
constexpr float kSlidOutY = 400.0f;

}  // namespace

InventoryBars::InventoryBars(NewInventory& owner) : hud(owner) {}

InventoryBars::~InventoryBars() { QV::clearTimeoutsOf(this); }

void InventoryBars::placeHiddenBarsLater() {
    QV::setTimeout(this, kBarPlacementDelayMs, &InventoryBars::placeHiddenBars);
}

// Moves the hidden bars below the visible area, each by its own height. The
// height is measured from the art: a hidden bar was drawn with none.
void InventoryBars::placeHiddenBars(int32_t) {
    // A bar 120 high goes to y 120, from where bringInBar tweens it up to 0.
    for (QV::DisplayObjectContainer* bar : {hud.hoBar, hud.puzzleBar})
        if (bar) bar->setY(QV::measureDisplayObject(bar, QV::Matrix()).height);
    hud.scroll->updateButtons();
}

void InventoryBars::slideIn() {
    hud.dispatchHudEvent(HUD_EVENT_SLIDE_IN);
    QV::tweenTo(hud.hudArt, kSlideSeconds, QV::TWEEN_Y, 0.0f);
}

void InventoryBars::slideOut() {
    hud.dispatchHudEvent(HUD_EVENT_SLIDE_OUT);
    QV::tweenTo(hud.hudArt, kSlideSeconds, QV::TWEEN_Y, kSlidOutY);
}

// bar must not be null; the callers test it. The others vanish at once, without a tween.
void InventoryBars::bringInBar(QV::DisplayObjectContainer* bar) {
    for (QV::DisplayObjectContainer* other : {hud.inventoryBar, hud.hoBar, hud.puzzleBar}) {
        if (other != bar) QV::setShown(other, false);
    }
    bar->visible = 1;
    QV::tweenTo2(bar, kSlideSeconds, QV::TWEEN_Y, 0.0f, QV::TWEEN_ALPHA, 1.0f);
}

bool InventoryBars::waitsForAnnouncement(void (InventoryBars::*asked)()) {
    if (!hud.foundItems->busy()) return false;
    barAskedFor = asked;
    return true;
}

// A pending placement may stay, since it moves only the other two bars.
void InventoryBars::showInventoryBar() {
    if (waitsForAnnouncement(&InventoryBars::showInventoryBar)) return;
    if (!hud.inventoryBar) return;
    QV::killTweensOf(hud.inventoryBar);
    bringInBar(hud.inventoryBar);
    hud.dispatchHudEvent(HUD_EVENT_INVENTORY_BAR);
}

void InventoryBars::showHOListBar() {
    if (waitsForAnnouncement(&InventoryBars::showHOListBar)) return;
    // A placement still pending would push the bar back down after it was shown.
    QV::clearTimeout(this, &InventoryBars::placeHiddenBars);
    hud.hoListPanel->cancelRelayouts();
    if (!hud.hoBar) return;
    bringInBar(hud.hoBar);
    hud.dispatchHudEvent(HUD_EVENT_HO_BAR);
}

void InventoryBars::showPuzzleBar() {
    if (waitsForAnnouncement(&InventoryBars::showPuzzleBar)) return;
    // The placement goes, and every other delayed call of the HUD with it (the collectible tab's).
    QV::clearTimeoutsOf(this);
    QV::clearTimeoutsOf(&hud);
    hud.hoListPanel->cancelRelayouts();
    if (!hud.puzzleBar) return;
    bringInBar(hud.puzzleBar);
    hud.dispatchHudEvent(HUD_EVENT_PUZZLE_BAR);
}

void InventoryBars::forgetAskedSwitch() { barAskedFor = nullptr; }

void InventoryBars::makeAskedSwitch() {
    void (InventoryBars::*asked)() = barAskedFor;
    // Cleared before the call, so the switch can store itself again if another announcement is
    // already running.
    barAskedFor = nullptr;
    if (asked) (this->*asked)();
}
