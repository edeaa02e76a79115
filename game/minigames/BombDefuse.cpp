/*
 * Runs a puzzle of three stages, entering at the first one that the saved variables do not mark as
 * done. Each stage enables its own part of the art, listens for clicks and, when solved, saves its
 * variable and starts the next; the last one wins after a delay. Timeouts, tweens and frame events
 * carry the steps forward, and flags keep a step from starting twice. Each flag that goes with an
 * input lock is set and cleared together with it, so every lock is matched by one release.
 */
#include "game/minigames/BombDefuse.h"

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartFrames.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/script/MinigameEntity.h"
#include "game/windows/Custom_Window.h"

using namespace BombDefuseRules;

namespace {

constexpr const char* kBombDefuseArt = "data/swf/minigames/19_PUZ_BombDiffuse.qvf";
// Progress is read from these two in order: the lid first, then the middle stage. The constructor,
// the hints and skip all choose the stage this way.
constexpr const char* kLidOpened = "BOMB_DEFUSE_LID_OPENED";
constexpr const char* kMiddleCompleted = "BOMB_DEFUSE_MIDDLE_COMPLETED";
constexpr const char* kLoop = "data/audio/SFX/CH3/sfx_bombloop1.ogg";
constexpr uint32_t kClampPauseMs = 400;
constexpr uint32_t kBombDefuseWinDelayMs = 1000;
constexpr uint32_t kElectricEndFrame = 73;
constexpr float kBallSeconds = 0.6f;
constexpr float kPlugStepSeconds = 0.3f;
constexpr int32_t kButtons = 8;

QV::String buttonName(int32_t n) { return QV::String("button_").concatInt(n); }

}  // namespace

Minigame* BombDefuse::create(MinigameEntity* host) { return new BombDefuse(host); }

BombDefuse::BombDefuse(MinigameEntity* host) : Minigame(host) {
    loadArtClip(kBombDefuseArt);
    electricAnim = dynamic_cast<QV::Sprite*>(part("Anim_Electric"));
    for (const PlugGoal& goal : kGoals)
        if (QV::DisplayObject* bulb = part(goal.bulb)) bulb->visible = 0;
    // Everything is switched off first; each stage then enables only its own container when it
    // starts.
    if (artClip) artClip->setChildrenEnabled(false);
    topStage = QV::containerOf(part("TOP_Puzzle"));
    middleStage = QV::containerOf(part("MIDDLE_Puzzle"));
    bottomStage = QV::containerOf(part("BOTTOM_Puzzle"));
    lid = dynamic_cast<QV::Sprite*>(part("lid"));
    QV::stopAt(lid, 0u);

    if (!isSet(kLidOpened)) {
        if (electricAnim) electricAnim->visible = 0;
        startTopStage();
        return;
    }
    // The lid was opened on an earlier visit, so it is hidden without its animation and the clamps
    // are shown already released.
    if (lid) lid->visible = 0;
    showClampsOpen();
    if (!isSet(kMiddleCompleted))
        startMiddleStage();
    else
        startBottomStage();
}

// The bomb loop belongs to this group and may still be playing if the player leaves during the
// middle stage.
BombDefuse::~BombDefuse() { QV::stopMusicGroup("Ambient"); }

bool BombDefuse::win() {
    host->winGame();
    return true;
}

void BombDefuse::getHintKey(QV::String& key) {
    if (!isSet(kLidOpened))
        key = "PUZ_BOMB_DEFUSE_HINT_1";
    else if (!isSet(kMiddleCompleted))
        key = "PUZ_BOMB_DEFUSE_HINT_2";
    else
        key = "PUZ_BOMB_DEFUSE_HINT_3";
}

// Clears the current stage only and restarts the skip meter for the next one. In the last stage it
// wins at once, with no need for the meter.
void BombDefuse::skip() {
    if (!isSet(kLidOpened)) {
        setVariable(kLidOpened, "true");
        openLid();
    } else if (!isSet(kMiddleCompleted)) {
        setVariable(kMiddleCompleted, "true");
        // A ball still moving must not line the stage up a second time.
        middleDone = true;
        startBottomStage();
    } else {
        win();
        return;
    }
    host->restartSkipMeter();
}

