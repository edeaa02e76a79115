#include "game/session/FoundItemQueue.h"

#include <algorithm>

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/DisplayRemoval.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Sprite.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/Application.h"
#include "game/app/MarkerText.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/ScriptSceneQueries.h"
#include "game/script/XMLEntity.h"
#include "game/session/Game.h"
#include "game/session/InventoryBars.h"
#include "game/session/InventoryItem.h"
#include "game/session/InventoryScroll.h"
#include "game/session/InventorySlots.h"
#include "game/session/NewInventory.h"
#include "game/session/SessionArt.h"

// One announced item. Its actions run in the scope, held by handle, from a
// wrapper of its own, since the caller's scope and wrapper may go first; the
// picture is held by handle too, as whatever holds it may be dropped first.
struct FoundItem {
    QV::String itemId;
    QV::Handle<XMLEntity> scope;
    std::unique_ptr<QV::XML> actions;
    QV::Handle<QV::DisplayObject> picture;
    // Its flight into the inventory has started.
    bool shown = false;
    // Counted as held without a flight: the game is going.
    bool counted = false;
    bool withPopup = false;
};

namespace {

constexpr int32_t kStageWidth = 1024;
constexpr int32_t kStageHeight = 768;
// The popup's top left corner on the stage.
constexpr float kPopupX = (kStageWidth - 390) / 2;
constexpr float kPopupY = (kStageHeight - 506) / 2 - 50;
constexpr float kPictureX = 105.0f;
constexpr float kPictureY = 163.0f;
constexpr float kShadowX = 112.0f;
constexpr float kShadowY = 168.0f;
// The scaling container turns about the picture's centre.
constexpr float kPictureHalf = 90.0f;
// A silent item's picture on the stage.
constexpr float kSilentX = kPopupX + kPictureX;
constexpr float kSilentY = (kStageHeight - 506) / 2 + kPictureY;
constexpr float kLandingYInPopup = 537.0f;
constexpr float kFoundItemPopupFadeSeconds = 0.3f;
constexpr float kFlightSeconds = 1.0f;
constexpr float kLandedScale = 0.4f;
constexpr int32_t kMaxLandedAtOnce = 256;

const char* const kFindSound = "data//audio//SFX//Game//inventory_item_find.ogg";
const char* const kCollectedSound = "data//audio//SFX//Game//inventory_item_collected.ogg";

// Where the popup, its dim layer and silent pictures go: the application object.
QV::DisplayObjectContainer* stageOr(QV::DisplayObjectContainer* fallback) {
    Application* main = Application::current();
    return main ? static_cast<QV::DisplayObjectContainer*>(main) : fallback;
}

}  // namespace

FoundItemQueue::FoundItemQueue(NewInventory& owner) : hud(owner) {}

FoundItemQueue::~FoundItemQueue() {
    // Whatever has not started its flight is counted now (a flying item
    // already is); its actions are not run while the game goes.
    countWaitingItems();
    for (const std::unique_ptr<FoundItem>& record : foundQueue)
        QV::removeAndQueue(record->picture.get(), {.killTweens = true});
    foundQueue.clear();
    // Both live on the application object, which may have gone first at shutdown.
    if (!popupAlive.get()) popupArt = nullptr;
    if (!dimAlive.get()) dimLayer = nullptr;
    if (!popupArt) popupShadow = nullptr;
    removeFoundPopup();
    queueHold.release();
}

void FoundItemQueue::announce(const QV::String& id, bool withPopup, XMLEntity* scope, const QV::XML* element) {
    bool inPopup = withPopup && openPopup();
    if (!withPopup) dropPopupForSilentItem();
    if (inPopup) fillPopup();
    QV::playSound(kFindSound, "sfx", 1.0f);

    auto record = std::make_unique<FoundItem>();
    record->itemId = id;
    if (scope) record->scope = QV::Handle<XMLEntity>(scope);
    if (element) record->actions.reset(QV::XML::wrap(element));
    record->withPopup = inPopup;
    QV::String path = QV::String("data/images/items/INV_").concat(id).concat("_Large.png");
    QV::DisplayObject* picture = loadArt(path);
    if (!picture) picture = loadArt(kMissingItemPicture);
    // Without a picture the item is still taken, only not shown.
    if (!picture) debugLog(QV::String("Unable to load inventory image: ").concat(path).c_str());
    if (picture) picture->name = QV::String("found ").concat(id);
    record->picture = picture;
    if (!queueHold.held() && currentGame()) queueHold = currentGame()->takeHold(HoldKind::pendingOperation);
    FoundItem& queued = *record;
    foundQueue.push_back(std::move(record));

    if (inPopup)
        showInPopup(queued);
    else
        showOnStage(queued);
    // The item flies into the inventory bar; while it is announced that bar stays.
    if (!announcing) hud.bars->showInventoryBar();
    announcing = true;
    if (foundPhase == Phase::idle) {
        foundPhase = Phase::shown;
        hud.bars->forgetAskedSwitch();
    }
    QV::Handle<QV::DisplayObject> self(&hud);
    hud.dispatchHudEvent(HUD_EVENT_HO_LEVEL_START);
    // Nothing to wait for: neither a popup to acknowledge nor a picture to watch.
    if (self.get() && !popupArt && !picture) processFoundQueue();
}

