/*
 * Shows one inventory slot: a picture over its shadow, a name label on roll-over and a count for
 * items collected in pieces. A click hands the slot to the cursor and leaves a half-transparent
 * ghost behind; returnToInventory puts the picture back where the ghost stands and removes the
 * ghost. The click listener is off between the two, so a drag cannot start twice. updateCounter
 * works out how many pieces are needed, and onIconClick refuses the drag until that many are held.
 */
#include "game/session/InventoryItem.h"

#include <algorithm>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/display/DisplayRemoval.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Manager_TextField.h"
#include "engine/display/PartLooks.h"
#include "engine/display/TextField.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/app/StringTable.h"
#include "game/script/MessageEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudLookup.h"
#include "game/session/SessionArt.h"

namespace {

constexpr float kItemShadowX = 7.0f;
constexpr float kItemShadowY = 5.0f;
constexpr float kShadowAlpha = 0.5f;
constexpr float kGhostAlpha = 0.5f;
// A slot faded below this shows no label: the bar is sliding or dimmed.
constexpr float kLabelMinAlpha = 0.8f;
constexpr float kItemTextSize = 12.0f;
// Free room either side of a name that widens its label.
constexpr float kLabelPadding = 6.0f;

// The item picture, or the stand-in for a missing one.
QV::DisplayObject* loadPicture(const QV::String& path) {
    QV::DisplayObject* picture = loadArt(path);
    return picture ? picture : loadArt(kMissingItemPicture);
}

QV::TextField* makeText(const QV::String& fieldName) {
    auto* field = new QV::TextField();
    field->name = fieldName;
    field->setTextFormat(QV::TextStyle("Main", 1.0f, 1.0f, 1.0f, 1.0f, kItemTextSize));
    field->setEnabled(false, false);
    return field;
}

// A name wider than the label's box widens the box, so that the name stays
// inside it with room on either side.
void widenToName(QV::TextField* field) {
    if (!QV::services().textFieldManager || field->getText().length() == 0) return;
    const float width = field->width;
    const float height = field->height;
    // autoSize is on just long enough for the layout to measure the text, then the fixed box
    // returns with the larger width. In a box 100 wide, a text of 95 needs 95 + 12 = 107 and
    // widens it, while one of 60 needs 72 and leaves it at 100. The height is put back because the
    // measuring may change it.
    field->autoSize = true;
    field->requestLayout();
    const float needed = field->width + 2.0f * kLabelPadding;
    field->autoSize = false;
    field->width = std::max(width, needed);
    field->height = height;
    field->requestLayout();
}

// The held count the HUD keeps; 0, after logging, without a HUD.
int32_t heldCount(const QV::String& id) {
    CustomInventory* hud = gameHud(MissingHud::LogWithoutGame);
    return hud ? hud->itemCount(id) : 0;
}

}  // namespace

InventoryItem::InventoryItem(const QV::String& id) : itemId(id) {
    name = "InventoryItem";
    iconPath = QV::String("data/images/items/INV_").concat(id).concat("_Small.png");
    debugLog(id.c_str());
    QV::DisplayObject* picture = loadPicture(iconPath);
    // getName reads the id back from here.
    if (picture) picture->name = id;
    if (QV::DisplayObject* drop = loadArt(iconPath)) {
        addChild(drop);
        drop->setPosition(kItemShadowX, kItemShadowY);
        QV::tint(drop, 0.0f, 0.0f, 0.0f, 1.0f);
        drop->alpha = kShadowAlpha;
        drop->setEnabled(false, false);
        shadow = drop;
    }
    if (!picture) return;
    icon = picture;
    addChild(picture);
    listenForPickUp();
    listening.add(picture, QV::EVENT_ROLL_OVER, this, &InventoryItem::onIconOver);
}

InventoryItem::~InventoryItem() {
    // The drag ends while the slot and its parts still exist, because the cursor refers to this
    // slot.
    if (gameSession().cursorObject) {
        if (gameSession().cursorObject->getDragItem() == this) gameSession().cursorObject->stopDrag();
    } else if (gameSession().dragItem == this) {
        // The cursor went first (the application's shutdown order).
        gameSession().dragItem = nullptr;
    }
    removeLabel();
    for (QV::DisplayObject* part :
         {icon.get(), shadow.get(), ghost.get(), static_cast<QV::DisplayObject*>(counter.get())}) {
        if (!part) continue;
        // The parts are only queued for deletion, so their listeners go now; an event in between
        // would otherwise reach a slot that is gone.
        part->removeAllEventListeners();
        QV::removeAndQueue(part);
    }
}

void InventoryItem::listenForPickUp() {
    if (QV::DisplayObject* picture = icon.get())
        listening.add(picture, QV::EVENT_CLICK, this, &InventoryItem::onIconClick);
}

QV::String InventoryItem::getName() const {
    QV::DisplayObject* picture = icon.get();
    return picture ? picture->name : itemId;
}

void InventoryItem::updateCounter() {
    int32_t held = heldCount(itemId);
    // The old count goes before the early return, so an item without a stored total shows none.
    QV::removeAndQueue(counter.get());
    counter.release();
    QV::String total = itemId.concat("_TOTAL");
    if (!hasPersistentInt(total)) return;
    // Pieces already removed no longer count as needed: a total of 5 with 2 removed and 1 held
    // reads "1/3".
    piecesNeeded = PersistentInt(total, 0).getValue() - PersistentInt(itemId.concat("_REMOVED"), 0).getValue();
    QV::TextField* field = makeText("counter");
    field->border = false;
    field->background = false;
    field->setText(QV::String("").concatInt(held).concat("/").concatInt(piecesNeeded));
    QV::DisplayObject* picture = icon.get();
    float width = picture ? picture->getWidth() : 0.0f;
    float height = picture ? picture->getHeight() : 0.0f;
    // Places the count near the picture's lower right corner: for a picture of 60 by 60 it starts
    // at (45, 40).
    field->setPosition(width - 15.0f, height - 20.0f);
    field->localMatrix.setScale(0.8f);
    addChild(field);
    counter = field;
}

