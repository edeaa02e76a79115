/*
 * Runs a safe puzzle in three stages: fitting the dial, entering a four-digit code and showing the
 * open safe. Two script variables keep the progress, and the constructor uses them to enter the
 * right stage when the window is opened again. In play, a click with the dial item arms the
 * keypad, the fourth digit starts a delayed check, and the result either resets the keypad or
 * fades over to the open safe. Input is locked from the fourth digit until the wrong code is reset
 * or the open safe is shown. Sections may close the window, so members are used after them only
 * where a handle shows it still exists.
 */
#include "game/windows/AuctionSafe.h"

#include <cmath>

#include "engine/display/EventTypes.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/ScriptSceneQueries.h"
#include "game/session/Cursor.h"
#include "game/windows/WindowGeometry.h"

namespace {

constexpr const char* kDialInserted = "CH2_SAFE_DIAL_INSERTED";
constexpr const char* kSafeOpened = "CH3_AUCTION_SAFE_OPENED";
constexpr const char* kDialItem = "SafeDial";
constexpr int32_t kDialFittedSection = 260;
constexpr const char* kOpenedSection = "70";
constexpr uint32_t kCodeCheckDelayMs = 400;
constexpr float kButtonFadeSeconds = 0.5f;
constexpr float kDoorFadeSeconds = 0.6f;
constexpr float kRadiansToDegrees = 180.0f / 3.14159265f;

}  // namespace

AuctionSafe::AuctionSafe(WindowEntity* host) : Custom_Window(host) {
    disableContentChildren();
    if (content) {
        listeners.add(content, QV::EVENT_CLICK, this, &AuctionSafe::onContentClick);
        listeners.addFunction(content, QV::EVENT_ROLL_OVER, &setSpyglassCursor);
        listeners.addFunction(content, QV::EVENT_ROLL_OUT, &setDefaultCursor);
    }
    showPart("safe_dial", false);
    showPart("open", false);
    for (char digit = '2'; digit <= '9'; ++digit) {
        // Builds the child's name with its terminator, from "button2" up to "button9".
        char name[] = {'b', 'u', 't', 't', 'o', 'n', digit, '\0'};
        QV::DisplayObjectContainer* button = part(name);
        // A button absent from the art is left out, so the loops over buttons need no null check.
        if (!button) continue;
        centreOnFirstChild(button);
        if (QV::DisplayObject* glow = button->getChildByName("glow", true)) glow->visible = 0;
        buttons.push(button);
    }
    bool fitted = variableIsTrue(kDialInserted);
    bool opened = variableIsTrue(kSafeOpened);
    // The content listeners added above stay only while the dial is missing; both other stages
    // take them off.
    if (fitted && !opened) {
        showPart("safe_dial", true);
        stopWaitingForTheDial();
        resetKeypad();
    } else if (fitted && opened) {
        showOpened();
        stopWaitingForTheDial();
    }
}

AuctionSafe::~AuctionSafe() = default;

Custom_Window* AuctionSafe::create(WindowEntity* window) { return new AuctionSafe(window); }

void AuctionSafe::stopWaitingForTheDial() {
    if (!content) return;
    listeners.remove(content, QV::EVENT_CLICK, this, &AuctionSafe::onContentClick);
    listeners.removeFunction(content, QV::EVENT_ROLL_OVER, &setSpyglassCursor);
    listeners.removeFunction(content, QV::EVENT_ROLL_OUT, &setDefaultCursor);
}

void AuctionSafe::removeButtonListeners(QV::DisplayObjectContainer* button) {
    listeners.remove(button, QV::EVENT_CLICK, this, &AuctionSafe::onButtonClick);
    listeners.removeFunction(button, QV::EVENT_ROLL_OVER, &setHandCursor);
    listeners.removeFunction(button, QV::EVENT_ROLL_OUT, &setDefaultCursor);
}

void AuctionSafe::onContentClick(QV::Event*) {
    // The held item is recognised by the cursor's name, so the dial must be on the cursor and not
    // just in the inventory.
    if (!gameSession().cursorObject || !gameSession().cursorObject->getCursorName().equals(kDialItem)) {
        showWarning("CH3_NEED_SAFE_DIAL");
        return;
    }
    QV::playSound("data/audio/SFX/LX/sfx_button_click.ogg", "sfx", 1.0f);
    showPart("safe_dial", true);
    // The section may close the window, and this puzzle with it; the dial is
    // fitted all the same.
    QV::Handle<Custom_Window> self(this);
    // The variable and the item are dealt with before the handle is tested, because they must
    // change even if this section closes the window.
    runSectionByNumber(kDialFittedSection);
    setVariable(kDialInserted, "true");
    useUpItem(kDialItem);
    if (!self.get()) return;
    stopWaitingForTheDial();
    resetKeypad();
}

