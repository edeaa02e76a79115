/*
 * Puts the HUD together from its art file and hands its work to helpers for the bars, the slots,
 * the scroll, the hidden-object list and the found items. The constructor loads the art, looks up
 * the bars in it and connects the buttons; after that, most methods pass their call straight to
 * one helper. The helpers hold a reference to the HUD and reach one another through it, while
 * outside listeners learn of hint clicks and finished scrolls from HUD events.
 */
#include "game/session/NewInventory.h"

#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeout.h"
#include "game/session/FoundItemQueue.h"
#include "game/session/HiddenObjectListPanel.h"
#include "game/session/InventoryBars.h"
#include "game/session/InventoryItem.h"
#include "game/session/InventoryScroll.h"
#include "game/session/InventorySlots.h"
#include "game/session/SessionArt.h"

// Members are initialised in the order the class declares them, so a helper's constructor must not
// rely on another helper. InventorySlots already adds its clip to the HUD at this point, which
// works because the base class is complete by then.
NewInventory::NewInventory()
    : bars(std::make_unique<InventoryBars>(*this)),
      slots(std::make_unique<InventorySlots>(*this)),
      scroll(std::make_unique<InventoryScroll>(*this)),
      hoListPanel(std::make_unique<HiddenObjectListPanel>()),
      foundItems(std::make_unique<FoundItemQueue>(*this)) {
    QV::DisplayObject* loaded = loadArt("data/swf/GUI_HUD.qvf");
    hudArt = QV::containerOf(loaded);
    // Without usable art the HUD still has its helpers, and slots keep being made in the hidden
    // strip clip; the bar pointers are not set from the art.
    if (!hudArt) {
        if (loaded) QV::deleteLater(loaded);
        return;
    }
    hudArt->setHitTestMode(1);
    hudArt->setChildrenEnabled(false);
    addChild(hudArt);
    if (QV::DisplayObject* hint = hudArt->getChildByName("hint_btn", true)) {
        hint->setEnabled(true, false);
        listening.add(hint, QV::EVENT_CLICK, this, &NewInventory::onHintButtonClick);
    }
    inventoryBar = artChild("inventory_bar");
    // If the art has no inventory bar, the strip stays hidden in the HUD and no scroll buttons are
    // wired.
    if (inventoryBar) {
        slots->placeIn(inventoryBar);
        inventoryBar->setEnabled(true, false);
        scroll->wireButtons();
    }
    hoBar = artChild("ho_bar");
    if (hoBar) hoBar->setEnabled(true, false);
    puzzleBar = artChild("puzzle_bar");
    bars->placeHiddenBarsLater();
}

NewInventory::~NewInventory() {
    // Pending timeouts go first, so that none fires for a HUD that is being destroyed.
    QV::clearTimeoutsOf(this);
    if (hudArt) {
        hudArt->removeAndDeleteLater();
        hudArt = nullptr;
    }
}

// Null when the child is missing or is not a container, so callers test the result before use.
QV::DisplayObjectContainer* NewInventory::artChild(const char* childName) const {
    QV::DisplayObject* child = QV::childOf(hudArt, childName);
    return QV::containerOf(child);
}

void NewInventory::dispatchHudEvent(int32_t type) {
    // The event lives on the stack for the length of the dispatch; a listener must not keep its
    // address.
    QV::Event event(type, this);
    dispatchEvent(&event);
}

void NewInventory::onHintButtonClick(QV::Event*) { dispatchHudEvent(HUD_EVENT_HINT_CLICK); }

void NewInventory::slideIn() { bars->slideIn(); }

void NewInventory::slideOut() { bars->slideOut(); }

void NewInventory::showInventoryBar() { bars->showInventoryBar(); }

void NewInventory::showHOListBar() { bars->showHOListBar(); }

void NewInventory::showPuzzleBar() { bars->showPuzzleBar(); }

void NewInventory::showFoundPopup(const QV::String& id, bool withPopup, XMLEntity* scope, const QV::XML* element) {
    foundItems->announce(id, withPopup, scope, element);
}

int32_t NewInventory::countWaitingItems() { return foundItems->countWaitingItems(); }

void NewInventory::addItem(const QV::String& id) { slots->add(id); }

void NewInventory::addItemDirect(const QV::String& id) { slots->addDirect(id); }

void NewInventory::removeItem(const QV::String& id, bool persist) { slots->remove(id, persist); }

// Asks for a slot, not a count: an item counted without a slot gives false here while itemCount
// gives 1 or more.
bool NewInventory::hasItem(const QV::String& id) { return slots->find(id) != nullptr; }

int32_t NewInventory::itemCount(const QV::String& id) { return slots->heldCount(id); }

void NewInventory::clearItems() { slots->clear(); }

InventoryItem* NewInventory::findSlot(const QV::String& id, int32_t* index) { return slots->find(id, index); }

void NewInventory::scrollLeft() { scroll->scrollLeft(); }

void NewInventory::scrollRight(bool noFade) { scroll->scrollRight(noFade); }

void NewInventory::scrollBy(int32_t n) { scroll->scrollBy(n); }

void NewInventory::updateScrollButtons() { scroll->updateButtons(); }

// hoBar is null when the art has no such bar, and it is passed on as it is.
void NewInventory::buildHOList() { hoListPanel->build(hoBar); }

void NewInventory::layoutHOList() { hoListPanel->layout(); }

void NewInventory::markHOFound(const QV::String& name, const HOItemRef& nextItem) {
    hoListPanel->markFound(name, nextItem);
}

void NewInventory::getHOEntryPosition(QV::Point& out, const QV::String& name) { hoListPanel->entryPosition(out, name); }
