#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/XML.h"
#include "engine/display/Geometry.h"
#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"

class HiddenObjectList;
class XMLEntity;
struct FoundItem;

// The HUD strip at the bottom of the game: its art and the three bars that
// take turns in it (inventory, hidden-object list, puzzle). Without its art
// the HUD stays empty and every operation that needs a bar does nothing.
class NewInventory : public QV::DisplayObjectContainer {
public:
    NewInventory();
    ~NewInventory() override;

    // Send event 12000 or 12001, then move the art in or out over 0.5 s.
    void slideIn();
    void slideOut();

    // Each hides the other bars, brings its own in and sends its event
    // (12002, 12003, 12004); none does anything while `busy` is set.
    void showInventoryBar();
    void showHOListBar();
    void showPuzzleBar();

    // The items of the inventory bar. `showFoundPopup` announces a found
    // item; once taken it is added, and with a scope and an element the
    // element's children run as actions in that scope (skipped when the scope
    // has gone meanwhile). Until the popup and its flight exist, an announced
    // item is taken at once. The queue holds one pending operation of the
    // game from its first announcement until it empties and event 12006 is
    // sent, whose listener releases it.
    void showFoundPopup(const QV::String& id, bool withPopup, XMLEntity* scope, const QV::XML* element);
    // One more copy held; the first copy gets a slot and enters the game state's held items.
    void addItem(const QV::String& id);
    // One copy fewer (with persist, also counted as used up); the last copy
    // leaves its slot and the held items. An id never added is left alone.
    void removeItem(const QV::String& id, bool persist);
    // Continuing a saved game: a slot for an item whose count is stored
    // already; the count is not raised.
    void addItemDirect(const QV::String& id);
    // Every slot goes; the stored counts are left as they are.
    void clearItems();
    // Whether a slot of that id exists.
    bool hasItem(const QV::String& id);
    // The held count; 0 for an id never added.
    int32_t itemCount(const QV::String& id);

    // The hidden-object list in the "ho_bar": built at a level's start from
    // its saved items, each find marked with the item that replaces it.
    void buildHOList();
    void layoutHOList();
    void markHOFound(const QV::String& name, const HOItemRef& nextItem);
    // Stage point of the object's entry; unchanged for a name not listed.
    void getHOEntryPosition(QV::Point& out, const QV::String& name);
    std::unique_ptr<HiddenObjectList> hoList;

    QV::DisplayObjectContainer* hudArt = nullptr;
    QV::DisplayObjectContainer* inventoryBar = nullptr;
    QV::DisplayObjectContainer* hoBar = nullptr;
    QV::DisplayObjectContainer* puzzleBar = nullptr;
    // The hidden-object list's entries, while a list is shown.
    QV::DisplayObjectContainer* hoListBox = nullptr;
    // A found item is being announced; bar switches are dropped meanwhile.
    bool busy = false;
    // The held count of every item id added so far, by id.
    std::map<QV::String, PersistentInt> itemCounts;
    // The item ids that have a slot, in strip order.
    QV::Array<QV::String> slotIds;

protected:
    // The art's child of that name as a container, or null.
    QV::DisplayObjectContainer* artChild(const char* name) const;
    void dispatchHudEvent(int32_t type);

private:
    void takeFoundItems();
    void placeHiddenBars(int32_t);
    void onHintButtonClick(QV::Event* event);
    void bringInBar(QV::DisplayObjectContainer* bar);

    // Announced items not yet taken, in announcement order.
    std::deque<std::unique_ptr<FoundItem>> foundQueue;
    bool takingFoundItems = false;
};