// Clamps are recognised by having a "close" or "open" child, not by name, so other children of the
// stage are passed over.
std::vector<QV::DisplayObjectContainer*> BombDefuse::clamps() const {
    std::vector<QV::DisplayObjectContainer*> out;
    if (!topStage) return out;
    for (const QV::Handle<QV::DisplayObject>& h : topStage->children) {
        QV::DisplayObjectContainer* clamp = QV::containerOf(h.get());
        if (clamp && (QV::childOf(clamp, "close") || QV::childOf(clamp, "open"))) out.push_back(clamp);
    }
    return out;
}

// Top stage: the clamps.

void BombDefuse::startTopStage() {
    // Runs on entry and again after each wrong order, closing all the clamps and forgetting what
    // was entered.
    playEffect("data/audio/SFX/CH2/sfx_flick.ogg", "sfx");
    enteredOrder = "";
    if (topStage) topStage->setEnabled(true, false);
    for (QV::DisplayObjectContainer* clamp : clamps()) {
        // After a wrong order, clamps not yet clicked still have their listener; removing it first
        // keeps each clamp at one.
        stopListeningTo(listeners, clamp, QV::EVENT_CLICK, this, &BombDefuse::onClampClick);
        listenTo(listeners, clamp, QV::EVENT_CLICK, this, &BombDefuse::onClampClick);
        QV::setShown(QV::childOf(clamp, "close"), true);
        QV::setShown(QV::childOf(clamp, "open"), false);
        QV::setMouse(QV::childOf(clamp, "open"), false);
        QV::setMouse(QV::childOf(clamp, "close"), true);
    }
}

void BombDefuse::onClampClick(QV::Event* event) {
    QV::DisplayObjectContainer* clamp = QV::containerOf(event ? event->target : nullptr);
    // An empty name has no last character to enter below.
    if (!clamp || clamp->name.isEmpty()) return;
    playEffect("data/audio/SFX/CH2/sfx_clamplock.ogg", "sfx");
    // A released clamp stops listening, so it can be entered only once per attempt.
    stopListeningTo(listeners, clamp, QV::EVENT_CLICK, this, &BombDefuse::onClampClick);
    QV::setShown(QV::childOf(clamp, "open"), true);
    QV::setShown(QV::childOf(clamp, "close"), false);
    // The order is spelled from the last characters of the clamps' names: names ending in 3 and
    // then 1 give "31".
    enteredOrder.append(clamp->name.substring(clamp->name.length() - 1, 1));
    QV::setTimeout(this, kClampPauseMs, &BombDefuse::onClampDelay);
    // Only the first pending click takes a lock, because onClampDelay releases just one.
    if (!clampPending) lockInput();
    clampPending = true;
}

// The order is judged after the pause, so the player sees the last clamp open before a wrong order
// closes them all. The lock is given back first, since openLid takes one of its own.
void BombDefuse::onClampDelay(int32_t) {
    QV::clearTimeout(this, &BombDefuse::onClampDelay);
    if (clampPending) releaseInput();
    clampPending = false;
    switch (clampProgress(enteredOrder.view())) {
        case ClampProgress::Wrong: startTopStage(); break;
        case ClampProgress::Open: openLid(); break;
        case ClampProgress::Waiting: break;
    }
}

// The finished look of the top stage: all clamps open, with no listeners and no mouse response.
void BombDefuse::showClampsOpen() {
    if (topStage) topStage->setEnabled(false, false);
    for (QV::DisplayObjectContainer* clamp : clamps()) {
        stopListeningTo(listeners, clamp, QV::EVENT_CLICK, this, &BombDefuse::onClampClick);
        QV::setShown(QV::childOf(clamp, "open"), true);
        QV::setShown(QV::childOf(clamp, "close"), false);
        QV::setMouse(QV::childOf(clamp, "open"), false);
        QV::setMouse(QV::childOf(clamp, "close"), false);
    }
}

// Reached by the right clamp order or by a skip. The middle stage is set up at once, while the lid
// still plays; the input lock holds the player back until onLidFrame sees the end.
void BombDefuse::openLid() {
    // A skip during a clamp's pause: the pause has nothing left to decide.
    if (clampPending) {
        // Left running, the timeout would judge a half-entered order and could close the clamps
        // again.
        QV::clearTimeout(this, &BombDefuse::onClampDelay);
        releaseInput();
        clampPending = false;
    }
    if (QV::Timeline* t = QV::timelineOf(lid)) t->gotoAndPlay(QV::String("start"));
    // The flag allows one lock and one frame listener per opening, matching the single release in
    // onLidFrame.
    if (lid && !lidOpening) {
        lockInput();
        lidOpening = true;
        listeners.add(lid, QV::EVENT_ENTER_FRAME, this, &BombDefuse::onLidFrame);
    }
    setVariable(kLidOpened, "true");
    host->showPuzzleHint();
    startMiddleStage();
    showClampsOpen();
}

