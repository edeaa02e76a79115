/*
 * Translates between SDL's key numbers and the virtual-key and scan codes that key messages carry.
 * One constant table ties a key position to its scan code, extended flag and US-layout virtual
 * key, and serves lookups by position as well as by scan code. A smaller table covers characters
 * of the layout. A key event is therefore read first by what the layout says it is, and by its
 * position only when that names nothing known.
 */
#include "host/win/VirtualKeys.h"

#include <iterator>

namespace QV::host::win {

namespace {

// The scan code alone does not identify a row: 0x1C is both Return and the keypad's Enter, and
// only the extended flag tells them apart. Two rows may also share everything but the position, as
// the two backslash rows with 0x2B do.
struct KeyRow {
    // Where the key sits on the keyboard, whatever the active layout prints on it.
    SDL_Scancode position;
    uint8_t scan;
    // Separates keys that share a scan code: 0x48 is the Up arrow with the flag and the keypad's 8
    // without it.
    bool extended;
    uint32_t vk;  // the key at this position on a US layout
};

// clang-format off
constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_A, 0x1E, false, 'A'}, {SDL_SCANCODE_B, 0x30, false, 'B'}, {SDL_SCANCODE_C, 0x2E, false, 'C'},
    {SDL_SCANCODE_D, 0x20, false, 'D'}, {SDL_SCANCODE_E, 0x12, false, 'E'}, {SDL_SCANCODE_F, 0x21, false, 'F'},
    {SDL_SCANCODE_G, 0x22, false, 'G'}, {SDL_SCANCODE_H, 0x23, false, 'H'}, {SDL_SCANCODE_I, 0x17, false, 'I'},
    {SDL_SCANCODE_J, 0x24, false, 'J'}, {SDL_SCANCODE_K, 0x25, false, 'K'}, {SDL_SCANCODE_L, 0x26, false, 'L'},
    {SDL_SCANCODE_M, 0x32, false, 'M'}, {SDL_SCANCODE_N, 0x31, false, 'N'}, {SDL_SCANCODE_O, 0x18, false, 'O'},
    {SDL_SCANCODE_P, 0x19, false, 'P'}, {SDL_SCANCODE_Q, 0x10, false, 'Q'}, {SDL_SCANCODE_R, 0x13, false, 'R'},
    {SDL_SCANCODE_S, 0x1F, false, 'S'}, {SDL_SCANCODE_T, 0x14, false, 'T'}, {SDL_SCANCODE_U, 0x16, false, 'U'},
    {SDL_SCANCODE_V, 0x2F, false, 'V'}, {SDL_SCANCODE_W, 0x11, false, 'W'}, {SDL_SCANCODE_X, 0x2D, false, 'X'},
    {SDL_SCANCODE_Y, 0x15, false, 'Y'}, {SDL_SCANCODE_Z, 0x2C, false, 'Z'},
    {SDL_SCANCODE_1, 0x02, false, '1'}, {SDL_SCANCODE_2, 0x03, false, '2'}, {SDL_SCANCODE_3, 0x04, false, '3'},
    {SDL_SCANCODE_4, 0x05, false, '4'}, {SDL_SCANCODE_5, 0x06, false, '5'}, {SDL_SCANCODE_6, 0x07, false, '6'},
    {SDL_SCANCODE_7, 0x08, false, '7'}, {SDL_SCANCODE_8, 0x09, false, '8'}, {SDL_SCANCODE_9, 0x0A, false, '9'},
    {SDL_SCANCODE_0, 0x0B, false, '0'},
    {SDL_SCANCODE_RETURN, 0x1C, false, kVkReturn}, {SDL_SCANCODE_ESCAPE, 0x01, false, kVkEscape},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false, kVkBackspace}, {SDL_SCANCODE_TAB, 0x0F, false, kVkTab},
    {SDL_SCANCODE_SPACE, 0x39, false, kVkSpace}, {SDL_SCANCODE_MINUS, 0x0C, false, kVkMinus},
    {SDL_SCANCODE_EQUALS, 0x0D, false, kVkPlus}, {SDL_SCANCODE_LEFTBRACKET, 0x1A, false, kVkLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false, kVkRightBracket}, {SDL_SCANCODE_BACKSLASH, 0x2B, false, kVkBackslash},
    {SDL_SCANCODE_NONUSHASH, 0x2B, false, kVkBackslash}, {SDL_SCANCODE_SEMICOLON, 0x27, false, kVkSemicolon},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false, kVkApostrophe}, {SDL_SCANCODE_GRAVE, 0x29, false, kVkGrave},
    {SDL_SCANCODE_COMMA, 0x33, false, kVkComma}, {SDL_SCANCODE_PERIOD, 0x34, false, kVkPeriod},
    {SDL_SCANCODE_SLASH, 0x35, false, kVkSlash}, {SDL_SCANCODE_CAPSLOCK, 0x3A, false, kVkCapsLock},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false, kVkExtraBackslash},
    {SDL_SCANCODE_F1, 0x3B, false, kVkF1}, {SDL_SCANCODE_F2, 0x3C, false, kVkF1 + 1},
    {SDL_SCANCODE_F3, 0x3D, false, kVkF1 + 2}, {SDL_SCANCODE_F4, 0x3E, false, kVkF1 + 3},
    {SDL_SCANCODE_F5, 0x3F, false, kVkF1 + 4}, {SDL_SCANCODE_F6, 0x40, false, kVkF1 + 5},
    {SDL_SCANCODE_F7, 0x41, false, kVkF1 + 6}, {SDL_SCANCODE_F8, 0x42, false, kVkF1 + 7},
    {SDL_SCANCODE_F9, 0x43, false, kVkF1 + 8}, {SDL_SCANCODE_F10, 0x44, false, kVkF10},
    {SDL_SCANCODE_F11, 0x57, false, kVkF1 + 10}, {SDL_SCANCODE_F12, 0x58, false, kVkF12},
    {SDL_SCANCODE_PRINTSCREEN, 0x37, true, kVkPrintScreen}, {SDL_SCANCODE_SCROLLLOCK, 0x46, false, kVkScrollLock},
    {SDL_SCANCODE_PAUSE, 0x45, false, kVkPause}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, true, kVkNumLock},
    {SDL_SCANCODE_INSERT, 0x52, true, kVkInsert}, {SDL_SCANCODE_HOME, 0x47, true, kVkHome},
    {SDL_SCANCODE_PAGEUP, 0x49, true, kVkPageUp}, {SDL_SCANCODE_DELETE, 0x53, true, kVkDelete},
    {SDL_SCANCODE_END, 0x4F, true, kVkEnd}, {SDL_SCANCODE_PAGEDOWN, 0x51, true, kVkPageDown},
    {SDL_SCANCODE_RIGHT, 0x4D, true, kVkRight}, {SDL_SCANCODE_LEFT, 0x4B, true, kVkLeft},
    {SDL_SCANCODE_DOWN, 0x50, true, kVkDown}, {SDL_SCANCODE_UP, 0x48, true, kVkUp},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, true, kVkDivide}, {SDL_SCANCODE_KP_MULTIPLY, 0x37, false, kVkMultiply},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false, kVkSubtract}, {SDL_SCANCODE_KP_PLUS, 0x4E, false, kVkAdd},
    {SDL_SCANCODE_KP_ENTER, 0x1C, true, kVkReturn}, {SDL_SCANCODE_KP_PERIOD, 0x53, false, kVkDecimal},
    {SDL_SCANCODE_KP_0, 0x52, false, kVkNumpad0}, {SDL_SCANCODE_KP_1, 0x4F, false, kVkNumpad0 + 1},
    {SDL_SCANCODE_KP_2, 0x50, false, kVkNumpad0 + 2}, {SDL_SCANCODE_KP_3, 0x51, false, kVkNumpad0 + 3},
    {SDL_SCANCODE_KP_4, 0x4B, false, kVkNumpad0 + 4}, {SDL_SCANCODE_KP_5, 0x4C, false, kVkNumpad0 + 5},
    {SDL_SCANCODE_KP_6, 0x4D, false, kVkNumpad0 + 6}, {SDL_SCANCODE_KP_7, 0x47, false, kVkNumpad0 + 7},
    {SDL_SCANCODE_KP_8, 0x48, false, kVkNumpad0 + 8}, {SDL_SCANCODE_KP_9, 0x49, false, kVkNumpad0 + 9},
    {SDL_SCANCODE_LCTRL, 0x1D, false, kVkControl}, {SDL_SCANCODE_RCTRL, 0x1D, true, kVkControl},
    {SDL_SCANCODE_LSHIFT, 0x2A, false, kVkShift}, {SDL_SCANCODE_RSHIFT, 0x36, false, kVkShift},
    {SDL_SCANCODE_LALT, 0x38, false, kVkAlt}, {SDL_SCANCODE_RALT, 0x38, true, kVkAlt},
    {SDL_SCANCODE_LGUI, 0x5B, true, kVkLeftSystem}, {SDL_SCANCODE_RGUI, 0x5C, true, kVkRightSystem},
    {SDL_SCANCODE_APPLICATION, 0x5D, true, kVkApplication},
};

