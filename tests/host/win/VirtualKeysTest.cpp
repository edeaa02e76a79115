/*
 * Checks how SDL keys turn into Windows-style virtual key codes and scan codes. A table pairs a
 * key and its position with the expected results, and one loop sends each row through both
 * lookups. The virtual key comes from the key code together with the position, the scan code from
 * the position alone. The reverse lookup from a bare scan code and the unknown key are checked
 * after the loop.
 */
#include <gtest/gtest.h>

#include "host/win/VirtualKeys.h"

namespace QV::test {
namespace {

using namespace QV::host::win;

TEST(VirtualKeys, KeyCodesMapToVirtualKeysAndScanCodes) {
    struct Row {
        SDL_Keycode key;
        SDL_Scancode position;
        uint32_t vk;
        uint8_t scan;
        bool extended;
    };
    // Enter and keypad Enter share virtual key and scan code 0x1C, so the extended flag is what
    // tells them apart.
    const Row rows[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A', 0x1E, false},
        {SDLK_z, SDL_SCANCODE_Z, 'Z', 0x2C, false},
        {SDLK_0, SDL_SCANCODE_0, '0', 0x0B, false},
        {SDLK_9, SDL_SCANCODE_9, '9', 0x0A, false},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, kVkSpace, 0x39, false},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, kVkReturn, 0x1C, false},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, kVkReturn, 0x1C, true},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, kVkEscape, 0x01, false},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, kVkBackspace, 0x0E, false},
        {SDLK_TAB, SDL_SCANCODE_TAB, kVkTab, 0x0F, false},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, kVkDelete, 0x53, true},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, kVkLeft, 0x4B, true},
        {SDLK_UP, SDL_SCANCODE_UP, kVkUp, 0x48, true},
        {SDLK_F1, SDL_SCANCODE_F1, kVkF1, 0x3B, false},
        {SDLK_F10, SDL_SCANCODE_F10, kVkF10, 0x44, false},
        {SDLK_F12, SDL_SCANCODE_F12, kVkF12, 0x58, false},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, kVkShift, 0x2A, false},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, kVkShift, 0x36, false},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, kVkControl, 0x1D, true},
        {SDLK_LALT, SDL_SCANCODE_LALT, kVkAlt, 0x38, false},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, kVkNumpad0 + 7, 0x47, false},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, kVkMultiply, 0x37, false},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, kVkMinus, 0x0C, false},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, kVkSlash, 0x35, false},
        // Another layout: the key at Q types "a", and a letter of its own falls back to the position.
        {SDLK_a, SDL_SCANCODE_Q, 'A', 0x10, false},
        {0xE9, SDL_SCANCODE_2, '2', 0x03, false},
    };
    for (const Row& r : rows) {
        // The trace prints the key code as a number, which names the failing row.
        SCOPED_TRACE(r.key);
        EXPECT_EQ(virtualKeyFor(r.key, r.position), r.vk);
        ScanCode scan = scanCodeFor(r.position);
        EXPECT_EQ(scan.code, r.scan);
        EXPECT_EQ(scan.extended, r.extended);
    }
    // Zero is the answer for a key that has no mapping, in both directions.
    EXPECT_EQ(virtualKeyFor(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), 0u);
    EXPECT_EQ(virtualKeyForScanCode(0), 0u);
    // The lookup gets no extended flag, and the left arrow's row above has this same 0x4B.
    EXPECT_EQ(virtualKeyForScanCode(0x4B), kVkNumpad0 + 4);  // the pad key, not the arrow that shares it
}

}  // namespace
}  // namespace QV::test
