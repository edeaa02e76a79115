/*
 * Carries play from a click on an item to the list's refill, and handles hints and over-clicking.
 * onItemFound books the find at once, then starts a flight whose timeout calls flyToList; that
 * sends the clip to the list, swaps in a reserve entry and schedules a save. spins holds the clips
 * still in the air: a spin's tween end, or settleFlights for a dead clip, takes one off. Flights
 * are passed to timeouts by id and clips are held by handle, so either may be gone when its step
 * comes.
 */
#include <algorithm>
#include <cstdlib>

#include "engine/core/EngineClock.h"
#include "engine/core/ImageLoader.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/script/HOItemPick.h"
#include "game/script/HOLevelHud.h"
#include "game/script/HOSceneLookups.h"
#include "game/script/NewHiddenObjectEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudHints.h"
#include "game/session/HudLookup.h"

using namespace ho;

namespace {

constexpr float kFindFadeSeconds = 0.35f;
// One millisecond short of the 350 ms fade, so the flight starts when the clip is almost fully
// shown.
constexpr uint32_t kFlightDelayMs = 349;
constexpr float kArcSeconds = 0.7f;
constexpr float kSpinSeconds = 1.4f;
// Twice as long as the spin, so the clip is still shrinking when it has faded out at 1.4 s.
constexpr float kShrinkSeconds = 2.8f;
constexpr float kRefillDelaySeconds = 0.7f;
constexpr float kOverClickWindowMs = 1000.0f;
constexpr int32_t kOverClicks = 4;
constexpr uint32_t kOverClickLockMs = 5000;

}  // namespace

// Play: finds and their flight to the list, the list's refill, hints and the
// penalty for clicking about.

void NewHiddenObjectEntity::onItemFound(QV::Event* event) {
    QV::DisplayObject* o = event ? event->target : nullptr;
    if (!o) return;
    // A group member maps to its group's entry: "cup3" looks up "cup".
    const QV::String itemName = hoItemNameOf(o->name);
    HOItemRef item = findHOLevelItem(itemName);
    if (!item) return;

    QV::tweenTo(o, kFindFadeSeconds, QV::TWEEN_ALPHA, 0.0f);
    QV::DisplayObjectContainer* parent = o->getParent();
    QV::DisplayObject* f = QV::childOf(parent, o->name.concat("_full"));
    if (f && currentGame()) {
        // The clip moves to the game, so its position is turned into stage coordinates while it
        // still has its old parent. Directly under the art the position is used unchanged.
        if (f->getParent() != art()) {
            const QV::Point at = f->getParent()->localToGlobal({f->localMatrix.tx, f->localMatrix.ty});
            f->setPosition(at.x, at.y);
        }
        currentGame()->addChild(f);
        auto flight = std::make_unique<HOFlight>();
        flight->clip = f;
        QV::Point target{0.0f, 0.0f};
        if (CustomInventory* h = gameHud()) h->getHOEntryPosition(target, itemName);
        flight->targetX = target.x;
        flight->targetY = target.y;
        flight->item = item;
        f->visible = 1;
        QV::tweenTo(f, kFindFadeSeconds, QV::TWEEN_ALPHA, 1.0f);
        const int32_t flightId = nextId++;
        flights.emplace_back(flightId, std::move(flight));
        flyingClips.push(QV::Handle<QV::DisplayObject>(f));
        QV::setTimeout(this, kFlightDelayMs, &NewHiddenObjectEntity::flyToList, flightId);
        // Only a find that flies is waited for: nothing else would lower the count.
        spins.push_back(std::make_unique<HOSpin>());
        spins.back()->level = this;
        spins.back()->clip = f;
    }

    // A count of 3 goes to 2 and stays "grouped", to 1 and turns "default", then to 0 and is
    // found. The count is tested besides the kind because that last member no longer reads
    // "grouped".
    if (item->kind.equals("grouped") || item->count > 0) {
        const int32_t left = item->count - 1;
        if (left <= 0)
            updateHOLevelItem(item, true, item->kind, 0);
        else
            updateHOLevelItem(item, item->found, left == 1 ? QV::String("default") : item->kind, left);
    } else {
        updateHOLevelItem(item, true, item->kind, item->count);
    }
    // Without this a second click during the fade would take another member off the count.
    listening.remove(o, QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onItemFound);
    o->setEnabled(false, false);
    overClickCount = 0;

    QV::playSound("data//audio//SFX//Game//sfx_ho_find.ogg", "sfx", 1.0f);
    if (CustomInventory* h = gameHud()) dispatchOn(h, HUD_EVENT_HO_COUNT_CHANGED);
    // Comes last, so that the check sees the item's new state and the spin just added.
    checkComplete();
}

