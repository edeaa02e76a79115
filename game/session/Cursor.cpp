/*
 * Keeps a layer above the application object's other children and moves it with the pointer; it
 * carries either a drawn cursor image or the icon of the dragged item. Mouse moves only record the
 * position in the session, and the next frame moves the layer there. The dragged item and the
 * cursor's name also live in gameSession(), where other code can read them. Delayed calls clear
 * the name and judge clicks made while dragging, so a new drag has to cancel the pending name
 * resets before it sets its own name.
 */
#include "game/session/Cursor.h"

#include <cmath>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/System.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeout.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/session/Game.h"
#include "game/session/InventoryItem.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"

namespace {

constexpr uint32_t kNameResetDelayMs = 150;
constexpr uint32_t kDropNameResetDelayMs = 20;
constexpr uint32_t kFailedUseDelayMs = 100;
constexpr uint32_t kOverClickPenaltyMs = 5000;
constexpr uint32_t kTrailingSpeed = 380;  // pixels per second
constexpr float kTrailingAlpha = 0.6f;
// Clicks below this line land on the HUD, where a held item failing is normal.
constexpr float kHudBandTop = 700.0f;

// A free function touching only the session, so it may still run after the cursor is gone. Its
// address is the key by which cancelNameResets finds the timer.
void clearCursorName(int32_t) { gameSession().cursorName = ""; }

// The length test keeps the start index from going negative on names shorter than three
// characters. The dot is not checked: "hand.ani" passes by its last three letters.
bool endsWithAni(const QV::String& file) {
    int32_t length = file.length();
    return length >= 3 && file.substring(length - 3, 3).equals("ani");
}

// Cut to 32 bits, the value wraps after about 49.7 days. Differences taken in unsigned arithmetic,
// as in onFrame, stay right across the wrap.
uint32_t engineMs() { return static_cast<uint32_t>(QV::EngineClock::now()); }

// The current location's art, or null; logs when no location is shown.
QV::DisplayObjectContainer* screenArt() {
    // Only a missing game is logged; a game without a screen gives null silently.
    Screen* screen = currentGame() ? currentGame()->getScreen() : nullptr;
    if (!currentGame()) debugLog("ERROR: Screen inactive.");
    return screen ? screen->getDisplayContainer() : nullptr;
}

}  // namespace

Cursor::Cursor(QV::DisplayObjectContainer* parent) : application(parent) {
    gameSession().cursorName = "";
    debugLog("Cursor initialized");
    cursorArea = new QV::DisplayObjectContainer();
    cursorArea->name = "_cursorArea";
    // The handle tells the destructor whether the layer still exists, which the raw pointer can't.
    area = cursorArea;
    if (parent) {
        parent->addChild(cursorArea);
        listening.add(parent, QV::EVENT_ENTER_FRAME, this, &Cursor::onFrame);
        listening.add(parent, QV::EVENT_MOUSE_MOVE, this, &Cursor::onMouseMove);
    }
    // The layer lies above everything under the pointer, so it must not take the mouse itself.
    cursorArea->setEnabled(false, false);
    QV::services().dragCursor = this;
}

Cursor::~Cursor() {
    // These calls hold a pointer to this object and must not outlive it.
    QV::clearTimeoutsOf(this);
    // Off before the dragged icon and the layer go, which may dispatch.
    listening.removeAll();
    // A dragged icon lives in the layer that goes now; its item keeps no claim on it.
    if (gameSession().dragItem) {
        gameSession().dragItem->returnToInventory();
        gameSession().dragItem = nullptr;
    }
    if (QV::DisplayObjectContainer* layer = area.get()) {
        // A drawn cursor is a child of the layer, so it is touched only while the handle still
        // finds the layer.
        removeDrawnCursor();
        layer->removeAndDeleteLater();
    }
    drawnCursor = nullptr;
    cursorArea = nullptr;
    clearCursorDefs();
    // Both registrations are cleared only while they still point here, so a cursor registered
    // since then is kept.
    if (gameSession().cursorObject == this) gameSession().cursorObject = nullptr;
    if (QV::services().dragCursor == this) QV::services().dragCursor = nullptr;
}

void Cursor::setCursorName(bool keep, const QV::String& name) {
    gameSession().cursorName = name;
    // With keep set, a reset already pending from an earlier name is left running; startDrag
    // cancels such resets itself.
    if (!keep) QV::setTimeoutFunction(&clearCursorName, kNameResetDelayMs, 0);
}

void Cursor::setVisible(bool visible) {
    // Stored even when nothing is drawn, because setCursor ignores requests while this is false.
    cursorVisible = visible;
    if (drawnCursor) drawnCursor->visible = visible ? 1 : 0;
}

void Cursor::setSystemCursor(const QV::String& name) {
    // Any name but "custom" therefore also blocks setCursor until the cursor is made visible
    // again.
    setVisible(name.equals("custom"));
    QV::setCursorByName(name);
}

