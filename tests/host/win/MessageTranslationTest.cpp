// SDL input posted into the window's queue comes out as the messages the window procedure handles.
#include <cstdio>
#include <string>
#include <vector>

#include "host/win/VirtualKeys.h"
#include "tests/host/win/WindowFixture.h"

namespace QV::test {
namespace {

using namespace QV::host::win;

// Turns a message into a short text, so a test can compare a whole run of messages at once and a
// failure prints readably. The key data is unpacked for all messages, but it means something only
// in the key and character cases; mouse messages keep a point in lParam.
std::string describe(const Message& m) {
    char buf[96];
    KeyData k = unpackKeyData(m.lParam);
    switch (m.id) {
        case kMsgMouseMove:
        case kMsgLeftButtonDown:
        case kMsgLeftButtonUp:
        case kMsgRightButtonUp: {
            const char* name = m.id == kMsgMouseMove        ? "move"
                               : m.id == kMsgLeftButtonDown ? "ldown"
                               : m.id == kMsgLeftButtonUp   ? "lup"
                                                            : "rup";
            std::snprintf(buf, sizeof buf, "%s %u,%u", name, pointX(m.lParam), pointY(m.lParam));
            break;
        }
        case kMsgMouseWheel:
            std::snprintf(buf, sizeof buf, "wheel %d", wheelDelta(m.wParam));
            break;
        case kMsgKeyDown:
        case kMsgKeyUp:
        case kMsgSysKeyDown:
        case kMsgSysKeyUp:
            // The "sys" prefix relies on both system key messages being numbered above the two
            // plain ones. A key that was already down counts as a repeat only on a press, so
            // releases are printed without it.
            std::snprintf(buf, sizeof buf, "%s%s 0x%02X%s%s", m.id >= kMsgSysKeyDown ? "sys" : "",
                          (m.id == kMsgKeyDown || m.id == kMsgSysKeyDown) ? "keydown" : "keyup",
                          static_cast<unsigned>(m.wParam), k.alt ? " alt" : "",
                          k.wasDown && !k.released ? " repeat" : "");
            break;
        case kMsgChar:
            std::snprintf(buf, sizeof buf, "char %u", static_cast<unsigned>(m.wParam));
            break;
        case kMsgSysChar:
            // The scan code is printed because the window procedure decides by it which system
            // characters to swallow.
            std::snprintf(buf, sizeof buf, "syschar %u scan 0x%02X", static_cast<unsigned>(m.wParam), k.scanCode);
            break;
        case kMsgActivate:
            std::snprintf(buf, sizeof buf, "activate %u", static_cast<unsigned>(m.wParam));
            break;
        case kMsgActivateApp:
            std::snprintf(buf, sizeof buf, "activateapp %u", static_cast<unsigned>(m.wParam));
            break;
        case kMsgClose:
            return "close";
        case kMsgDestroy:
            return "destroy";
        case kMsgQuit:
            std::snprintf(buf, sizeof buf, "quit %u", static_cast<unsigned>(m.wParam));
            break;
        default:
            // An unexpected message appears by its number, so it makes a comparison fail instead
            // of going unseen.
            std::snprintf(buf, sizeof buf, "msg 0x%04X", m.id);
            break;
    }
    return buf;
}

// The helpers fill in SDL events and push them; nothing is translated in them. A test pushes its
// input first and then calls messages() to read the outcome. Events start zeroed, so a field that
// a helper leaves alone is 0.
class MessageTranslationTest : public WindowFixture {
protected:
    // Draining takes the messages out, so a later call returns only what has come since.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const Message& m : drain()) out.push_back(describe(m));
        return out;
    }

