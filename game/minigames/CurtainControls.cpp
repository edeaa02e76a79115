/*
 * Runs a puzzle in which three cranks turn three coupled dials, and bringing all dials to zero
 * wins. A click with the cogs in hand starts the gears and enables the cranks; a table opened with
 * the cogs already in starts there. While a knob is held, each pointer move becomes a small turn
 * of its crank, which the coupling table spreads over the dials. The dials' angles are kept only
 * in the rotation of their art, read back for every turn, lamp and check.
 */
#include "game/minigames/CurtainControls.h"

#include <cmath>

#include "engine/display/ChildLookup.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/script/MinigameEntity.h"
#include "game/session/PointerTurn.h"
#include "game/windows/Custom_Window.h"

namespace CurtainControlsRules {

// The 0 for any other name is a crank that turnCrank ignores, leaving the dials as they were.
int32_t crankNumber(const QV::String& name) {
    for (int32_t n = 1; n <= 3; ++n)
        if (name.equals(QV::String("Crank").concatInt(n))) return n;
    return 0;
}

// The crank's row in the coupling table gives one factor per dial. With a factor of -1, a crank
// turn of 10 degrees would take that dial back by 10.
Dials turnCrank(const Dials& dials, int32_t crank, float degrees) {
    Dials turned = dials;
    if (crank < 1 || crank > 3) return turned;
    for (size_t dial = 0; dial < turned.size(); ++dial)
        turned[dial] += static_cast<float>(kCoupling[static_cast<size_t>(crank - 1)][dial]) * degrees;
    return turned;
}

// Wrapping comes first so that a small turn below zero counts: -3 is read as 357 and passes. The
// limits themselves do not, so 6 and 354 are off zero.
bool dialAtZero(float degrees) {
    float a = wrapDegrees(degrees);
    return a < 6.0f || a > 354.0f;
}

bool allAtZero(const Dials& dials) {
    for (float d : dials)
        if (!dialAtZero(d)) return false;
    return true;
}

}  // namespace CurtainControlsRules

using namespace CurtainControlsRules;

namespace {

constexpr const char* kCurtainControlsArt = "data/swf/minigames/34_PUZ_CurtainControls.qvf";
constexpr const char* kMissingHint = "PUZ_CURTAIN_CONTROLS_DEFAULT";
constexpr const char* kReadyHint = "PUZ_CURTAIN_CONTROLS_HINT";
constexpr const char* kCurtainControlsLoop = "data/audio/SFX/CH5/sfx_puz34_loop.ogg";
constexpr const char* kMusicGroup = "puzzle";
constexpr float kDegree = 3.14159265f / 180.0f;

QV::String numbered(const char* name, size_t index) { return QV::String(name).concatInt(static_cast<int32_t>(index) + 1); }

}  // namespace

Minigame* CurtainControls::create(MinigameEntity* host) { return new CurtainControls(host); }

CurtainControls::CurtainControls(MinigameEntity* host) : Minigame(host) {
    if (!loadArtClip(kCurtainControlsArt)) return;
    // With the children disabled and the clip itself enabled, a click anywhere on the art is the
    // panel's. enableCranks later switches the cranks back on.
    for (const QV::Handle<QV::DisplayObject>& h : artClip->children)
        if (QV::DisplayObject* child = h.get()) child->setEnabled(false, false);
    artClip->setEnabled(true, false);
    for (size_t i = 0; i < 3; ++i) {
        cranks[i] = part(numbered("Crank", i).c_str());
        dials[i] = part(numbered("Dial", i).c_str());
        lights[i] = part(numbered("light", i).c_str());
    }
    gears = dynamic_cast<QV::Sprite*>(part("anim_gears"));
    if (isSet(kCogsInserted)) {
        startLoop();
        enableCranks();
        startGears();
    } else {
        listenTo(listeners, artClip, QV::EVENT_CLICK, this, &CurtainControls::onPanelClick, &setSpyglassCursor);
        if (QV::Timeline* t = gears ? gears->timeline.get() : nullptr) t->gotoAndStop(0u);
    }
    // The dials go to their starting angles on every opening, so earlier turning is not kept. The
    // lamps stay dark until the first drag updates them.
    for (size_t i = 0; i < 3; ++i) {
        if (dials[i]) dials[i]->localMatrix.setRotation(kStartDials[i]);
        if (lights[i]) lights[i]->visible = 0;
    }
}

CurtainControls::~CurtainControls() {
    // The loop plays in this group and would otherwise be left without its puzzle.
    QV::releaseMusicGroup(kMusicGroup);
    stopHolding();
}