// Opens the popup, or brings back one that is fading out; false when its art is missing.
bool FoundItemQueue::openPopup() {
    if (popupArt) {
        if (popupClosing) {
            popupClosing = false;
            QV::killTweensOf(popupArt);
            QV::tweenTo(popupArt, kFoundItemPopupFadeSeconds, QV::TWEEN_ALPHA, 1.0f);
        }
        return true;
    }
    QV::DisplayObject* loaded = loadArt("data/swf/GUI_InventoryPopUp.qvf");
    popupArt = QV::containerOf(loaded);
    popupAlive = popupArt;
    if (!popupArt) {
        // The item is shown as a silent one instead.
        if (loaded) QV::deleteLater(loaded);
        return false;
    }
    popupArt->name = "inventory popup";
    popupArt->setPosition(kPopupX, kPopupY);
    popupArt->alpha = 0.0f;
    QV::tweenTo(popupArt, kFoundItemPopupFadeSeconds, QV::TWEEN_ALPHA, 1.0f);
    // The close-ups open over the location make way for the popup.
    hideActiveWindows();
    return true;
}

// A silent item takes the popup away. The pictures still waiting in it move
// to the stage where they were, and go on as silent ones.
void FoundItemQueue::dropPopupForSilentItem() {
    if (!popupArt) return;
    if (popupClosing) return removeFoundPopup();
    for (const std::unique_ptr<FoundItem>& record : foundQueue) {
        QV::DisplayObject* picture = record->picture.get();
        if (!picture || !popupArt->isAncestorOf(picture)) continue;
        QV::DisplayObjectContainer* holder = picture->getParent();
        QV::Point at = holder ? holder->localToGlobal({picture->localMatrix.tx, picture->localMatrix.ty})
                              : QV::Point{kSilentX, kSilentY};
        float scale = picture->getScaleX() * (holder && holder != popupArt ? holder->getScaleX() : 1.0f);
        if (holder && holder != popupArt) QV::killTweensOf(holder);
        stageOr(&hud)->addChild(picture);
        picture->setPosition(at.x, at.y);
        picture->localMatrix.setScale(scale);
        record->withPopup = false;
    }
    stopListeningForPopupClose();
    QV::killTweensOf(popupArt);
    popupArt->removeAndDeleteLater();
    popupArt = nullptr;
    popupShadow = nullptr;
}

void FoundItemQueue::fillPopup() {
    setMarkerText(popupArt->getChildByName("congrats", true), "GUI_INVENTORY_CONGRATS", nullptr);
    setMarkerText(popupArt->getChildByName("youFound", true), "GUI_INVENTORY_FOUND", nullptr);
    setMarkerText(popupArt->getChildByName("button1", true), "GUI_MESSAGE_OKAY", nullptr);
    popupArt->setHitTestMode(1);
    hud.dispatchHudEvent(HUD_EVENT_POPUP_OPEN);
}

