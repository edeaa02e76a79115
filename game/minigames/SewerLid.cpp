/*
 * Lets five rings be dragged round until all stand upright, and keeps their angles in persistent
 * integers. A press notes the ring and the pointer's angle, each move turns that ring and any
 * geared to it by the change, and the release snaps, stores and tests for the win. The display
 * objects hold the current angles; the rules work on a copy that is read from them and written
 * back.
 */
#include "game/minigames/SewerLid.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/DebugLog.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PointerPosition.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/PersistentInt.h"
#include "game/script/MinigameEntity.h"
#include "game/session/Cursor.h"
#include "game/session/PointerTurn.h"
#include "game/session/Screen.h"
#include "game/windows/Custom_Window.h"

namespace SewerLidRules {

// Turning ring 2 by 10 gives ring 1 a turn of -15, and turning ring 3 by 10 gives ring 1 the same
// 10. Rings 0, 1 and 4 turn alone, and an index outside 0 to 4 changes nothing.
Rings turnRing(const Rings& rings, int32_t ring, float change) {
    Rings turned = rings;
    if (ring < 0 || ring > 4) return turned;
    turned[static_cast<size_t>(ring)] += change;
    if (ring == 3) turned[1] += change;
    if (ring == 2) turned[1] -= 1.5f * change;
    return turned;
}

// The two sides differ: 346 snaps, being 14 degrees short of a whole turn, while 14 does not.
bool snapsUpright(float degrees) { return degrees < 7.0f || degrees > 345.0f; }

bool solved(const Rings& rings) {
    // Upright can read as about 0 or about 360, so both are accepted. The negated form also makes
    // a NaN count as not upright.
    for (float a : rings)
        if (!(std::fabs(a) <= 1.0f || std::fabs(a - 360.0f) <= 1.0f)) return false;
    return true;
}

// Drops the fraction: 90.7 is kept as 90 << 15, or 2949120, and 0.4 as a whole turn, 11796480.
int32_t storedAngle(float degrees) {
    int32_t whole = static_cast<int32_t>(std::fabs(degrees));
    if (whole == 0) whole = 360;
    return whole << 15;
}

float angleOf(int32_t stored) { return static_cast<float>(stored) / 32768.0f; }

}  // namespace SewerLidRules

using namespace SewerLidRules;

namespace {

constexpr const char* kSewerLidArt = "data/swf/minigames/38_PUZ_ManholeCover.qvf";

// The location's display object names the store; there is always one while
// a puzzle runs, and it is always "Screen".
QV::String storePrefix() {
    if (!gameSession().currentScreen) {
        debugLog("ERROR: Screen inactive.");
        return QV::String("Screen_");
    }
    return QV::String(gameSession().currentScreen->displayPart()->name).concat("_");
}

}  // namespace

Minigame* SewerLid::create(MinigameEntity* host) { return new SewerLid(host); }

QV::String SewerLid::storeOf(int32_t ring) const { return prefix.concat("SewerRing").concatInt(ring); }

SewerLid::SewerLid(MinigameEntity* host) : Minigame(host) {
    ready = true;
    // storeOf builds each ring's key from this, so it must be set before the loop reads the
    // stores.
    prefix = storePrefix();
    if (!loadArtClip(kSewerLidArt)) return;
    for (int32_t i = 0; i < 5; ++i) {
        PersistentInt stored(storeOf(i), 0);
        QV::DisplayObject* ring = part(QV::String("ring").concatInt(i).c_str());
        QV::DisplayObject* glow = part(QV::String("ring").concatInt(i).concat("_glow").c_str());
        rings[static_cast<size_t>(i)] = ring;
        glows[static_cast<size_t>(i)] = glow;
        // A ring with nothing kept gets a random number of whole degrees, stored at once so that
        // the next opening finds it. A draw of 1000 becomes 280 after the fmod, and a kept 360
        // becomes 0.
        if (stored.getValue() == 0) stored = (std::rand() & 0x7fff) << 15;
        float degrees = std::fmod(angleOf(stored.getValue()), 360.0f);
        if (ring) {
            ring->setHitTestMode(1);
            ring->localMatrix.setRotation(degrees);
            ring->setEnabled(false, false);
        }
        if (glow) {
            glow->setEnabled(false, false);
            glow->localMatrix.setRotation(degrees);
        }
    }
    enableRings();
    for (const char* name : {"circles", "centre"})
        if (QV::DisplayObject* d = part(name)) d->setEnabled(false, false);
}

