#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/Geometry.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/XML.h"
#include "game/app/GameState.h"

class FoundItemQueue;
class HiddenObjectListPanel;
class InventoryBars;
class InventoryItem;
class InventoryScroll;
class InventorySlots;
class XMLEntity;

// The HUD strip at the bottom of the game: its art and the parts that live in
// it, each a unit of its own: the three bars that take turns in the strip,
// the item slots of the inventory bar and their scroll, the announcement of
// found items and the hidden-object list. Without its art the HUD stays empty
// and every operation that needs a bar does nothing.
class NewInventory : public QV::DisplayObjectContainer {
public:
    NewInventory();
    ~NewInventory() override;

    // Send event 12000 or 12001, then move the art in or out over 0.5 s.
    void slideIn();
    void slideOut();

    // Each hides the other bars, brings its own in and sends its event
    // (12002, 12003, 12004). Asked for while a found item is announced, the
    // switch waits: the last one asked for is made when the announcement ends.
    void showInventoryBar();
    void showHOListBar();
    void showPuzzleBar();

    // Announces a found item (see `FoundItemQueue`).
    void showFoundPopup(const QV::String& id, bool withPopup, XMLEntity* scope, const QV::XML* element);
    // The announced items that have not started their flight are counted as
    // held at once; answers how many were counted.
    int32_t countWaitingItems();
    // The held items and their slots (see `InventorySlots`).
    void addItem(const QV::String& id);
    void addItemDirect(const QV::String& id);
    void removeItem(const QV::String& id, bool persist);
    // Whether a slot of that id exists.
    bool hasItem(const QV::String& id);
    // The held count; 0 for an id never added.
    int32_t itemCount(const QV::String& id);
    // Every slot goes; the items stay held and their stored counts stay.
    void clearItems();
    // The slot of the item id, or null.
    InventoryItem* findSlot(const QV::String& id, int32_t* index = nullptr);

    // The view of the strip, one slot at a time (see `InventoryScroll`).
    void scrollLeft();
    void scrollRight(bool noFade);
    void scrollBy(int32_t n);
    void updateScrollButtons();

    // The hidden-object list in the "ho_bar" (see `HiddenObjectListPanel`).
    void buildHOList();
    void layoutHOList();
    void markHOFound(const QV::String& name, const HOItemRef& nextItem);
    // Stage point of the object's entry; unchanged for a name not listed.
    void getHOEntryPosition(QV::Point& out, const QV::String& name);

    // Sends the HUD event of that type from the HUD.
    void dispatchHudEvent(int32_t type);

    QV::DisplayObjectContainer* hudArt = nullptr;
    QV::DisplayObjectContainer* inventoryBar = nullptr;
    QV::DisplayObjectContainer* hoBar = nullptr;
    QV::DisplayObjectContainer* puzzleBar = nullptr;

    // The parts. The queue comes last, so it goes first: it counts its
    // waiting items into the slots.
    const std::unique_ptr<InventoryBars> bars;
    const std::unique_ptr<InventorySlots> slots;
    const std::unique_ptr<InventoryScroll> scroll;
    const std::unique_ptr<HiddenObjectListPanel> hoListPanel;
    const std::unique_ptr<FoundItemQueue> foundItems;

protected:
    // The art's child of that name as a container, or null.
    QV::DisplayObjectContainer* artChild(const char* name) const;

private:
    void onHintButtonClick(QV::Event* event);

    QV::ListenerRegistration listening;
};