void NewHiddenObjectEntity::flyToList(int32_t flightId) {
    auto it = std::find_if(flights.begin(), flights.end(), [&](const auto& p) { return p.first == flightId; });
    if (it == flights.end()) return;
    std::unique_ptr<HOFlight> flight = std::move(it->second);
    flights.erase(it);
    QV::DisplayObject* f = flight->clip.get();
    // A clip that is gone skips the animation, yet the list below is still refilled.
    if (f) {
        dropClip(sparkleClip);
        if (QV::DisplayObject* sparkle = QV::loadBitmap("data/swf/GUI_HOFindSparkle.qvf")) {
            sparkle->setPosition(f->localMatrix.tx, f->localMatrix.ty);
            if (f->getParent()) f->getParent()->addChild(sparkle);
            sparkleClip = sparkle;
            QV::tweenArc(sparkle, kArcSeconds, flight->targetX, flight->targetY);
        }
        QV::tweenArc(f, kArcSeconds, flight->targetX, flight->targetY);
        // Each HOSpin sits behind a unique_ptr, so the address given to the tween holds while the
        // vector grows or shrinks around it.
        auto spin = std::find_if(spins.begin(), spins.end(), [&](const auto& s) { return s->clip.get() == f; });
        if (spin != spins.end())
            QV::tweenTo2Callback(f, kSpinSeconds, QV::TWEEN_ROTATION, 720.0f, QV::TWEEN_ALPHA, 0.0f, spin->get(),
                                 &HOSpin::onEnd);
        else
            QV::tweenTo2(f, kSpinSeconds, QV::TWEEN_ROTATION, 720.0f, QV::TWEEN_ALPHA, 0.0f);
        const float size = std::max(f->getWidth(), f->getHeight());
        // Fits the longer side into 30: a 120 by 60 clip gets 0.25 and ends at 30 by 15. Smaller
        // clips are not enlarged, and the test for 0 avoids a division by zero.
        const float factor = size > 0.0f ? std::min(30.0f / size, 1.0f) : 1.0f;
        QV::tweenTo2(f, kShrinkSeconds, QV::TWEEN_SCALE_X, f->getScaleX() * factor, QV::TWEEN_SCALE_Y,
                     f->getScaleY() * factor);
    }

    HOItemRef next;
    if (refillHOList(items, reserve, flight->item, next)) {
        if (CustomInventory* h = gameHud()) h->markHOFound(flight->item->name, next);
        // Items inside containers are left out, as onContainerOpening arms them when their
        // container is opened.
        if (next && !contains(interactableNames, next->name)) {
            if (next->kind.equals("static")) {
                if (QV::DisplayObject* o = QV::childOf(art(), next->name)) o->setEnabled(true, false);
            } else if (!next->found) {
                armItemObject(next->name, art(), kRefillDelaySeconds);
            }
        }
    } else if (CustomInventory* h = gameHud()) {
        h->layoutHOList();
    }
    if (currentGame()) currentGame()->scheduleSave();
}

void HOSpin::onEnd() {
    // onSpinEnd destroys this object, so nothing may touch its members after the call.
    if (level) level->onSpinEnd(this);
}

void NewHiddenObjectEntity::onSpinEnd(HOSpin* spin) {
    std::erase_if(spins, [&](const auto& s) { return s.get() == spin; });
}

void NewHiddenObjectEntity::settleFlights() {
    // A clip that died takes its tween along, so onEnd never comes for it and the spin would be
    // waited for without end.
    std::erase_if(spins, [](const auto& s) { return !s->clip.get(); });
}

