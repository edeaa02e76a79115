/*
 * Prepares a level's scene art for play by reading object names. scanScene collects candidates,
 * markers and tools, setUpMechanisms wires covers and containers and may add their items,
 * decideKinds fits each entry's kind to the scene, and armItems makes the chosen items clickable.
 * These steps share markerNames, interactableNames and items, so the markers must be known before
 * kinds are decided or items armed. Objects that get a listener are also remembered in wired.
 */
#include "game/script/NewHiddenObjectEntity.h"

#include "engine/core/StringSuffix.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "game/app/GameState.h"
#include "game/script/HOItemPick.h"
#include "game/script/HOSceneLookups.h"

using namespace ho;

// Setting up the scene: what a level start finds in the art, and the
// listeners it puts on the items and mechanisms.

QV::Array<QV::String> NewHiddenObjectEntity::scanScene(bool restore) {
    QV::DisplayObjectContainer* container = art();
    QV::Array<QV::String> candidates;
    for (int32_t i = 0; QV::DisplayObject* k = container->getChildAt(i); ++i) {
        if (k->name.indexOf("interactable") >= 0) k->visible = 0;
        // A tool found through an earlier marker has already been enabled by setUpToolOf; going on
        // would disable it again. A tool that precedes its marker is disabled first and enabled
        // when the marker comes up.
        if (contains(toolNames, k->name)) continue;
        k->setHitTestMode(1);
        k->setEnabled(false, false);
        if (k->name.indexOf("_req_") >= 0) {
            k->visible = 0;
            markerNames.push(k->name);
            setUpToolOf(k, container);
        }
        QV::DisplayObject* x = findFullCounterpart(k, container);
        // A restored level already has its pick, so it collects no candidates; the rest of the
        // scan still runs.
        if (x && !restore) candidates.push(x->name);
    }
    return candidates;
}

