/*
 * Runs a lock in two stages: the carried eye is put in first, then three pins are pressed in
 * order. A click starts a clip and takes the input lock; onAnimationFrame waits for the clip's end
 * label, gives the lock back and either arms the pins or adds a digit to the code. The inserted
 * eye is kept in a game variable, the pressed pins are not, so a reopened window starts with an
 * empty code.
 */
#include "game/windows/DressingRoomDoor.h"

#include <string_view>

#include "engine/display/EventTypes.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"

namespace {

// Sic: the name is kept as profiles store it.
constexpr const char* kEyeInserted = "CH5_INSERTED_ALLSEINGEYE";
constexpr const char* kEye = "AllSeeingEye";
constexpr const char* kDressingRoomDoorSolvedSection = "315";
constexpr const char* kDressingRoomDoorGroup = "Sfx";
constexpr int32_t kPinCount = 3;

}  // namespace

// Compares the entered digits with the start of the answer 312: empty, 3 and 31 are Started, 312
// is Complete, 1 or 32 is Wrong at once. A code longer than the answer is ruled out by its size.
PinOrder checkPinOrder(const QV::String& code) {
    std::string_view entered = code.view();
    std::string_view answer(dressingRoomCombination);
    if (entered.size() > answer.size() || answer.substr(0, entered.size()) != entered) return PinOrder::Wrong;
    return entered.size() == answer.size() ? PinOrder::Complete : PinOrder::Started;
}

DressingRoomDoor::DressingRoomDoor(WindowEntity* host) : Custom_Window(host) {
    disableContentChildren();
    eye = spritePart("eye");
    listenTo(listeners, content, QV::EVENT_CLICK, this, &DressingRoomDoor::onContentClick,
             &DressingRoomDoor::onRollOver);
    if (getVariable(kEyeInserted).equals("true")) {
        stopListeningTo(listeners, content, QV::EVENT_CLICK, this, &DressingRoomDoor::onContentClick,
                        &DressingRoomDoor::onRollOver);
        gotoLabel(eye, "end", false);
        armPins();
    }
}

DressingRoomDoor::~DressingRoomDoor() = default;

Custom_Window* DressingRoomDoor::create(WindowEntity* window) { return new DressingRoomDoor(window); }

QV::Sprite* DressingRoomDoor::pin(int32_t n) const {
    char name[] = {'p', 'i', 'n', static_cast<char>('0' + n), '\0'};
    return spritePart(name);
}

void DressingRoomDoor::onRollOver(QV::Event* event) {
    bool overPin = event && event->target && event->target->name.view().substr(0, 3) == "pin";
    if (overPin)
        setHandCursor(event);
    else
        setSpyglassCursor(event);
}

void DressingRoomDoor::onContentClick(QV::Event*) {
    if (!holding(kEye)) {
        showWarning("CH5_NEED_ALL_SEEING_EYE");
        return;
    }
    QV::playSound("data/audio/SFX/CH5/sfx_flick.ogg", kDressingRoomDoorGroup, 1.0f);
    useUpItem(kEye);
    // Stored before the clip has played, so a window closed during it reopens with the eye in
    // place, the item being already used up.
    setVariable(kEyeInserted, "true");
    stopListeningTo(listeners, content, QV::EVENT_CLICK, this, &DressingRoomDoor::onContentClick,
                    &DressingRoomDoor::onRollOver);
    // Without the clip no frame event would come to arm the pins, so they are armed here.
    if (!eye) {
        armPins();
        return;
    }
    gotoLabel(eye, "trigger1", true);
    listeners.add(eye, QV::EVENT_ENTER_FRAME, this, &DressingRoomDoor::onAnimationFrame);
    lockInput();
}

// Serves both the first arming and the reset after a wrong press: the code is emptied, and pins
// that onAnimationFrame disabled take clicks again.
void DressingRoomDoor::armPins() {
    code = "";
    for (int32_t n = 1; n <= kPinCount; ++n) {
        QV::Sprite* p = pin(n);
        if (!p) continue;
        gotoLabel(p, "hold", false);
        p->setEnabled(true, false);
        p->setHitTestMode(1);
        listenTo(listeners, p, QV::EVENT_CLICK, this, &DressingRoomDoor::onPinClick, &DressingRoomDoor::onRollOver);
    }
}

void DressingRoomDoor::onPinClick(QV::Event* event) {
    auto* p = event ? dynamic_cast<QV::Sprite*>(event->target) : nullptr;
    // One pin moves at a time.
    if (!p || holdsInputLock()) return;
    QV::playSound("data/audio/SFX/CH5/sfx_small_click.ogg", kDressingRoomDoorGroup, 1.0f);
    gotoLabel(p, "trigger1", true);
    listeners.add(p, QV::EVENT_ENTER_FRAME, this, &DressingRoomDoor::onAnimationFrame);
    lockInput();
}

void DressingRoomDoor::onAnimationFrame(QV::Event* event) {
    auto* target = event ? dynamic_cast<QV::Sprite*>(event->target) : nullptr;
    if (!target || !atLabel(target, "end")) return;
    gotoLabel(target, "end", false);
    listeners.remove(target, QV::EVENT_ENTER_FRAME, this, &DressingRoomDoor::onAnimationFrame);
    releaseInput();
    if (target == eye) {
        armPins();
        return;
    }
    // A pressed pin stays disabled until the next armPins, so its digit enters the code at most
    // once per attempt.
    target->setEnabled(false, false);
    // The digit is the last character of the pin's name: pin3 adds 3.
    code.append(target->name.substring(target->name.length() - 1, 1));
    checkCombination();
}

void DressingRoomDoor::checkCombination() {
    switch (checkPinOrder(code)) {
        case PinOrder::Wrong:
            armPins();
            showWarning("CH5_ALLSEEING_COMBINATION_WRONG");
            return;
        case PinOrder::Started:
            return;
        case PinOrder::Complete:
            onSolved();
            return;
    }
}

void DressingRoomDoor::onSolved() { runBlockSections(kDressingRoomDoorSolvedSection); }