// Starts a new attempt: no digits, the dial upright, no button lit. It serves both the first
// arming and the return from a wrong code.
void AuctionSafe::resetKeypad() {
    code = "";
    if (QV::DisplayObject* dial = part("safe_dial")) dial->localMatrix.setRotation(0.0f);
    for (QV::DisplayObjectContainer* button : buttons) {
        if (QV::DisplayObject* glow = button->getChildByName("glow", true)) glow->visible = 0;
        button->setEnabled(true, false);
        listeners.add(button, QV::EVENT_CLICK, this, &AuctionSafe::onButtonClick);
        listeners.addFunction(button, QV::EVENT_ROLL_OVER, &setHandCursor);
        listeners.addFunction(button, QV::EVENT_ROLL_OUT, &setDefaultCursor);
    }
}

void AuctionSafe::onButtonClick(QV::Event* event) {
    QV::DisplayObjectContainer* button = event && event->target ? event->target->asContainer() : nullptr;
    // The target must be one of the collected buttons, as its name supplies the digit.
    if (!button || !buttons.contains(button)) return;
    // Four digits are in: the code is being checked.
    if (code.length() >= 4) return;
    QV::playSound("data/audio/SFX/LX/sfx_button_click2.ogg", "sfx", 1.0f);
    if (QV::DisplayObject* dial = part("safe_dial")) {
        float dx = button->localMatrix.tx - dial->localMatrix.tx;
        float dy = button->localMatrix.ty - dial->localMatrix.ty;
        // atan2 gives 0 for a button straight along positive x, and the added 90 turns the dial to
        // 90 degrees. A button straight along negative y gives -90 + 90 = 0, the dial's resting
        // position.
        dial->localMatrix.setRotation(std::atan2(dy, dx) * kRadiansToDegrees + 90.0f);
    }
    if (QV::DisplayObject* glow = button->getChildByName("glow", true)) glow->visible = 1;
    // The digit is the last character of the name: "button7" adds "7".
    code.append(button->name.substring(button->name.length() - 1, 1));
    if (code.length() < 4) return;
    if (code.equals(kOpeningCode)) {
        // Stored before the delay and the fades, so a window closed during them opens again with
        // the safe open.
        setVariable(kSafeOpened, "true");
        QV::setTimeout(this, kCodeCheckDelayMs, &AuctionSafe::openSafe);
    } else {
        QV::setTimeout(this, kCodeCheckDelayMs, &AuctionSafe::onWrongCode);
    }
    // Holds input through the delay; onWrongCode() or showOpened() must release it.
    lockInput();
}

void AuctionSafe::onWrongCode(int32_t) {
    releaseInput();
    QV::clearTimeoutsOf(static_cast<QV::HandleSupported*>(this));
    // Emptying the code here is what lets onButtonClick() accept digits again, since it ignores
    // presses while four are stored.
    resetKeypad();
}

void AuctionSafe::openSafe(int32_t) {
    QV::clearTimeoutsOf(static_cast<QV::HandleSupported*>(this));
    QV::playSound("data/audio/SFX/CH1/sfx_safe_open.ogg", "sfx", 1.0f);
    for (QV::DisplayObjectContainer* button : buttons) QV::tweenTo(button, kButtonFadeSeconds, QV::TWEEN_ALPHA, 0.0f);
    QV::tweenTo(part("safedoor"), kDoorFadeSeconds, QV::TWEEN_ALPHA, 0.0f);
    QV::tweenTo(part("safe_dial"), kDoorFadeSeconds, QV::TWEEN_ALPHA, 0.0f);
    QV::DisplayObjectContainer* open = part("open");
    if (!open) {
        // Without the "open" art there is no tween to call back, so the final state is set at once
        // and the input lock is released.
        showOpened();
        return;
    }
    open->visible = 1;
    // The open safe starts invisible and fades in over the same 0.6 seconds in which the door and
    // dial fade out.
    open->setAlpha(0.0f);
    QV::tweenToCallback(open, kDoorFadeSeconds, QV::TWEEN_ALPHA, 1.0f, this, &AuctionSafe::onOpenShown);
}

void AuctionSafe::onOpenShown() { showOpened(); }

// Sets the final state, after the fades or straight from the constructor. The block sections
// therefore run each time the window is built with the safe already open.
void AuctionSafe::showOpened() {
    releaseInput();
    QV::Handle<Custom_Window> self(this);
    runBlockSections(kOpenedSection);
    if (!self.get()) return;
    showPart("safedoor", false);
    showPart("open", true);
    showPart("safe_dial", false);
    for (QV::DisplayObjectContainer* button : buttons) {
        button->setEnabled(false, false);
        button->visible = 0;
        removeButtonListeners(button);
    }
}