    void move(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId();
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    void button(bool down, uint8_t which, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId();
        e.button.button = which;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    // The modifiers travel in the event itself, so a test must pass them with each key; pressing
    // Alt first does not add them to the next one. No text is pushed either: typed characters need
    // a separate text() call.
    void key(bool down, SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        push(e);
    }
    void tap(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod = KMOD_NONE) {
        key(true, sym, scancode, mod);
        key(false, sym, scancode, mod);
    }
    void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = windowId();
        // SDL keeps the text in a fixed array, so the copy is bounded and ends in a zero.
        std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
        push(e);
    }
    void windowEvent(uint8_t which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = which;
        push(e);
    }
};

TEST_F(MessageTranslationTest, MovesBetweenDrainsMergeIntoTheLastButNeverAcrossAClick) {
    move(10, 10);
    move(20, 25);
    move(30, 35);
    button(true, SDL_BUTTON_LEFT, 30, 35);
    move(40, 45);
    move(50, 55);
    button(false, SDL_BUTTON_LEFT, 50, 55);
    // The click ends the first run of moves. Of three moves only 30,35 is left before the press,
    // and of the next two only 50,55 before the release, so each button message follows the move
    // to its own position.
    EXPECT_EQ(messages(), (std::vector<std::string>{"move 30,35", "ldown 30,35", "move 50,55", "lup 50,55"}));
}

TEST_F(MessageTranslationTest, TwoQuickClicksInOneFrameKeepEachReleaseAfterItsMove) {
    move(100, 200);
    button(true, SDL_BUTTON_LEFT, 100, 200);
    button(false, SDL_BUTTON_LEFT, 100, 200);
    move(300, 400);
    button(true, SDL_BUTTON_LEFT, 300, 400);
    button(false, SDL_BUTTON_LEFT, 300, 400);
    // A button message stands between the two moves, so nothing merges. If the second move
    // replaced the first, the first click would follow a move to 300,400.
    EXPECT_EQ(messages(), (std::vector<std::string>{"move 100,200", "ldown 100,200", "lup 100,200", "move 300,400",
                                                    "ldown 300,400", "lup 300,400"}));
}

TEST_F(MessageTranslationTest, PositionsLeftOfOrAboveTheFrameReadAsItsEdge) {
    move(-5, 10);
    button(true, SDL_BUTTON_LEFT, 10, -3);
    // The coordinates are read back as unsigned, so a negative one is raised to 0 first: -5
    // becomes 0 and -3 becomes 0, while the other coordinate is kept.
    EXPECT_EQ(messages(), (std::vector<std::string>{"move 0,10", "ldown 10,0"}));
}

TEST_F(MessageTranslationTest, RightReleaseAndWheelNotches) {
    button(true, SDL_BUTTON_RIGHT, 5, 6);  // the window procedure has no use for it
    button(false, SDL_BUTTON_RIGHT, 5, 6);
    button(true, SDL_BUTTON_MIDDLE, 5, 6);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = windowId();
    // A notch counts 120 and the sign is kept: -2 gives -240.
    wheel.wheel.y = -2;
    wheel.wheel.preciseY = -2.0f;
    push(wheel);
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1.0f;
    // The flipped direction reverses the sign, so +1 comes out as -120. The two wheel events stay
    // separate messages and are not added up.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    push(wheel);
    EXPECT_EQ(messages(), (std::vector<std::string>{"rup 5,6", "wheel -240", "wheel -120"}));
}

TEST_F(MessageTranslationTest, FocusOutThenInPostsBothActivationMessagesInWindowOrder) {
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // The order is mirrored: on loss the window message comes before the application message, on
    // gain after it.
    EXPECT_EQ(messages(), (std::vector<std::string>{"activate 0", "activateapp 0", "activateapp 1", "activate 1"}));
}

TEST_F(MessageTranslationTest, AltEnterIsASystemKeyWithASystemCharacterOfTheEnterScanCode) {
    key(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    // Alt's own release carries no modifier, so it prints without "alt" but is still a system key.
    // The system character 13 comes from the Enter press itself, as no text was pushed.
    key(false, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE);
    EXPECT_EQ(messages(), (std::vector<std::string>{"syskeydown 0x12 alt", "syskeydown 0x0D alt",
                                                    "syschar 13 scan 0x1C", "syskeyup 0x0D alt", "syskeyup 0x12"}));
    // The window procedure swallows system characters whose scan code is one of these keys.
    EXPECT_EQ(virtualKeyForScanCode(0x1C), kVkReturn);
    EXPECT_EQ(virtualKeyForScanCode(0x37), kVkMultiply);
    EXPECT_EQ(virtualKeyForScanCode(0x4E), kVkAdd);
    EXPECT_EQ(virtualKeyForScanCode(0x4A), kVkSubtract);
    EXPECT_EQ(virtualKeyForScanCode(0x1E), kVkA);
}

TEST_F(MessageTranslationTest, F10AloneIsASystemKeyAndF12IsNot) {
    tap(SDLK_F10, SDL_SCANCODE_F10);
    tap(SDLK_F12, SDL_SCANCODE_F12);
    // F10 is a system key even with no modifier held, and neither key posts a character.
    EXPECT_EQ(messages(), (std::vector<std::string>{"syskeydown 0x79", "syskeyup 0x79", "keydown 0x7B", "keyup 0x7B"}));
}

TEST_F(MessageTranslationTest, EditingKeysPostCharactersAndTextPostsOneCharacterPerCodePoint) {
    tap(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    tap(SDLK_TAB, SDL_SCANCODE_TAB);
    tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    // The keypad Enter gives the same key code 0x0D and character 13 as the main one.
    tap(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER);
    // The letter key alone posts no character; the text event supplies it. Backspace, Enter, Tab
    // and Escape have no text event here, so their characters 8, 13, 9 and 27 come from the press.
    key(true, SDLK_a, SDL_SCANCODE_A);
    // The bytes C3 A9 decode to 233 and F0 9F 98 80 to 128512. The last one arrives as a single
    // message, not as a pair of 16 bit halves.
    text("a\xC3\xA9\xF0\x9F\x98\x80");  // a, e acute, and a character beyond 16 bits
    key(false, SDLK_a, SDL_SCANCODE_A);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"keydown 0x08", "char 8",       "keyup 0x08",   "keydown 0x0D", "char 13",
                                        "keyup 0x0D",   "keydown 0x09", "char 9",       "keyup 0x09",   "keydown 0x1B",
                                        "char 27",      "keyup 0x1B",   "keydown 0x0D", "char 13",      "keyup 0x0D",
                                        "keydown 0x41", "char 97",      "char 233",     "char 128512",  "keyup 0x41"}));
}

TEST_F(MessageTranslationTest, HeldKeysRepeatWithTheirCharacters) {
    key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    // The repeat mark follows the event's own flag, and the repeated press posts its character
    // again.
    key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, true);
    EXPECT_EQ(messages(), (std::vector<std::string>{"keydown 0x08", "char 8", "keydown 0x08 repeat", "char 8"}));
}