void FoundItemQueue::showInPopup(FoundItem& record) {
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (QV::DisplayObject* label = popupArt->getChildByName("itemName", true)) {
        if (QV::DisplayObject* old = QV::childOf(label, "text_tag")) QV::removeAndQueue(old, {.killTweens = true});
        createMarkerText(label, record.itemId, "Main", 0.0f, 0.0f, false, "center", 1.0f, kWhite);
    }
    if (QV::DisplayObject* picture = record.picture.get()) {
        QV::String path = QV::String("data/images/items/INV_").concat(record.itemId).concat("_Large.png");
        QV::DisplayObject* shadow = loadArt(path);
        if (!shadow) shadow = loadArt(kMissingItemPicture);
        if (shadow) {
            shadow->name = "shadow";
            popupArt->addChild(shadow);
            shadow->setPosition(kShadowX, kShadowY);
            QV::tint(shadow, 0.0f, 0.0f, 0.0f, 1.0f);
            shadow->alpha = 0.5f;
            shadow->setEnabled(false, false);
            popupShadow = shadow;
        }
        auto* scaler = new QV::DisplayObjectContainer();
        scaler->name = "picture scaler";
        popupArt->addChild(scaler);
        scaler->setPosition(kPictureX + kPictureHalf, kPictureY + kPictureHalf);
        scaler->localMatrix.setScale(0.5f);
        scaler->addChild(picture);
        picture->setPosition(-kPictureHalf, -kPictureHalf);
        QV::tweenTo2(scaler, 0.5f, QV::TWEEN_SCALE_X, 1.0f, QV::TWEEN_SCALE_Y, 1.0f, QV::EASE_BACK_OUT);
    }
    replaceDimLayer();
    listenForPopupClose();
    popupArt->setEnabled(true, false);
    stageOr(&hud)->addChild(popupArt);
}

void FoundItemQueue::showOnStage(FoundItem& record) {
    QV::DisplayObject* picture = record.picture.get();
    if (!picture) return;
    stageOr(&hud)->addChild(picture);
    picture->setPosition(kSilentX, kSilentY);
    picture->localMatrix.setScale(0.5f);
    picture->setEnabled(false, false);
    QV::tweenTo2Callback(picture, kFlightSeconds, QV::TWEEN_SCALE_X, 1.0f, QV::TWEEN_SCALE_Y, 1.0f, this,
                         &FoundItemQueue::onSilentPictureShown, QV::EASE_BACK_OUT);
}

void FoundItemQueue::onSilentPictureShown() { processFoundQueue(); }

// Each popup announcement brings a new dim layer, which holds the game's
// input while it fades in. A layer replaced before its fade ends gives its
// lock back, or the game would ignore the mouse from then on.
void FoundItemQueue::replaceDimLayer() {
    if (dimLayer) {
        releaseDimLock();
        listening.remove(dimLayer, QV::EVENT_CLICK, this, &FoundItemQueue::onPopupCloseClick);
        QV::killTweensOf(dimLayer);
        dimLayer->stopAndDeleteLater();
        dimLayer = nullptr;
    }
    dimLayer = new QV::Sprite();
    dimAlive = dimLayer;
    dimLayer->name = "inventory dim";
    dimLayer->graphics.get()->beginFill(0.0f, 0.0f, 0.0f, 0.5f, 1.0f);
    dimLayer->graphics.get()->drawRect(0.0f, 0.0f, static_cast<float>(kStageWidth),
                                       static_cast<float>(kStageHeight));
    if (currentGame()) dimLock = currentGame()->takeHold(HoldKind::inputLock);
    dimLayer->alpha = 0.0f;
    QV::tweenToCallback(dimLayer, kFoundItemPopupFadeSeconds, QV::TWEEN_ALPHA, 1.0f, this,
                        &FoundItemQueue::onDimFadedIn);
    stageOr(&hud)->addChild(dimLayer);
}

void FoundItemQueue::onDimFadedIn() { releaseDimLock(); }

void FoundItemQueue::releaseDimLock() { dimLock.release(); }

void FoundItemQueue::listenForPopupClose() {
    stopListeningForPopupClose();
    if (dimLayer) listening.add(dimLayer, QV::EVENT_CLICK, this, &FoundItemQueue::onPopupCloseClick);
    QV::DisplayObject* closer = popupArt->getChildByName("button1", true);
    if (closer) {
        closer->setEnabled(true, false);
        QV::setShown(QV::childOf(closer, "over"), false);
    } else {
        closer = popupArt;
    }
    listening.add(closer, QV::EVENT_CLICK, this, &FoundItemQueue::onPopupCloseClick);
    popupCloser = closer;
}

void FoundItemQueue::stopListeningForPopupClose() {
    if (dimLayer) listening.remove(dimLayer, QV::EVENT_CLICK, this, &FoundItemQueue::onPopupCloseClick);
    if (QV::DisplayObject* closer = popupCloser.get())
        listening.remove(closer, QV::EVENT_CLICK, this, &FoundItemQueue::onPopupCloseClick);
    popupCloser.release();
}

void FoundItemQueue::onPopupCloseClick(QV::Event*) {
    QV::removeAndQueue(popupShadow, {.killTweens = true});
    popupShadow = nullptr;
    stopListeningForPopupClose();
    processFoundQueue();
}

