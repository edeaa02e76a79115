#pragma once

#include <SDL_events.h>

#include "host/win/MessageQueue.h"

namespace QV::host::win {

// Turns SDL's events into the window messages the window procedure expects,
// in the order the window system would post them:
// - keys carry virtual-key codes and scan codes; with Alt (and no Ctrl) held,
//   and for F10, they are system keys;
// - Backspace, Enter, Tab and Escape also post a character, as key
//   translation does; typed text posts one character per code point;
// - losing focus posts activate (inactive) then activate-application (false);
//   gaining it posts them the other way round;
// - the wheel reports 120 per notch;
// - pointer positions are never negative (a captured pointer, or one over the
//   bars beside a scaled full-screen frame, can lie left of or above it).
class EventTranslator {
public:
    void translate(const SDL_Event& event, MessageQueue& queue);

private:
    void translateKey(const SDL_KeyboardEvent& key, MessageQueue& queue);
    void translateText(const char* text, MessageQueue& queue);
    uint32_t mouseState(uint32_t buttons) const;

    uint16_t modifiers_ = 0;
    uint32_t buttons_ = 0;
    int64_t lastKeyDown_ = 0;
    int pointerX_ = 0;
    int pointerY_ = 0;
};

}  // namespace QV::host::win