void Cursor::setCursor(const QV::String& name) {
    // During a drag the item's icon serves as the cursor, so shape changes are ignored until it is
    // put back.
    if (gameSession().dragItem) {
        debugLog("hi");
        return;
    }
    if (!cursorVisible) return;
    removeDrawnCursor();
    for (const CursorDef& definition : cursorDefs) {
        if (definition.name == name) return showCursor(definition);
    }
    // The fallback recurses once at most: if "hand" has no definition either, the second call ends
    // here with nothing drawn.
    if (!name.equals("hand")) setCursor("hand");
}

void Cursor::showCursor(const CursorDef& definition) {
    // The platform shows animated files itself, so no image is put in the layer and drawnCursor
    // stays null.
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
    // The hot spot is used as the image's offset from the pointer: (-10, -5) puts the image's
    // point (10, 5) under it.
    drawnCursor->setPosition(static_cast<float>(definition.hotSpotX), static_cast<float>(definition.hotSpotY));
}

void Cursor::removeDrawnCursor() {
    if (!drawnCursor) return;
    drawnCursor->removeFromParent();
    QV::deleteLater(drawnCursor);
    drawnCursor = nullptr;
}

QV::String Cursor::getCursorName() const { return gameSession().cursorName; }

void Cursor::resetName() { gameSession().cursorName = ""; }

InventoryItem* Cursor::getDragItem() const { return gameSession().dragItem; }

void Cursor::startDrag(InventoryItem* item) {
    // Picking up the item already in hand changes nothing; otherwise it would be sent back to its
    // slot first.
    if (!item || item == gameSession().dragItem) return;
    // A reset still due from the last name would take the new item out of the hand.
    cancelNameResets();
    if (gameSession().dragItem) {
        InventoryItem* previous = gameSession().dragItem;
        // onDragItemDestroyed clears the drag whichever icon it came from, so the old icon must
        // stop reporting before a new item is in hand.
        if (QV::DisplayObject* icon = previous->icon.get())
            listening.remove(icon, QV::EVENT_DESTROYED, this, &Cursor::onDragItemDestroyed);
        previous->returnToInventory();
        gameSession().dragItem = nullptr;
    }
    removeDrawnCursor();
    gameSession().cursorName = "NULL";
    gameSession().cursorName = item->getName();
    QV::DisplayObjectContainer* parent = application.get();
    if (parent) listening.add(parent, QV::EVENT_RIGHT_MOUSE_UP, this, &Cursor::stopDrag);
    gameSession().dragItem = item;
    if (QV::DisplayObject* icon = item->icon.get()) {
        // Moves the icon up and left by half its size, so its middle is at the pointer: from (0,
        // 0), an icon of 60 by 40 goes to (-30, -20).
        icon->setPosition(icon->localMatrix.tx - icon->getWidth() / 2, icon->localMatrix.ty - icon->getHeight() / 2);
        listening.add(icon, QV::EVENT_DESTROYED, this, &Cursor::onDragItemDestroyed);
        cursorArea->addChild(icon);
    }
    if (parent) listening.add(parent, QV::EVENT_CLICK, this, &Cursor::onStageClickWhileDragging);
}

void Cursor::stopDrag(QV::Event*) {
    returnDragItem();
    QV::setTimeout(this, kDropNameResetDelayMs, &Cursor::onNameResetDue);
    // Adding the image again puts it back on top of the layer's children.
    if (drawnCursor) cursorArea->addChild(drawnCursor);
    stopListeningForDrops();
}

void Cursor::cancelDrag(bool cancel) {
    // With an empty hand the name and the shape are left alone; only the listeners, and on request
    // the check, are removed.
    if (returnDragItem()) {
        // The item is back in the bar, so the hand is empty again.
        cancelNameResets();
        resetName();
        setCursor("default");
    }
    if (cancel) cancelTimers();
    stopListeningForDrops();
}

bool Cursor::returnDragItem() {
    InventoryItem* item = gameSession().dragItem;
    if (!item) return false;
    if (QV::DisplayObject* icon = item->icon.get())
        listening.remove(icon, QV::EVENT_DESTROYED, this, &Cursor::onDragItemDestroyed);
    // Cleared before the item goes back, so code run by the return already sees an empty hand.
    gameSession().dragItem = nullptr;
    item->returnToInventory();
    return true;
}

void Cursor::stopListeningForDrops() {
    QV::DisplayObjectContainer* parent = application.get();
    if (!parent) return;
    listening.remove(parent, QV::EVENT_CLICK, this, &Cursor::onStageClickWhileDragging);
    listening.remove(parent, QV::EVENT_RIGHT_MOUSE_UP, this, &Cursor::stopDrag);
}

