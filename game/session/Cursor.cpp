#include "game/session/Cursor.h"

#include <cmath>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineClock.h"
#include "engine/core/System.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeout.h"
#include "game/app/GameState.h"
#include "game/script/ScriptGlobals.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"

QV::String cursorName{""};
InventoryItem* dragItem = nullptr;
float pointerX = 0.0f;
float pointerY = 0.0f;
Cursor* cursorObject = nullptr;

namespace {

constexpr uint32_t kNameResetDelayMs = 150;
constexpr uint32_t kFailedUseDelayMs = 100;
constexpr uint32_t kOverClickPenaltyMs = 5000;
constexpr uint32_t kTrailingSpeed = 380;  // pixels per second
constexpr float kTrailingAlpha = 0.6f;
// Clicks below this line land on the HUD, where a held item failing is normal.
constexpr float kHudBandTop = 700.0f;

void clearCursorName(int32_t) { cursorName = ""; }

bool endsWithAni(const QV::String& file) {
    int32_t length = file.length();
    return length >= 3 && file.substring(length - 3, 3).equals("ani");
}

uint32_t engineMs() { return static_cast<uint32_t>(QV::EngineClock::now()); }

// The current location's art, or null; logs when no location is shown.
QV::DisplayObjectContainer* screenArt() {
    Screen* screen = currentGame ? currentGame->getScreen() : nullptr;
    if (!currentGame) debugLog("ERROR: Screen inactive.");
    return screen ? screen->getDisplayContainer() : nullptr;
}

}  // namespace

Cursor::Cursor(QV::DisplayObjectContainer* parent) : application(parent) {
    cursorName = "";
    debugLog("Cursor initialized");
    cursorArea = new QV::DisplayObjectContainer();
    cursorArea->name = "_cursorArea";
    if (parent) {
        parent->addChild(cursorArea);
        parent->addEventListener(QV::EVENT_ENTER_FRAME, this, &Cursor::onFrame);
        parent->addEventListener(QV::EVENT_MOUSE_MOVE, this, &Cursor::onMouseMove);
    }
    cursorArea->setEnabled(false, false);
    QV::dragCursor = this;
}

Cursor::~Cursor() {
    QV::clearTimeoutsOf(this);
    if (QV::DisplayObjectContainer* parent = application.get()) {
        parent->removeEventListener(QV::EVENT_ENTER_FRAME, this, &Cursor::onFrame);
        parent->removeEventListener(QV::EVENT_MOUSE_MOVE, this, &Cursor::onMouseMove);
        parent->removeEventListener(QV::EVENT_CLICK, this, &Cursor::onStageClickWhileDragging);
    }
    removeDrawnCursor();
    cursorArea->removeAndDeleteLater();
    cursorArea = nullptr;
    clearCursorDefs();
    if (cursorObject == this) cursorObject = nullptr;
    if (QV::dragCursor == this) QV::dragCursor = nullptr;
}

void Cursor::setCursorName(bool keep, const QV::String& name) {
    cursorName = name;
    if (!keep) QV::setTimeoutFunction(&clearCursorName, kNameResetDelayMs, 0);
}

void Cursor::setVisible(bool visible) {
    cursorVisible = visible;
    if (drawnCursor) drawnCursor->visible = visible ? 1 : 0;
}

void Cursor::setSystemCursor(const QV::String& name) {
    setVisible(name.equals("custom"));
    QV::setCursorByName(name);
}

void Cursor::setCursor(const QV::String& name) {
    if (dragItem) {
        debugLog("hi");
        return;
    }
    if (!cursorVisible) return;
    removeDrawnCursor();
    for (const CursorDef& definition : cursorDefs) {
        if (definition.name == name) return showCursor(definition);
    }
    if (!name.equals("hand")) setCursor("hand");
}

