/*
 * Shows a target trace and a player's trace on a monitor and lets the pointer change the dials
 * that shape the second one. The pointer handlers only move or turn dials; onFrame() copies their
 * places into pulses, advances the sweep and draws the result. A match is looked for only after a
 * release, and solves the sweep, which must then finish its run before win() is called. The host
 * hears of the win near the end of the win animation, or at once if there is none. The lists dials
 * and pulses share their indices and must stay the same length.
 */
#include "game/minigames/Vital_Signs.h"

#include <cmath>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineClock.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/PartFrames.h"
#include "engine/display/PartLooks.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/Timeline.h"
#include "engine/media/SoundFacade.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/windows/Custom_Window.h"
#include "game/windows/WindowGeometry.h"

using namespace Vital_SignsRules;

namespace {

constexpr const char* kVitalSignsArt = "data/swf/minigames/puz_vital_signs.qvf";
constexpr const char* kAmbient = "data/audio/SFX/LX/sfx_vital_signs_ambient.ogg";
constexpr float kCurveThickness = 4.0f;
// The win is reported this many frames before the animation's end.
constexpr uint32_t kWinFramesBeforeEnd = 5;

// The old curve is wiped before the points are counted, so passing fewer than two points is a way
// to erase it.
void drawPolyline(QV::Sprite* curve, const std::vector<QV::Point>& points) {
    if (!curve) return;
    curve->graphics->clear();
    if (points.size() < 2) return;
    curve->graphics->beginFill(0.0f, 1.0f, 0.0f, 1.0f, 1.0f);
    for (size_t i = 1; i < points.size(); ++i)
        curve->graphics->drawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, kCurveThickness);
}

// Dials stand on their x, as the engine's moves assume: their edges are
// half their drawn width to either side.
float leftOffsetOf(QV::DisplayObject* object) { return -object->screenRect.width / 2.0f; }

}  // namespace

Minigame* Vital_Signs::create(MinigameEntity* host) { return new Vital_Signs(host); }

Vital_Signs::Vital_Signs(MinigameEntity* host) : Minigame(host), sweep(QV::EngineClock::now(), 0.0f, 0.0f) {
    warningMessage = std::make_unique<MessageEntity>();
    if (!loadArtClip(kVitalSignsArt)) return;
    winAnim = spritePart("Anim_GridWin");
    if (winAnim) {
        QV::stopAt(winAnim, 0u);
        winAnim->visible = 0;
    }
    targetCurve = new QV::Sprite();
    playerCurve = new QV::Sprite();
    artClip->addChild(targetCurve);
    artClip->addChild(playerCurve);
    // The curves must exist by now, since setupPanel() uses them as masks and then raises the
    // blinkers above what has been added.
    setupPanel();

    for (const QV::Handle<QV::DisplayObject>& h : artClip->children) {
        QV::DisplayObject* dial = h.get();
        // The name has to begin with dial_, which leaves out the track, panel_dial_0.
        if (!dial || !dial->name.view().starts_with("dial_")) continue;
        listenTo(listeners, dial, QV::EVENT_MOUSE_DOWN, this, &Vital_Signs::onDialDown);
        listeners.add(dial, QV::EVENT_MOUSE_UP, this, &Vital_Signs::onRelease);
        dial->setHitTestMode(1);
        dials.push_back(dial);
        // A dial starts at height index 1, the middle one, for which dialRotation() gives 0. Its
        // width stays 0 until the loop below, and a dial beyond the widths listed keeps 0 and can
        // match no target.
        pulses.push_back({dial->localMatrix.tx, 0.0f, 1, false});
    }
    // The dials' order in the art gives their widths.
    for (size_t i = 0; i < pulses.size() && i < kDialWidths.size(); ++i) pulses[i].width = kDialWidths[i];
    // The art listens too, so that a drag also ends when the pointer is let go beside the dial.
    listeners.add(artClip, QV::EVENT_MOUSE_UP, this, &Vital_Signs::onRelease);
    QV::raise(winAnim);

    // The pattern is read once here, so the counter that win() moves on does not change the target
    // of the monitor already open.
    target = targetFor(vitalSignsPattern());
    if (targetBlinker) drawPolyline(targetCurve, curveSamples(target, targetBlinker->localMatrix.tx, sweep.target.blinkerY));
    // The same target on the player's baseline, kept for showGhost() to draw once the puzzle is
    // solved.
    if (playerBlinker) ghostSamples = curveSamples(target, playerBlinker->localMatrix.tx, sweep.player.blinkerY);

    listeners.add(artClip, QV::EVENT_ENTER_FRAME, this, &Vital_Signs::onFrame);
    QV::playMusic(kAmbient, "Ambient", true, 1.0f, false);
}

Vital_Signs::~Vital_Signs() { QV::stopMusicGroup("Ambient"); }

