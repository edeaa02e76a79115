/*
 * Keeps the held count of items by id and a row of slots for them in a clipped strip. The first
 * copy added makes a slot and registers the item with the game state; removing the last copy
 * undoes both and closes the gap. A change to the row is passed on to hud.scroll, which must
 * therefore exist before items are added or removed. Slots that go are reported to hud.foundItems
 * once the row is in order again.
 */
#include "game/session/InventorySlots.h"

#include "game/session/FoundItemQueue.h"

#include "engine/core/DebugLog.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Tween.h"
#include "game/app/GameState.h"
#include "game/session/FoundItemQueue.h"
#include "game/session/InventoryItem.h"
#include "game/session/InventoryScroll.h"
#include "game/session/NewInventory.h"

namespace {

// Seven slots at a pitch of 85 make 595.
constexpr float kClipWidth = 595.0f;
constexpr float kClipHeight = 768.0f;

}  // namespace

InventorySlots::InventorySlots(NewInventory& owner) : hud(owner) {
    clip = new QV::DisplayObjectContainer();
    clip->name = "strip clip";
    clip->setBounds(kStripLeft, 0.0f, kClipWidth, kClipHeight);
    slotStrip = new QV::DisplayObjectContainer();
    slotStrip->name = "strip";
    slotStrip->setPosition(kStripLeft, kStripY);
    clip->addChild(slotStrip);
    // Without a bar to show them in, the slots are kept out of sight in the HUD.
    clip->visible = 0;
    hud.addChild(clip);
}

void InventorySlots::placeIn(QV::DisplayObjectContainer* inventoryBar) {
    clip->visible = 1;
    inventoryBar->addChild(clip);
}

InventoryItem* InventorySlots::makeSlot(const QV::String& id) {
    auto* slot = new InventoryItem(id);
    // The count is still the new slot's own index here, so the third slot lands at 85 * 2 = 170;
    // pushing it first would leave a gap.
    slot->setX(kPitch * static_cast<float>(slots.count()));
    slotStrip->addChild(slot);
    slots.push(slot);
    addInventoryItem(id);
    hud.scroll->noteSlotAdded();
    return slot;
}

InventoryItem* InventorySlots::find(const QV::String& id, int32_t* index) const {
    for (int32_t i = 0; i < slots.count(); ++i) {
        if (!slots[i]->getItemId().equals(id)) continue;
        if (index) *index = i;
        return slots[i];
    }
    if (index) *index = -1;
    return nullptr;
}

void InventorySlots::refreshCount(const QV::String& id) {
    if (InventoryItem* slot = find(id)) slot->updateCounter();
}

void InventorySlots::add(const QV::String& id) {
    auto it = itemCounts.find(id);
    if (it == itemCounts.end()) it = itemCounts.emplace(id, PersistentInt(id, 0)).first;
    // Tested before the increment: a count of 0, whether new or used up earlier, needs a slot,
    // while a second copy just raises the number.
    if (it->second.getValue() == 0) makeSlot(id);
    ++it->second;
    refreshCount(id);
}

void InventorySlots::addDirect(const QV::String& id) {
    // The entry is replaced and not incremented, so continuing a game does not add a copy.
    itemCounts.insert_or_assign(id, PersistentInt(id, 0));
    makeSlot(id);
    refreshCount(id);
}

void InventorySlots::remove(const QV::String& id, bool persist) {
    auto it = itemCounts.find(id);
    // Nothing held: no count below 0, no slot to look for.
    if (it == itemCounts.end() || it->second.getValue() < 1) return;
    --it->second;
    if (persist && hasPersistentInt(id)) {
        PersistentInt removed(id.concat("_REMOVED"), 0);
        ++removed;
        debugLog(removed.getName().concat(" ").concatInt(removed.getValue()).c_str());
    }
    InventoryItem* gone = nullptr;
    if (it->second.getValue() < 1) {
        int32_t index = -1;
        InventoryItem* slot = find(id, &index);
        removeInventoryItem(id);
        if (slot) {
            // The slot leaves the list before the view moves, so scrollLeft and the loop below
            // work with the shorter row.
            slots.removeAt(index);
            QV::killTweensOf(slot);
            slot->removeAndDeleteLater();
            gone = slot;
        }
        hud.scroll->scrollLeft();
        for (int32_t i = 0; i < slots.count(); ++i) {
            float x = kPitch * static_cast<float>(i);
            // Slots before the gap are already in place; after index 2 goes, the slot at 255
            // slides to 170.
            if (slots[i]->localMatrix.tx != x)
                QV::tweenTo(slots[i], InventoryScroll::kSeconds, QV::TWEEN_X, x, QV::EASE_BACK_OUT);
        }
    }
    // scrollLeft returns early when the view is at 0, so the buttons are checked here too: going
    // from 8 slots to 7 must turn the right one off.
    hud.scroll->updateButtons();
    refreshCount(id);
    // Last, as in clear: ending a landing may start the next flight, which
    // needs the strip laid out again.
    if (gone) hud.foundItems->slotGone(gone);
}

// The item is registered as held on its first copy. As the count is then above 0, a later add
// raises it without making a slot.
void InventorySlots::countWithoutSlot(const QV::String& id) {
    auto it = itemCounts.find(id);
    if (it == itemCounts.end()) it = itemCounts.emplace(id, PersistentInt(id, 0)).first;
    if (it->second.getValue() == 0) addInventoryItem(id);
    ++it->second;
}

int32_t InventorySlots::heldCount(const QV::String& id) const {
    auto it = itemCounts.find(id);
    return it == itemCounts.end() ? 0 : it->second.getValue();
}

// Only the strip empties: the items stay held and their stored counts stay,
// so a continued game rebuilds the strip from them (nothing is used up).
void InventorySlots::clear() {
    // The copy keeps the pointers for the slotGone reports at the end, after the list, the view
    // and the counts have been reset.
    const QV::Array<InventoryItem*> gone = slots;
    for (InventoryItem* slot : gone) {
        QV::killTweensOf(slot);
        slot->removeAndDeleteLater();
    }
    slots.clear();
    hud.scroll->rewind();
    itemCounts.clear();
    hud.scroll->updateButtons();
    for (InventoryItem* slot : gone) hud.foundItems->slotGone(slot);
}
