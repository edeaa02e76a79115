#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Event.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"

namespace QV {

// What tooltips need of the game, installed by it: the localised text of an
// id and the two layers boxes go to. Unset, a text shows its id and the
// boxes go to the stage.
struct TooltipServices {
    String (*lookUp)(const String& id) = nullptr;
    // The running game: "cursor_text" boxes.
    DisplayObjectContainer* (*gameLayer)() = nullptr;
    // The game's "user area": "drop_down" panels.
    DisplayObjectContainer* (*userArea)() = nullptr;
};
void setTooltipServices(const TooltipServices& services);

// A short localised text shown while the pointer is over a display object,
// its target; a target has one tooltip at most. Styles: "cursor_text" (the
// default: a dark box that follows the pointer), "nav" (a dark box beside
// the pointer that types its text out) and "drop_down" (a panel sliding down
// from the top that goes away after 5 seconds).
class Tooltip {
public:
    // A tooltip's state; it is never on the display list.
    class TooltipItem : public DisplayObject {
    public:
        ~TooltipItem() override;

        void onRollOver(MouseEvent* event);
        void onRollOut(MouseEvent* event);
        void followCursor(MouseEvent* event);
        void followNav(MouseEvent* event);
        void onTargetRemoved(Event* event);
        void onTextFieldRemoved(Event* event);
        // The drop-down's timer and the end of its slide up.
        void hideLater(int32_t);
        void onPanelHidden();

        Handle<Sprite> panel;
        Handle<TextField> textField;
        // A string-table id, looked up when shown.
        String text{""};
        String style{"cursor_text"};
        // "right" or "left" of the pointer, for "nav".
        String side{"right"};
        Handle<DisplayObject> target;
    };

    // Attaches a tooltip; a target that has one only gets the new text, shown at once.
    static void add(DisplayObject* target, const String& text, const String& style = String(""));
    static void remove(DisplayObject* target);
    static void removeAll();
    static void setText(TooltipItem* item, const String& text);
    static void show(TooltipItem* item);
    static void hide(TooltipItem* item);
    // Lets go of the target and of everything shown.
    static void unbind(TooltipItem* item);
    static void prepare(TooltipItem* item);

    // The target's item, or null.
    static TooltipItem* itemOf(const DisplayObject* target);
    // In creation order.
    static const Array<TooltipItem*>& items();
};

}  // namespace QV
