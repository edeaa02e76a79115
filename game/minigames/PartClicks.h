#pragma once

#include "engine/display/DisplayObject.h"
#include "engine/display/EventTypes.h"
#include "engine/display/ListenerRegistration.h"
#include "game/windows/Custom_Window.h"

// A part that answers clicks: the puzzle's click and roll-over handlers and
// the default cursor on roll-out; with `on` false they are taken off again.
template <class P>
void listenForClicks(QV::ListenerRegistration& listeners, QV::DisplayObject* part, bool on, P* puzzle,
                     void (P::*click)(QV::Event*), void (P::*rollOver)(QV::Event*)) {
    if (!part) return;
    if (on) {
        listeners.add(part, QV::EVENT_CLICK, puzzle, click);
        listeners.add(part, QV::EVENT_ROLL_OVER, puzzle, rollOver);
        listeners.addFunction(part, QV::EVENT_ROLL_OUT, &setDefaultCursor);
    } else {
        listeners.remove(part, QV::EVENT_CLICK, puzzle, click);
        listeners.remove(part, QV::EVENT_ROLL_OVER, puzzle, rollOver);
        listeners.removeFunction(part, QV::EVENT_ROLL_OUT, &setDefaultCursor);
    }
}
