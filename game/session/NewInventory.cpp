#include "game/session/NewInventory.h"

#include "engine/core/DebugLog.h"
#include "engine/core/DisplayListRenderer.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayRemoval.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/app/MarkerText.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/ScriptSceneQueries.h"
#include "game/script/XMLEntity.h"
#include "game/session/Game.h"
#include "game/session/HiddenObjectList.h"
#include "game/session/InventoryItem.h"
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

constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kDesignHeight = 768;
constexpr uint32_t kBarPlacementDelayMs = 80;
constexpr float kSlideSeconds = 0.5f;
constexpr float kSlidOutY = 400.0f;
constexpr float kSlotPitch = 85.0f;
constexpr int32_t kVisibleSlots = 7;
// The strip's left edge with the view at its first slot.
constexpr float kStripLeft = (kDesignWidth - 565) / 2;
constexpr float kStripY = 700.0f;
constexpr float kStripClipWidth = 595.0f;
constexpr float kScrollSeconds = 0.5f;
// The popup's top left corner on the stage.
constexpr float kPopupX = (kDesignWidth - 390) / 2;
constexpr float kPopupY = (kDesignHeight - 506) / 2 - 50;
constexpr float kPictureX = 105.0f;
constexpr float kPictureY = 163.0f;
constexpr float kShadowX = 112.0f;
constexpr float kShadowY = 168.0f;
// The scaling container turns about the picture's centre.
constexpr float kPictureHalf = 90.0f;
// A silent item's picture on the stage.
constexpr float kSilentX = kPopupX + kPictureX;
constexpr float kSilentY = (kDesignHeight - 506) / 2 + kPictureY;
constexpr float kLandingYInPopup = 537.0f;
constexpr float kPopupFadeSeconds = 0.3f;
constexpr float kFlightSeconds = 1.0f;
constexpr float kLandedScale = 0.4f;
constexpr float kSlotFadeSeconds = 0.5f;

const char* const kFindSound = "data//audio//SFX//Game//inventory_item_find.ogg";
const char* const kCollectedSound = "data//audio//SFX//Game//inventory_item_collected.ogg";
const char* const kMissingPicture = "data/images/items/NO_ITEM.png";

void hide(QV::DisplayObject* object) {
    if (object) object->visible = 0;
}

void setOpacity(QV::DisplayObject* object, float alpha) {
    if (object) object->alpha = alpha;
}

// A scroll button shows its "over" or "down" face, or neither.
void showScrollFaces(QV::Event* event, bool over, bool down) {
    setOpacity(QV::childOf(event->target, "over"), over ? 1.0f : 0.0f);
    setOpacity(QV::childOf(event->target, "down"), down ? 1.0f : 0.0f);
}

// Where the popup, its dim layer and silent pictures go: the application object.
QV::DisplayObjectContainer* stageOr(QV::DisplayObjectContainer* fallback) {
    Main* main = Main::getInstance();
    return main ? static_cast<QV::DisplayObjectContainer*>(main) : fallback;
}

void fadeIn(QV::DisplayObject* object) {
    if (!object) return;
    object->alpha = 0.0f;
    QV::tweenTo(object, kSlotFadeSeconds, QV::TWEEN_ALPHA, 1.0f);
}

void disabledLook(QV::DisplayObject* button) {
    if (!button) return;
    button->setEnabled(false, false);
    button->alpha = 0.0f;
    QV::tint(button, 0.5f, 0.5f, 0.5f, 1.0f);
    setOpacity(QV::childOf(button, "over"), 0.0f);
    setOpacity(QV::childOf(button, "down"), 0.0f);
}