// Checks the label on every frame; at "end" it hides the lid, stops listening and gives back the
// lock taken in openLid.
void BombDefuse::onLidFrame(QV::Event*) {
    QV::Timeline* t = QV::timelineOf(lid);
    if (!t || !t->getCurrentLabel().equals("end")) return;
    t->gotoAndStop(QV::String("end"));
    lid->visible = 0;
    listeners.remove(lid, QV::EVENT_ENTER_FRAME, this, &BombDefuse::onLidFrame);
    lidOpening = false;
    releaseInput();
}

// Middle stage: the balls.

void BombDefuse::startMiddleStage() {
    QV::playMusic(kLoop, "Ambient", true, 1.0f, false);
    if (electricAnim) electricAnim->visible = 1;
    if (middleStage) middleStage->setEnabled(true, false);
    for (int32_t n = 1; n <= kButtons; ++n) {
        QV::DisplayObject* button = QV::childOf(middleStage, buttonName(n).c_str());
        if (!button) continue;
        QV::setShown(QV::childOf(button, "over"), false);
        listeners.add(button, QV::EVENT_CLICK, this, &BombDefuse::onBallButtonClick);
        listeners.add(button, QV::EVENT_ROLL_OVER, this, &BombDefuse::onButtonOver);
        listeners.add(button, QV::EVENT_ROLL_OUT, this, &BombDefuse::onButtonOut);
    }
    balls = QV::containerOf(QV::childOf(middleStage, "Metal_Balls"));
    // The starting offsets are added to where the balls stand, so this stage must be started only
    // once; a second start would shift them again.
    for (int32_t i = 0; i < kBalls; ++i)
        if (QV::DisplayObject* b = ball(i)) b->setY(b->localMatrix.ty + kBallStart[static_cast<size_t>(i)]);
}

// Indexes count from 0 but names from 1: index 0 is "ball_01".
QV::DisplayObject* BombDefuse::ball(int32_t index) const {
    return QV::childOf(balls, QV::String("ball_0").concatInt(index + 1).c_str());
}

void BombDefuse::onButtonOver(QV::Event* event) {
    playEffect("data/audio/SFX/CH3/sfx_click01.ogg", "sfx");
    QV::setShown(QV::childOf(event ? event->target : nullptr, "over"), true);
}

void BombDefuse::onButtonOut(QV::Event* event) {
    QV::setShown(QV::childOf(event ? event->target : nullptr, "over"), false);
}

void BombDefuse::onBallButtonClick(QV::Event* event) {
    QV::DisplayObject* button = event ? event->target : nullptr;
    // Targets are worked out from the balls' present heights, so clicks are ignored while a ball
    // is moving.
    if (ballsMoving || !button || button->name.isEmpty()) return;
    playEffect("data/audio/SFX/CH3/sfx_bomb1_click.ogg", "sfx");
    debugLog(button->name.c_str());
    // The button's number is the last character of its name: "button_3" gives 3.
    std::vector<BallMove> moves = buttonMoves(button->name.view().back() - '0');
    // A first ball at its limit holds the button back; a second one only itself.
    for (size_t i = 0; i < moves.size(); ++i)
        if (!moveBall(moves[i]) && i == 0) return;
}

// Returns false, with nothing started, when the ball is missing or movedBall gives no new height.
bool BombDefuse::moveBall(const BallMove& move) {
    QV::DisplayObject* b = ball(move.ball);
    std::optional<float> y = b ? movedBall(b->localMatrix.ty, move.direction) : std::nullopt;
    if (!y) return false;
    ballsMoving = true;
    QV::tweenToCallback(b, kBallSeconds, QV::TWEEN_Y, *y, this, &BombDefuse::onBallMoved, QV::EASE_BACK_OUT);
    return true;
}

// Runs at the end of each ball's slide, so a button that moves two balls leads to two checks;
// middleDone keeps the second from finishing the stage again.
void BombDefuse::onBallMoved() {
    ballsMoving = false;
    if (running()) checkBalls();
}