int32_t FoundItemQueue::countWaitingItems() {
    int32_t counted = 0;
    for (const std::unique_ptr<FoundItem>& record : foundQueue) {
        if (record->shown || record->counted) continue;
        hud.slots->countWithoutSlot(record->itemId);
        record->counted = true;
        ++counted;
    }
    return counted;
}

int32_t FoundItemQueue::landAllNow() {
    int32_t landed = 0;
    QV::Handle<QV::DisplayObject> self(&hud);
    // Actions that keep announcing items are cut off; the rest are counted when the queue goes.
    while (!foundQueue.empty() && landed < kMaxLandedAtOnce) {
        std::unique_ptr<FoundItem> record = std::move(foundQueue.front());
        foundQueue.pop_front();
        ++landed;
        if (!record->shown && !record->counted) hud.slots->countWithoutSlot(record->itemId);
        QV::removeAndQueue(record->picture.get(), {.killTweens = true});
        if (XMLEntity* scope = record->scope.get(); scope && record->actions)
            evaluateActions(scope, record->actions.get(), 0);
        if (!self.get()) return landed;
    }
    if (landed == 0) return 0;
    announcing = false;
    foundPhase = Phase::idle;
    landingSlot = nullptr;
    removeFoundPopup();
    if (foundQueue.empty()) queueHold.release();
    return landed;
}

bool FoundItemQueue::flightUnderway() const {
    for (const std::unique_ptr<FoundItem>& record : foundQueue)
        if (record->shown) return true;
    return false;
}

// Starts the flight of the first item not yet flown: one at a time, so the
// items land in announcement order and each slot is faded in by its own arrival.
void FoundItemQueue::processFoundQueue() {
    if (flightUnderway()) return;
    FoundItem* record = nullptr;
    for (const std::unique_ptr<FoundItem>& queued : foundQueue) {
        if (queued->shown || queued->counted) continue;
        record = queued.get();
        break;
    }
    if (!record) return;
    QV::playSound(kCollectedSound, "sfx", 1.0f);
    QV::DisplayObject* picture = record->picture.get();
    bool inPopup = record->withPopup && popupArt && picture && popupArt->isAncestorOf(picture);
    if (inPopup) {
        QV::DisplayObjectContainer* holder = picture->getParent();
        if (holder && holder != popupArt) {
            QV::killTweensOf(holder);
            popupArt->addChild(picture);
            picture->setPosition(holder->localMatrix.tx - kPictureHalf, holder->localMatrix.ty - kPictureHalf);
        }
    }

    const QV::String id = record->itemId;
    int32_t visible = 0;
    if (hud.slots->counted(id)) {
        hud.slots->add(id);
        int32_t j = 0;
        hud.slots->find(id, &j);
        if (j <= hud.scroll->firstVisible()) {
            while (hud.scroll->firstVisible() > j && hud.scroll->firstVisible() > 0) hud.scroll->scrollLeft();
            visible = 0;
        } else if (j < hud.scroll->firstVisible() + InventorySlots::kVisible) {
            visible = j - hud.scroll->firstVisible();
        } else {
            for (int32_t before = -1; hud.scroll->firstVisible() + InventorySlots::kVisible < j + 1 &&
                                      hud.scroll->firstVisible() != before;) {
                before = hud.scroll->firstVisible();
                hud.scroll->scrollRight(false);
            }
            visible = InventorySlots::kVisible - 1;
        }
    } else if (hud.slots->count() < InventorySlots::kVisible) {
        hud.slots->add(id);
        // A copy of an item the store holds but the strip has not rebuilt yet
        // (a location giving it as a game continues) makes no slot.
        QV::setOpacity(hud.slots->find(id), 0.0f);
        visible = std::max(0, hud.slots->count() - 1);
    } else {
        hud.slots->add(id);
        QV::setOpacity(hud.slots->find(id), 0.0f);
        hud.scroll->scrollBy(hud.slots->count());
        visible = InventorySlots::kVisible - 1;
    }

    float targetX = InventorySlots::kPitch * static_cast<float>(visible) + InventorySlots::kStripLeft;
    float targetY = InventorySlots::kStripY;
    if (inPopup) {
        targetX -= kPopupX;
        targetY = kLandingYInPopup;
    }
    record->shown = true;
    foundPhase = Phase::flying;
    hud.scroll->updateButtons();
    if (!picture) return onFoundItemArrived();
    QV::killTweensOf(picture);
    QV::tweenArcCallback(picture, kFlightSeconds, targetX, targetY, this, &FoundItemQueue::onFoundItemArrived);
    QV::tweenTo2(picture, kFlightSeconds, QV::TWEEN_SCALE_X, kLandedScale, QV::TWEEN_SCALE_Y, kLandedScale);
}

