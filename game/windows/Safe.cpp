/*
 * Runs a four-dial lock: pressing a dial turns it and steps its stored number, and the handle
 * compares the stored numbers with the combination. The check reads dialValues, keyed by part
 * name, and not the drawn angles. A press sets busy and the end of the turn clears it, so one dial
 * moves at a time. A handle click on the right combination starts a chain of callbacks: the handle
 * turns, the inside fades in, then the section runs. Input is locked from the start of that chain
 * until just before the section.
 */
#include "game/windows/Safe.h"

#include "engine/display/EventTypes.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"

namespace {

constexpr const char* kDialNames[] = {"Dial1", "Dial2", "Dial3", "Dial4"};
constexpr int32_t kStart[] = {1, 5, 7, 8};
constexpr int32_t kCombination[] = {2, 4, 6, 4};
constexpr const char* kSoundGroup = "Sound";
// Nine values at 40 degrees each make one full turn of 360, so the step from 9 to 1 keeps the art
// and the number together.
constexpr float kStepDegrees = 40.0f;
constexpr float kStepSeconds = 0.4f;
constexpr float kHandleDegrees = 10.0f;
constexpr float kHandleSeconds = 0.2f;
constexpr float kInsideFadeSeconds = 2.0f;
constexpr const char* kSafeOpenedSection = "69";

void turnBy(QV::DisplayObject* part, float degrees, float seconds, int32_t easing) {
    if (part) QV::tweenTo(part, seconds, QV::TWEEN_ROTATION, part->getRotation() + degrees, easing);
}

}  // namespace

int32_t nextDialValue(int32_t value) { return value < 9 ? value + 1 : 1; }

Safe::Safe(WindowEntity* host) : Custom_Window(host) {
    // Dials only turn forward, so from 1, 5, 7, 8 the combination 2, 4, 6, 4 takes 1, 8, 8 and 5
    // presses: the last dial goes 9, 1, 2, 3, 4.
    for (int i = 0; i < 4; ++i) dialValues[kDialNames[i]] = kStart[i];
    disableContentChildren();
    for (const char* name : kDialNames) {
        QV::DisplayObjectContainer* dial = part(name);
        if (!dial) continue;
        dial->setEnabled(true, false);
        listenTo(listeners, dial, QV::EVENT_MOUSE_DOWN, this, &Safe::onDialMouseDown);
    }
    showPart("InsideSafe", false);
    if (QV::DisplayObjectContainer* handle = part("Handle")) {
        handle->setEnabled(true, false);
        listenTo(listeners, handle, QV::EVENT_CLICK, this, &Safe::onHandleClick);
    }
    // The body answers with the hint, so it takes the mouse too.
    if (QV::DisplayObjectContainer* body = part("MINI_Safe")) {
        body->setEnabled(true, false);
        listenTo(listeners, body, QV::EVENT_CLICK, this, &Safe::onSafeClick, &setSpyglassCursor);
    }
}

Safe::~Safe() = default;

Custom_Window* Safe::create(WindowEntity* window) { return new Safe(window); }

bool Safe::isCombinationRight() const {
    for (int i = 0; i < 4; ++i) {
        auto it = dialValues.find(kDialNames[i]);
        if (it == dialValues.end() || it->second != kCombination[i]) return false;
    }
    return true;
}

void Safe::showHint() {
    showWarning(getVariable("PAGE_2").equals("true") ? "SAFE_COMBINATION_IN_JOURNAL" : "SAFE_NEED_TO_ROTATE_MORE");
}

void Safe::onSafeClick(QV::Event*) { showHint(); }

void Safe::onDialMouseDown(QV::Event* event) {
    QV::DisplayObject* dial = event ? event->target : nullptr;
    if (busy || !dial || dialValues.find(dial->name) == dialValues.end()) return;
    QV::playSound("data//audio//SFX//CH1//sfx_safe_dial.ogg", kSoundGroup, 1.0f);
    lastDial = dial->name;
    // The digit at index 4 pairs dial and ring: "Dial3" turns "NumberPad_3" with it. Both take the
    // same time, and only the dial's tween calls back.
    QV::String ring = QV::String("NumberPad_").concat(dial->name.substring(4, 1));
    turnBy(part(ring.c_str()), kStepDegrees, kStepSeconds, QV::EASE_BACK_OUT);
    QV::tweenToCallback(dial, kStepSeconds, QV::TWEEN_ROTATION, dial->getRotation() + kStepDegrees, this,
                        &Safe::onDialTurned, QV::EASE_BACK_OUT);
    busy = true;
}

// The number steps when the turn ends, so until then isCombinationRight sees the old one.
void Safe::onDialTurned() {
    busy = false;
    auto it = dialValues.find(lastDial);
    if (it == dialValues.end()) return;
    it->second = nextDialValue(it->second);
    if (isCombinationRight()) QV::playSound("data//audio//SFX//CH1//sfx_safe_done.ogg", kSoundGroup, 1.0f);
}

void Safe::onHandleClick(QV::Event* event) {
    if (!isCombinationRight()) {
        showHint();
        return;
    }
    QV::DisplayObject* handle = event && event->target ? event->target : part("Handle");
    lockInput();
    QV::playSound("data//audio//SFX//CH1//sfx_safe_open.ogg", kSoundGroup, 1.0f);
    // With no handle to turn, the next step is called directly; the chain must still reach
    // onInsideShown, which releases the input lock.
    if (!handle) {
        onHandleTurned();
        return;
    }
    QV::tweenToCallback(handle, kHandleSeconds, QV::TWEEN_ROTATION, handle->getRotation() + kHandleDegrees, this,
                        &Safe::onHandleTurned);
}

void Safe::onHandleTurned() {
    QV::DisplayObjectContainer* inside = part("InsideSafe");
    if (!inside) {
        onInsideShown();
        return;
    }
    inside->visible = 1;
    inside->setAlpha(0.0f);
    QV::tweenToCallback(inside, kInsideFadeSeconds, QV::TWEEN_ALPHA, 1.0f, this, &Safe::onInsideShown);
}

// Input comes back once, whether the location holds the section once, twice or not at all.
void Safe::onInsideShown() {
    releaseInput();
    runBlockSections(kSafeOpenedSection);
}