void BombDefuse::checkBalls() {
    if (middleDone) return;
    std::array<float, kBalls> ys{};
    for (int32_t i = 0; i < kBalls; ++i) {
        QV::DisplayObject* b = ball(i);
        // All the balls are needed for the comparison, so a missing one ends the check.
        if (!b) return;
        ys[static_cast<size_t>(i)] = b->localMatrix.ty;
    }
    if (!ballsLinedUp(ys)) return;
    middleDone = true;
    // Saved before the animation plays, so a player who leaves during it comes back to the bottom
    // stage.
    setVariable(kMiddleCompleted, "true");
    dropButtonListeners();
    playEffect("data/audio/SFX/CH3/sfx_bombdiffuse.ogg", "sfx");
    // With no animation to wait for, the next stage starts directly.
    if (!electricAnim) {
        startBottomStage();
        return;
    }
    electricAnim->visible = 1;
    QV::playFrom(electricAnim, 1u);
    electricWatch.restart();
    listeners.add(electricAnim, QV::EVENT_ENTER_FRAME, this, &BombDefuse::onElectricFrame);
}

void BombDefuse::dropButtonListeners() {
    for (int32_t n = 1; n <= kButtons; ++n) {
        QV::DisplayObject* button = QV::childOf(middleStage, buttonName(n).c_str());
        if (!button) continue;
        listeners.remove(button, QV::EVENT_CLICK, this, &BombDefuse::onBallButtonClick);
        listeners.remove(button, QV::EVENT_ROLL_OVER, this, &BombDefuse::onButtonOver);
        listeners.remove(button, QV::EVENT_ROLL_OUT, this, &BombDefuse::onButtonOut);
    }
}

void BombDefuse::onElectricFrame(QV::Event*) {
    QV::Timeline* t = QV::timelineOf(electricAnim);
    // Without a timeline there is no frame to wait for, so the stage moves on at once.
    if (t && !electricWatch.reached(t, kElectricEndFrame)) return;
    listeners.remove(electricAnim, QV::EVENT_ENTER_FRAME, this, &BombDefuse::onElectricFrame);
    startBottomStage();
}

// Bottom stage: the spark plugs.

void BombDefuse::startBottomStage() {
    // The constructor, the electric animation and skip all lead here; a second start would reset
    // the slots while the plugs stay where they were moved.
    if (bottomStarted) return;
    bottomStarted = true;
    QV::stopMusicGroup("Ambient");
    for (const PlugGoal& goal : kGoals)
        if (QV::DisplayObject* bulb = part(goal.bulb)) bulb->visible = 1;
    if (electricAnim) {
        listeners.remove(electricAnim, QV::EVENT_ENTER_FRAME, this, &BombDefuse::onElectricFrame);
        electricAnim->visible = 0;
    }
    if (middleStage) middleStage->visible = 0;
    if (bottomStage) bottomStage->setEnabled(true, false);
    QV::setMouse(QV::childOf(bottomStage, "occlusion_shadow"), false);
    sparkPlugs = QV::containerOf(QV::childOf(bottomStage, "sparkplugs"));
    slotMarkers = QV::containerOf(QV::childOf(bottomStage, "slots"));
    if (slotMarkers) {
        slotMarkers->setEnabled(true, false);
        slotMarkers->setHitTestMode(1);
    }
    for (int32_t slot = 1; slot <= kSlots; ++slot) {
        if (QV::DisplayObject* m = marker(slot)) {
            m->visible = 0;
            m->setEnabled(true, false);
        }
    }
    if (sparkPlugs) {
        sparkPlugs->setEnabled(true, false);
        sparkPlugs->setHitTestMode(1);
    }
    // The plugs are not moved to match, so their places in the art must agree with the ring's
    // starting layout.
    slots = SlotRing();
    for (int32_t slot = 1; slot <= kSlots; ++slot) {
        QV::DisplayObject* p = plug(slots.plugAt(slot));
        // An empty name from the ring becomes null in plug(), so a slot without a plug is passed
        // over.
        if (!p) continue;
        p->setEnabled(true, false);
        listeners.add(p, QV::EVENT_CLICK, this, &BombDefuse::onPlugClick);
    }
}

QV::DisplayObject* BombDefuse::marker(int32_t slot) const { return QV::childOf(slotMarkers, slotName(slot).c_str()); }

QV::DisplayObject* BombDefuse::plug(const std::string& name) const {
    return name.empty() ? nullptr : QV::childOf(sparkPlugs, name.c_str());
}