void enabledLook(QV::DisplayObject* button) {
    if (!button) return;
    button->setEnabled(true, false);
    button->alpha = 1.0f;
    QV::tint(button, 1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace

NewInventory::NewInventory() : hoList(std::make_unique<HiddenObjectList>()) {
    stripX = kStripLeft;
    stripClip = new QV::DisplayObjectContainer();
    stripClip->name = "strip clip";
    stripClip->setBounds(kStripLeft, 0.0f, kStripClipWidth, static_cast<float>(kDesignHeight));
    strip = new QV::DisplayObjectContainer();
    strip->name = "strip";
    strip->setPosition(stripX, kStripY);
    stripClip->addChild(strip);
    // Without a bar to show them in, the slots are kept out of sight in the HUD.
    stripClip->visible = 0;
    addChild(stripClip);
    QV::DisplayObject* loaded = loadArt("data/swf/GUI_HUD.qvf");
    hudArt = loaded ? loaded->asContainer() : nullptr;
    if (!hudArt) {
        if (loaded) QV::deleteLater(loaded);
        return;
    }
    hudArt->setHitTestMode(1);
    hudArt->setChildrenEnabled(false);
    addChild(hudArt);
    if (QV::DisplayObject* hint = hudArt->getChildByName("hint_btn", true)) {
        hint->setEnabled(true, false);
        hint->addEventListener(QV::EVENT_CLICK, this, &NewInventory::onHintButtonClick);
    }
    inventoryBar = artChild("inventory_bar");
    if (inventoryBar) {
        stripClip->visible = 1;
        inventoryBar->addChild(stripClip);
        inventoryBar->setEnabled(true, false);
        wireScrollButtons();
    }
    hoBar = artChild("ho_bar");
    if (hoBar) hoBar->setEnabled(true, false);
    puzzleBar = artChild("puzzle_bar");
    QV::setTimeout(this, kBarPlacementDelayMs, &NewInventory::placeHiddenBars);
}

NewInventory::~NewInventory() {
    QV::clearTimeoutsOf(this);
    // Whatever has not started its flight is counted now (a flying item
    // already is); its actions are not run while the game goes.
    countWaitingItems();
    for (const std::unique_ptr<FoundItem>& record : foundQueue)
        QV::removeAndQueue(record->picture.get(), {.killTweens = true});
    foundQueue.clear();
    // Both live on the application object, which may have gone first at shutdown.
    if (!popupAlive.get()) popup = nullptr;
    if (!dimAlive.get()) dimLayer = nullptr;
    if (!popup) popupShadow = nullptr;
    removeFoundPopup();
    queueHold.release();
    if (hudArt) {
        if (QV::DisplayObject* hint = hudArt->getChildByName("hint_btn", true))
            hint->removeEventListener(QV::EVENT_CLICK, this, &NewInventory::onHintButtonClick);
        hudArt->removeAndDeleteLater();
        hudArt = nullptr;
    }
}

QV::DisplayObjectContainer* NewInventory::artChild(const char* childName) const {
    QV::DisplayObject* child = hudArt ? hudArt->getChildByName(childName, true) : nullptr;
    return child ? child->asContainer() : nullptr;
}

void NewInventory::dispatchHudEvent(int32_t type) {
    QV::Event event(type, this);
    dispatchEvent(&event);
}

void NewInventory::onHintButtonClick(QV::Event*) { dispatchHudEvent(HUD_EVENT_HINT_CLICK); }

// Moves the hidden bars below the visible area, each by its own height. The
// height is measured from the art: a hidden bar was drawn with none.
void NewInventory::placeHiddenBars(int32_t) {
    for (QV::DisplayObjectContainer* bar : {hoBar, puzzleBar})
        if (bar) bar->setY(QV::measureDisplayObject(bar, QV::Matrix()).height);
    updateScrollButtons();
}

void NewInventory::slideIn() {
    dispatchHudEvent(HUD_EVENT_SLIDE_IN);
    QV::tweenTo(hudArt, kSlideSeconds, QV::TWEEN_Y, 0.0f);
}

void NewInventory::slideOut() {
    dispatchHudEvent(HUD_EVENT_SLIDE_OUT);
    QV::tweenTo(hudArt, kSlideSeconds, QV::TWEEN_Y, kSlidOutY);
}

void NewInventory::bringInBar(QV::DisplayObjectContainer* bar) {
    for (QV::DisplayObjectContainer* other : {inventoryBar, hoBar, puzzleBar}) {
        if (other != bar) hide(other);
    }
    bar->visible = 1;
    QV::tweenTo2(bar, kSlideSeconds, QV::TWEEN_Y, 0.0f, QV::TWEEN_ALPHA, 1.0f);
}

void NewInventory::showInventoryBar() {
    if (busy) {
        barAskedFor = &NewInventory::showInventoryBar;
        return;
    }
    if (!inventoryBar) return;
    QV::killTweensOf(inventoryBar);
    bringInBar(inventoryBar);
    dispatchHudEvent(HUD_EVENT_INVENTORY_BAR);
}

void NewInventory::showHOListBar() {
    if (busy) {
        barAskedFor = &NewInventory::showHOListBar;
        return;
    }
    QV::clearTimeout(this, &NewInventory::placeHiddenBars);
    hoList->cancelRelayouts();
    if (!hoBar) return;
    bringInBar(hoBar);
    dispatchHudEvent(HUD_EVENT_HO_BAR);
}

void NewInventory::showPuzzleBar() {
    if (busy) {
        barAskedFor = &NewInventory::showPuzzleBar;
        return;
    }
    QV::clearTimeoutsOf(this);
    hoList->cancelRelayouts();
    if (!puzzleBar) return;
    bringInBar(puzzleBar);
    dispatchHudEvent(HUD_EVENT_PUZZLE_BAR);
}

// ---- Slots and counts ----

InventoryItem* NewInventory::makeSlot(const QV::String& id) {
    auto* slot = new InventoryItem(id);
    slot->setX(kSlotPitch * static_cast<float>(slots.count()));
    strip->addChild(slot);
    slots.push(slot);
    addInventoryItem(id);
    // A slot past the view can be scrolled to, also on a strip rebuilt from empty.
    if (scrollIndex + kVisibleSlots < slots.count()) enabledLook(QV::childOf(inventoryBar, "right_btn"));
    return slot;
}

InventoryItem* NewInventory::findSlot(const QV::String& id, int32_t* index) {
    for (int32_t i = 0; i < slots.count(); ++i) {
        if (!slots[i]->getItemId().equals(id)) continue;
        if (index) *index = i;
        return slots[i];
    }
    if (index) *index = -1;
    return nullptr;
}

void NewInventory::refreshCount(const QV::String& id) {
    if (InventoryItem* slot = findSlot(id)) slot->updateCounter();
}

void NewInventory::addItem(const QV::String& id) {
    auto it = itemCounts.find(id);
    if (it == itemCounts.end()) it = itemCounts.emplace(id, PersistentInt(id, 0)).first;
    if (it->second.getValue() == 0) makeSlot(id);
    ++it->second;
    refreshCount(id);
}

void NewInventory::addItemDirect(const QV::String& id) {
    itemCounts.insert_or_assign(id, PersistentInt(id, 0));
    makeSlot(id);
    refreshCount(id);
}

void NewInventory::removeItem(const QV::String& id, bool persist) {
    auto it = itemCounts.find(id);
    // Nothing held: no count below 0, no slot to look for.
    if (it == itemCounts.end() || it->second.getValue() < 1) return;
    --it->second;
    if (persist && hasPersistentInt(id)) {
        PersistentInt removed(id.concat("_REMOVED"), 0);
        ++removed;
        debugLog(removed.getName().concat(" ").concatInt(removed.getValue()).c_str());
    }
    if (it->second.getValue() < 1) {
        int32_t index = -1;
        InventoryItem* slot = findSlot(id, &index);
        removeInventoryItem(id);
        if (slot) {
            slots.removeAt(index);
            QV::killTweensOf(slot);
            slot->removeAndDeleteLater();
        }
        scrollLeft();
        for (int32_t i = 0; i < slots.count(); ++i) {
            float x = kSlotPitch * static_cast<float>(i);
            if (slots[i]->localMatrix.tx != x) QV::tweenTo(slots[i], kScrollSeconds, QV::TWEEN_X, x, QV::EASE_BACK_OUT);
        }
    }
    updateScrollButtons();
    refreshCount(id);
}

bool NewInventory::hasItem(const QV::String& id) { return findSlot(id) != nullptr; }

int32_t NewInventory::itemCount(const QV::String& id) {
    auto it = itemCounts.find(id);
    return it == itemCounts.end() ? 0 : it->second.getValue();
}

// Only the strip empties: the items stay held and their stored counts stay,
// so a continued game rebuilds the strip from them (nothing is used up).
void NewInventory::clearItems() {
    for (InventoryItem* slot : slots) {
        QV::killTweensOf(slot);
        slot->removeAndDeleteLater();
    }
    slots.clear();
    scrollIndex = 0;
    stripX = kStripLeft;
    if (strip) {
        QV::killTweensOf(strip);
        strip->setX(stripX);
    }
    itemCounts.clear();
    updateScrollButtons();
}

// ---- Scrolling ----

void NewInventory::moveStrip() {
    QV::killTweensOf(strip);
    QV::tweenToCallback(strip, kScrollSeconds, QV::TWEEN_X, stripX, this, &NewInventory::onScrollDone,
                        QV::EASE_BACK_OUT);
}

void NewInventory::onScrollDone() { dispatchHudEvent(HUD_EVENT_SCROLL_DONE); }

void NewInventory::scrollLeft() {
    if (!strip || scrollIndex <= 0) return;
    --scrollIndex;
    stripX += kSlotPitch;
    moveStrip();
    enabledLook(QV::childOf(inventoryBar, "right_btn"));
    if (scrollIndex < slots.count()) fadeIn(slots[scrollIndex]);
    updateScrollButtons();
}

void NewInventory::scrollRight(bool noFade) {
    if (!strip || scrollIndex + kVisibleSlots >= slots.count()) return;
    ++scrollIndex;
    stripX -= kSlotPitch;
    moveStrip();
    enabledLook(QV::childOf(inventoryBar, "left_btn"));
    if (!noFade) fadeIn(slots[scrollIndex + kVisibleSlots - 1]);
    updateScrollButtons();
}

void NewInventory::scrollBy(int32_t n) {
    for (; n < 0; ++n) scrollLeft();
    for (; n > 0; --n) scrollRight(true);
}

void NewInventory::updateScrollButtons() {
    if (scrollIndex <= 0) disabledLook(QV::childOf(inventoryBar, "left_btn"));
    if (scrollIndex + kVisibleSlots >= slots.count()) disabledLook(QV::childOf(inventoryBar, "right_btn"));
}

void NewInventory::wireScrollButtons() {
    for (const char* buttonName : {"left_btn", "right_btn"}) {
        QV::DisplayObject* button = QV::childOf(inventoryBar, buttonName);
        if (!button) continue;
        setOpacity(QV::childOf(button, "over"), 0.0f);
        setOpacity(QV::childOf(button, "down"), 0.0f);
        button->setEnabled(true, false);
        button->addEventListener(QV::EVENT_CLICK, this, &NewInventory::onScrollButtonClick);
        button->addEventListener(QV::EVENT_ROLL_OVER, this, &NewInventory::onScrollButtonOver);
        button->addEventListener(QV::EVENT_ROLL_OUT, this, &NewInventory::onScrollButtonOut);
        button->addEventListener(QV::EVENT_MOUSE_DOWN, this, &NewInventory::onScrollButtonPress);
        button->addEventListener(QV::EVENT_MOUSE_UP, this, &NewInventory::onScrollButtonRelease);
    }
    disabledLook(QV::childOf(inventoryBar, "left_btn"));
}

void NewInventory::onScrollButtonClick(QV::Event* event) {
    if (!event->target) return;
    if (event->target->name.equals("left_btn"))
        scrollLeft();
    else
        scrollRight(false);
}

void NewInventory::onScrollButtonOver(QV::Event* event) { showScrollFaces(event, true, false); }

void NewInventory::onScrollButtonOut(QV::Event* event) { showScrollFaces(event, false, false); }

void NewInventory::onScrollButtonPress(QV::Event* event) {
    if (!busy) showScrollFaces(event, false, true);
}

void NewInventory::onScrollButtonRelease(QV::Event* event) {
    if (!busy) showScrollFaces(event, true, false);
}

// ---- Announcing found items ----

void NewInventory::showFoundPopup(const QV::String& id, bool withPopup, XMLEntity* scope, const QV::XML* element) {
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
    if (!picture) picture = loadArt(kMissingPicture);
    // Without a picture the item is still taken, only not shown.
    if (!picture) debugLog(QV::String("Unable to load inventory image: ").concat(path).c_str());
    if (picture) picture->name = QV::String("found ").concat(id);
    record->picture = picture;
    if (!queueHold.held() && currentGame) queueHold = currentGame->takeHold(HoldKind::pendingOperation);
    FoundItem& queued = *record;
    foundQueue.push_back(std::move(record));

    if (inPopup)
        showInPopup(queued);
    else
        showOnStage(queued);
    // The item flies into the inventory bar; while it is announced that bar stays.
    if (!busy) showInventoryBar();
    busy = true;
    if (foundPhase == FoundPhase::idle) {
        foundPhase = FoundPhase::shown;
        barAskedFor = nullptr;
    }
    QV::Handle<QV::DisplayObject> self(this);
    dispatchHudEvent(HUD_EVENT_HO_LEVEL_START);
    // Nothing to wait for: neither a popup to acknowledge nor a picture to watch.
    if (self.get() && !popup && !picture) processFoundQueue();
}

// Opens the popup, or brings back one that is fading out; false when its art is missing.
bool NewInventory::openPopup() {
    if (popup) {
        if (popupClosing) {
            popupClosing = false;
            QV::killTweensOf(popup);
            QV::tweenTo(popup, kPopupFadeSeconds, QV::TWEEN_ALPHA, 1.0f);
        }
        return true;
    }
    QV::DisplayObject* loaded = loadArt("data/swf/GUI_InventoryPopUp.qvf");
    popup = loaded ? loaded->asContainer() : nullptr;
    popupAlive = popup;
    if (!popup) {
        // The item is shown as a silent one instead.
        if (loaded) QV::deleteLater(loaded);
        return false;
    }
    popup->name = "inventory popup";
    popup->setPosition(kPopupX, kPopupY);
    popup->alpha = 0.0f;
    QV::tweenTo(popup, kPopupFadeSeconds, QV::TWEEN_ALPHA, 1.0f);
    // The close-ups open over the location make way for the popup.
    hideActiveWindows();
    return true;
}

// A silent item takes the popup away. The pictures still waiting in it move
// to the stage where they were, and go on as silent ones.
void NewInventory::dropPopupForSilentItem() {
    if (!popup) return;
    if (popupClosing) return removeFoundPopup();
    for (const std::unique_ptr<FoundItem>& record : foundQueue) {
        QV::DisplayObject* picture = record->picture.get();
        if (!picture || !popup->isAncestorOf(picture)) continue;
        QV::DisplayObjectContainer* holder = picture->getParent();
        QV::Point at = holder ? holder->localToGlobal({picture->localMatrix.tx, picture->localMatrix.ty})
                              : QV::Point{kSilentX, kSilentY};
        float scale = picture->getScaleX() * (holder && holder != popup ? holder->getScaleX() : 1.0f);
        if (holder && holder != popup) QV::killTweensOf(holder);
        stageOr(this)->addChild(picture);
        picture->setPosition(at.x, at.y);
        picture->localMatrix.setScale(scale);
        record->withPopup = false;
    }
    stopListeningForPopupClose();
    QV::killTweensOf(popup);
    popup->removeAndDeleteLater();
    popup = nullptr;
    popupShadow = nullptr;
}

void NewInventory::fillPopup() {
    setMarkerText(popup->getChildByName("congrats", true), "GUI_INVENTORY_CONGRATS", nullptr);
    setMarkerText(popup->getChildByName("youFound", true), "GUI_INVENTORY_FOUND", nullptr);
    setMarkerText(popup->getChildByName("button1", true), "GUI_MESSAGE_OKAY", nullptr);
    popup->setHitTestMode(1);
    dispatchHudEvent(HUD_EVENT_POPUP_OPEN);
}

void NewInventory::showInPopup(FoundItem& record) {
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (QV::DisplayObject* label = popup->getChildByName("itemName", true)) {
        if (QV::DisplayObject* old = QV::childOf(label, "text_tag")) QV::removeAndQueue(old, {.killTweens = true});
        createMarkerText(label, record.itemId, "Main", 0.0f, 0.0f, false, "center", 1.0f, kWhite);
    }
    if (QV::DisplayObject* picture = record.picture.get()) {
        QV::String path = QV::String("data/images/items/INV_").concat(record.itemId).concat("_Large.png");
        QV::DisplayObject* shadow = loadArt(path);
        if (!shadow) shadow = loadArt(kMissingPicture);
        if (shadow) {
            shadow->name = "shadow";
            popup->addChild(shadow);
            shadow->setPosition(kShadowX, kShadowY);
            QV::tint(shadow, 0.0f, 0.0f, 0.0f, 1.0f);
            shadow->alpha = 0.5f;
            shadow->setEnabled(false, false);
            popupShadow = shadow;
        }
        auto* scaler = new QV::DisplayObjectContainer();
        scaler->name = "picture scaler";
        popup->addChild(scaler);
        scaler->setPosition(kPictureX + kPictureHalf, kPictureY + kPictureHalf);
        scaler->localMatrix.setScale(0.5f);
        scaler->addChild(picture);
        picture->setPosition(-kPictureHalf, -kPictureHalf);
        QV::tweenTo2(scaler, 0.5f, QV::TWEEN_SCALE_X, 1.0f, QV::TWEEN_SCALE_Y, 1.0f, QV::EASE_BACK_OUT);
    }
    replaceDimLayer();
    listenForPopupClose();
    popup->setEnabled(true, false);
    stageOr(this)->addChild(popup);
}

void NewInventory::showOnStage(FoundItem& record) {
    QV::DisplayObject* picture = record.picture.get();
    if (!picture) return;
    stageOr(this)->addChild(picture);
    picture->setPosition(kSilentX, kSilentY);
    picture->localMatrix.setScale(0.5f);
    picture->setEnabled(false, false);
    QV::tweenTo2Callback(picture, kFlightSeconds, QV::TWEEN_SCALE_X, 1.0f, QV::TWEEN_SCALE_Y, 1.0f, this,
                         &NewInventory::onSilentPictureShown, QV::EASE_BACK_OUT);
}

void NewInventory::onSilentPictureShown() { processFoundQueue(); }

// Each popup announcement brings a new dim layer, which holds the game's
// input while it fades in. A layer replaced before its fade ends gives its
// lock back, or the game would ignore the mouse from then on.
void NewInventory::replaceDimLayer() {
    if (dimLayer) {
        releaseDimLock();
        dimLayer->removeEventListener(QV::EVENT_CLICK, this, &NewInventory::onPopupCloseClick);
        QV::killTweensOf(dimLayer);
        dimLayer->stopAndDeleteLater();
        dimLayer = nullptr;
    }
    dimLayer = new QV::Sprite();
    dimAlive = dimLayer;
    dimLayer->name = "inventory dim";
    dimLayer->graphics.get()->beginFill(0.0f, 0.0f, 0.0f, 0.5f, 1.0f);
    dimLayer->graphics.get()->drawRect(0.0f, 0.0f, static_cast<float>(kDesignWidth), static_cast<float>(kDesignHeight));
    if (currentGame) dimLock = currentGame->takeHold(HoldKind::inputLock);
    dimLayer->alpha = 0.0f;
    QV::tweenToCallback(dimLayer, kPopupFadeSeconds, QV::TWEEN_ALPHA, 1.0f, this, &NewInventory::onDimFadedIn);
    stageOr(this)->addChild(dimLayer);
}

void NewInventory::onDimFadedIn() { releaseDimLock(); }

void NewInventory::releaseDimLock() { dimLock.release(); }

void NewInventory::listenForPopupClose() {
    stopListeningForPopupClose();
    if (dimLayer) dimLayer->addEventListener(QV::EVENT_CLICK, this, &NewInventory::onPopupCloseClick);
    QV::DisplayObject* closer = popup->getChildByName("button1", true);
    if (closer) {
        closer->setEnabled(true, false);
        hide(QV::childOf(closer, "over"));
    } else {
        closer = popup;
    }
    closer->addEventListener(QV::EVENT_CLICK, this, &NewInventory::onPopupCloseClick);
    popupCloser = closer;
}

void NewInventory::stopListeningForPopupClose() {
    if (dimLayer) dimLayer->removeEventListener(QV::EVENT_CLICK, this, &NewInventory::onPopupCloseClick);
    if (QV::DisplayObject* closer = popupCloser.get())
        closer->removeEventListener(QV::EVENT_CLICK, this, &NewInventory::onPopupCloseClick);
    popupCloser.release();
}

void NewInventory::onPopupCloseClick(QV::Event*) {
    QV::removeAndQueue(popupShadow, {.killTweens = true});
    popupShadow = nullptr;
    stopListeningForPopupClose();
    processFoundQueue();
}

int32_t NewInventory::countWaitingItems() {
    int32_t counted = 0;
    for (const std::unique_ptr<FoundItem>& record : foundQueue) {
        if (record->shown || record->counted) continue;
        auto it = itemCounts.find(record->itemId);
        if (it == itemCounts.end()) it = itemCounts.emplace(record->itemId, PersistentInt(record->itemId, 0)).first;
        if (it->second.getValue() == 0) addInventoryItem(record->itemId);
        ++it->second;
        record->counted = true;
        ++counted;
    }
    return counted;
}

bool NewInventory::flightUnderway() const {
    for (const std::unique_ptr<FoundItem>& record : foundQueue)
        if (record->shown) return true;
    return false;
}

// Starts the flight of the first item not yet flown: one at a time, so the
// items land in announcement order and each slot is faded in by its own arrival.
void NewInventory::processFoundQueue() {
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
    bool inPopup = record->withPopup && popup && picture && popup->isAncestorOf(picture);
    if (inPopup) {
        QV::DisplayObjectContainer* holder = picture->getParent();
        if (holder && holder != popup) {
            QV::killTweensOf(holder);
            popup->addChild(picture);
            picture->setPosition(holder->localMatrix.tx - kPictureHalf, holder->localMatrix.ty - kPictureHalf);
        }
    }

    const QV::String id = record->itemId;
    int32_t visible = 0;
    if (itemCounts.count(id) > 0) {
        addItem(id);
        int32_t j = 0;
        findSlot(id, &j);
        if (j <= scrollIndex) {
            while (scrollIndex > j && scrollIndex > 0) scrollLeft();
            visible = 0;
        } else if (j < scrollIndex + kVisibleSlots) {
            visible = j - scrollIndex;
        } else {
            for (int32_t before = -1; scrollIndex + kVisibleSlots < j + 1 && scrollIndex != before;) {
                before = scrollIndex;
                scrollRight(false);
            }
            visible = kVisibleSlots - 1;
        }
    } else if (slots.count() < kVisibleSlots) {
        addItem(id);
        setOpacity(slots[slots.count() - 1], 0.0f);
        visible = slots.count() - 1;
    } else {
        addItem(id);
        setOpacity(slots[slots.count() - 1], 0.0f);
        scrollBy(slots.count());
        visible = kVisibleSlots - 1;
    }

    float targetX = kSlotPitch * static_cast<float>(visible) + kStripLeft;
    float targetY = kStripY;
    if (inPopup) {
        targetX -= kPopupX;
        targetY = kLandingYInPopup;
    }
    record->shown = true;
    foundPhase = FoundPhase::flying;
    updateScrollButtons();
    if (!picture) return onFoundItemArrived();
    QV::killTweensOf(picture);
    QV::tweenArcCallback(picture, kFlightSeconds, targetX, targetY, this, &NewInventory::onFoundItemArrived);
    QV::tweenTo2(picture, kFlightSeconds, QV::TWEEN_SCALE_X, kLandedScale, QV::TWEEN_SCALE_Y, kLandedScale);
}

void NewInventory::onFoundItemArrived() {
    if (foundQueue.empty()) return;
    FoundItem* record = foundQueue.front().get();
    foundPhase = FoundPhase::landing;
    QV::removeAndQueue(record->picture.get(), {.killTweens = true});
    record->picture.release();
    // The item's own slot comes in; for a new item that is the last one.
    // Slots kept out of sight (no inventory bar) have no fade to wait for.
    InventoryItem* slot = inventoryBar ? findSlot(record->itemId) : nullptr;
    if (slot) {
        QV::killTweensOf(slot);
        slot->setX(kSlotPitch * static_cast<float>(slots.indexOf(slot)));
        QV::tweenToCallback(slot, kSlotFadeSeconds, QV::TWEEN_ALPHA, 1.0f, this, &NewInventory::onFoundSlotShown);
    }
    QV::Handle<QV::DisplayObject> self(this);
    if (XMLEntity* scope = record->scope.get(); scope && record->actions)
        evaluateActions(scope, record->actions.get(), 0);
    if (!self.get()) return;
    // Actions that used the item up took its slot, and the fade with it.
    if (slot && findSlot(record->itemId) != slot) slot = nullptr;
    for (auto it = foundQueue.begin(); it != foundQueue.end(); ++it) {
        if (it->get() != record) continue;
        foundQueue.erase(it);
        break;
    }
    if (foundQueue.empty()) {
        if (popup) {
            popupClosing = true;
            QV::killTweensOf(popup);
            QV::tweenToCallback(popup, kPopupFadeSeconds, QV::TWEEN_ALPHA, 0.0f, this, &NewInventory::removeFoundPopup);
        }
        if (dimLayer) {
            QV::killTweensOf(dimLayer);
            releaseDimLock();
            // Without a popup the dim layer's own fade ends the show.
            if (popup)
                QV::tweenTo(dimLayer, kPopupFadeSeconds, QV::TWEEN_ALPHA, 0.0f);
            else
                QV::tweenToCallback(dimLayer, kPopupFadeSeconds, QV::TWEEN_ALPHA, 0.0f, this,
                                    &NewInventory::removeFoundPopup);
        }
        showActiveWindows();
        queueHold.release();
        dispatchHudEvent(HUD_EVENT_POPUP_CLOSED);
        if (!self.get()) return;
    }
    if (!slot) onFoundSlotShown();
}

void NewInventory::onFoundSlotShown() {
    if (foundPhase != FoundPhase::landing) return;
    if (!foundQueue.empty()) {
        foundPhase = FoundPhase::shown;
        return processFoundQueue();
    }
    endAnnouncement();
}

void NewInventory::endAnnouncement() {
    foundPhase = FoundPhase::idle;
    QV::Handle<QV::DisplayObject> self(this);
    dispatchHudEvent(HUD_EVENT_ITEM_COLLECTED);
    if (!self.get()) return;
    busy = false;
    void (NewInventory::*asked)() = barAskedFor;
    barAskedFor = nullptr;
    if (asked) (this->*asked)();
    if (!self.get()) return;
    dispatchHudEvent(HUD_EVENT_HO_LEVEL_END);
}

void NewInventory::removeFoundPopup() {
    popupClosing = false;
    stopListeningForPopupClose();
    if (popup) {
        QV::killTweensOf(popup);
        popup->removeAndDeleteLater();
        popup = nullptr;
        popupShadow = nullptr;
    }
    if (dimLayer) {
        releaseDimLock();
        QV::killTweensOf(dimLayer);
        dimLayer->stopAndDeleteLater();
        dimLayer = nullptr;
    }
}

void NewInventory::buildHOList() {
    hoList->build(hoBar);
    hoListBox = hoList->box.get();
}

void NewInventory::layoutHOList() { hoList->layout(); }

void NewInventory::markHOFound(const QV::String& name, const HOItemRef& nextItem) {
    // The saved level keeps the replacement where the list shows it, so a
    // later rebuild or a return to the location lists the same order.
    swapHOLevelItems(name, nextItem);
    hoList->markFound(name, nextItem);
}

void NewInventory::getHOEntryPosition(QV::Point& out, const QV::String& name) { hoList->entryPosition(out, name); }