void Vital_Signs::setupPanel() {
    track = part("panel_dial_0");
    targetBlinker = part("blinker_0");
    targetLine = part("line_0");
    playerBlinker = part("blinker_1");
    playerLine = part("line_1");
    targetOverlay = part("overlay_ghost_0");
    ghostOverlay = part("overlay_ghost_1");
    playerOverlay = part("overlay_1");
    float targetBase = targetBlinker ? targetBlinker->localMatrix.ty : 0.0f;
    float playerBase = playerBlinker ? playerBlinker->localMatrix.ty : 0.0f;
    // The sweep is rebuilt now that the baselines are known. The places taken from the art must be
    // set after this, as a new Sweep starts its traces at the default x.
    sweep = Sweep(QV::EngineClock::now(), targetBase, playerBase);
    sweep.target = {targetLine ? targetLine->localMatrix.tx : kSweepStartX,
                    targetBlinker ? targetBlinker->localMatrix.tx : kSweepStartX, targetBase};
    sweep.player = {playerLine ? playerLine->localMatrix.tx : kSweepStartX,
                    playerBlinker ? playerBlinker->localMatrix.tx : kSweepStartX, playerBase};
    // Hidden, and without a mask, until showGhost() puts it in place of the player's overlay.
    if (ghostOverlay) ghostOverlay->visible = 0;
    if (targetOverlay) targetOverlay->setMask(targetCurve);
    if (playerOverlay) playerOverlay->setMask(playerCurve);
    QV::raise(targetBlinker);
    QV::raise(playerBlinker);
}

void Vital_Signs::getHintKey(QV::String& key) { key = "PUZZLE_VITAL_SIGNS_HINT"; }

// The won flag lets the pattern counter advance once for each monitor, however often this is
// called.
bool Vital_Signs::win() {
    if (won) return false;
    advancePattern();
    won = true;
    playEffect("data/audio/SFX/LX/sfx_vital_win.ogg", "Sfx");
    if (winAnim) {
        QV::playFrom(winAnim, 1u);
        winWatch.restart();
        winAnim->visible = 1;
        listeners.add(winAnim, QV::EVENT_ENTER_FRAME, this, &Vital_Signs::onWinFrame);
    }
    lockInput();
    // Without its animation the monitor reports at once.
    if (!winAnim || !winAnim->timeline) {
        releaseInput();
        winReported = true;
        host->winGame();
    }
    return false;
}

void Vital_Signs::onWinFrame(QV::Event*) {
    QV::Timeline* timeline = winAnim->timeline.get();
    debugLog(QV::String("frame: ").concatInt(static_cast<int32_t>(timeline->currentFrame)).c_str());
    // Reached or passed, so that a frame skipped or a short animation still ends the puzzle.
    const uint32_t count = timeline->frameCount;
    // The mark lies five frames before the count: 60 frames give 55. With five or fewer it is 0,
    // since the unsigned subtraction would otherwise wrap to a huge number.
    if (!winWatch.reached(timeline, count > kWinFramesBeforeEnd ? count - kWinFramesBeforeEnd : 0u)) return;
    releaseInput();
    winReported = true;
    listeners.remove(winAnim, QV::EVENT_ENTER_FRAME, this, &Vital_Signs::onWinFrame);
    host->winGame();
}

// SIZE_MAX stands for no dial. It lies beyond any index, so the range tests in snapDial() and
// clampDial() turn it away as well.
size_t Vital_Signs::dialIndex(const QV::DisplayObject* dial) const {
    for (size_t i = 0; i < dials.size(); ++i)
        if (dials[i] == dial) return i;
    return SIZE_MAX;
}

QV::Point Vital_Signs::pointerInArt() const { return artClip->globalToLocal(QV::getPointerPosition()); }

bool Vital_Signs::measureTrack() {
    if (!track || track->screenRect.width <= 0.0f) return false;
    // The track never moves: where it was drawn is where it is.
    trackLeft = artClip->globalToLocal({track->screenRect.x, track->screenRect.y}).x;
    trackRight = trackLeft + track->screenRect.width;
    return true;
}

void Vital_Signs::snapDial(size_t i) {
    if (i >= dials.size() || !measureTrack()) return;
    dials[i]->setX(snapToColumn(dials[i]->localMatrix.tx, trackLeft, trackRight - trackLeft));
}

void Vital_Signs::clampDial(size_t i) {
    if (i >= dials.size() || !measureTrack()) return;
    QV::DisplayObject* dial = dials[i];
    dial->setX(clampToTrack(dial->localMatrix.tx, leftOffsetOf(dial), dial->screenRect.width, trackLeft, trackRight));
}

void Vital_Signs::onDialDown(QV::Event* event) {
    held = dialIndex(event ? event->target : nullptr);
    if (held == SIZE_MAX) return;
    pressPoint = lastPointer = pointerInArt();
    moved = false;
    // While this is false onFrame() does not look for a match, so a dial dragged across the right
    // place does not solve the puzzle.
    released = false;
    clampDial(held);
    // Removed before it is added, so that a press whose release was never heard does not leave two
    // drag listeners.
    listeners.remove(artClip, QV::EVENT_MOUSE_MOVE, this, &Vital_Signs::onDrag);
    listeners.add(artClip, QV::EVENT_MOUSE_MOVE, this, &Vital_Signs::onDrag);
}