void InventoryItem::onIconClick(QV::Event*) {
    // piecesNeeded of 0 marks an item that is not collected in pieces and can be dragged at once.
    // Otherwise the held count must match exactly: 2 of 3 brings the item's own "_NOTENOUGH"
    // warning and no drag.
    if (piecesNeeded != 0 && heldCount(itemId) != piecesNeeded) {
        if (!warning) warning = std::make_unique<MessageEntity>();
        warning->setType("warning");
        warning->show(itemId.concat("_NOTENOUGH").toUpperCase());
        return;
    }
    debugLog("DRAGGING");
    QV::DisplayObject* picture = icon.get();
    if (!picture) return;
    listening.remove(picture, QV::EVENT_CLICK, this, &InventoryItem::onIconClick);
    QV::removeAndQueue(ghost.get());
    if (QV::DisplayObject* copy = loadPicture(iconPath)) {
        // Copied before startDrag, while the picture still stands in its slot; this is the place
        // returnToInventory brings it back to.
        copy->setPosition(picture->localMatrix.tx, picture->localMatrix.ty);
        copy->alpha = kGhostAlpha;
        copy->setEnabled(false, false);
        addChild(copy);
        ghost = copy;
    }
    if (gameSession().cursorObject) gameSession().cursorObject->startDrag(this);
    // With this listener gone a roll-out no longer takes the label down, so removeLabel is called
    // directly below.
    listening.remove(picture, QV::EVENT_ROLL_OUT, this, &InventoryItem::onIconOut);
    listening.add(picture, QV::EVENT_ROLL_OVER, this, &InventoryItem::onIconOver);
    removeLabel();
}

void InventoryItem::returnToInventory() {
    debugLog("Dropping!");
    if (QV::DisplayObject* picture = icon.get()) {
        listenForPickUp();
        listening.add(picture, QV::EVENT_ROLL_OVER, this, &InventoryItem::onIconOver);
        // Adding the picture again brings it back into the slot and to the top, so the count is
        // added after it to stay in front.
        addChild(picture);
        if (QV::TextField* field = counter.get()) addChild(field);
        QV::DisplayObject* marker = ghost.get();
        // Reads the ghost's position, so the ghost may be removed only afterwards. Without a ghost
        // the picture goes to the slot's origin.
        picture->setPosition(marker ? marker->localMatrix.tx : 0.0f, marker ? marker->localMatrix.ty : 0.0f);
        picture->localMatrix.setScale(1.0f);
    }
    QV::removeAndQueue(ghost.get());
    ghost.release();
}

void InventoryItem::onIconOver(QV::Event*) {
    debugLog("roll over");
    QV::DisplayObject* picture = icon.get();
    if (!picture || picture->alpha < kLabelMinAlpha) return;
    showLabel(itemId);
    // Roll-out is listened for only from the moment a label is up; onIconOut takes the listener
    // off again.
    listening.add(picture, QV::EVENT_ROLL_OUT, this, &InventoryItem::onIconOut);
}

// labelName becomes only the field's name; the text shown is the string table's entry for itemId.
void InventoryItem::showLabel(const QV::String& labelName) {
    removeLabel();
    QV::TextField* field = makeText(labelName);
    field->border = true;
    field->background = true;
    field->backgroundColor[0] = 0.0f;
    field->backgroundColor[1] = 0.0f;
    field->backgroundColor[2] = 0.0f;
    field->backgroundColor[3] = 0.8f;
    field->alignment = QV::TEXT_ALIGN_CENTER;
    QV::String text = getString(itemId);
    debugLog(text.c_str());
    field->setText(text);
    widenToName(field);
    auto* layer = new QV::DisplayObjectContainer();
    // Disabled so that the label does not take the pointer from the icon, which would count as a
    // roll-out.
    layer->setEnabled(false, false);
    layer->addChild(field);
    label = field;
    labelLayer = layer;
    // The HUD layer above the strip that holds the slot.
    QV::DisplayObjectContainer* strip = getParent();
    QV::DisplayObjectContainer* bar = strip ? strip->getParent() : nullptr;
    QV::DisplayObjectContainer* hudLayer = bar ? bar->getParent() : nullptr;
    if (hudLayer) hudLayer->addChild(layer);
    QV::DisplayObject* picture = icon.get();
    QV::Point at = picture ? picture->localToGlobal({0.0f, 0.0f}) : QV::Point{0.0f, 0.0f};
    float iconWidth = picture ? picture->getWidth() : 0.0f;
    // Centres the label on the icon, 20 above its origin: an icon at x 200, 60 wide, with a label
    // 100 wide gives 200 - 50 + 30 = 180.
    layer->setPosition(at.x - field->getWidth() / 2 + iconWidth / 2, at.y - 20.0f);
}

// The label hangs in a layer outside this slot, so it does not go with the slot and the destructor
// calls this too. showLabel calls it first, which keeps the slot to one label at a time.
void InventoryItem::removeLabel() {
    QV::removeAndQueue(label.get());
    QV::removeAndQueue(labelLayer.get());
    label.release();
    labelLayer.release();
}

void InventoryItem::onIconOut(QV::Event*) {
    removeLabel();
    debugLog("roll out");
    if (QV::DisplayObject* picture = icon.get()) {
        listening.remove(picture, QV::EVENT_ROLL_OUT, this, &InventoryItem::onIconOut);
        listening.add(picture, QV::EVENT_ROLL_OVER, this, &InventoryItem::onIconOver);
    }
}
