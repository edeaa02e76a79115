/*
 * Runs a clock puzzle whose stages follow each other strictly: place the hands, turn them to the
 * right time, use the pick on the stuck clockwork, then take the key. Script variables record the
 * first three stages, and the constructor replays them in that order and stops at the first one
 * not reached. Dragging adds pointer movement to a hand's rotation, and letting go tests the time.
 * Two animations lead from one stage to the next, both watched by onAnimationFrame(). Numbered
 * sections tell the scripts about progress and may close the window.
 */
#include "game/windows/Clock.h"

#include "engine/core/DebugLog.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/ScriptSceneQueries.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/PointerTurn.h"

namespace {

QV::String withFloat(const char* text, float value) {
    QV::String line(text);
    line.appendFloat(value);
    return line;
}

constexpr const char* kHandsPlaced = "CH4_CLOCKHANDS_PLACED";
constexpr const char* kTimeSet = "CH4_MINI_CLICK_TIME_SET";
constexpr const char* kPickInserted = "CH4_PICK_INSERTED";
// Set from the pick's click until 202 has run: the clockwork is turning.
constexpr const char* kClockworkTurning = "CH4_CLOCKWORK_TURNING";
constexpr float kTwoPi = 2.0f * 3.1415927f;

}  // namespace

float clockPointerAngle(const QV::Point& pivot, const QV::Point& pointer) {
    return pointerAngle(pivot, pointer, kClockAngleUnit);
}

// The full turn is given in the same unit as the two angles: with a unit of pi/180 radians it
// would be 360.
float clockDragDelta(float fromAngle, float toAngle) { return shortTurn(fromAngle, toAngle, kTwoPi / kClockAngleUnit); }

// Both ranges leave out their limits: 95 and 220 pass, while an hour of exactly 85 fails. The
// values are compared as given, so a minute of -140 does not count as 220.
bool clockTimeIsRight(float hourDegrees, float minuteDegrees) {
    return hourDegrees > 85.0f && hourDegrees < 105.0f && minuteDegrees > 215.0f && minuteDegrees < 230.0f;
}

Clock::Clock(WindowEntity* host) : Custom_Window(host) {
    disableContentChildren();
    showPart("web", false);
    showPart("key", false);
    hourHand = part("hour");
    minuteHand = part("minute");
    lockAnim = spritePart("lockAnim");
    inside = spritePart("inside");
    gotoLabel(lockAnim, "hold", false);
    gotoLabel(inside, "hold", false);
    for (QV::DisplayObject* hand : {hourHand, minuteHand}) {
        if (!hand) continue;
        // The hands must be enabled one by one because disableContentChildren() was called for the
        // content above.
        hand->setEnabled(true, false);
        hand->setHitTestMode(1);
        listeners.add(hand, QV::EVENT_ROLL_OVER, this, &Clock::onRollOver);
        listeners.addFunction(hand, QV::EVENT_ROLL_OUT, &setDefaultCursor);
        listeners.add(hand, QV::EVENT_MOUSE_DOWN, this, &Clock::onHandMouseDown);
    }
    if (!variableIsTrue(kHandsPlaced)) {
        for (QV::DisplayObject* hand : {hourHand, minuteHand})
            if (hand) hand->visible = 0;
        if (!content) return;
        // An invisible sheet over the content takes the click that places the hands, and lies
        // above the hidden hands so that they cannot be dragged yet.
        handsBlocker = new QV::Sprite();
        handsBlocker->graphics->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        handsBlocker->graphics->drawRect(0.0f, 0.0f, 640.0f, 480.0f);
        handsBlocker->setAlpha(0.0f);
        listenTo(listeners, handsBlocker, QV::EVENT_CLICK, this, &Clock::onHandsClick, &setSpyglassCursor);
        content->addChild(handsBlocker);
        return;
    }
    if (!variableIsTrue(kTimeSet)) return;
    // The hands go to fixed angles, not to where the player left them; only the fact that the time
    // was right is stored.
    if (hourHand) hourHand->localMatrix.setRotation(kSetHour);
    if (minuteHand) minuteHand->localMatrix.setRotation(kSetMinute);
    waitForThePick();
    if (!variableIsTrue(kPickInserted)) return;
    // Takes back what waitForThePick() has just set up, since the pick is already in.
    stopWaitingForThePick();
    gotoLabel(inside, "end", false);
    showPart("web", true);
    showPart("key", true);
    offerKey();
    // The game ended while the clockwork turned: it has turned by now, so
    // its section runs once the window stands.
    if (variableIsTrue(kClockworkTurning)) QV::setTimeout(this, 0, &Clock::onTurnedMeanwhile);
}

