#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/DragCursor.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"

class InventoryItem;

struct CursorDef {
    QV::String name;
    QV::String file;
    int32_t hotSpotX = 0;
    int32_t hotSpotY = 0;
};

// The one mouse cursor: the named pointer shapes, the held item (which is
// nothing but the cursor's name), the check after a click with a held item
// and the over-click penalty. Dragged display objects carry their name on it.
class Cursor : public QV::HandleSupported, public QV::DragCursor {
public:
    // Builds the cursor's layer on the parent (the application object) and
    // follows the parent's mouse moves.
    explicit Cursor(QV::DisplayObjectContainer* parent);
    ~Cursor() override;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The name becomes the current name; unless kept it is cleared 150 ms later.
    void setCursorName(bool keep, const QV::String& name) override;
    // Whether cursors may change; also shows or hides a drawn cursor.
    virtual void setVisible(bool visible);
    // Visible only for "custom"; then the platform shows the named cursor.
    virtual void setSystemCursor(const QV::String& name);

    // Shows a named cursor; a name without a definition falls back to "hand".
    void setCursor(const QV::String& name);
    QV::String getCursorName() const override;
    void resetName();
    // The item being dragged; null when none is (a question, so nothing is logged).
    InventoryItem* getDragItem() const;
    // Picks the item up: its icon follows the pointer in the cursor's layer
    // and its id becomes the name; an item dragged before goes back first.
    void startDrag(InventoryItem* item);
    // Ends the drag: the item goes back to its slot, the name clears 20 ms
    // later. Also the right button's listener while dragging.
    void stopDrag(QV::Event* event = nullptr);
    // Returns a dragged item with its name, shows "default", and with
    // cancelTimers drops the pending failed-use check.
    void cancelDrag(bool cancelTimers);
    // The check after a click with a held item: 100 ms later, unless the
    // click used the item or showed a message, a failed-use remark.
    void onStageClickWhileDragging(QV::Event* event);
    // The over-click penalty: a trailing pointer and a location that ignores
    // clicks for 5000 ms.
    void lockOverClick();
    // Removes a pending failed-use check.
    void cancelTimers();

    void addCursorDef(const CursorDef& definition);
    void clearCursorDefs();

    // The cursor's own layer on the application object.
    QV::DisplayObjectContainer* cursorArea = nullptr;
    // A cursor image drawn by the game, for a definition that is not an animated cursor file.
    QV::DisplayObject* drawnCursor = nullptr;
    // False during the over-click penalty: the layer eases towards the pointer.
    bool followPointer = true;
    bool cursorVisible = true;
    QV::Array<CursorDef> cursorDefs;
    // Engine-clock milliseconds of the previous eased step.
    uint32_t lastFrameTime = 0;

private:
    void onFrame(QV::Event* event);
    void onMouseMove(QV::MouseEvent* event);
    void checkFailedItemUse(int32_t itemUseSnapshot);
    void onDragItemDestroyed(QV::Event* event);
    void onNameResetDue(int32_t);
    // The dragged item goes back to its slot; false when none was dragged.
    bool returnDragItem();
    void stopListeningForDrops();
    void cancelNameResets();
    void unlockOverClick(int32_t);
    void removeDrawnCursor();
    void showCursor(const CursorDef& definition);

    QV::Handle<QV::DisplayObjectContainer> application;
    // The layer, which may go with the application object before the cursor.
    QV::Handle<QV::DisplayObjectContainer> area;
    int32_t messageSnapshot = 0;

    QV::ListenerRegistration listening;
};

// Shows the named cursor; nothing while no cursor exists.
void setCursorNamed(const char* name);
