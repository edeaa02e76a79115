/*
 * Translates one SDL event at a time into zero or more messages posted to the caller's queue.
 * State carried between events fills in what a single event lacks: key events record the modifiers
 * that mouse and text messages use, and mouse events record the position and buttons that wheel
 * messages use. Text takes its key data from the last key press, so events must be passed in the
 * order SDL delivers them.
 */
#include "host/win/EventTranslator.h"

#include <SDL_mouse.h>
#include <SDL_stdinc.h>

#include <algorithm>
#include <cmath>

#include "host/win/VirtualKeys.h"

namespace QV::host::win {

namespace {

bool altHeld(uint16_t mod) { return (mod & KMOD_ALT) != 0; }
bool ctrlHeld(uint16_t mod) { return (mod & KMOD_CTRL) != 0; }

// The character a key posts beside its key message, 0 for none.
uint32_t controlCharacterFor(uint32_t vk, uint16_t mod) {
    bool ctrl = ctrlHeld(mod);
    switch (vk) {
        case kVkBackspace:
            return ctrl ? 0x7F : 0x08;
        case kVkReturn:
            return ctrl ? 0x0A : 0x0D;
        case kVkTab:
            return ctrl ? 0 : 0x09;
        case kVkEscape:
            return 0x1B;
        default:
            return 0;
    }
}

}  // namespace

// Shift and Ctrl come from the last key or focus event, not from the mouse event. With the left
// button and Shift held the result is 0x0001 | 0x0004 = 0x0005.
uint32_t EventTranslator::mouseState(uint32_t buttons) const {
    uint32_t state = 0;
    if (buttons & SDL_BUTTON_LMASK) state |= kMouseStateLeft;
    if (buttons & SDL_BUTTON_RMASK) state |= kMouseStateRight;
    if (modifiers_ & KMOD_SHIFT) state |= kMouseStateShift;
    if (modifiers_ & KMOD_CTRL) state |= kMouseStateControl;
    return state;
}

void EventTranslator::translate(const SDL_Event& event, MessageQueue& queue) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            pointerX_ = std::max(0, event.motion.x);
            pointerY_ = std::max(0, event.motion.y);
            buttons_ = event.motion.state;
            queue.post({kMsgMouseMove, mouseState(event.motion.state), packPoint(pointerX_, pointerY_)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            pointerX_ = std::max(0, b.x);
            pointerY_ = std::max(0, b.y);
            uint32_t id = 0;
            uint32_t mask = SDL_BUTTON(b.button);
            // The mask is updated before the message is built, so a button-down message includes
            // its own button and a button-up message doesn't. It is also updated for buttons that
            // post nothing, such as a right press.
            buttons_ = b.state == SDL_PRESSED ? buttons_ | mask : buttons_ & ~mask;
            if (b.button == SDL_BUTTON_LEFT) id = b.state == SDL_PRESSED ? kMsgLeftButtonDown : kMsgLeftButtonUp;
            if (b.button == SDL_BUTTON_RIGHT && b.state == SDL_RELEASED) id = kMsgRightButtonUp;
            if (id) queue.post({id, mouseState(buttons_), packPoint(pointerX_, pointerY_)});
            break;
        }
        case SDL_MOUSEWHEEL: {
            const SDL_MouseWheelEvent& w = event.wheel;
            // Smooth wheels report fractions in preciseY; the whole-notch count is used when that
            // is zero. Half a notch gives a delta of 60, while 0.004 of one rounds to 0 and posts
            // nothing.
            float notches = w.preciseY != 0.0f ? w.preciseY : static_cast<float>(w.y);
            // A flipped direction means the system has already reversed the sign, so this restores
            // the wheel's physical direction.
            if (w.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            int delta = static_cast<int>(std::lround(notches * kWheelDelta));
            if (delta != 0)
                queue.post({kMsgMouseWheel, packWheel(delta, mouseState(buttons_)), packPoint(pointerX_, pointerY_)});
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            translateKey(event.key, queue);
            break;
        case SDL_TEXTINPUT:
            translateText(event.text.text, queue);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // Modifiers held from before the focus change are forgotten; the next key
                    // event brings the current set.
                    modifiers_ = 0;
                    queue.post({kMsgActivateApp, 1, 0});
                    queue.post({kMsgActivate, kActivateActive, 0});
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Keys released elsewhere never reach us.
                    modifiers_ = 0;
                    queue.post({kMsgActivate, kActivateInactive, 0});
                    queue.post({kMsgActivateApp, 0, 0});
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    queue.post({kMsgClose, 0, 0});
                    break;
                default:
                    break;
            }
            break;
        case SDL_QUIT:
            queue.post({kMsgQuit, 0, 0});
            break;
        default:
            break;
    }
}

void EventTranslator::translateKey(const SDL_KeyboardEvent& key, MessageQueue& queue) {
    const bool down = key.state == SDL_PRESSED;
    // Stored before the unmapped-key return below, so a key that posts nothing still refreshes the
    // modifiers used by mouse messages.
    modifiers_ = key.keysym.mod;
    uint32_t vk = virtualKeyFor(key.keysym.sym, key.keysym.scancode);
    if (vk == 0) return;
    // Ctrl with Alt is how layouts reach third-level characters: not a system key then.
    const bool alt = altHeld(modifiers_);
    // Alt is tested by key as well as by modifier because its own release arrives with the
    // modifier already cleared, and must still be a system key-up.
    const bool system = !ctrlHeld(modifiers_) && (alt || vk == kVkAlt || vk == kVkF10);
    ScanCode scan = scanCodeFor(key.keysym.scancode);
    KeyData data;
    data.scanCode = scan.code;
    data.extended = scan.extended;
    data.alt = alt;
    // A release counts as previously down, as does an auto-repeat. For a plain key with scan code
    // 0x1C, the first press packs to 0x001C0001 and the release to 0xC01C0001.
    data.wasDown = key.repeat != 0 || !down;
    data.released = !down;
    int64_t lParam = packKeyData(data);
    uint32_t id = down ? (system ? kMsgSysKeyDown : kMsgKeyDown) : (system ? kMsgSysKeyUp : kMsgKeyUp);
    queue.post({id, vk, lParam});
    if (!down) return;
    // Kept for the text event that follows the press, which has no scan code of its own.
    lastKeyDown_ = lParam;
    if (uint32_t ch = controlCharacterFor(vk, modifiers_)) queue.post({system ? kMsgSysChar : kMsgChar, ch, lParam});
}

void EventTranslator::translateText(const char* text, MessageQueue& queue) {
    size_t length = SDL_strlen(text);
    if (length == 0) return;
    // The extra byte converts the terminating zero too, so the output ends in a zero code point,
    // which is what stops the loop. The result belongs to this function and is released with
    // SDL_free.
    char* wide = SDL_iconv_string("UTF-32LE", "UTF-8", text, length + 1);
    if (!wide) return;
    // Only the left Alt makes typed text a system character: the right one is
    // the third-level shift on many layouts and types the character itself.
    const bool system = (modifiers_ & KMOD_LALT) && !ctrlHeld(modifiers_);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(wide);; p += 4) {
        // Joined byte by byte to match the requested little-endian form on any host: E9 00 00 00
        // becomes 0xE9.
        uint32_t cp = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
        if (cp == 0) break;
        // Control characters come from their keys, never from text.
        if (cp < 0x20 || cp == 0x7F) continue;
        queue.post({system ? kMsgSysChar : kMsgChar, cp, lastKeyDown_});
    }
    SDL_free(wide);
}

}  // namespace QV::host::win
