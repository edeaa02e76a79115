#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/Sprite.h"
#include "engine/display/XML.h"
#include "engine/display/Geometry.h"
#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/session/GameHold.h"

class InventoryItem;
class HiddenObjectList;
class XMLEntity;
struct FoundItem;

// The HUD strip at the bottom of the game: its art and the three bars that
// take turns in it (inventory, hidden-object list, puzzle), the item slots of
// the inventory bar and the announcement of found items. Without its art the
// HUD stays empty and every operation that needs a bar does nothing.
class NewInventory : public QV::DisplayObjectContainer {
public:
    NewInventory();
    // Items announced but not yet taken are counted as held first, so a game
    // that ends during an announcement keeps them.
    ~NewInventory() override;

    // Send event 12000 or 12001, then move the art in or out over 0.5 s.
    void slideIn();
    void slideOut();

    // Each hides the other bars, brings its own in and sends its event
    // (12002, 12003, 12004). Asked for while `busy` is set, the switch waits:
    // the last one asked for is made when the announcement ends.
    void showInventoryBar();
    void showHOListBar();
    void showPuzzleBar();

    // Announces a found item: its large picture in the popup (dismissed by a
    // click) or, without the popup, alone on the screen for a second; then it
    // flies into its slot, one item after the other in announcement order,
    // and is counted as held. With a scope and an element the element's
    // children run as actions in that scope on arrival (skipped when the
    // scope has gone meanwhile). The queue holds one pending operation of the
    // game from its first announcement until it empties and event 12006 is
    // sent. Missing popup art or pictures only
    // cost the show, never the item.
    void showFoundPopup(const QV::String& id, bool withPopup, XMLEntity* scope, const QV::XML* element);
    // The announced items that have not started their flight are counted as
    // held at once, without a slot or their actions; they fly no more. For a
    // game about to go, so that the save written before it holds them.
    // Answers how many were counted.
    int32_t countWaitingItems();
    // One more copy held; the first copy gets a slot and enters the game state's held items.
    void addItem(const QV::String& id);
    // The slot of an item whose count is already stored (a continued game).
    void addItemDirect(const QV::String& id);
    // One copy fewer (with persist, also counted as used up); the last copy
    // leaves its slot and the held items. An id never added is left alone.
    void removeItem(const QV::String& id, bool persist);
    // Whether a slot of that id exists.
    bool hasItem(const QV::String& id);
    // The held count; 0 for an id never added.
    int32_t itemCount(const QV::String& id);
    // Every slot goes; the items stay held and their stored counts stay.
    void clearItems();

    // The view of the strip, one slot at a time; each end's button gets its
    // disabled look from `updateScrollButtons`, its enabled look from scrolling.
    void scrollLeft();
    void scrollRight(bool noFade);
    void scrollBy(int32_t n);
    void updateScrollButtons();

    // The slot of the item id, or null.
    InventoryItem* findSlot(const QV::String& id, int32_t* index = nullptr);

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
    // The clipped container of the strip, and the strip of slots in it.
    QV::DisplayObjectContainer* stripClip = nullptr;
    QV::DisplayObjectContainer* strip = nullptr;
    // The slots in strip order.
    QV::Array<InventoryItem*> slots;
    // The first visible slot, and the strip's x once its scroll has ended.
    int32_t scrollIndex = 0;
    float stripX = 0.0f;
    // A found item is being announced: the bars stay as they are meanwhile,
    // and the last switch asked for is made when the announcement ends.
    bool busy = false;
    // Where the announcement of found items stands: nothing to announce; an
    // item shown, waiting for its click or its silent picture; an item
    // flying into its slot; its slot fading in. Every path out of the last
    // landing ends the announcement.
    enum class FoundPhase : uint8_t { idle, shown, flying, landing };
    FoundPhase foundPhase = FoundPhase::idle;
    // The found-item popup and the dark layer behind it, while shown.
    QV::DisplayObjectContainer* popup = nullptr;
    QV::Sprite* dimLayer = nullptr;
    QV::DisplayObject* popupShadow = nullptr;
    // The held count of every item id added so far, by id.
    std::map<QV::String, PersistentInt> itemCounts;

protected:
    // The art's child of that name as a container, or null.
    QV::DisplayObjectContainer* artChild(const char* name) const;
    void dispatchHudEvent(int32_t type);

private:
    void placeHiddenBars(int32_t);
    void onHintButtonClick(QV::Event* event);
    void bringInBar(QV::DisplayObjectContainer* bar);

    InventoryItem* makeSlot(const QV::String& id);
    void refreshCount(const QV::String& id);
    void moveStrip();
    void wireScrollButtons();
    void onScrollDone();
    void onScrollButtonClick(QV::Event* event);
    void onScrollButtonOver(QV::Event* event);
    void onScrollButtonOut(QV::Event* event);
    void onScrollButtonPress(QV::Event* event);
    void onScrollButtonRelease(QV::Event* event);

    bool openPopup();
    void dropPopupForSilentItem();
    void fillPopup();
    void showInPopup(FoundItem& record);
    void showOnStage(FoundItem& record);
    void replaceDimLayer();
    void onDimFadedIn();
    void releaseDimLock();
    void listenForPopupClose();
    void stopListeningForPopupClose();
    void onPopupCloseClick(QV::Event* event);
    void processFoundQueue();
    void onSilentPictureShown();
    void onFoundItemArrived();
    void onFoundSlotShown();
    void endAnnouncement();
    void removeFoundPopup();
    bool flightUnderway() const;

    // Announced items not yet landed, in announcement order.
    std::deque<std::unique_ptr<FoundItem>> foundQueue;
    // The popup is fading out towards its removal.
    bool popupClosing = false;
    // The bar switch asked for during the announcement, made at its end.
    void (NewInventory::*barAskedFor)() = nullptr;
    // The input lock of the current dim layer's fade-in, while it runs.
    GameHold dimLock;
    // The game's pending operation, held while the queue is not empty.
    GameHold queueHold;
    // The object the popup's close clicks are heard on, besides the dim layer.
    QV::Handle<QV::DisplayObject> popupCloser;
    QV::Handle<QV::DisplayObject> popupAlive;
    QV::Handle<QV::DisplayObject> dimAlive;
};