Clock::~Clock() { stopDragging(); }

Custom_Window* Clock::create(WindowEntity* window) { return new Clock(window); }

void Clock::waitForThePick() {
    if (!content) return;
    content->setEnabled(true, false);
    listeners.add(content, QV::EVENT_CLICK, this, &Clock::onPickClick);
    listeners.add(content, QV::EVENT_ROLL_OVER, this, &Clock::onRollOver);
    listeners.addFunction(content, QV::EVENT_ROLL_OUT, &setDefaultCursor);
}

void Clock::stopWaitingForThePick() {
    if (!content) return;
    listeners.remove(content, QV::EVENT_CLICK, this, &Clock::onPickClick);
    listeners.remove(content, QV::EVENT_ROLL_OVER, this, &Clock::onRollOver);
    listeners.removeFunction(content, QV::EVENT_ROLL_OUT, &setDefaultCursor);
}

void Clock::offerKey() {
    QV::DisplayObject* key = part("key");
    if (!key) return;
    key->setEnabled(true, false);
    listeners.add(key, QV::EVENT_ROLL_OVER, this, &Clock::onRollOver);
    listeners.addFunction(key, QV::EVENT_ROLL_OUT, &setDefaultCursor);
    listeners.add(key, QV::EVENT_CLICK, this, &Clock::onKeyClick);
}

void Clock::onRollOver(QV::Event* event) {
    QV::DisplayObject* target = event ? event->target : nullptr;
    // Parts that can be grabbed or taken get the hand; everything else sharing this listener, such
    // as the content waiting for the pick, gets the spyglass.
    bool handy = target && (target->name.equals("hour") || target->name.equals("minute") || target->name.equals("key"));
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor(handy ? "hand" : "spyglass");
}

void Clock::onHandsClick(QV::Event*) {
    if (!gameSession().cursorObject || !gameSession().cursorObject->getCursorName().equals("ClockHands")) {
        showWarning("NEED_CLOCKHANDS");
        return;
    }
    QV::playSound("data/audio/SFX/CH4/sfx_clockhands.ogg", "sfx", 1.0f);
    useUpItem("ClockHands");
    // Item and variable are settled before the section runs, so the hands count as placed even if
    // it closes the window.
    setVariable(kHandsPlaced, "true");
    QV::Handle<Custom_Window> self(this);
    runSectionByNumber(225);
    if (!self.get()) return;
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
    if (handsBlocker) {
        // The listeners go before the sheet is deleted, and the pointer is cleared so that it is
        // not used again.
        stopListeningTo(listeners, handsBlocker, QV::EVENT_CLICK, this, &Clock::onHandsClick, &setSpyglassCursor);
        handsBlocker->stopAndDeleteLater();
        handsBlocker = nullptr;
    }
    for (QV::DisplayObject* hand : {hourHand, minuteHand})
        if (hand) hand->visible = 1;
}

void Clock::onHandMouseDown(QV::Event* event) {
    QV::DisplayObject* hand = event ? event->target : nullptr;
    if (!hand || (hand != hourHand && hand != minuteHand) || !currentGame()) return;
    drag.start();
    draggedHand = hand;
    // The hand turns about its own origin, so that point in global coordinates is the centre for
    // measuring the pointer's angle.
    pivot = hand->localToGlobal({0.0f, 0.0f});
    // Remembering the angle at the grab keeps the hand from jumping to the pointer; only later
    // movement counts.
    lastAngle = clockPointerAngle(pivot, QV::getPointerPosition());
    debugLog(withFloat("Current Angle", lastAngle).c_str());
}

