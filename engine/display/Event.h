#pragma once

#include <cstdint>

#include "engine/core/String.h"
#include "engine/display/EventTypes.h"

namespace QV {

class DisplayObject;

// Event records are passed by pointer; the dispatcher never copies or frees them.
struct Event {
    int32_t type = 0;
    DisplayObject* target = nullptr;

    Event() = default;
    Event(int32_t type, DisplayObject* target = nullptr) : type(type), target(target) {}
};

struct MouseEvent : Event {
    int32_t x = 0;  // stage position, whole pixels
    int32_t y = 0;
    int32_t wheelDelta = 0;

    MouseEvent() = default;
    MouseEvent(int32_t type, DisplayObject* target, int32_t x = 0, int32_t y = 0, int32_t wheelDelta = 0)
        : Event(type, target), x(x), y(y), wheelDelta(wheelDelta) {}
};

struct DropEvent : MouseEvent {
    DisplayObject* dragged = nullptr;

    DropEvent(DisplayObject* dropTarget, DisplayObject* dragged)
        : MouseEvent(EVENT_DROP, dropTarget), dragged(dragged) {}
    // Drag start and drag move use the same record.
    DropEvent(int32_t type, DisplayObject* target, DisplayObject* dragged)
        : MouseEvent(type, target), dragged(dragged) {}
};

struct NamedEvent : Event {
    String name;

    explicit NamedEvent(const char* text) : Event(EVENT_NAMED, nullptr), name(text) {}
};

// Key down and up carry the virtual-key code, text input the UTF-16 code unit;
// the text is that code as one UTF-8 character.
struct KeyEvent : Event {
    int32_t keyCode = 0;
    String text;
    uint8_t alt = 0;

    KeyEvent(int32_t type, int32_t keyCode, String text, uint8_t alt = 0)
        : Event(type, nullptr), keyCode(keyCode), text(static_cast<String&&>(text)), alt(alt) {}
};

}  // namespace QV

using QV::KeyEvent;
