#pragma once

#include <cstdint>
#include <map>

#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "game/app/PersistentInt.h"

namespace QV {
class DisplayObjectContainer;
}  // namespace QV
class InventoryItem;
class NewInventory;

// The inventory bar's strip of item slots, one slot per item held, and the
// held count of every item added so far. The strip lies in a clipped
// container that shows seven slots; which seven is the scroll's business.
class InventorySlots {
public:
    static constexpr float kPitch = 85.0f;
    static constexpr int32_t kVisible = 7;
    // The strip's left edge with the view at its first slot.
    static constexpr float kStripLeft = (1024 - 565) / 2;
    static constexpr float kStripY = 700.0f;
    // A slot coming into view or landing fades in over this.
    static constexpr float kFadeSeconds = 0.5f;

    // The strip starts in the HUD, out of sight until it is placed in a bar.
    explicit InventorySlots(NewInventory& hud);

    void placeIn(QV::DisplayObjectContainer* inventoryBar);

    // One more copy held; the first copy gets a slot and enters the game state's held items.
    void add(const QV::String& id);
    // The slot of an item whose count is already stored (a continued game).
    void addDirect(const QV::String& id);
    // One copy fewer (with persist, also counted as used up); the last copy
    // leaves its slot and the held items. An id never added is left alone.
    void remove(const QV::String& id, bool persist);
    // One more copy held, without a slot: an announced item that will not fly.
    void countWithoutSlot(const QV::String& id);
    // Every slot goes; the items stay held and their stored counts stay.
    void clear();

    // The held count; 0 for an id never added.
    int32_t heldCount(const QV::String& id) const;
    // The id was added since the strip was last cleared (its count may be 0 again).
    bool counted(const QV::String& id) const { return itemCounts.count(id) > 0; }
    // The slot of the item id, or null.
    InventoryItem* find(const QV::String& id, int32_t* index = nullptr) const;

    // The slots in strip order.
    const QV::Array<InventoryItem*>& all() const { return slots; }
    int32_t count() const { return slots.count(); }
    InventoryItem* at(int32_t index) const { return slots[index]; }
    int32_t indexOf(InventoryItem* slot) const { return slots.indexOf(slot); }
    // The clipped container of the strip, and the strip of slots in it.
    QV::DisplayObjectContainer* stripClip() const { return clip; }
    QV::DisplayObjectContainer* strip() const { return slotStrip; }

private:
    InventoryItem* makeSlot(const QV::String& id);
    void refreshCount(const QV::String& id);

    NewInventory& hud;
    QV::DisplayObjectContainer* clip = nullptr;
    QV::DisplayObjectContainer* slotStrip = nullptr;
    QV::Array<InventoryItem*> slots;
    // The held count of every item id added so far, by id.
    std::map<QV::String, PersistentInt> itemCounts;
};