void Clock::onHandMouseMove(QV::Event*) {
    if (!draggedHand) return;
    float angle = clockPointerAngle(pivot, QV::getPointerPosition());
    float delta = clockDragDelta(lastAngle, angle);
    lastAngle = angle;
    debugLog(withFloat("*******************MOVING ", delta).c_str());
    // Adds just the change since the last move: a hand at 90 whose pointer goes from 40 to 55 ends
    // at 105.
    draggedHand->localMatrix.setRotation(draggedHand->getRotation() + delta);
}

void Clock::stopDragging() {
    drag.stop();
    draggedHand = nullptr;
}

void Clock::onHandMouseUp(QV::Event*) {
    stopDragging();
    if (!hourHand || !minuteHand) return;
    float hour = hourHand->getRotation(), minute = minuteHand->getRotation();
    // The time is tested only on release, so sweeping a hand through the right position does not
    // solve it. Both hands are read, whichever was dragged.
    if (!clockTimeIsRight(hour, minute)) return;
    // Stored before the lock animation plays, so a window closed during it opens again waiting for
    // the pick.
    setVariable(kTimeSet, "true");
    debugLog(withFloat("", hour).concat(withFloat(" ", minute)).c_str());
    gotoLabel(lockAnim, "start", true);
    if (lockAnim) listeners.add(lockAnim, QV::EVENT_ENTER_FRAME, this, &Clock::onAnimationFrame);
}

// Each animation's end is handled once: its listener goes with it.
void Clock::onAnimationFrame(QV::Event* event) {
    QV::DisplayObject* target = event ? event->target : nullptr;
    // One listener serves both sprites, so the target decides which stage has ended.
    if (target && target == lockAnim && target->name.equals("lockAnim") && atLabel(lockAnim, "end")) {
        gotoLabel(lockAnim, "end", false);
        listeners.remove(lockAnim, QV::EVENT_ENTER_FRAME, this, &Clock::onAnimationFrame);
        showWarning("CH4_CLOCK_STUCK");
        // The pick can be used only after the animation has shown that the clock is stuck.
        waitForThePick();
    } else if (target && target == inside && target->name.equals("inside") && atLabel(inside, "end")) {
        gotoLabel(inside, "end", false);
        listeners.remove(inside, QV::EVENT_ENTER_FRAME, this, &Clock::onAnimationFrame);
        // Ends the lock taken in onPickClick(), before the section gets a chance to close the
        // window.
        releaseInput();
        QV::Handle<Custom_Window> self(this);
        reportOpenClockwork();
        // The key was visible since the pick went in, but it takes clicks only from here.
        if (self.get()) offerKey();
    }
}

void Clock::onPickClick(QV::Event*) {
    if (!gameSession().cursorObject || !gameSession().cursorObject->getCursorName().equals("Pick")) {
        showWarning("NEED_ICE_PICK");
        return;
    }
    // The pick is kept at once and 202 reports the open clockwork only when
    // the clockwork has turned; the window stays open in between. A save
    // written meanwhile holds the turn as under way, and the next opening
    // ends it.
    lockInput();
    useUpItem("Pick");
    setVariable(kPickInserted, "true");
    setVariable(kClockworkTurning, "true");
    // The pick is used up, so a second click on the content must not start this stage again.
    stopWaitingForThePick();
    gotoLabel(inside, "trigger1", true);
    QV::playSound("data/audio/SFX/CH4/sfx_clock_jammed.ogg", "sfx", 1.0f);
    if (inside) listeners.add(inside, QV::EVENT_ENTER_FRAME, this, &Clock::onAnimationFrame);
    showPart("web", true);
    showPart("key", true);
}

void Clock::onTurnedMeanwhile(int32_t) { reportOpenClockwork(); }

void Clock::reportOpenClockwork() {
    // Cleared before the section runs, so that a section closing the window does not leave the
    // turn marked as under way and reported again at the next opening.
    setVariable(kClockworkTurning, "false");
    runSectionByNumber(202);
}

void Clock::onKeyClick(QV::Event*) {
    QV::playSound("data/audio/SFX/CH4/sfx_clock_open.ogg", "sfx", 1.0f);
    // The key is hidden first, since the section may close the window and nothing of it is touched
    // afterwards.
    showPart("key", false);
    runSectionByNumber(12);
}
