/*
 * Moves a seven-slot view over the inventory strip by shifting the strip's x, and keeps the two
 * arrow buttons in step with it. A click changes scrollIndex and stripX together, tweens the strip
 * to the new x, fades in the slot that enters the view and disables a button whose end is reached.
 * The slots and the strip belong to hud.slots, so the limits are read from there at the time of
 * use. When a scroll has run to its end, the HUD sends HUD_EVENT_SCROLL_DONE.
 */
#include "game/session/InventoryScroll.h"

#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Tween.h"
#include "game/session/FoundItemQueue.h"
#include "game/session/InventoryItem.h"
#include "game/session/InventorySlots.h"
#include "game/session/NewInventory.h"

namespace {

// A scroll button shows its "over" or "down" face, or neither.
void showScrollFaces(QV::Event* event, bool over, bool down) {
    QV::setOpacity(QV::childOf(event->target, "over"), over ? 1.0f : 0.0f);
    QV::setOpacity(QV::childOf(event->target, "down"), down ? 1.0f : 0.0f);
}

void fadeIn(QV::DisplayObject* object) {
    if (!object) return;
    object->alpha = 0.0f;
    QV::tweenTo(object, InventorySlots::kFadeSeconds, QV::TWEEN_ALPHA, 1.0f);
}

// At alpha 0 the button is hidden as well as disabled. enabledLook restores alpha and tint but
// leaves the two faces to the mouse handlers.
void disabledLook(QV::DisplayObject* button) {
    if (!button) return;
    button->setEnabled(false, false);
    button->alpha = 0.0f;
    QV::tint(button, 0.5f, 0.5f, 0.5f, 1.0f);
    QV::setOpacity(QV::childOf(button, "over"), 0.0f);
    QV::setOpacity(QV::childOf(button, "down"), 0.0f);
}

void enabledLook(QV::DisplayObject* button) {
    if (!button) return;
    button->setEnabled(true, false);
    button->alpha = 1.0f;
    QV::tint(button, 1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace

InventoryScroll::InventoryScroll(NewInventory& owner) : hud(owner), stripX(InventorySlots::kStripLeft) {}

// Expects the new slot to be in the list already: with the view at 0, the eighth slot gives 0 + 7
// < 8 and turns the right button on, while the seventh gives 7 < 7 and changes nothing.
void InventoryScroll::noteSlotAdded() {
    // A slot past the view can be scrolled to, also on a strip rebuilt from empty.
    if (scrollIndex + InventorySlots::kVisible < hud.slots->count())
        enabledLook(QV::childOf(hud.inventoryBar, "right_btn"));
}

void InventoryScroll::rewind() {
    scrollIndex = 0;
    stripX = InventorySlots::kStripLeft;
    QV::DisplayObjectContainer* strip = hud.slots->strip();
    QV::killTweensOf(strip);
    strip->setX(stripX);
}

// The target is the absolute stripX, so a click during a running scroll drops the old tween and
// heads for the sum of both steps: two steps right from 229 end at 59.
void InventoryScroll::moveStrip() {
    QV::DisplayObjectContainer* strip = hud.slots->strip();
    QV::killTweensOf(strip);
    QV::tweenToCallback(strip, kSeconds, QV::TWEEN_X, stripX, this, &InventoryScroll::onScrollDone, QV::EASE_BACK_OUT);
}

void InventoryScroll::onScrollDone() { hud.dispatchHudEvent(HUD_EVENT_SCROLL_DONE); }

void InventoryScroll::scrollLeft() {
    if (scrollIndex <= 0) return;
    --scrollIndex;
    stripX += InventorySlots::kPitch;
    moveStrip();
    enabledLook(QV::childOf(hud.inventoryBar, "right_btn"));
    if (scrollIndex < hud.slots->count()) fadeIn(hud.slots->at(scrollIndex));
    updateButtons();
}

void InventoryScroll::scrollRight(bool noFade) {
    if (scrollIndex + InventorySlots::kVisible >= hud.slots->count()) return;
    ++scrollIndex;
    stripX -= InventorySlots::kPitch;
    moveStrip();
    enabledLook(QV::childOf(hud.inventoryBar, "left_btn"));
    // After the step the rightmost visible slot is scrollIndex + 6: with 8 slots the view goes to
    // 1 and slot 7 fades in. The check at the top keeps this index inside the list.
    if (!noFade) fadeIn(hud.slots->at(scrollIndex + InventorySlots::kVisible - 1));
    updateButtons();
}

// Steps past either end do nothing, and since a step replaces the tween of the one before, the
// strip makes one movement to the final place.
void InventoryScroll::scrollBy(int32_t n) {
    for (; n < 0; ++n) scrollLeft();
    for (; n > 0; --n) scrollRight(true);
}

// Turns buttons off but not on; the scroll methods enable the opposite button before they call
// this.
void InventoryScroll::updateButtons() {
    if (scrollIndex <= 0) disabledLook(QV::childOf(hud.inventoryBar, "left_btn"));
    if (scrollIndex + InventorySlots::kVisible >= hud.slots->count())
        disabledLook(QV::childOf(hud.inventoryBar, "right_btn"));
}

void InventoryScroll::wireButtons() {
    for (const char* buttonName : {"left_btn", "right_btn"}) {
        QV::DisplayObject* button = QV::childOf(hud.inventoryBar, buttonName);
        if (!button) continue;
        QV::setOpacity(QV::childOf(button, "over"), 0.0f);
        QV::setOpacity(QV::childOf(button, "down"), 0.0f);
        button->setEnabled(true, false);
        listening.add(button, QV::EVENT_CLICK, this, &InventoryScroll::onScrollButtonClick);
        listening.add(button, QV::EVENT_ROLL_OVER, this, &InventoryScroll::onScrollButtonOver);
        listening.add(button, QV::EVENT_ROLL_OUT, this, &InventoryScroll::onScrollButtonOut);
        listening.add(button, QV::EVENT_MOUSE_DOWN, this, &InventoryScroll::onScrollButtonPress);
        listening.add(button, QV::EVENT_MOUSE_UP, this, &InventoryScroll::onScrollButtonRelease);
    }
    disabledLook(QV::childOf(hud.inventoryBar, "left_btn"));
}

void InventoryScroll::onScrollButtonClick(QV::Event* event) {
    if (!event->target) return;
    if (event->target->name.equals("left_btn"))
        scrollLeft();
    else
        scrollRight(false);
}

void InventoryScroll::onScrollButtonOver(QV::Event* event) { showScrollFaces(event, true, false); }

void InventoryScroll::onScrollButtonOut(QV::Event* event) { showScrollFaces(event, false, false); }

void InventoryScroll::onScrollButtonPress(QV::Event* event) {
    if (!hud.foundItems->busy()) showScrollFaces(event, false, true);
}

void InventoryScroll::onScrollButtonRelease(QV::Event* event) {
    if (!hud.foundItems->busy()) showScrollFaces(event, true, false);
}
