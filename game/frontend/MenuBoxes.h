#pragma once

#include <cstdint>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/EventTypes.h"
#include "engine/display/ListenerRegistration.h"
#include "game/frontend/DialogueBox.h"

// The front-end screens' message boxes: one per screen, a new one replacing
// the old, the message and the button labels in white "Main".

// Replaces `box` by a new box added to parent, showing the message.
QV::DialogueBox* newMenuBox(QV::DisplayObjectContainer* parent, QV::DialogueBox*& box, const char* messageId);

// The box's button of that selector (DialogueBox::LEFT, ...), or null.
QV::DisplayObjectContainer* menuBoxButton(QV::DialogueBox* box, int32_t which);

// Shows the button with its label; a button that reports gets the listener
// for its choice (event 2 on the button).
void showMenuBoxButton(QV::DialogueBox* box, int32_t which, const char* labelId);
// Shows the button and marks it as reporting; null when the box has none.
QV::DisplayObjectContainer* showReportingMenuBoxButton(QV::DialogueBox* box, int32_t which, const char* labelId);
// The listener goes through the receiver's registration.
template <class C, class M>
void showMenuBoxButton(QV::DialogueBox* box, int32_t which, const char* labelId, QV::ListenerRegistration& listening,
                       C* listener, M method) {
    if (QV::DisplayObjectContainer* button = showReportingMenuBoxButton(box, which, labelId))
        listening.add(button, QV::EVENT_COMPLETE, listener, method);
}

// Takes the listener off every button of the box.
template <class C, class M>
void forgetMenuBox(QV::DialogueBox* box, QV::ListenerRegistration& listening, C* listener, M method) {
    if (!box) return;
    for (int32_t which : {QV::DialogueBox::LEFT, QV::DialogueBox::RIGHT, QV::DialogueBox::CENTER})
        if (QV::DisplayObjectContainer* button = menuBoxButton(box, which))
            listening.remove(button, QV::EVENT_COMPLETE, listener, method);
}

// Clears and queues the box; null afterwards.
void dropMenuBox(QV::DialogueBox*& box);
