/*
 * Answers the clicks that uncover hidden items. A tool's click fills an HOCarryRecord and makes it
 * activeCarry; pointer moves drag the clip, and the next press ends the carry and, over the
 * marker, reveals the item. The record stays in carries until the revealed item is clicked, so a
 * missed drop can be tried again. A container swaps its listeners as it goes: click, opening
 * watcher, background click, closing watcher, click. Using a mechanism clears overClickCount, so
 * such clicks do not build up to the penalty.
 */
#include <memory>
#include <string>

#include "engine/core/EngineServices.h"
#include "engine/core/StringSuffix.h"
#include "engine/core/System.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeline.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/script/HOItemPick.h"
#include "game/script/HOSceneLookups.h"
#include "game/script/NewHiddenObjectEntity.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"

using namespace ho;

// The scene's mechanisms while the level runs: closed/exposed pairs, tools
// carried to their markers and openable containers.

void NewHiddenObjectEntity::onClosedClick(QV::Event* event) {
    QV::DisplayObject* closed = event ? event->target : nullptr;
    if (!closed) return;
    setCursorNamed("default");
    overClickCount = 0;
    // Base name without the 7 characters of "_closed": "door_closed" shows "door_exposed" and
    // plays sfx_door.ogg.
    const QV::String x = withoutLast(closed->name, 7);
    if (QV::DisplayObject* exposed = QV::childOf(art(), x.concat("_exposed"))) {
        closed->visible = 0;
        exposed->visible = 1;
    }
    QV::playSound(QV::String("data/audio/SFX/interactions/sfx_").concat(x).concat(".ogg"), "ho_sfx", 1.0f);
}

void NewHiddenObjectEntity::onHandOver(QV::Event*) { setCursorNamed("hand"); }
void NewHiddenObjectEntity::onDefaultOut(QV::Event*) { setCursorNamed("default"); }

// Tools and their markers

QV::DisplayObject* NewHiddenObjectEntity::markerOfTool(QV::DisplayObject* tool) const {
    QV::DisplayObjectContainer* parent = tool ? tool->getParent() : nullptr;
    if (!parent || !QV::endsWith(tool->name, "_static")) return nullptr;
    // Tool "key_static" looks for a sibling ending in "_req_key", such as "chest_req_key"; the
    // first in child order wins.
    const std::string suffix = std::string("_req_") + std::string(withoutLast(tool->name, 7).view());
    for (int32_t i = 0; QV::DisplayObject* m = parent->getChildAt(i); ++i)
        if (QV::endsWith(m->name, suffix.c_str())) return m;
    return nullptr;
}

void NewHiddenObjectEntity::onToolOver(QV::Event* event) {
    QV::DisplayObject* marker = markerOfTool(event ? event->target : nullptr);
    // Items still in the reserve do not count: their tool shows no hand, and onToolClick ignores
    // it too.
    if (marker && listed(items, markerItem(marker->name))) setCursorNamed("hand");
}

void NewHiddenObjectEntity::onToolClick(QV::Event* event) {
    setCursorNamed("default");
    QV::DisplayObject* tool = event ? event->target : nullptr;
    QV::DisplayObject* marker = markerOfTool(tool);
    if (!marker || !currentGame()) return;
    const QV::String itemName = markerItem(marker->name);
    QV::DisplayObject* itemObject = QV::childOf(tool->getParent(), itemName);
    if (!itemObject || !listed(items, itemName)) return;
    overClickCount = 0;
    QV::DisplayObject* carried = QV::childOf(tool->getParent(), withoutLast(tool->name, 7).concat("_full"));
    if (!carried) return;
    // Must come before the record is filled: it puts a clip still being carried back home, and
    // homeX, homeY and homeParent could otherwise be read while that clip hangs under the game.
    endCarry();
    HOCarryRecord* record = nullptr;
    // A tool picked up again after a missed drop reuses its record, so carries holds at most one
    // per tool.
    for (const auto& r : carries)
        if (r->tool.get() == tool) record = r.get();
    if (!record) {
        carries.push_back(std::make_unique<HOCarryRecord>());
        record = carries.back().get();
    }
    record->carried = carried;
    record->homeX = carried->localMatrix.tx;
    record->homeY = carried->localMatrix.ty;
    record->homeParent = carried->getParent();
    record->tool = tool;
    record->marker = marker;
    record->itemObject = itemObject;
    activeCarry = record;

    // Transparent but visible and enabled, the marker serves as the drop area, while the item
    // stays disabled until the drop succeeds.
    marker->setEnabled(true, false);
    marker->setAlpha(0.0f);
    marker->visible = 1;
    itemObject->setEnabled(false, false);
    tool->visible = 0;
    carried->visible = 1;
    carried->setAlpha(1.0f);
    // Clicks pass through what is carried, to whatever lies below it.
    carried->setEnabled(false, false);
    Game* game = currentGame();
    game->addChild(carried);
    // Both listeners sit on the game and not on the tool, which is hidden by now; endCarry takes
    // them off.
    listening.add(game, QV::EVENT_MOUSE_MOVE, this, &NewHiddenObjectEntity::onCarryMove);
    listening.add(game, QV::EVENT_MOUSE_DOWN, this, &NewHiddenObjectEntity::onCarryDrop);
}

