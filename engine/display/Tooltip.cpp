/*
 * Ties a text box to a display object and shows it while the pointer is over that object. Each
 * target has an item in a shared list; roll-over and roll-out handlers swap places as they call
 * show and hide. The item's style picks the look: "drop_down" slides in a panel that leaves on
 * roll-out or after a delay, while "cursor_text" and "nav" make a dark box that follows the
 * pointer. Items and boxes are deleted through the queue, so a handler may remove the very item it
 * runs on.
 */
#include "engine/display/Tooltip.h"

#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Graphics.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"

namespace QV {

namespace {

constexpr float STAGE_WIDTH = 1024.0f;
constexpr float STAGE_HEIGHT = 768.0f;
constexpr float BOX_WIDTH = 200.0f;
constexpr float PANEL_WIDTH = 600.0f;
constexpr float PANEL_HEIGHT = 600.0f;
constexpr uint32_t DROP_DOWN_MS = 5000;

Array<Tooltip::TooltipItem*> itemList;
TooltipServices installedServices;

// Falls back to the stage both when no hook is installed and when the hook returns null. The stage
// may be null too, so callers test the result.
DisplayObjectContainer* layerOr(DisplayObjectContainer* (*layer)()) {
    DisplayObjectContainer* found = layer ? layer() : nullptr;
    return found ? found : stageObject();
}

// With no lookup installed, the id itself is the text shown.
String lookUp(const String& id) { return installedServices.lookUp ? installedServices.lookUp(id) : id; }

TextStyle boxStyle() { return TextStyle(String("Main"), 1.0f, 1.0f, 1.0f, 1.0f, 12.0f); }

void discardField(Handle<TextField>& field) {
    // Works through a local pointer because taking the field off its parent can run
    // onTextFieldRemoved, which releases this same handle.
    if (TextField* f = field.get()) {
        f->removeFromParent();
        deleteLater(f);
    }
    field.release();
}

void discardPanel(Handle<Sprite>& panel) {
    if (Sprite* p = panel.get()) {
        // The slide must end first, or it would go on moving a panel that is waiting for deletion.
        killTweensOf(p);
        p->stopAndDeleteLater();
    }
    panel.release();
}

// Removes both move handlers, so callers need not know which style added one. It needs the target
// handle, so it must run before that is released.
void stopFollowing(Tooltip::TooltipItem* item) {
    if (DisplayObject* target = item->target.get()) {
        target->removeEventListener(EVENT_MOUSE_MOVE, item, &Tooltip::TooltipItem::followCursor);
        target->removeEventListener(EVENT_MOUSE_MOVE, item, &Tooltip::TooltipItem::followNav);
    }
}

// The dark box of "cursor_text" and "nav" at (x, y), holding the text.
TextField* darkBox(float x, float y, const String& text) {
    auto* field = new TextField();
    field->background = true;
    field->border = false;
    field->wordWrap = true;
    field->width = BOX_WIDTH;
    field->backgroundColor[0] = field->backgroundColor[1] = field->backgroundColor[2] = 0.0f;
    field->backgroundColor[3] = 0.8f;
    field->setX(x);
    field->setY(y);
    field->setTextFormat(boxStyle());
    field->alignment = 1;
    field->autoSize = true;
    field->localMatrix.setScale(0.9f);
    field->setText(text);
    field->setEnabled(false, false);
    field->requestLayout();
    return field;
}

void removeItemAt(int32_t index) {
    Tooltip::TooltipItem* item = itemList[index];
    if (DisplayObject* target = item->target.get()) {
        target->removeEventListener(EVENT_ROLL_OVER, item, &Tooltip::TooltipItem::onRollOver);
        target->removeEventListener(EVENT_ROLL_OUT, item, &Tooltip::TooltipItem::onRollOut);
        target->removeEventListener(EVENT_REMOVED, item, &Tooltip::TooltipItem::onTargetRemoved);
    }
    // Comes after the listeners are removed, because unbind releases the target handle needed to
    // reach them.
    Tooltip::unbind(item);
    itemList.removeAt(index);
    // Deferred because onTargetRemoved gets here from a method of this same item, which must
    // outlive the call.
    deleteLater(item);
}

}  // namespace

void setTooltipServices(const TooltipServices& installed) { installedServices = installed; }

const Array<Tooltip::TooltipItem*>& Tooltip::items() { return itemList; }

Tooltip::TooltipItem* Tooltip::itemOf(const DisplayObject* target) {
    if (!target) return nullptr;
    for (TooltipItem* item : itemList)
        if (item->target.get() == target) return item;
    return nullptr;
}

void Tooltip::add(DisplayObject* target, const String& text, const String& style) {
    if (!target) return;
    // A target has at most one item: adding it again changes the text and keeps the first style.
    if (TooltipItem* existing = itemOf(target)) {
        setText(existing, text);
        return;
    }
    auto* item = new TooltipItem();
    item->text = text;
    if (!style.isEmpty()) item->style = style;
    item->target = target;
    itemList.push(item);
    target->addEventListener(EVENT_ROLL_OVER, item, &TooltipItem::onRollOver);
    target->addEventListener(EVENT_REMOVED, item, &TooltipItem::onTargetRemoved);
}

void Tooltip::remove(DisplayObject* target) {
    for (int32_t i = 0; i < itemList.count();) {
        // An item whose target has died yields null, so without the second test a null argument
        // would remove all such items.
        if (itemList[i]->target.get() == target && target)
            removeItemAt(i);
        else
            ++i;
    }
}

void Tooltip::removeAll() {
    while (!itemList.empty()) removeItemAt(0);
}

void Tooltip::setText(TooltipItem* item, const String& text) {
    if (!item) return;
    item->text = text;
    discardField(item->textField);
    show(item);
}

void Tooltip::prepare(TooltipItem* item) {
    if (item->style.equals("drop_down")) {
        auto* panel = new Sprite();
        // Starts a full panel height above the layer's top, out of view until show slides it down.
        panel->setY(-PANEL_HEIGHT);
        auto* backdrop = new Sprite();
        backdrop->name = "tooltip";
        backdrop->setAlpha(0.6f);
        backdrop->graphics->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        backdrop->graphics->drawRect(0.0f, 0.0f, STAGE_WIDTH, PANEL_HEIGHT);
        panel->addChild(backdrop);
        item->panel = panel;
    } else if (item->style.equals("cursor_text") || item->style.equals("nav")) {
        item->textField.release();
    }
}

void Tooltip::show(TooltipItem* item) {
    if (!item) return;
    // A tooltip shown again replaces its box, its panel and their timer.
    clearTimeoutsOf(item);
    discardField(item->textField);
    discardPanel(item->panel);
    // Must follow the discards: for "drop_down" it overwrites the panel handle, and the old panel
    // would stay on screen with nothing pointing to it.
    prepare(item);
    const Point pointer = getPointerPosition();
    DisplayObject* target = item->target.get();
    TextField* field = nullptr;
    if (item->style.equals("drop_down")) {
        // Not null here, since prepare has just made the panel for this style.
        Sprite* panel = item->panel.get();
        field = new TextField();
        field->wordWrap = true;
        field->alignment = 1;
        field->width = PANEL_WIDTH;
        field->setTextFormat(boxStyle());
        field->autoSize = true;
        field->setText(lookUp(item->text));
        field->requestLayout();
        panel->addChild(field);
        // 512 is the middle of the 1024 wide stage; a field 600 wide starts at 212.
        field->setX(512.0f - field->getWidth() * 0.5f);
        field->setY(PANEL_HEIGHT - field->getHeight() - 3.0f);
        // Only the strip holding the text slides into view. A field 20 high sits at 600 - 20 - 3 =
        // 577 in the panel, so the panel stops at 3 - 577 = -574; the text then spans 3 to 23 and
        // the backdrop ends at 26.
        tweenTo(panel, 0.2f, TWEEN_Y, 3.0f - field->localMatrix.ty);
        // Hides the panel even if the pointer stays on the target. The record is owned by the
        // item, so it is dropped if the item dies first.
        setTimeout(item, DROP_DOWN_MS, &TooltipItem::hideLater);
        if (DisplayObjectContainer* layer = layerOr(installedServices.userArea)) layer->addChild(panel);
    } else if (item->style.equals("cursor_text")) {
        field = darkBox(pointer.x + 60.0f, pointer.y + 30.0f, lookUp(item->text));
        if (DisplayObjectContainer* layer = layerOr(installedServices.gameLayer)) layer->addChild(field);
        if (target) target->addEventListener(EVENT_MOUSE_MOVE, item, &TooltipItem::followCursor);
    } else if (item->style.equals("nav")) {
        // The box goes on the side with more room: a pointer at 300 puts it at 360, one at 800
        // puts it at 800 + 10 - 200 = 610. followNav keeps this side even when the pointer crosses
        // the middle.
        const bool right = pointer.x < 512.0f;
        item->side = right ? "right" : "left";
        const float x = right ? pointer.x + 60.0f : pointer.x + 10.0f - BOX_WIDTH;
        field = darkBox(x, pointer.y + 30.0f, lookUp(item->text));
        if (!field->text.isEmpty()) {
            // The text is revealed letter by letter, from none up to its full length; an empty
            // text has nothing to reveal.
            field->setVisibleCharacters(0);
            tweenTo(field, 0.3f, TWEEN_VISIBLE_CHARS, static_cast<float>(field->text.length()));
        }
        if (DisplayObjectContainer* stage = stageObject()) stage->addChild(field);
        if (target) target->addEventListener(EVENT_MOUSE_MOVE, item, &TooltipItem::followNav);
    }
    // Still null for a style other than the three above, which shows nothing.
    if (field) {
        item->textField = field;
        // If other code removes the field, the item lets go of it instead of moving a box that is
        // no longer shown.
        field->addEventListener(EVENT_REMOVED, item, &TooltipItem::onTextFieldRemoved);
    }
}

void Tooltip::hide(TooltipItem* item) {
    if (!item) return;
    if (item->style.equals("drop_down")) {
        if (Sprite* panel = item->panel.get()) {
            // Stops a slide-in still under way, which would otherwise compete with the slide-out
            // for the same y.
            killTweensOf(panel);
            // The panel and its field stay alive during the slide; onPanelHidden disposes of them
            // when it ends.
            tweenTo2Callback(panel, 0.2f, TWEEN_Y, -PANEL_HEIGHT, TWEEN_ALPHA, 0.0f, item, &TooltipItem::onPanelHidden);
        }
    } else if (item->style.equals("cursor_text") || item->style.equals("nav")) {
        stopFollowing(item);
        discardField(item->textField);
    }
}

void Tooltip::unbind(TooltipItem* item) {
    if (!item) return;
    stopFollowing(item);
    if (item->style.equals("drop_down")) {
        // Unlike hide, this takes the panel away at once, with no slide-out whose callback would
        // need the item.
        if (Sprite* panel = item->panel.get()) killTweensOf(panel);
        clearTimeoutsOf(item);
        discardField(item->textField);
        discardPanel(item->panel);
    } else if (item->style.equals("cursor_text") || item->style.equals("nav")) {
        clearTimeoutsOf(item);
        discardField(item->textField);
    }
    item->target.release();
}

Tooltip::TooltipItem::~TooltipItem() {
    // The item dies at the end of a frame; nothing it listened to may call it after.
    if (DisplayObject* t = target.get()) {
        t->removeEventListener(EVENT_ROLL_OVER, this, &TooltipItem::onRollOver);
        t->removeEventListener(EVENT_ROLL_OUT, this, &TooltipItem::onRollOut);
        t->removeEventListener(EVENT_REMOVED, this, &TooltipItem::onTargetRemoved);
        stopFollowing(this);
    }
    if (TextField* f = textField.get()) f->removeEventListener(EVENT_REMOVED, this, &TooltipItem::onTextFieldRemoved);
    if (Sprite* p = panel.get()) killTweensOf(p);
    // Covers an item deleted without going through removeItemAt, so that the list keeps no
    // dangling pointer.
    itemList.remove(this);
}

void Tooltip::TooltipItem::onRollOver(MouseEvent*) {
    DisplayObject* t = target.get();
    if (!t) return;
    // Swapping the listeners lets one roll-over show the box once; the next can come only after a
    // roll-out.
    t->removeEventListener(EVENT_ROLL_OVER, this, &TooltipItem::onRollOver);
    t->addEventListener(EVENT_ROLL_OUT, this, &TooltipItem::onRollOut);
    show(this);
}

void Tooltip::TooltipItem::onRollOut(MouseEvent*) {
    DisplayObject* t = target.get();
    if (!t) return;
    t->removeEventListener(EVENT_ROLL_OUT, this, &TooltipItem::onRollOut);
    t->addEventListener(EVENT_ROLL_OVER, this, &TooltipItem::onRollOver);
    hide(this);
}

void Tooltip::TooltipItem::followCursor(MouseEvent*) {
    TextField* field = textField.get();
    if (!field) return;
    const Point p = getPointerPosition();
    const float width = field->getWidth(), height = field->getHeight();
    // Held at the right edge: for a box 180 wide and a pointer at x 900, 1024 - 180 = 844 is below
    // 950, so x is 844.
    field->setX(STAGE_WIDTH - width <= p.x + 50.0f ? STAGE_WIDTH - width : p.x + 50.0f);
    // Near the bottom the box flips above the pointer instead: with height 40 and a pointer at y
    // 700, 728 is below 750, so y is 675.
    field->setY(STAGE_HEIGHT - height <= p.y + 50.0f ? p.y - 25.0f : p.y + 50.0f);
}

void Tooltip::TooltipItem::followNav(MouseEvent*) {
    TextField* field = textField.get();
    if (!field) return;
    const Point p = getPointerPosition();
    field->setX(side.equals("right") ? p.x + 60.0f : p.x + 10.0f - field->getWidth());
    field->setY(p.y + 30.0f);
}

void Tooltip::TooltipItem::onTargetRemoved(Event*) {
    // Removing the target ends its tooltip for good; putting it back on stage needs a new add.
    if (DisplayObject* t = target.get()) Tooltip::remove(t);
}

void Tooltip::TooltipItem::onTextFieldRemoved(Event*) {
    if (TextField* f = textField.get()) f->removeEventListener(EVENT_REMOVED, this, &TooltipItem::onTextFieldRemoved);
    // Only the handle is dropped here; whoever removed the field decides whether it is deleted.
    textField.release();
}

void Tooltip::TooltipItem::hideLater(int32_t) { hide(this); }

void Tooltip::TooltipItem::onPanelHidden() {
    if (Sprite* p = panel.get()) killTweensOf(p);
    killTweensOf(this);
    // After an early roll-out the hide timer is still pending and would fire with no panel left to
    // hide.
    clearTimeoutsOf(this);
    // The field goes before the panel that is its parent, so it is detached and queued on its own.
    discardField(textField);
    discardPanel(panel);
}

}  // namespace QV