// Layout characters that have a virtual key of their own.
struct CharRow {
    SDL_Keycode key;
    uint32_t vk;
};
// Letters and digits are missing here because virtualKeyFor computes them. "=" and "+" both lead
// to kVkPlus, so a layout that has either one on the plain key gives the same code.
constexpr CharRow kChars[] = {
    {SDLK_RETURN, kVkReturn}, {SDLK_ESCAPE, kVkEscape}, {SDLK_BACKSPACE, kVkBackspace}, {SDLK_TAB, kVkTab},
    {SDLK_SPACE, kVkSpace}, {SDLK_DELETE, kVkDelete}, {SDLK_SEMICOLON, kVkSemicolon}, {SDLK_EQUALS, kVkPlus},
    {SDLK_PLUS, kVkPlus}, {SDLK_COMMA, kVkComma}, {SDLK_MINUS, kVkMinus}, {SDLK_PERIOD, kVkPeriod},
    {SDLK_SLASH, kVkSlash}, {SDLK_BACKQUOTE, kVkGrave}, {SDLK_LEFTBRACKET, kVkLeftBracket},
    {SDLK_BACKSLASH, kVkBackslash}, {SDLK_RIGHTBRACKET, kVkRightBracket}, {SDLK_QUOTE, kVkApostrophe},
};
// clang-format on