void NewHiddenObjectEntity::onCarryMove(QV::Event* event) {
    QV::DisplayObject* carried = activeCarry ? activeCarry->carried.get() : nullptr;
    if (!carried || !event) return;
    const auto* mouse = static_cast<QV::MouseEvent*>(event);
    carried->setPosition(static_cast<float>(mouse->x), static_cast<float>(mouse->y));
}

void NewHiddenObjectEntity::onCarryDrop(QV::Event*) {
    // Copied out because endCarry clears activeCarry; the record itself stays in carries.
    HOCarryRecord* record = activeCarry;
    if (!record) return;
    QV::DisplayObject* marker = record->marker.get();
    QV::DisplayObject* tool = record->tool.get();
    QV::DisplayObject* itemObject = record->itemObject.get();
    const bool onMarker = marker && QV::services().platform && QV::services().platform->isUnderPointer(marker);
    endCarry();
    if (!onMarker) return;
    if (tool) {
        QV::playSound(QV::String("data/audio/SFX/interactions/sfx_").concat(tool->name).concat(".ogg"), "ho_sfx", 1.0f);
        // endCarry has just shown the tool again; after a hit it is used up and must go.
        tool->visible = 0;
    }
    marker->setAlpha(1.0f);
    marker->setEnabled(false, false);
    if (itemObject) {
        // From here the marker's picture stands for the item, which lies there transparent but
        // takes the click.
        itemObject->setAlpha(0.0f);
        itemObject->setEnabled(true, false);
        itemObject->visible = 1;
        // Two handlers share the click: onItemFound books the find, onRevealedItemClick clears
        // away marker and tool.
        listening.add(itemObject, QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onItemFound);
        listening.add(itemObject, QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onRevealedItemClick);
        wire(itemObject);
    }
}

// Puts what is carried back where it lay, hidden, shows the tool again and
// stops following the pointer.
void NewHiddenObjectEntity::endCarry() {
    HOCarryRecord* record = activeCarry;
    activeCarry = nullptr;
    Game* game = currentGame();
    listening.remove(game, QV::EVENT_MOUSE_MOVE, this, &NewHiddenObjectEntity::onCarryMove);
    listening.remove(game, QV::EVENT_MOUSE_DOWN, this, &NewHiddenObjectEntity::onCarryDrop);
    // onToolClick also calls this with nothing being carried; then dropping the listeners is all
    // it does.
    if (!record) return;
    if (QV::DisplayObject* tool = record->tool.get()) tool->visible = 1;
    QV::DisplayObject* carried = record->carried.get();
    if (!carried) return;
    // If the parent it came from is gone, the clip has no place to return to and is queued for
    // deletion.
    if (QV::DisplayObjectContainer* home = record->homeParent.get()) {
        home->addChild(carried);
    } else {
        carried->removeFromParent();
        QV::deleteLater(carried);
    }
    carried->setPosition(record->homeX, record->homeY);
    carried->visible = 0;
}

void NewHiddenObjectEntity::onRevealedItemClick(QV::Event* event) {
    QV::DisplayObject* clicked = event ? event->target : nullptr;
    for (auto it = carries.begin(); it != carries.end(); ++it) {
        HOCarryRecord* r = it->get();
        if (r->itemObject.get() != clicked) continue;
        for (QV::DisplayObject* o : {r->marker.get(), r->carried.get(), r->tool.get()})
            if (o) o->visible = 0;
        // erase is about to free the record, so activeCarry must let go of it first.
        if (activeCarry == r) activeCarry = nullptr;
        carries.erase(it);
        return;
    }
}

// Openable containers

