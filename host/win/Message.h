#pragma once

#include <cstdint>

namespace QV::host::win {

// Window messages with the numbers and payload layout the window procedure is
// written against: a message id, a word parameter and a long parameter.
enum MessageId : uint32_t {
    kMsgDestroy = 0x0002,
    kMsgActivate = 0x0006,
    kMsgClose = 0x0010,
    kMsgQuit = 0x0012,
    kMsgActivateApp = 0x001C,
    kMsgKeyDown = 0x0100,
    kMsgKeyUp = 0x0101,
    kMsgChar = 0x0102,
    kMsgSysKeyDown = 0x0104,
    kMsgSysKeyUp = 0x0105,
    kMsgSysChar = 0x0106,
    kMsgMouseMove = 0x0200,
    kMsgLeftButtonDown = 0x0201,
    kMsgLeftButtonUp = 0x0202,
    kMsgRightButtonUp = 0x0205,
    kMsgMouseWheel = 0x020A,
};

struct Message {
    uint32_t id = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

// Activation kinds carried in the low word of an activate message's wParam.
constexpr uint32_t kActivateInactive = 0;
constexpr uint32_t kActivateActive = 1;
constexpr uint32_t kActivateClickActive = 2;

// Button and modifier state in a mouse message's wParam (low word).
constexpr uint32_t kMouseStateLeft = 0x0001;
constexpr uint32_t kMouseStateRight = 0x0002;
constexpr uint32_t kMouseStateShift = 0x0004;
constexpr uint32_t kMouseStateControl = 0x0008;

// One notch of the wheel.
constexpr int kWheelDelta = 120;

// Mouse messages: the position packed as two 16-bit words, x low, y high.
constexpr int64_t packPoint(int x, int y) {
    return static_cast<int64_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}
constexpr uint16_t pointX(int64_t lParam) { return static_cast<uint16_t>(lParam & 0xFFFF); }
constexpr uint16_t pointY(int64_t lParam) { return static_cast<uint16_t>((lParam >> 16) & 0xFFFF); }

// Wheel messages: the signed delta in the high word of wParam, the button state in the low word.
constexpr uint64_t packWheel(int delta, uint32_t state) {
    return (static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16) | (state & 0xFFFF);
}
constexpr int16_t wheelDelta(uint64_t wParam) { return static_cast<int16_t>((wParam >> 16) & 0xFFFF); }

// Key and character messages: repeat count (bits 0-15), scan code (16-23),
// extended key (24), Alt held (29), key was already down (30), key released (31).
struct KeyData {
    uint16_t repeat = 1;
    uint8_t scanCode = 0;
    bool extended = false;
    bool alt = false;
    bool wasDown = false;
    bool released = false;
};

constexpr int64_t packKeyData(const KeyData& k) {
    return static_cast<int64_t>(static_cast<uint32_t>(k.repeat) | (static_cast<uint32_t>(k.scanCode) << 16) |
                                (k.extended ? 1u << 24 : 0u) | (k.alt ? 1u << 29 : 0u) | (k.wasDown ? 1u << 30 : 0u) |
                                (k.released ? 1u << 31 : 0u));
}
constexpr KeyData unpackKeyData(int64_t lParam) {
    uint32_t v = static_cast<uint32_t>(lParam);
    KeyData k;
    k.repeat = static_cast<uint16_t>(v & 0xFFFF);
    k.scanCode = static_cast<uint8_t>((v >> 16) & 0xFF);
    k.extended = (v >> 24) & 1;
    k.alt = (v >> 29) & 1;
    k.wasDown = (v >> 30) & 1;
    k.released = (v >> 31) & 1;
    return k;
}

}  // namespace QV::host::win