// One-way closed/exposed pairs and openable containers. Containers give
// items only to a level that has no stored pick yet, a replay included.
void NewHiddenObjectEntity::setUpMechanisms() {
    QV::DisplayObjectContainer* container = art();
    const bool takeContainerItems = !hasHOLevelState();
    for (int32_t i = 0; QV::DisplayObject* k = container->getChildAt(i); ++i) {
        // Strips the 7 characters of "_closed": "door_closed" is paired with "door_exposed".
        // Without that partner the object goes on to the container test.
        QV::DisplayObject* exposed =
            QV::endsWith(k->name, "_closed") ? QV::childOf(container, withoutLast(k->name, 7).concat("_exposed")) : nullptr;
        if (exposed) {
            listening.add(k, QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onClosedClick);
            listening.add(k, QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onHandOver);
            listening.add(k, QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
            k->setEnabled(true, false);
            wire(k);
            exposed->setEnabled(false, false);
            exposed->visible = 0;
        } else if (QV::Sprite* box = openableContainer(k)) {
            setUpContainer(box, takeContainerItems);
        }
    }
}

// Kinds that the scene decides.
void NewHiddenObjectEntity::decideKinds() {
    for (const HOItemRef& item : items) {
        if (!item) continue;
        // The match must sit at the start: item "box" owns "box_req_key" but not "toybox_req_key".
        for (const QV::String& m : markerNames)
            if (m.indexOf(item->name.concat("_req_").c_str()) == 0) item->kind = "static";
        // Tested last, so this mark wins over "static" when an item has both.
        if (QV::DisplayObject* mark = QV::childOf(art(), item->name.concat("_interactable"))) {
            mark->visible = 0;
            item->kind = "interactable";
        }
    }
}

void NewHiddenObjectEntity::armItems() {
    QV::DisplayObjectContainer* container = art();
    for (const HOItemRef& item : items) {
        if (!item) continue;
        // A marker takes precedence over the item's own object: while the marker waits for its
        // tool, the item must not become clickable here.
        QV::DisplayObject* marker = nullptr;
        for (const QV::String& m : markerNames) {
            if (markerItem(m).equals(item->name)) {
                marker = QV::childOf(container, m);
                break;
            }
        }
        if (marker) {
            armMarkedItem(item, marker);
            continue;
        }
        // A group is armed by its members while any remain: a restored group
        // whose last member is left reads "default" but still has its count.
        if (item->count > 0) {
            // Members are numbered from 1: "cup" with count 3 arms cup1, cup2 and cup3.
            // armItemObject passes over names that have no object.
            for (int32_t n = 1; n <= item->count; ++n)
                armItemObject(item->name.concatInt(n), container, 0.0f);
        } else if (!item->found) {
            armItemObject(item->name, container, 0.0f);
        }
    }
}

// The marker is an invisible drop area until its tool is used on it; the
// item itself waits, disabled, until then.
void NewHiddenObjectEntity::armMarkedItem(const HOItemRef& item, QV::DisplayObject* marker) {
    // An item that was found before this start needs neither its marker nor its tool, so both
    // forms of the tool are hidden.
    if (item->found) {
        marker->visible = 0;
        const QV::String tool = markerTool(marker->name);
        if (QV::DisplayObject* t = QV::childOf(art(), tool.concat("_static"))) t->visible = 0;
        if (QV::DisplayObject* t = QV::childOf(art(), tool.concat("_full"))) t->visible = 0;
    } else {
        marker->visible = 1;
    }
    marker->setAlpha(0.0f);
    marker->setEnabled(true, false);
    marker->setHitTestMode(0);
}

void NewHiddenObjectEntity::setUpToolOf(QV::DisplayObject* marker, QV::DisplayObjectContainer* container) {
    const QV::String tool = markerTool(marker->name);
    QV::DisplayObject* t = QV::childOf(container, tool.concat("_static"));
    if (!t) return;
    // Two markers can name the same tool; it is listed once, and this list is what makes scanScene
    // leave it enabled.
    if (!contains(toolNames, t->name)) toolNames.push(t->name);
    t->setEnabled(true, false);
    // The "_full" clip is the form carried with the pointer, so it stays hidden until onToolClick
    // shows it.
    if (QV::DisplayObject* carried = QV::childOf(t->getParent(), tool.concat("_full"))) carried->visible = 0;
    listening.add(t, QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onToolClick);
    listening.add(t, QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onToolOver);
    listening.add(t, QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
    wire(t);
}

void NewHiddenObjectEntity::setUpContainer(QV::Sprite* box, bool takeItems) {
    box->setHitTestMode(1);
    // Posed open, so that the children of the open state exist.
    box->timeline->gotoAndStop(exposedFrameOf(box));
    if (takeItems) {
        bool first = true;
        for (int32_t i = 0; QV::DisplayObject* q = box->getChildAt(i); ++i) {
            QV::DisplayObject* y = findFullCounterpart(q, box);
            if (!y) continue;
            // One item per container and start.
            if (first) addItem(y->name, "interactable");
            // Cleared even if addItem took nothing. The other names still go to interactableNames,
            // which makes a later addHOItem list them as "interactable".
            first = false;
            interactableNames.push(y->name);
        }
    }
    listenForContainerClick(box);
    box->setEnabled(true, false);
    // Closed again once the names are read; frame 0 is the pose that onContainerClick plays on
    // from.
    box->timeline->gotoAndStop(0u);
}

void NewHiddenObjectEntity::listenForContainerClick(QV::DisplayObject* box) {
    listening.add(box, QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onContainerClick);
    listening.add(box, QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onHandOver);
    listening.add(box, QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
    wire(box);
}

void NewHiddenObjectEntity::wire(QV::DisplayObject* object) {
    QV::Handle<QV::DisplayObject> h(object);
    // An object can be wired more than once, as a tool shared by two markers is, but is kept here
    // once.
    if (!wired.contains(h)) wired.push(h);
}

void NewHiddenObjectEntity::armItemObject(const QV::String& name, QV::DisplayObjectContainer* container,
                                          float delaySeconds) {
    QV::DisplayObject* o = QV::childOf(container, name);
    if (!o) return;
    // The listener and hit mode are set at once; with a delay, just the enabling is left to
    // enableLater.
    listening.add(o, QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onItemFound);
    wire(o);
    if (delaySeconds > 0.0f) {
        // The timeout carries a number, not the object: if the object is gone by then, its handle
        // reads null and nothing is enabled.
        const int32_t armId = nextId++;
        pendingEnables.emplace_back(armId, QV::Handle<QV::DisplayObject>(o));
        QV::setTimeout(this, static_cast<uint32_t>(delaySeconds), &NewHiddenObjectEntity::enableLater, armId);
    } else {
        o->setEnabled(true, false);
    }
    o->setHitTestMode(1);
}

void NewHiddenObjectEntity::enableLater(int32_t armId) {
    for (auto it = pendingEnables.begin(); it != pendingEnables.end(); ++it) {
        if (it->first != armId) continue;
        if (QV::DisplayObject* o = it->second.get()) o->setEnabled(true, false);
        // erase invalidates the iterator, so the loop must not go on.
        pendingEnables.erase(it);
        return;
    }
}
