/*
 * Takes the player through token, handle, screwdriver and dials, each stage recorded in a game
 * variable that the constructor reads to resume. Clicks send clips to a frame and start them, and
 * one shared enter-frame handler stops them where they must rest. A dial click moves the reels'
 * targets and turns the dials, and the dials' rotations alone decide whether the puzzle is solved.
 * Whenever a clip is sent to a frame its watch has to be restarted, or frames it skipped could
 * count as played.
 */
#include "game/minigames/SlotMachine.h"

#include <string>

#include "engine/display/ChildLookup.h"
#include "engine/display/PartFrames.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/windows/Custom_Window.h"

using namespace SlotMachineDials;

namespace {

constexpr const char* kSlotMachineArt = "data/swf/minigames/05_PUZ_SlotMachine.qvf";
constexpr const char* kTokenIn = "SLOT_MACHINE_SLOT_TOKEN_INSERTED";
constexpr const char* kHandlePulled = "SLOT_MACHINE_HANDLE_PULLED";
constexpr const char* kScrewdriverIn = "SLOT_MACHINE_SCREWDRIVER_INSERTED";
constexpr const char* kStartedRotating = "MG_SLOTS_STARTED_ROTATING";
constexpr const char* kNeedCoin = "MG_SLOT_MACHINE_NEED_COIN";
constexpr const char* kPullHandle = "MG_SLOT_MACHINE_PULL_THE_HANDLE";
constexpr const char* kRemovePanel = "MG_SLOT_MACHINE_REMOVE_PANEL";
constexpr const char* kSlotMachineSfx = "data//audio//SFX//CH1//";
constexpr int32_t kStorySection = 71;
constexpr uint32_t kPayoutDelayMs = 2500;
// Seconds: the jammed reels fade over a very long time on purpose.
constexpr float kJamFadeSeconds = 2000.0f;

void play(const char* file, const char* group) { QV::playSound(QV::String(kSlotMachineSfx).concat(file), group, 1.0f); }

// Signed, so that -1 can stand for a clip without a timeline.
int64_t reelFrame(QV::Sprite* sprite) {
    QV::Timeline* t = QV::timelineOf(sprite);
    return t ? static_cast<int64_t>(t->currentFrame) : -1;
}

// The clip was sent to a frame: only what it plays from there on is new.
void watchFromHere(QV::FrameWatch& watch, QV::Sprite* clip) { watch.restart(QV::currentFrameOf(clip)); }

}  // namespace

Minigame* SlotMachine::create(MinigameEntity* host) { return new SlotMachine(host); }