// Ends a drag still under way, so its handlers aren't called on a destroyed puzzle.
SewerLid::~SewerLid() { stopTurning(); }

bool SewerLid::win() {
    host->winGame();
    return true;
}

void SewerLid::getHintKey(QV::String& key) { pickHintKey(key, "PUZ_SEWER_LID_DEFAULT", "PUZ_SEWER_LID_HINT"); }

void SewerLid::enableRings() {
    for (QV::DisplayObject* ring : rings) {
        if (!ring) continue;
        ring->setEnabled(true, false);
        listenTo(listeners, ring, QV::EVENT_MOUSE_DOWN, this, &SewerLid::onRingDown);
    }
}

void SewerLid::disableRings() {
    for (QV::DisplayObject* ring : rings)
        stopListeningTo(listeners, ring, QV::EVENT_MOUSE_DOWN, this, &SewerLid::onRingDown);
}

int32_t SewerLid::ringIndex(const QV::DisplayObject* ring) const {
    // The null check matters because a ring missing from the art leaves a null entry that a null
    // argument would match.
    for (size_t i = 0; i < rings.size(); ++i)
        if (ring && rings[i] == ring) return static_cast<int32_t>(i);
    return -1;
}

Rings SewerLid::angles() const {
    Rings out{};
    for (size_t i = 0; i < rings.size(); ++i) out[i] = rings[i] ? rings[i]->getRotation() : 0.0f;
    return out;
}

void SewerLid::setAngles(const Rings& turned) {
    for (size_t i = 0; i < rings.size(); ++i)
        if (rings[i]) rings[i]->localMatrix.setRotation(turned[i]);
}

void SewerLid::matchGlows() {
    for (size_t i = 0; i < rings.size(); ++i)
        if (rings[i] && glows[i]) glows[i]->localMatrix.setRotation(rings[i]->getRotation());
}

void SewerLid::onRingDown(QV::Event* event) {
    QV::DisplayObject* ring = event ? event->target : nullptr;
    if (ringIndex(ring) < 0 || !drag.start()) return;
    turnedRing = ring;
    // Only the held ring stays enabled during the drag; onRingUp enables them all again.
    for (QV::DisplayObject* other : rings)
        if (other && other != ring) other->setEnabled(false, false);
    // The local origin is the pivot, which turning doesn't move, so one reading lasts the whole
    // drag.
    ringCentre = ring->localToGlobal({0.0f, 0.0f});
    lastAngle = pointerAngle(ringCentre, QV::getPointerPosition(), kPointerUnit);
}

void SewerLid::onRingMove(QV::Event*) {
    if (!turnedRing) return;
    QV::playSound("data/audio/SFX/CH5/sfx_click_loop.ogg", "sfx", 1.0f);
    float angle = pointerAngle(ringCentre, QV::getPointerPosition(), kPointerUnit);
    // The short way round: the pointer crossing the ring's left-hand side must not jump the ring.
    float change = shortTurn(lastAngle, angle, kPointerTurn);
    lastAngle = angle;
    setAngles(turnRing(angles(), ringIndex(turnedRing), change));
    matchGlows();
}

void SewerLid::stopTurning() {
    drag.stop();
    turnedRing = nullptr;
}

void SewerLid::onRingUp(QV::Event*) {
    stopTurning();
    bool snapped = false;
    // Goes through all the rings, since a geared one may have moved with the held one. The angle
    // is stored after the snap.
    for (int32_t i = 0; i < 5; ++i) {
        QV::DisplayObject* ring = rings[static_cast<size_t>(i)];
        if (!ring) continue;
        float a = ring->getRotation();
        if (snapsUpright(a)) {
            ring->localMatrix.setRotation(0.0f);
            a = 0.0f;
            snapped = true;
        }
        PersistentInt(storeOf(i), 0) = storedAngle(a);
        ring->setEnabled(true, false);
    }
    // A ring within a degree of upright would have snapped, so with no snap the lid can't be
    // solved.
    if (!snapped) return;
    matchGlows();
    if (!solved(angles())) return;
    disableRings();
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
    win();
}