const KeyRow* rowFor(SDL_Scancode position) {
    // A position appears in one row at most, so the first match is the only one. The returned
    // pointer stays valid, as the table is a constant of static lifetime.
    for (const KeyRow& row : kKeys)
        if (row.position == position) return &row;
    return nullptr;
}

}  // namespace

// Goes from the layout to the position. On a French layout the key at the US Q position reports
// SDLK_a, so the result is 'A' (0x41), although the table row for that position says 'Q'.
uint32_t virtualKeyFor(SDL_Keycode key, SDL_Scancode position) {
    // SDL's letter key codes are the lower-case ASCII values, while virtual keys use the
    // upper-case ones: SDLK_c is 2 past SDLK_a and gives 'C', 0x43.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
    for (const CharRow& row : kChars)
        if (row.key == key) return row.vk;
    // Keys that type no character carry their scancode in the key code, marked by the mask bit.
    // SDLK_F5 without that bit is SDL_SCANCODE_F5, whose row gives kVkF1 + 4, or 0x74.
    if (key & SDLK_SCANCODE_MASK) {
        if (const KeyRow* row = rowFor(static_cast<SDL_Scancode>(key & ~SDLK_SCANCODE_MASK))) return row->vk;
    }
    // Reached by characters outside the tables, such as an accented letter: on the key at the US 2
    // position it gives '2'. Without this step such a key would have no virtual key at all.
    const KeyRow* row = rowFor(position);
    return row ? row->vk : 0;
}

// Depends on the position alone, so changing the layout does not change the scan code.
ScanCode scanCodeFor(SDL_Scancode position) {
    const KeyRow* row = rowFor(position);
    // An unknown position gives code 0 without the extended flag, and virtualKeyForScanCode
    // answers 0 for that code in turn.
    if (!row) return {};
    return {row->scan, row->extended};
}

uint32_t virtualKeyForScanCode(uint8_t code) {
    if (code == 0) return 0;
    uint32_t extendedMatch = 0;
    // The whole table may have to be searched, because an extended row can stand before the plain
    // one. For 0x48 the Up row comes first and is only remembered; the later row for the keypad's
    // 8 then wins with 0x68. For 0x5B there is no plain row, so the remembered kVkLeftSystem is
    // the answer.
    for (const KeyRow& row : kKeys) {
        if (row.scan != code) continue;
        if (!row.extended) return row.vk;
        // Keeps the first extended match when no plain key has the code.
        if (!extendedMatch) extendedMatch = row.vk;
    }
    return extendedMatch;
}

}  // namespace QV::host::win