SlotMachine::SlotMachine(MinigameEntity* host) : Minigame(host) {
    if (!loadArtClip(kSlotMachineArt)) return;
    artClip->setChildrenEnabled(false);
    area = part("area");
    handle = part("Anim_PullArm");
    tokenClip = dynamic_cast<QV::Sprite*>(part("Anim_UseToken"));
    frontPanel = dynamic_cast<QV::Sprite*>(part("Front_Panel"));
    payout = dynamic_cast<QV::Sprite*>(part("Anim_MoneyWin"));
    for (int32_t i = 0; i < kDialCount; ++i) {
        // The art counts from 1 and the arrays from 0: index 0 holds "dial1" and
        // "Anim_ReelsSpin1".
        const std::string n = std::to_string(i + 1);
        dials[static_cast<size_t>(i)] = part(("dial" + n).c_str());
        reels[static_cast<size_t>(i)] = dynamic_cast<QV::Sprite*>(part(("Anim_ReelsSpin" + n).c_str()));
    }

    QV::stopAt(frontPanel, 0u);
    QV::stopAt(payout, 0u);
    QV::setShown(payout, false);
    for (size_t i = 0; i < reels.size(); ++i) {
        QV::stopAt(reels[i], static_cast<uint32_t>(targets[i]));
        QV::setShown(reels[i], false);
    }
    if (handle) {
        // Made fully transparent, not hidden, because it still has to take clicks.
        handle->setAlpha(0.0f);
        listeners.add(handle, QV::EVENT_CLICK, this, &SlotMachine::onHandleClick);
        listeners.addFunction(handle, QV::EVENT_ROLL_OVER, &setHandCursor);
        listeners.addFunction(handle, QV::EVENT_ROLL_OUT, &setDefaultCursor);
        handle->setEnabled(true, false);
    }
    if (area) {
        listeners.add(area, QV::EVENT_CLICK, this, &SlotMachine::onAreaClick);
        listeners.addFunction(area, QV::EVENT_ROLL_OVER, &setSpyglassCursor);
        listeners.addFunction(area, QV::EVENT_ROLL_OUT, &setDefaultCursor);
        area->setEnabled(true, false);
    }
    stopToken(0u);
    // Each watched clip's own frames: a long frame's catch-up steps through
    // every one, so no stop frame is passed over.
    for (QV::Sprite* watched : watchedClips())
        if (watched) listeners.add(watched, QV::EVENT_ENTER_FRAME, this, &SlotMachine::onFrame);

    // Sets up the state that onHandleClick and the token's fall leave behind: jam sound, token
    // clip at rest on frame 132, and dials and reel targets in the jammed position.
    if (isSet(kHandlePulled)) {
        startJam();
        stopToken(132u);
        // The page comes with the token's fall; a puzzle left before the
        // fall ended gives it now.
        if (!isSet("PAGE_10")) setVariable("PAGE_10", "true");
        for (size_t i = 0; i < dials.size(); ++i)
            if (dials[i]) dials[i]->localMatrix.setRotation(jammed().dials[i]);
        for (QV::Sprite* reel : reels) QV::setShown(reel, false);
        targets = jammed().reels;
    }
    // The screwdriver is accepted only after the handle has been pulled, so the jammed state above
    // is already in place here.
    if (isReady()) {
        for (QV::Sprite* reel : reels) QV::setShown(reel, true);
        takeAwayArea();
        QV::setShown(frontPanel, false);
        QV::stopAt(frontPanel, 77u);
        // The dials were used on an earlier opening, so the jam sound just started is stopped
        // again and the reels run to their targets.
        if (isSet(kStartedRotating)) {
            QV::stopMusicGroup("MINI");
            spinReels();
            stopToken(133u);
        }
        // Puts the dials back to the jammed rotations: turns made on an earlier opening aren't
        // kept.
        enableDials();
    }
    // Comes last because the lines above have moved these clips; the watches must start from the
    // frames they were left on.
    watchFromHere(panelWatch, frontPanel);
    for (size_t i = 0; i < reels.size(); ++i) watchFromHere(reelWatches[i], reels[i]);
}

SlotMachine::~SlotMachine() {
    warningMessage.reset();
    if (artClip) artClip->removeAndDeleteLater();
    artClip = nullptr;
}

bool SlotMachine::win() {
    if (host) host->winGame();
    return true;
}

// The handle needs no test of its own, as onAreaClick takes the screwdriver only once it has been
// pulled.
bool SlotMachine::isReady() { return isSet(kTokenIn) && isSet(kScrewdriverIn); }

void SlotMachine::getHintKey(QV::String& key) {
    key = isReady() ? "PUZ_SLOT_MACHINE_HINT" : "PUZ_SLOT_MACHINE_DEFAULT";
}

std::array<QV::Sprite*, 5> SlotMachine::watchedClips() const {
    return {tokenClip, frontPanel, reels[0], reels[1], reels[2]};
}

void SlotMachine::stopToken(uint32_t frame) {
    QV::stopAt(tokenClip, frame);
    watchFromHere(tokenWatch, tokenClip);
}

// Plays in the "MINI" group, which the first dial click stops by that name.
void SlotMachine::startJam() {
    QV::playMusic(QV::String(kSlotMachineSfx).concat("sfx_broken_spin.ogg"), "MINI", true, 1.0f, false);
    QV::setMusicGroupFadeOut("MINI", kJamFadeSeconds);
}