// Picks a plug and shows where it can go. Clicking another plug before choosing a slot simply
// replaces the choice; clicks during a slide are ignored.
void BombDefuse::onPlugClick(QV::Event* event) {
    QV::DisplayObject* p = event ? event->target : nullptr;
    if (!p || plugMoving) return;
    playEffect("data/audio/SFX/CH3/sfx_pinselect.ogg", "sfx");
    selectedSpark = p->name;
    selectedSlot = slotName(slots.slotOf(p->name.view())).c_str();
    sparkSelected = true;
    route.clear();
    showReachableSlots();
}

void BombDefuse::dropMarkerListeners() {
    for (int32_t slot = 1; slot <= kSlots; ++slot)
        if (QV::DisplayObject* m = marker(slot)) {
            m->visible = 0;
            listeners.remove(m, QV::EVENT_CLICK, this, &BombDefuse::onSlotClick);
        }
}

void BombDefuse::showReachableSlots() {
    if (slotMarkers) slotMarkers->setEnabled(true, false);
    // Takes away the markers of the plug chosen before, which would otherwise stay visible beside
    // the new ones.
    dropMarkerListeners();
    for (int32_t slot = 1; slot <= kSlots; ++slot)
        if (QV::DisplayObject* m = marker(slot)) m->setEnabled(true, false);
    // For now the route holds every slot the plug can reach; onSlotClick narrows it to the path to
    // the chosen one.
    route = slots.reachable(slotNumber(selectedSlot.view()));
    for (int32_t slot : route) {
        QV::DisplayObject* m = marker(slot);
        if (!m) continue;
        m->visible = 1;
        listeners.add(m, QV::EVENT_CLICK, this, &BombDefuse::onSlotClick);
    }
}

void BombDefuse::onSlotClick(QV::Event* event) {
    QV::DisplayObject* clicked = event ? event->target : nullptr;
    int32_t to = clicked ? slotNumber(clicked->name.view()) : 0;
    int32_t from = slotNumber(selectedSlot.view());
    // A slot number of 0 means that the name gave no slot, and without a chosen plug there is
    // nothing to move.
    if (!to || !sparkSelected) return;
    playEffect("data/audio/SFX/CH3/sfx_pinslide.ogg", "sfx");
    dropMarkerListeners();
    sparkSelected = false;
    // The ring is updated before the plug is seen to move. If it refuses, the plug stays put and
    // has to be chosen again.
    if (!slots.move(from, to)) {
        route.clear();
        return;
    }
    route = SlotRing::route(route, from, to);
    moveAlongRoute();
}

// Slides the plug one slot per call and is its own tween callback, until the route is empty. A
// route of three slots takes three slides of 0.3 s, and the fourth call ends the move.
void BombDefuse::moveAlongRoute() {
    if (!running()) return;
    // Taken on the first step only; the lock then lasts through all the steps and is released once
    // at the end.
    if (!plugMoving) {
        lockInput();
        plugMoving = true;
    }
    QV::DisplayObject* p = plug(selectedSpark.c_str());
    QV::DisplayObject* m = route.empty() ? nullptr : marker(route.front());
    // Also the normal end of a move: an empty route gives no marker. The lock is released before
    // the goals are checked.
    if (!p || !m || !p->getParent() || !m->getParent()) {
        route.clear();
        selectedSpark = "";
        selectedSlot = "";
        plugMoving = false;
        releaseInput();
        checkPlugs();
        return;
    }
    route.erase(route.begin());
    // The markers and the plugs lie in containers of their own.
    QV::Point at = p->getParent()->globalToLocal(m->getParent()->localToGlobal({m->localMatrix.tx, m->localMatrix.ty}));
    QV::tweenTo2Callback(p, kPlugStepSeconds, QV::TWEEN_X, at.x, QV::TWEEN_Y, at.y, this, &BombDefuse::moveAlongRoute);
}

void BombDefuse::checkPlugs() {
    std::array<bool, kPlugs> met = slots.goalsMet();
    // Every bulb is set anew after each move, so one goes dark again when its goal is no longer
    // met.
    for (size_t i = 0; i < kGoals.size(); ++i)
        if (QV::DisplayObject* bulb = part(kGoals[i].bulb)) bulb->visible = met[i] ? 1 : 0;
    // Once the win is on its way, another finished slide must not start a second timeout.
    if (!slots.solved() || winPending) return;
    winPending = true;
    QV::setTimeout(this, kBombDefuseWinDelayMs, &BombDefuse::winLater);
}

// Fits the timeout's signature to the win handler, which gets no event from here.
void BombDefuse::winLater(int32_t) { onWinEvent(nullptr); }
