#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/XML.h"
#include "game/session/GameHold.h"

namespace QV {
class DisplayObject;
class DisplayObjectContainer;
struct Event;
class Sprite;
}  // namespace QV
class InventoryItem;
class NewInventory;
class XMLEntity;
struct FoundItem;

// The announcement of found items: each item's large picture in the popup
// (dismissed by a click) or, without the popup, alone on the screen for a
// second; then it flies into its slot, one item after the other in
// announcement order, and is counted as held. With a scope and an element the
// element's children run as actions in that scope on arrival (skipped when
// the scope has gone meanwhile). The queue holds one pending operation of the
// game from its first announcement until it empties and event 12006 is sent.
// Missing popup art or pictures only cost the show, never the item.
class FoundItemQueue : public QV::HandleSupported {
public:
    // Where the announcement stands: nothing to announce; an item shown,
    // waiting for its click or its silent picture; an item flying into its
    // slot; its slot fading in. Every path out of the last landing ends the
    // announcement.
    enum class Phase : uint8_t { idle, shown, flying, landing };

    explicit FoundItemQueue(NewInventory& hud);
    // Items announced but not yet taken are counted as held first, so a game
    // that ends during an announcement keeps them.
    ~FoundItemQueue() override;

    void announce(const QV::String& id, bool withPopup, XMLEntity* scope, const QV::XML* element);
    // The announced items that have not started their flight are counted as
    // held at once, without a slot or their actions; they fly no more. For a
    // game about to go, so that the save written before it holds them.
    // Answers how many were counted.
    int32_t countWaitingItems();
    // The game is about to go: every announced item is taken now, as its
    // landing would take it: counted as held (a flying one already is), then
    // its actions run. Items those actions announce are taken too. The show
    // ends. Answers how many were taken.
    int32_t landAllNow();

    // A found item is being announced: the bars stay as they are meanwhile.
    bool busy() const { return announcing; }
    Phase phase() const { return foundPhase; }
    // The found-item popup, while shown.
    QV::DisplayObjectContainer* popup() const { return popupArt; }
    // The strip lost this slot; if it was fading in as its item landed, the
    // landing ends now.
    void slotGone(InventoryItem* slot);

private:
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

    NewInventory& hud;
    bool announcing = false;
    Phase foundPhase = Phase::idle;
    // The slot fading in as the announced item lands.
    QV::Handle<InventoryItem> landingSlot;
    // Announced items not yet landed, in announcement order.
    std::deque<std::unique_ptr<FoundItem>> foundQueue;
    // The popup and the dark layer behind it, while shown.
    QV::DisplayObjectContainer* popupArt = nullptr;
    QV::Sprite* dimLayer = nullptr;
    QV::DisplayObject* popupShadow = nullptr;
    // The popup is fading out towards its removal.
    bool popupClosing = false;
    // The input lock of the current dim layer's fade-in, while it runs.
    GameHold dimLock;
    // The game's pending operation, held while the queue is not empty.
    GameHold queueHold;
    // The object the popup's close clicks are heard on, besides the dim layer.
    QV::Handle<QV::DisplayObject> popupCloser;
    QV::Handle<QV::DisplayObject> popupAlive;
    QV::Handle<QV::DisplayObject> dimAlive;
    QV::ListenerRegistration listening;
};