void Vital_Signs::onDrag(QV::Event*) {
    if (held == SIZE_MAX || !measureTrack()) return;
    QV::Point p = pointerInArt();
    // Moves with the pointer near or beyond the ends are ignored and lastPointer stays. When the
    // pointer returns, the dial makes up the whole difference in one move.
    if (p.x < trackLeft + kTrackMargin || p.x > trackRight - kTrackMargin) return;
    // The dial moves by the pointer's travel, not to the pointer, so it does not jump when it is
    // gripped off centre.
    dials[held]->setX(dials[held]->localMatrix.tx + (p.x - lastPointer.x));
    lastPointer = p;
    clampDial(held);
}

void Vital_Signs::onRelease(QV::Event*) {
    if (held == SIZE_MAX) return;
    playEffect("data/audio/SFX/LX/sfx_click01.ogg", "Sfx");
    listeners.remove(artClip, QV::EVENT_MOUSE_MOVE, this, &Vital_Signs::onDrag);
    // The dial is brought inside the track first, so that the column is chosen from a permitted
    // place.
    clampDial(held);
    snapDial(held);
    // Only the distance between press and release counts: a drag that returns to within 1 pixel of
    // its start is still a click and turns the dial.
    if (pointDistance(pointerInArt(), pressPoint) > 1.0f) moved = true;
    // The dial and the art both hear a release: one turn for one press.
    if (!moved && !released) {
        DialPulse& pulse = pulses[held];
        pulse.heightIndex = nextHeight(pulse.heightIndex);
        dials[held]->localMatrix.setRotation(dialRotation(pulse.heightIndex));
    }
    released = true;
}

void Vital_Signs::syncDials() {
    for (size_t i = 0; i < dials.size(); ++i) pulses[i].x = dials[i]->localMatrix.tx;
}

// Called once the dials match. With no new press possible, released stays true and a stray release
// can no longer turn a dial away from the solution.
void Vital_Signs::stopDialListeners() {
    for (QV::DisplayObject* dial : dials) {
        stopListeningTo(listeners, dial, QV::EVENT_MOUSE_DOWN, this, &Vital_Signs::onDialDown);
        listeners.remove(dial, QV::EVENT_MOUSE_UP, this, &Vital_Signs::onRelease);
    }
}

void Vital_Signs::onFrame(QV::Event*) {
    // The track has a size once drawn: the dials find their columns then.
    if (!snapped && measureTrack()) {
        snapped = true;
        for (size_t i = 0; i < dials.size(); ++i) snapDial(i);
    }
    // The dials' places are copied before the sweep moves, so that its steps and the match below
    // use where the dials stand in this frame.
    syncDials();
    sweep.advance(QV::EngineClock::now(), target, pulses);
    if (targetLine) targetLine->setX(sweep.target.lineX);
    if (targetBlinker) targetBlinker->setPosition(sweep.target.blinkerX, sweep.target.blinkerY);
    if (playerLine) playerLine->setX(sweep.player.lineX);
    if (playerBlinker) playerBlinker->setPosition(sweep.player.blinkerX, sweep.player.blinkerY);
    // The overlay trails the line by its own width: with the line at 300 and a width of 200, its x
    // is 100.
    if (playerOverlay) playerOverlay->setX(sweep.player.lineX - playerOverlay->screenRect.width);
    drawPlayerTrace();
    // Since released starts out false, at least one dial must be pressed and let go before a match
    // can count.
    if (!sweep.solved && released && matches(target, pulses)) {
        sweep.solve();
        stopDialListeners();
        setCursor("default");
    }
    if (sweep.done && !winReported) {
        // Set before win() because sweep.done stays true, and the frames that follow would
        // otherwise come in here again.
        winReported = true;
        win();
        showGhost();
    }
}

// Replaces the player's trace with the target's exact curve. It lasts because drawPlayerTrace()
// stops drawing once the sweep is done.
void Vital_Signs::showGhost() {
    if (playerOverlay) {
        playerOverlay->setMask(nullptr);
        playerOverlay->visible = 0;
    }
    if (ghostOverlay) {
        ghostOverlay->visible = 1;
        ghostOverlay->setMask(playerCurve);
    }
    drawPolyline(playerCurve, ghostSamples);
}

void Vital_Signs::drawPlayerTrace() {
    // Half a second dim, then half a second bright: at 1250 ms the remainder is 250 and alpha is
    // 0.5, at 1750 ms it is 750 and alpha is 1.
    float blink = std::fmod(QV::EngineClock::now(), 1000.0) > 499.0 ? 1.0f : 0.5f;
    if (targetBlinker) targetBlinker->setAlpha(blink);
    if (playerBlinker) playerBlinker->setAlpha(blink);
    if (sweep.done) return;
    if (sweep.samples.empty()) {
        if (playerCurve) playerCurve->graphics->clear();
        return;
    }
    // The blinker's point goes into a copy, because the length of the sweep's own list decides
    // when it is trimmed.
    std::vector<QV::Point> points = sweep.samples;
    points.push_back({sweep.player.blinkerX, sweep.player.blinkerY});
    drawPolyline(playerCurve, points);
}