void FoundItemQueue::onFoundItemArrived() {
    if (foundQueue.empty()) return;
    FoundItem* record = foundQueue.front().get();
    foundPhase = Phase::landing;
    QV::removeAndQueue(record->picture.get(), {.killTweens = true});
    record->picture.release();
    // The item's own slot comes in; for a new item that is the last one.
    // Slots kept out of sight (no inventory bar) have no fade to wait for.
    InventoryItem* slot = hud.inventoryBar ? hud.slots->find(record->itemId) : nullptr;
    if (slot) {
        QV::killTweensOf(slot);
        slot->setX(InventorySlots::kPitch * static_cast<float>(hud.slots->indexOf(slot)));
        QV::tweenToCallback(slot, InventorySlots::kFadeSeconds, QV::TWEEN_ALPHA, 1.0f, this, &FoundItemQueue::onFoundSlotShown);
    }
    QV::Handle<QV::DisplayObject> self(&hud);
    if (XMLEntity* scope = record->scope.get(); scope && record->actions)
        evaluateActions(scope, record->actions.get(), 0);
    if (!self.get()) return;
    // Actions that used the item up took its slot, and the fade with it.
    if (slot && hud.slots->find(record->itemId) != slot) slot = nullptr;
    for (auto it = foundQueue.begin(); it != foundQueue.end(); ++it) {
        if (it->get() != record) continue;
        foundQueue.erase(it);
        break;
    }
    if (foundQueue.empty()) {
        if (popupArt) {
            popupClosing = true;
            QV::killTweensOf(popupArt);
            QV::tweenToCallback(popupArt, kFoundItemPopupFadeSeconds, QV::TWEEN_ALPHA, 0.0f, this,
                                &FoundItemQueue::removeFoundPopup);
        }
        if (dimLayer) {
            QV::killTweensOf(dimLayer);
            releaseDimLock();
            // Without a popup the dim layer's own fade ends the show.
            if (popupArt)
                QV::tweenTo(dimLayer, kFoundItemPopupFadeSeconds, QV::TWEEN_ALPHA, 0.0f);
            else
                QV::tweenToCallback(dimLayer, kFoundItemPopupFadeSeconds, QV::TWEEN_ALPHA, 0.0f, this,
                                    &FoundItemQueue::removeFoundPopup);
        }
        showActiveWindows();
        queueHold.release();
        hud.dispatchHudEvent(HUD_EVENT_POPUP_CLOSED);
        if (!self.get()) return;
    }
    // Set only now: a slot the actions took is handled above.
    if (!slot) onFoundSlotShown();
    else landingSlot = slot;
}

void FoundItemQueue::slotGone(InventoryItem* slot) {
    if (foundPhase != Phase::landing || !slot || landingSlot.get() != slot) return;
    // Its fade, which would have ended the landing, went with it.
    onFoundSlotShown();
}

void FoundItemQueue::onFoundSlotShown() {
    landingSlot = nullptr;
    if (foundPhase != Phase::landing) return;
    if (!foundQueue.empty()) {
        foundPhase = Phase::shown;
        return processFoundQueue();
    }
    endAnnouncement();
}

void FoundItemQueue::endAnnouncement() {
    foundPhase = Phase::idle;
    QV::Handle<QV::DisplayObject> self(&hud);
    hud.dispatchHudEvent(HUD_EVENT_ITEM_COLLECTED);
    if (!self.get()) return;
    announcing = false;
    hud.bars->makeAskedSwitch();
    if (!self.get()) return;
    hud.dispatchHudEvent(HUD_EVENT_HO_LEVEL_END);
}

void FoundItemQueue::removeFoundPopup() {
    popupClosing = false;
    stopListeningForPopupClose();
    if (popupArt) {
        QV::killTweensOf(popupArt);
        popupArt->removeAndDeleteLater();
        popupArt = nullptr;
        popupShadow = nullptr;
    }
    if (dimLayer) {
        releaseDimLock();
        QV::killTweensOf(dimLayer);
        dimLayer->stopAndDeleteLater();
        dimLayer = nullptr;
    }
}