TEST_F(MessageTranslationTest, TextTypedWithLeftAltIsSystemButRightAltTypesIt) {
    key(true, SDLK_q, SDL_SCANCODE_Q, KMOD_LALT);
    // A text event has neither modifiers nor a scan code, so both must come from the key press
    // before it: here left Alt and scan code 0x10.
    text("q");
    key(true, SDLK_q, SDL_SCANCODE_Q, KMOD_RALT);
    text("@");
    // Control with Alt makes the press a plain key, though its Alt mark stays, and the text an
    // ordinary character. With right Alt alone the press is still a system key and only the text
    // is ordinary.
    key(true, SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_LALT);
    text("@");
    EXPECT_EQ(messages(), (std::vector<std::string>{"syskeydown 0x51 alt", "syschar 113 scan 0x10",
                                                    "syskeydown 0x51 alt", "char 64", "keydown 0x51 alt", "char 64"}));
}

TEST_F(MessageTranslationTest, CloseGoesToTheDefaultProcedureWhichDestroysTheWindow) {
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    std::vector<Message> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, kMsgClose);
    // Quit is posted before the window is destroyed, so it comes out ahead of "destroy". Both are
    // still delivered after the window is gone.
    window->postQuitMessage(18);
    window->defaultProcedure(got[0]);
    EXPECT_FALSE(window->isCreated());
    EXPECT_EQ(messages(), (std::vector<std::string>{"quit 18", "destroy"}));
}

TEST_F(MessageTranslationTest, SystemQuitAndDirectlyPostedMessagesComeOutInOrder) {
    window->postMessage({kMsgMouseMove, 0, packPoint(7, 8)});
    window->postMessage({kMsgLeftButtonDown, kMouseStateLeft, packPoint(7, 8)});
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // Posted messages and SDL events come out in the order they went in. The system's quit carries
    // code 0, unlike the 18 a caller chose in the test above.
    EXPECT_EQ(messages(), (std::vector<std::string>{"move 7,8", "ldown 7,8", "quit 0"}));
}

}  // namespace
}  // namespace QV::test