bool CurtainControls::win() {
    host->winGame();
    return true;
}

bool CurtainControls::isReady() { return isSet(kCogsInserted); }

void CurtainControls::getHintKey(QV::String& key) { pickHintKey(key, kMissingHint, kReadyHint); }

void CurtainControls::startGears() {
    if (QV::Timeline* t = gears ? gears->timeline.get() : nullptr) t->gotoAndPlay(1u);
}

// Each pass of the loop fades over its last two seconds.
void CurtainControls::startLoop() {
    QV::playMusic(kCurtainControlsLoop, kMusicGroup, true, 1.0f, false);
    QV::setMusicGroupFadeOut(kMusicGroup, 2.0f);
}

void CurtainControls::enableCranks() {
    for (QV::DisplayObject* crank : cranks) {
        QV::DisplayObjectContainer* c = QV::containerOf(crank);
        if (!c) continue;
        c->setEnabled(true, false);
        c->setHitTestMode(1);
        listenTo(listeners, c->getChildByName("knob", true), QV::EVENT_MOUSE_DOWN, this, &CurtainControls::onKnobDown);
    }
}

// Without a HUD the cogs still go in: only their removal is logged and skipped.
void CurtainControls::onPanelClick(QV::Event*) {
    if (!heldItem().equals("Cogs")) {
        showWarning("CH5_CURTAIN_NEEDS_COGS");
        return;
    }
    startGears();
    QV::playSound("data/audio/SFX/CH5/sfx_gearsplaced.ogg", "sfx", 1.0f);
    setVariable(kCogsInserted, "true");
    useUpItem("Cogs");
    startLoop();
    // With the cogs used up, another click on the panel would bring the warning again.
    stopListeningTo(listeners, artClip, QV::EVENT_CLICK, this, &CurtainControls::onPanelClick, &setSpyglassCursor);
    enableCranks();
}

// The knob takes the press, but its parent is what turns, and that parent's name later tells which
// dials follow.
void CurtainControls::onKnobDown(QV::Event* event) {
    QV::DisplayObject* knob = event ? event->target : nullptr;
    QV::DisplayObject* crank = knob ? knob->getParent() : nullptr;
    if (!crank || !drag.start()) return;
    heldCrank = crank;
    // The pivot on the stage, so the angle is right wherever the puzzle is shown.
    crankCentre = crank->localToGlobal({0.0f, 0.0f});
    // Measured to the knob, not the pointer, so the first move brings the knob into line with the
    // pointer even if it was pressed off centre.
    lastAngle = pointerAngle(crankCentre, knob->localToGlobal({0.0f, 0.0f}), kDegree);
}

Dials CurtainControls::dialAngles() const {
    Dials angles{};
    for (size_t i = 0; i < 3; ++i) angles[i] = dials[i] ? dials[i]->getRotation() : 0.0f;
    return angles;
}

void CurtainControls::onMouseMove(QV::Event*) {
    if (!heldCrank) return;
    float angle = pointerAngle(crankCentre, QV::getPointerPosition(), kDegree);
    // The shorter way round keeps a drag across the wrap small: from 350 to 10 degrees is a turn
    // of 20, not -340.
    float turn = shortTurn(lastAngle, angle, 360.0f);
    // Each move adds only the turn since the one before it.
    lastAngle = angle;
    heldCrank->localMatrix.setRotation(heldCrank->getRotation() + turn);
    Dials turned = turnCrank(dialAngles(), crankNumber(heldCrank->name), turn);
    for (size_t i = 0; i < 3; ++i)
        if (dials[i]) dials[i]->localMatrix.setRotation(turned[i]);
    showLamps();
}

void CurtainControls::showLamps() {
    Dials angles = dialAngles();
    for (size_t i = 0; i < 3; ++i)
        if (lights[i]) lights[i]->visible = dials[i] && dialAtZero(angles[i]) ? 1 : 0;
}

void CurtainControls::stopHolding() {
    drag.stop();
    heldCrank = nullptr;
}

// The dials are checked only on release, so passing through zero during a drag does not win.
void CurtainControls::onMouseUp(QV::Event*) {
    stopHolding();
    checkDials();
}

void CurtainControls::checkDials() {
    // dialAngles reports 0 for a missing dial, which would pass as solved; with one missing, the
    // puzzle is not won here.
    for (QV::DisplayObject* dial : dials)
        if (!dial) return;
    if (allAtZero(dialAngles())) win();
}
