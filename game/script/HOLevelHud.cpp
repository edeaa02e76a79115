/*
 * Switches the HUD between the inventory bar and the item list. hiddenObjectActive changes before
 * the event goes out, so a listener that reads it sees the new mode.
 */
#include "game/script/HOLevelHud.h"

#include "engine/display/Event.h"
#include "engine/display/EventTypes.h"
#include "game/session/CustomInventory.h"
#include "game/session/HiddenObjectListPanel.h"

namespace ho {

void dispatchOn(QV::DisplayObject* target, int32_t type) {
    if (!target) return;
    // Lives on the stack, so a listener must not keep the pointer.
    QV::Event event(type, target);
    target->dispatchEvent(&event);
}

void openListMode(CustomInventory* h) {
    h->showHOListBar();
    h->hiddenObjectActive = true;
    dispatchOn(h, HUD_EVENT_HO_LEVEL_START);
    h->buildHOList();
}

void closeListMode(CustomInventory* h) {
    h->hiddenObjectActive = false;
    dispatchOn(h, HUD_EVENT_HO_LEVEL_END);
    h->hoListPanel->dropBox();
    h->showInventoryBar();
}

}  // namespace ho