void SlotMachine::takeAwayArea() {
    if (!area) return;
    listeners.remove(area, QV::EVENT_CLICK, this, &SlotMachine::onAreaClick);
    QV::setShown(area, false);
    area->setEnabled(false, false);
}

// Each click deals with the first stage still open: the token, then a reminder to pull the handle,
// then the screwdriver. When takePiece answers false the click ends there and the stage stays as
// it was.
void SlotMachine::onAreaClick(QV::Event*) {
    if (!isSet(kTokenIn)) {
        if (!takePiece("SlotToken", kTokenIn, kNeedCoin)) return;
        play("sfx_coin_use.ogg", "Sound");
        // Plays from frame 1 until onFrame holds it at 27. The handle later sends it on from 28.
        QV::playFrom(tokenClip, 1u);
        watchFromHere(tokenWatch, tokenClip);
        return;
    }
    if (!isSet(kHandlePulled)) {
        showWarning(kPullHandle);
        return;
    }
    if (isSet(kScrewdriverIn)) return;
    if (!takePiece("Screwdriver", kScrewdriverIn, kRemovePanel)) return;
    takeAwayArea();
    QV::setShown(frontPanel, true);
    QV::playFrom(frontPanel, 1u);
    watchFromHere(panelWatch, frontPanel);
    // The dials answer clicks at once, while the panel's clip is still playing.
    enableDials();
}

void SlotMachine::onHandleClick(QV::Event*) {
    if (!isSet(kTokenIn)) {
        showWarning(kNeedCoin);
        return;
    }
    if (!isSet(kHandlePulled)) {
        setVariable(kHandlePulled, "true");
        play("sfx_leverpull.ogg", "Sound");
        QV::playFrom(tokenClip, 28u);
        watchFromHere(tokenWatch, tokenClip);
        startJam();
        // Only the targets change here; the reels themselves move when spinReels next runs.
        targets = jammed().reels;
        runStorySection(kStorySection);
        return;
    }
    if (!isSet(kScrewdriverIn)) showWarning(kRemovePanel);
}

// Checks every clip whichever one raised the event. The tests ask whether a frame was reached or
// passed since the last look, so a step can't be missed by comparing with a single current frame.
void SlotMachine::onFrame(QV::Event*) {
    for (size_t i = 0; i < reels.size(); ++i) {
        const auto target = static_cast<uint32_t>(targets[i]);
        if (!reelWatches[i].reached(QV::timelineOf(reels[i]), target)) continue;
        QV::stopAt(reels[i], target);
        watchFromHere(reelWatches[i], reels[i]);
    }

    tokenWatch.look(QV::timelineOf(tokenClip));
    // The token clip has two resting places: 27, where it waits for the handle, and 132, after the
    // fall, where the page is given and the player is told about the panel.
    if (tokenWatch.passed(26)) {
        stopToken(27u);
    } else if (tokenWatch.passed(131)) {
        stopToken(132u);
        setVariable("PAGE_10", "true");
        showWarning(kRemovePanel);
    }

    panelWatch.look(QV::timelineOf(frontPanel));
    if (panelWatch.passed(10)) play("sfx_slot_screw.ogg", "GAME");
    if (panelWatch.passed(52)) play("sfx_slot_panel.ogg", "GAME");
    // The panel's clip has ended, so it is parked on 77 and hidden.
    if (panelWatch.passed(76)) {
        QV::stopAt(frontPanel, 77u);
        watchFromHere(panelWatch, frontPanel);
        QV::setShown(frontPanel, false);
    }
}

void SlotMachine::enableDials() {
    for (size_t i = 0; i < dials.size(); ++i) {
        QV::DisplayObject* dial = dials[i];
        if (!dial) continue;
        dial->setEnabled(true, false);
        listeners.add(dial, QV::EVENT_CLICK, this, &SlotMachine::onDialClick);
        listeners.addFunction(dial, QV::EVENT_ROLL_OVER, &setHandCursor);
        listeners.addFunction(dial, QV::EVENT_ROLL_OUT, &setDefaultCursor);
        // The jammed rotations belong with the jammed reel targets, so dials and reels start from
        // the same position.
        dial->localMatrix.setRotation(jammed().dials[i]);
    }
}

