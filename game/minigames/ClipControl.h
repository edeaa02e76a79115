#pragma once

#include <cstdint>

#include "engine/core/String.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/EventTypes.h"
#include "game/windows/Custom_Window.h"

// Frame moves on the parts of a puzzle's art; each does nothing (or answers
// the empty value) for a null part or a part without a timeline.

void stopAt(QV::DisplayObject* part, uint32_t frame);
void stopAt(QV::DisplayObject* part, const char* label);
void playFrom(QV::DisplayObject* part, uint32_t frame);
void playFrom(QV::DisplayObject* part, const char* label);
// The label covering the part's current frame; "" when none.
QV::String currentLabelOf(QV::DisplayObject* part);
uint32_t currentFrameOf(QV::DisplayObject* part);

// A part that answers clicks: the puzzle's click and roll-over handlers and
// the default cursor on roll-out; with `on` false they are taken off again.
template <class P>
void listenForClicks(QV::DisplayObject* part, bool on, P* puzzle, void (P::*click)(QV::Event*),
                     void (P::*rollOver)(QV::Event*)) {
    if (!part) return;
    if (on) {
        part->addEventListener(QV::EVENT_CLICK, puzzle, click);
        part->addEventListener(QV::EVENT_ROLL_OVER, puzzle, rollOver);
        part->addEventListenerFunction(QV::EVENT_ROLL_OUT, &setDefaultCursor);
    } else {
        part->removeEventListener(QV::EVENT_CLICK, puzzle, click);
        part->removeEventListener(QV::EVENT_ROLL_OVER, puzzle, rollOver);
        part->removeEventListenerFunction(QV::EVENT_ROLL_OUT, &setDefaultCursor);
    }
}
