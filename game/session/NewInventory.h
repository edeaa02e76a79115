#pragma once

#include <cstdint>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/XML.h"

class XMLEntity;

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
    // element's children run as actions in that scope (which may be gone by
    // then, when the location changed meanwhile).
    bool hasItem(const QV::String& id);
    void removeItem(const QV::String& id, bool persist);
    // The held count; 0 for an id never added.
    int32_t itemCount(const QV::String& id);
    void showFoundPopup(const QV::String& id, bool withPopup, XMLEntity* scope, const QV::XML* element);

    QV::DisplayObjectContainer* hudArt = nullptr;
    QV::DisplayObjectContainer* inventoryBar = nullptr;
    QV::DisplayObjectContainer* hoBar = nullptr;
    QV::DisplayObjectContainer* puzzleBar = nullptr;
    // The hidden-object list's entries, while a list is shown.
    QV::DisplayObjectContainer* hoListBox = nullptr;
    // A found item is being announced; bar switches are dropped meanwhile.
    bool busy = false;

protected:
    // The art's child of that name as a container, or null.
    QV::DisplayObjectContainer* artChild(const char* name) const;
    void dispatchHudEvent(int32_t type);

private:
    void placeHiddenBars(int32_t);
    void onHintButtonClick(QV::Event* event);
    void bringInBar(QV::DisplayObjectContainer* bar);
};
