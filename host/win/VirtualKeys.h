#pragma once

#include <SDL_keyboard.h>

#include <cstdint>

namespace QV::host::win {

// Virtual-key codes, the layout-aware key numbers key messages carry.
enum VirtualKey : uint32_t {
    kVkBackspace = 0x08,
    kVkTab = 0x09,
    kVkReturn = 0x0D,
    kVkShift = 0x10,
    kVkControl = 0x11,
    kVkAlt = 0x12,
    kVkPause = 0x13,
    kVkCapsLock = 0x14,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkPageUp = 0x21,
    kVkPageDown = 0x22,
    kVkEnd = 0x23,
    kVkHome = 0x24,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkPrintScreen = 0x2C,
    kVkInsert = 0x2D,
    kVkDelete = 0x2E,
    kVk0 = 0x30,  // digits follow up to 0x39
    kVkA = 0x41,  // letters follow up to 0x5A
    kVkLeftSystem = 0x5B,
    kVkRightSystem = 0x5C,
    kVkApplication = 0x5D,
    kVkNumpad0 = 0x60,  // numeric-pad digits follow up to 0x69
    kVkMultiply = 0x6A,
    kVkAdd = 0x6B,
    kVkSubtract = 0x6D,
    kVkDecimal = 0x6E,
    kVkDivide = 0x6F,
    kVkF1 = 0x70,  // function keys follow up to F12 at 0x7B
    kVkF10 = 0x79,
    kVkF12 = 0x7B,
    kVkNumLock = 0x90,
    kVkScrollLock = 0x91,
    kVkSemicolon = 0xBA,
    kVkPlus = 0xBB,  // the "=" and "+" key
    kVkComma = 0xBC,
    kVkMinus = 0xBD,
    kVkPeriod = 0xBE,
    kVkSlash = 0xBF,
    kVkGrave = 0xC0,
    kVkLeftBracket = 0xDB,
    kVkBackslash = 0xDC,
    kVkRightBracket = 0xDD,
    kVkApostrophe = 0xDE,
    kVkExtraBackslash = 0xE2,
};

// The key's hardware scan code as key messages carry it (PC set 1), with the extended-key flag.
struct ScanCode {
    uint8_t code = 0;
    bool extended = false;
};

// Virtual key of a key event: from the layout's key code where it names a
// character or key we know, else from the key's position. 0 when unknown.
uint32_t virtualKeyFor(SDL_Keycode key, SDL_Scancode position);

ScanCode scanCodeFor(SDL_Scancode position);

// The virtual key at a scan code on a US layout (non-extended keys first), 0 when none.
uint32_t virtualKeyForScanCode(uint8_t code);

}  // namespace QV::host::win