void NewHiddenObjectEntity::onContainerClick(QV::Event* event) {
    QV::Sprite* box = openableContainer(event ? event->target : nullptr);
    if (!box) return;
    // Plays from frame 1, the one after the closed pose at frame 0.
    moveContainer(box, box, &NewHiddenObjectEntity::onContainerClick, 1u, &NewHiddenObjectEntity::onContainerOpening);
}

// A click that opens or closes the container: the clicked part stops taking
// clicks, the timeline plays from the frame and the watcher follows it.
void NewHiddenObjectEntity::moveContainer(QV::Sprite* box, QV::DisplayObject* clicked, Handler click, uint32_t frame,
                                          Handler watcher) {
    setCursorNamed("default");
    overClickCount = 0;
    // The handlers go before the timeline moves, so a second click cannot restart it halfway.
    listening.remove(clicked, QV::EVENT_CLICK, this, click);
    listening.remove(clicked, QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onHandOver);
    listening.remove(clicked, QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
    box->timeline->gotoAndPlay(frame);
    // When a container closes, the opening watcher may still be on it, because it takes itself off
    // just when it arms a listed, unfound item. Left on, it would run beside the closing one.
    listening.remove(box, QV::EVENT_ENTER_FRAME, this, &NewHiddenObjectEntity::onContainerOpening);
    listening.add(box, QV::EVENT_ENTER_FRAME, this, watcher);
    QV::playSound(QV::String("data/audio/SFX/interactions/sfx_").concat(box->name).concat(".ogg"), "ho_sfx", 1.0f);
}

void NewHiddenObjectEntity::onContainerOpening(QV::Event* event) {
    QV::Sprite* box = openableContainer(event ? event->target : nullptr);
    if (!box) return;
    const uint32_t exposed = exposedFrameOf(box);
    // True in the exposed frame alone; until then each frame merely keeps found items transparent.
    const bool open = box->timeline->currentFrame == exposed;
    for (int32_t i = 0; QV::DisplayObject* q = box->getChildAt(i); ++i) {
        QV::DisplayObject* y = findFullCounterpart(q, box);
        if (!y) continue;
        if (isHOLevelItemFound(y->name)) {
            y->setAlpha(0.0f);
        } else if (open && listed(items, y->name)) {
            // Armed here and not at level start, because the item's object may exist in the open
            // pose only.
            listening.add(y, QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onItemFound);
            wire(y);
            y->setHitTestMode(1);
            listening.remove(box, QV::EVENT_ENTER_FRAME, this, &NewHiddenObjectEntity::onContainerOpening);
        }
    }
    if (!open) return;
    if (QV::DisplayObject* background = QV::childOf(box, QV::String("background"))) {
        background->setHitTestMode(1);
        // The container closes by a click on its background, since its own click listener was
        // removed when it opened.
        listening.add(background, QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onContainerBackgroundClick);
        listening.add(background, QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onHandOver);
        listening.add(background, QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
        wire(background);
    }
}

void NewHiddenObjectEntity::onContainerBackgroundClick(QV::Event* event) {
    QV::DisplayObject* background = event ? event->target : nullptr;
    // The listener sits on the background, so the container is its parent. Closing then plays from
    // the frame after the exposed one.
    QV::Sprite* box = openableContainer(background ? background->getParent() : nullptr);
    if (!box) return;
    // The opening watcher gives way to the closing one.
    moveContainer(box, background, &NewHiddenObjectEntity::onContainerBackgroundClick, exposedFrameOf(box) + 1,
                  &NewHiddenObjectEntity::onContainerClosing);
}

void NewHiddenObjectEntity::onContainerClosing(QV::Event* event) {
    QV::Sprite* box = openableContainer(event ? event->target : nullptr);
    if (!box) return;
    for (int32_t i = 0; QV::DisplayObject* q = box->getChildAt(i); ++i) {
        if (!isHOLevelItemFound(q->name)) continue;
        // Found items must not show again while the container closes, neither the object nor its
        // "_full" partner.
        q->setAlpha(0.0f);
        if (QV::DisplayObject* full = QV::childOf(box, q->name.concat("_full"))) full->setAlpha(0.0f);
    }
    // Runs once per frame until the "closed" label is reached; then the container takes clicks
    // again and the cycle can start over.
    if (box->timeline->currentFrame != box->timeline->getLabelFrame("closed")) return;
    box->setHitTestMode(1);
    listening.remove(box, QV::EVENT_ENTER_FRAME, this, &NewHiddenObjectEntity::onContainerClosing);
    listenForContainerClick(box);
}