void NewHiddenObjectEntity::onOverClick(QV::Event*) {
    if (overClickActive) return;
    const float now = static_cast<float>(QV::EngineClock::now());
    // Four clicks at 0, 200, 400 and 600 ms fire on the fourth; a click more than 1000 ms after
    // the first starts a new run. A find or a used mechanism also resets the count.
    if (now - overClickStart > kOverClickWindowMs) overClickCount = 0;
    if (++overClickCount == 1) overClickStart = now;
    if (overClickCount != kOverClicks || now - overClickStart >= kOverClickWindowMs) return;
    overClickCount = 0;
    dropClip(overClickClip);
    if (QV::DisplayObject* clip = QV::loadBitmap("data/swf/GUI_OverClick.qvf")) {
        if (art()) art()->addChild(clip);
        overClickClip = clip;
        QV::playSound("data/audio/SFX/Game/sfx_overclick.ogg", "sfx", 1.0f);
        overClickActive = true;
    }
    QV::setTimeout(this, kOverClickLockMs, &NewHiddenObjectEntity::onOverClickEnd);
    if (gameSession().cursorObject) gameSession().cursorObject->lockOverClick();
}

void NewHiddenObjectEntity::onOverClickEnd(int32_t) {
    dropClip(overClickClip);
    overClickActive = false;
}

namespace {

bool stagePositionOf(QV::DisplayObject* target, QV::Point& at) {
    if (!target || !target->getParent()) return false;
    // The matrix holds the position in the parent's space, so the parent and not the target
    // converts it.
    at = target->getParent()->localToGlobal({target->localMatrix.tx, target->localMatrix.ty});
    return true;
}

}  // namespace

// Where on the stage a hint points for the item; false when it has nothing to point at.
bool NewHiddenObjectEntity::hintPosition(const HOItemRef& item, QV::Point& at) const {
    QV::DisplayObjectContainer* container = art();
    if (!container) return false;
    if (item->kind.equals("interactable")) {
        if (QV::DisplayObject* t = QV::childOf(container, item->name)) return stagePositionOf(t, at);
        // Inside a container: posed open for a moment to find it, then as it was.
        for (int32_t i = 0; QV::DisplayObject* k = container->getChildAt(i); ++i) {
            QV::Sprite* box = openableContainer(k);
            if (!box) continue;
            // Frame and play state are read before posing, and the position is taken while the box
            // is posed, because the item may not exist in other frames.
            const uint32_t shown = box->timeline->currentFrame;
            const bool wasPlaying = box->timeline->playing;
            box->timeline->gotoAndStop(exposedFrameOf(box));
            QV::DisplayObject* t = QV::childOf(box, item->name);
            const bool placed = stagePositionOf(t, at);
            if (wasPlaying)
                box->timeline->gotoAndPlay(shown);
            else
                box->timeline->gotoAndStop(shown);
            if (placed) return true;
        }
        return false;
    }
    if (item->kind.equals("static")) {
        // An item already revealed by its tool is clickable, so the hint points at it; before that
        // it points at the tool.
        for (const auto& r : carries) {
            QV::DisplayObject* o = r->itemObject.get();
            if (o && o->name.equals(item->name) && o->mouseEnabled) return stagePositionOf(o, at);
        }
        const std::string prefix = std::string(item->name.view()) + "_req_";
        for (const QV::String& m : markerNames) {
            if (m.view().find(prefix) == std::string_view::npos) continue;
            QV::DisplayObject* tool = QV::childOf(container, markerTool(m).concat("_static"));
            return stagePositionOf(tool, at);
        }
        return false;
    }
    // A group's base name normally names no object, so groups get no hint.
    QV::DisplayObject* t = item->kind.equals("grouped") ? nullptr : QV::childOf(container, item->name);
    return stagePositionOf(t, at);
}

void NewHiddenObjectEntity::onHintClick(QV::Event*) {
    CustomInventory* h = gameHud();
    if (!h || !h->hintReady || !hintMirrorAchieved()) return;
    // Uniform among the unfound entries: the same as drawing until one is unfound.
    QV::Array<HOItemRef> open;
    for (const HOItemRef& item : items)
        if (item && !item->found) open.push(item);
    if (open.empty()) return;
    // open is not empty here, which the remainder needs.
    const HOItemRef item = open[std::rand() % open.count()];
    QV::Point at{0.0f, 0.0f};
    // Checked before dropClip, so a hint with nowhere to point leaves the earlier one standing.
    if (!hintPosition(item, at) || !currentGame()) return;
    dropClip(hintClip);
    QV::DisplayObject* clip = QV::loadBitmap("data//swf//GUI_HOHint.qvf");
    if (!clip) return;
    clip->setEnabled(false, false);
    currentGame()->addChild(clip);
    // Centred on the point: with at.x 300 and a width of 80, the clip is placed at 260.
    clip->setPosition(at.x - clip->getWidth() * 0.5f, at.y - clip->getHeight() * 0.5f);
    hintClip = clip;
}