std::array<float, kDialCount> SlotMachine::dialRotations() const {
    std::array<float, kDialCount> rotations{};
    for (size_t i = 0; i < dials.size(); ++i) rotations[i] = dials[i] ? dials[i]->getRotation() : 0.0f;
    return rotations;
}

void SlotMachine::onDialClick(QV::Event* event) {
    // A click during a turn would compute its end from a half-turned dial and leave the rotations
    // off their steps.
    if (dialBusy) return;
    // The first click ends the jam for good: the sound stops, and the stored variable keeps later
    // openings from leaving it running.
    if (!isSet(kStartedRotating)) {
        QV::stopMusicGroup("MINI");
        stopToken(133u);
        setVariable(kStartedRotating, "true");
    }
    const DialTurn* turn = turnFor(event && event->target ? event->target->name.c_str() : nullptr);
    if (turn) {
        // Finds the last dial that will turn, since only its tween carries the callback and
        // onDialTurned must run once per click. If dials 0 and 2 turn, 0 gets a plain tween, 1 is
        // passed over and 2 gets the callback.
        int32_t last = -1;
        for (size_t i = 0; i < dials.size(); ++i) {
            if (turn->reelDelta[i] != 0) targets[i] = movedReel(targets[i], turn->reelDelta[i]);
            if (turn->dialDelta[i] != 0.0f && dials[i]) last = static_cast<int32_t>(i);
        }
        for (int32_t i = 0; i <= last; ++i) {
            QV::DisplayObject* dial = dials[static_cast<size_t>(i)];
            const float delta = turn->dialDelta[static_cast<size_t>(i)];
            if (!dial || delta == 0.0f) continue;
            const float end = dial->getRotation() + delta;
            if (i == last)
                QV::tweenToCallback(dial, SlotMachineDials::kTurnSeconds, QV::TWEEN_ROTATION, end, this,
                                    &SlotMachine::onDialTurned);
            else
                QV::tweenTo(dial, SlotMachineDials::kTurnSeconds, QV::TWEEN_ROTATION, end);
        }
        // Set only when a tween with the callback was started; otherwise nothing would clear it
        // and the dials would stay locked.
        dialBusy = last >= 0;
    }
    // Runs after the targets have been moved, since it compares each reel with its target.
    spinReels();
}

void SlotMachine::spinReels() {
    for (size_t i = 0; i < reels.size(); ++i) {
        QV::Sprite* reel = reels[i];
        QV::setShown(reel, true);
        // A reel already showing its target stays still and makes no sound.
        if (!reel || reelFrame(reel) == targets[i]) continue;
        // Starts four frames early so that the reel is seen to move: for a target of 20 it plays
        // from 16, and onFrame stops it at 20. The target must be at least 4 for the unsigned
        // start to be valid.
        QV::playFrom(reel, static_cast<uint32_t>(targets[i] - 4));
        watchFromHere(reelWatches[i], reel);
        play("sfx_reel_stop.ogg", "Sound");
    }
}

void SlotMachine::onDialTurned() {
    // Cleared before the test, so that a turn which doesn't solve the puzzle leaves the dials free
    // for the next click.
    dialBusy = false;
    if (!solved(dialRotations())) return;
    QV::playFrom(payout, 1u);
    QV::setShown(payout, true);
    play("sfx_slots_happy.ogg", "SOUND");
    // The win waits 2.5 seconds while the payout clip plays. The dials are switched off below so
    // that no turn can undo the solution meanwhile.
    QV::setTimeout(this, kPayoutDelayMs, &SlotMachine::onPayoutOver);
    for (QV::DisplayObject* dial : dials)
        if (dial) dial->setEnabled(false, false);
}

void SlotMachine::onPayoutOver(int32_t) { onWinEvent(nullptr); }