void Cursor::showCursor(const CursorDef& definition) {
    if (endsWithAni(definition.file)) {
        QV::setCursorByName(definition.file);
        return;
    }
    QV::setCursorByName("custom");
    drawnCursor = loadArt(definition.file);
    if (!drawnCursor) return;
    QV::DisplayObjectContainer* image = drawnCursor->asContainer();
    if (definition.name.equals("telescope") && image && image->children.count() > 1) {
        QV::DisplayObject* first = image->getChildAt(0);
        if (first && first->isBitmap()) first->addRenderFlag(1);
    }
    cursorArea->addChild(drawnCursor);
    drawnCursor->setPosition(static_cast<float>(definition.hotSpotX), static_cast<float>(definition.hotSpotY));
}

void Cursor::removeDrawnCursor() {
    if (!drawnCursor) return;
    drawnCursor->removeFromParent();
    QV::deleteLater(drawnCursor);
    drawnCursor = nullptr;
}

QV::String Cursor::getCursorName() const { return cursorName; }

void Cursor::resetName() { cursorName = ""; }

InventoryItem* Cursor::getDragItem() {
    if (!dragItem) debugLog("ERROR: drag item not found.");
    return dragItem;
}

void Cursor::cancelDrag(bool cancel) {
    // Items are dragged out of inventory slots, which the HUD does not hold
    // yet, so there is no dragged item to return.
    if (cancel) cancelTimers();
    if (QV::DisplayObjectContainer* parent = application.get())
        parent->removeEventListener(QV::EVENT_CLICK, this, &Cursor::onStageClickWhileDragging);
}

void Cursor::onStageClickWhileDragging(QV::Event*) {
    messageSnapshot = messageShowCount;
    QV::setTimeout(this, kFailedUseDelayMs, &Cursor::checkFailedItemUse, itemUseCount);
}

void Cursor::checkFailedItemUse(int32_t itemUseSnapshot) {
    // One-shot: the script asked to leave the held item alone this time.
    keepHeldItem = false;
    bool clickDidSomething = itemUseCount != itemUseSnapshot || messageShowCount != messageSnapshot;
    if (!clickDidSomething) {
        if (pointerY > kHudBandTop) return;
        if (currentGame) logUnavailable("The item-use remark");
    }
    setCursor("default");
}

void Cursor::cancelTimers() { QV::clearTimeout(this, &Cursor::checkFailedItemUse); }

void Cursor::lockOverClick() {
    followPointer = false;
    lastFrameTime = engineMs();
    QV::setTimeout(this, kOverClickPenaltyMs, &Cursor::unlockOverClick);
    if (QV::DisplayObjectContainer* art = screenArt()) art->setEnabled(false, false);
}

void Cursor::unlockOverClick(int32_t) {
    followPointer = true;
    // Guarded: the location may have gone during the penalty.
    if (!currentGame || !currentScreen) return;
    if (QV::DisplayObjectContainer* art = currentScreen->getDisplayContainer()) art->setEnabled(true, false);
}

void Cursor::addCursorDef(const CursorDef& definition) { cursorDefs.push(definition); }

void Cursor::clearCursorDefs() { cursorDefs.clear(); }

void Cursor::onMouseMove(QV::MouseEvent* event) {
    pointerX = static_cast<float>(event->x);
    pointerY = static_cast<float>(event->y);
}

void Cursor::onFrame(QV::Event*) {
    if (followPointer) {
        cursorArea->alpha = 1.0f;
        cursorArea->setPosition(pointerX, pointerY);
        return;
    }
    uint32_t now = engineMs();
    uint32_t dt = now - lastFrameTime;
    lastFrameTime = now;
    float dx = pointerX - cursorArea->localMatrix.tx;
    float dy = pointerY - cursorArea->localMatrix.ty;
    float distance = std::sqrt(dx * dx + dy * dy);
    if (distance > 0.0f) {
        uint32_t maxStep = dt * kTrailingSpeed / 1000;
        if (static_cast<float>(maxStep) < distance) {
            float scale = static_cast<float>(maxStep) / distance;
            dx *= scale;
            dy *= scale;
        }
        cursorArea->setPosition(cursorArea->localMatrix.tx + dx, cursorArea->localMatrix.ty + dy);
    }
    cursorArea->alpha = kTrailingAlpha;
}