// Two timers can clear the name: the one of setCursorName, on the free function, and the one of
// stopDrag, on this object.
void Cursor::cancelNameResets() {
    QV::clearTimeoutsOf(&clearCursorName);
    QV::clearTimeout(this, &Cursor::onNameResetDue);
}

void Cursor::onNameResetDue(int32_t) { resetName(); }

// The icon is going, so the item is only forgotten and not sent back to the bar.
void Cursor::onDragItemDestroyed(QV::Event*) { gameSession().dragItem = nullptr; }

void Cursor::onStageClickWhileDragging(QV::Event*) {
    // Both counters are saved at the click, this one in a field and the use count as the timer's
    // argument. The click's other listeners then have 100 ms to raise them.
    messageSnapshot = gameSession().messageShowCount;
    QV::setTimeout(this, kFailedUseDelayMs, &Cursor::checkFailedItemUse, gameSession().itemUseCount);
}

void Cursor::checkFailedItemUse(int32_t itemUseSnapshot) {
    // One-shot: the script kept the item in hand for what comes next (a
    // close-up window, another location), so this click is no failed use.
    if (gameSession().keepHeldItem) {
        gameSession().keepHeldItem = false;
        return;
    }
    // A counter that moved means the click worked: 7 uses at the click and 8 now is a successful
    // use.
    bool clickDidSomething =
        gameSession().itemUseCount != itemUseSnapshot || gameSession().messageShowCount != messageSnapshot;
    // Over the HUD band a held item is being swapped or scrolled past: it stays.
    if (!clickDidSomething && gameSession().pointerY > kHudBandTop) return;
    // The drop is over: an item still in the hand goes back to its slot.
    if (gameSession().dragItem) stopDrag();
    if (!clickDidSomething && currentGame()) currentGame()->showItemUseFailRemark();
    setCursor("default");
}

void Cursor::cancelTimers() { QV::clearTimeout(this, &Cursor::checkFailedItemUse); }

void Cursor::lockOverClick() {
    followPointer = false;
    // Starts the clock at the lock, so the first eased step doesn't count the time since an
    // earlier penalty.
    lastFrameTime = engineMs();
    QV::setTimeout(this, kOverClickPenaltyMs, &Cursor::unlockOverClick);
    if (QV::DisplayObjectContainer* art = screenArt()) art->setEnabled(false, false);
}

void Cursor::unlockOverClick(int32_t) {
    followPointer = true;
    // Guarded: the location may have gone during the penalty.
    if (!currentGame() || !gameSession().currentScreen) return;
    if (QV::DisplayObjectContainer* art = gameSession().currentScreen->getDisplayContainer())
        art->setEnabled(true, false);
}

void Cursor::addCursorDef(const CursorDef& definition) { cursorDefs.push(definition); }

void Cursor::clearCursorDefs() { cursorDefs.clear(); }

void Cursor::onMouseMove(QV::MouseEvent* event) {
    gameSession().pointerX = static_cast<float>(event->x);
    gameSession().pointerY = static_cast<float>(event->y);
}

void Cursor::onFrame(QV::Event*) {
    // The layer stays above what the application object got since, the game included.
    if (QV::DisplayObjectContainer* parent = application.get()) {
        int32_t count = parent->children.count();
        // Added again only when something else is last, so the child list isn't changed on every
        // frame.
        if (count > 0 && parent->getChildAt(count - 1) != cursorArea) parent->addChild(cursorArea);
    }
    if (followPointer) {
        // Also ends the see-through look that the penalty gave the layer.
        cursorArea->alpha = 1.0f;
        cursorArea->setPosition(gameSession().pointerX, gameSession().pointerY);
        return;
    }
    uint32_t now = engineMs();
    uint32_t dt = now - lastFrameTime;
    lastFrameTime = now;
    float dx = gameSession().pointerX - cursorArea->localMatrix.tx;
    float dy = gameSession().pointerY - cursorArea->localMatrix.ty;
    float distance = std::sqrt(dx * dx + dy * dy);
    if (distance > 0.0f) {
        // Whole pixels, rounded down: 16 ms give 16 * 380 / 1000 = 6. Below 3 ms the step is 0 and
        // the layer stands still for that frame.
        uint32_t maxStep = dt * kTrailingSpeed / 1000;
        if (static_cast<float>(maxStep) < distance) {
            // Shortens the move but keeps its direction: with a step of 6 and a distance of 30 the
            // factor is 0.2, so (18, 24) becomes (3.6, 4.8). A pointer within one step is reached
            // exactly.
            float scale = static_cast<float>(maxStep) / distance;
            dx *= scale;
            dy *= scale;
        }
        cursorArea->setPosition(cursorArea->localMatrix.tx + dx, cursorArea->localMatrix.ty + dy);
    }
    cursorArea->alpha = kTrailingAlpha;
}

void setCursorNamed(const char* name) {
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor(name);
}
