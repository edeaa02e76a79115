#include "game/script/NewHiddenObjectEntity.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/EngineClock.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/StringSuffix.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/Main.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/ScriptNumbers.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HiddenObjectListPanel.h"
#include "game/session/HudHints.h"
#include "game/session/HudLookup.h"
#include "game/session/Screen.h"

NewHiddenObjectEntity* currentHOLevel = nullptr;

namespace {

constexpr float kFadeSeconds = 0.35f;
constexpr uint32_t kFlightDelayMs = 349;
constexpr float kArcSeconds = 0.7f;
constexpr float kSpinSeconds = 1.4f;
constexpr float kShrinkSeconds = 2.8f;
constexpr float kRefillDelaySeconds = 0.7f;
constexpr float kOverClickWindowMs = 1000.0f;
constexpr int32_t kOverClicks = 4;
constexpr uint32_t kOverClickLockMs = 5000;

bool contains(const QV::Array<QV::String>& names, const QV::String& name) {
    for (const QV::String& n : names)
        if (n.equals(name)) return true;
    return false;
}

void removeAll(QV::Array<QV::String>& names, const QV::String& name) {
    for (int32_t i = 0; i < names.count();) {
        if (names[i].equals(name))
            names.removeAt(i);
        else
            ++i;
    }
}

QV::String withoutLast(const QV::String& s, int32_t n) {
    return QV::String(std::string(s.view().substr(0, s.view().size() - static_cast<size_t>(n))).c_str());
}

QV::DisplayObject* childNamed(const QV::DisplayObjectContainer* c, const QV::String& name) {
    return c ? c->getChildByName(name, true) : nullptr;
}

// The object that X + "_full" stands for, hiding the "_full" object; null when
// the name is no "_full" name or nothing answers to it.
QV::DisplayObject* findFullCounterpart(QV::DisplayObject* object, QV::DisplayObjectContainer* container) {
    if (!object || object->name.indexOf("_full") < 0 || object->name.length() < 5) return nullptr;
    std::string full(object->name.c_str());
    QV::DisplayObject* found = childNamed(container, QV::String(full.substr(0, full.size() - 5).c_str()));
    if (!found) return nullptr;
    object->setAlpha(0.0f);
    object->setEnabled(false, false);
    return found;
}

// A sprite whose timeline opens to an "exposed" frame past the first.
QV::Sprite* openableContainer(QV::DisplayObject* object) {
    QV::Sprite* sprite = dynamic_cast<QV::Sprite*>(object);
    if (!sprite || !sprite->timeline || sprite->timeline->getLabelFrame("exposed") == 0) return nullptr;
    return sprite;
}

uint32_t exposedFrameOf(QV::Sprite* s) { return s->timeline->getLabelFrame("exposed"); }

// A marker's two halves: the item it reveals and the tool used on it.
QV::String markerItem(const QV::String& marker) {
    const int32_t at = static_cast<int32_t>(marker.view().find("_req_"));
    return at < 0 ? QV::String("") : QV::String(std::string(marker.view().substr(0, static_cast<size_t>(at))).c_str());
}

QV::String markerTool(const QV::String& marker) {
    const size_t at = marker.view().find("_req_");
    return at == std::string_view::npos ? QV::String("") : QV::String(std::string(marker.view().substr(at + 5)).c_str());
}

void dispatchOn(QV::DisplayObject* target, int32_t type) {
    if (!target) return;
    QV::Event event(type, target);
    target->dispatchEvent(&event);
}

}  // namespace

int32_t hoDigitSuffix(const QV::String& name) {
    const std::string_view v = name.view();
    auto digit = [&](size_t fromEnd) { return v[v.size() - fromEnd] >= '0' && v[v.size() - fromEnd] <= '9'; };
    if (v.size() > 2 && digit(1) && digit(2)) return 2;
    if (v.size() > 1 && digit(1)) return 1;
    return 0;
}

QV::String hoItemNameOf(const QV::String& objectName) { return withoutLast(objectName, hoDigitSuffix(objectName)); }

NewHiddenObjectEntity::~NewHiddenObjectEntity() { teardown(); }

void NewHiddenObjectEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    qty = scriptInt(attributeOf(e, "qty"));
    interactable = attributeOf(e, "interactable");
    element = keepElement(e);
}

QV::DisplayObjectContainer* NewHiddenObjectEntity::listBar() const {
    CustomInventory* h = currentGame ? currentGame->hud : nullptr;
    return h ? h->hoBar : nullptr;
}

void NewHiddenObjectEntity::start() {
    currentHOLevel = this;
    QV::playSound("data//audio//SFX//Game//sfx_ho_transition.ogg", "GAME", 1.0f);
    interactable = "true";
    spins.clear();
    findsInFlight = 0;
    overClickActive = false;
    overClickCount = 0;
    dropClip(overClickClip);
    Screen* screen = currentGame ? currentGame->getScreen() : nullptr;
    QV::DisplayObjectContainer* container = screen ? screen->getDisplayContainer() : nullptr;
    if (!container) return;
    // A second start re-runs the set-up from a clean slate of listeners.
    removeListeners();
    artContainer = container;

    const bool restore = !getVariable("BONUS_PLAY").equals("true") && hasHOLevelState();
    items.clear();
    reserve.clear();

    QV::Array<QV::String> candidates;
    for (int32_t i = 0; QV::DisplayObject* k = container->getChildAt(i); ++i) {
        if (k->name.indexOf("interactable") >= 0) k->visible = 0;
        if (contains(toolNames, k->name)) continue;
        k->setHitTestMode(1);
        k->setEnabled(false, false);
        if (k->name.indexOf("_req_") >= 0) {
            k->visible = 0;
            markerNames.push(k->name);
            setUpToolOf(k, container);
        }
        QV::DisplayObject* x = findFullCounterpart(k, container);
        if (x && !restore) candidates.push(x->name);
    }

    // One-way closed/exposed pairs and openable containers. Containers give
    // items only to a level that has no stored pick yet, a replay included.
    const bool takeContainerItems = !hasHOLevelState();
    for (int32_t i = 0; QV::DisplayObject* k = container->getChildAt(i); ++i) {
        QV::DisplayObject* exposed = QV::endsWith(k->name, "_closed")
                                         ? childNamed(container, withoutLast(k->name, 7).concat("_exposed"))
                                         : nullptr;
        if (exposed) {
            k->addEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onClosedClick);
            k->addEventListener(QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onHandOver);
            k->addEventListener(QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
            k->setEnabled(true, false);
            wire(k);
            exposed->setEnabled(false, false);
            exposed->visible = 0;
        } else if (QV::Sprite* box = openableContainer(k)) {
            setUpContainer(box, takeContainerItems);
        }
    }

    if (restore) {
        items = getHOLevelState();
    } else {
        pickFresh(candidates);
        // Shuffle, then store the whole pick, reserve included.
        for (int32_t i = 1; i < items.count(); ++i) std::swap(items[i], items[(std::rand() & 0x7fff) % (i + 1)]);
        storeHOLevelItems(items);
    }

    // Kinds that the scene decides.
    for (const HOItemRef& item : items) {
        if (!item) continue;
        for (const QV::String& m : markerNames)
            if (m.indexOf(item->name.concat("_req_").c_str()) == 0) item->kind = "static";
        if (QV::DisplayObject* mark = childNamed(container, item->name.concat("_interactable"))) {
            mark->visible = 0;
            item->kind = "interactable";
        }
    }
    armItems();
    capList();

    if (CustomInventory* h = gameHud()) {
        h->showHOListBar();
        h->hiddenObjectActive = true;
        dispatchOn(h, HUD_EVENT_HO_LEVEL_START);
        h->buildHOList();
        h->addEventListener(HUD_EVENT_HINT_CLICK, this, &NewHiddenObjectEntity::onHintClick);
    }
    container->addEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onOverClick);
    container->addEventListener(QV::EVENT_REMOVED, this, &NewHiddenObjectEntity::onArtRemoved);
    if (QV::DisplayObjectContainer* bar = listBar()) {
        bar->addEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onListBarClick);
        bar->addEventListener(QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onListBarOver);
        bar->addEventListener(QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
    }
    listening = true;
    if (developerKeyWanted(quickStartEnabled, developerKeysEnabled, isDeveloperProfile())) listenForDeveloperKey();
    checkComplete();
}

void NewHiddenObjectEntity::pickFresh(QV::Array<QV::String>& candidates) {
    if (element) {
        for (QV::XML* req : element->getChildrenByName("HOrequired")) {
            QV::String rid = req->getAttribute("id");
            delete req;
            if (rid.isEmpty() || rid.equals("null")) continue;
            addItem(rid, contains(interactableNames, rid) ? "interactable" : "required");
            removeAll(candidates, rid);
        }
    }
    while (qty > 0 && candidates.count() > 0) {
        const QV::String p = candidates[std::rand() % candidates.count()];
        const int32_t l = hoDigitSuffix(p);
        if (l == 0) {
            addItem(p, "default");
            removeAll(candidates, p);
            continue;
        }
        --qty;
        removeAll(candidates, p);
        const QV::String base = withoutLast(p, l);
        int32_t members = 1;
        for (int32_t i = 0; i < candidates.count();) {
            const QV::String& c = candidates[i];
            if (c.length() >= l && withoutLast(c, l).equals(base)) {
                candidates.removeAt(i);
                ++members;
            } else {
                ++i;
            }
        }
        auto group = std::make_shared<HOItemState>();
        group->name = base;
        group->kind = "grouped";
        group->count = members;
        items.push(group);
    }
}

void NewHiddenObjectEntity::addItem(const QV::String& name, const QV::String& kind) {
    if (qty <= 0) return;
    for (const HOItemRef& item : items) {
        if (item && item->name.equals(name)) {
            if (kind.equals("interactable")) item->kind = "interactable";
            return;
        }
    }
    auto item = std::make_shared<HOItemState>();
    item->name = name;
    item->kind = contains(interactableNames, name) ? QV::String("interactable") : kind;
    items.push(item);
    --qty;
}

void NewHiddenObjectEntity::armItems() {
    QV::DisplayObjectContainer* container = art();
    for (const HOItemRef& item : items) {
        if (!item) continue;
        QV::DisplayObject* marker = nullptr;
        for (const QV::String& m : markerNames) {
            if (markerItem(m).equals(item->name)) {
                marker = childNamed(container, m);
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
    if (item->found) {
        marker->visible = 0;
        const QV::String tool = markerTool(marker->name);
        if (QV::DisplayObject* t = childNamed(art(), tool.concat("_static"))) t->visible = 0;
        if (QV::DisplayObject* t = childNamed(art(), tool.concat("_full"))) t->visible = 0;
    } else {
        marker->visible = 1;
    }
    marker->setAlpha(0.0f);
    marker->setEnabled(true, false);
    marker->setHitTestMode(0);
}

void NewHiddenObjectEntity::setUpToolOf(QV::DisplayObject* marker, QV::DisplayObjectContainer* container) {
    const QV::String tool = markerTool(marker->name);
    QV::DisplayObject* t = childNamed(container, tool.concat("_static"));
    if (!t) return;
    if (!contains(toolNames, t->name)) toolNames.push(t->name);
    t->setEnabled(true, false);
    if (QV::DisplayObject* carried = childNamed(t->getParent(), tool.concat("_full"))) carried->visible = 0;
    t->addEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onToolClick);
    t->addEventListener(QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onToolOver);
    t->addEventListener(QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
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
            first = false;
            interactableNames.push(y->name);
        }
    }
    listenForContainerClick(box);
    box->setEnabled(true, false);
    box->timeline->gotoAndStop(0u);
}

void NewHiddenObjectEntity::listenForContainerClick(QV::DisplayObject* box) {
    box->addEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onContainerClick);
    box->addEventListener(QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onHandOver);
    box->addEventListener(QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
    wire(box);
}

void NewHiddenObjectEntity::wire(QV::DisplayObject* object) {
    QV::Handle<QV::DisplayObject> h(object);
    if (!wired.contains(h)) wired.push(h);
}

void NewHiddenObjectEntity::capList() {
    QV::DisplayObjectContainer* container = art();
    // Found items leave the list while it holds more than fits.
    for (int32_t i = 0; i < items.count();) {
        const HOItemRef& item = items[i];
        if (item && item->found) {
            if (QV::DisplayObject* o = childNamed(container, item->name)) o->visible = 0;
            if (items.count() > kMaxListed) {
                items.removeAt(i);
                continue;
            }
        }
        ++i;
    }
    while (items.count() > kMaxListed) {
        HOItemRef last = items[items.count() - 1];
        items.removeAt(items.count() - 1);
        if (last) {
            if (QV::DisplayObject* o = childNamed(container, last->name)) o->setEnabled(false, false);
        }
        reserve.push(last);
    }
}

void NewHiddenObjectEntity::armItemObject(const QV::String& name, QV::DisplayObjectContainer* container,
                                          float delaySeconds) {
    QV::DisplayObject* o = childNamed(container, name);
    if (!o) return;
    o->addEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onItemFound);
    wire(o);
    if (delaySeconds > 0.0f) {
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
        pendingEnables.erase(it);
        return;
    }
}

int32_t NewHiddenObjectEntity::countRemaining() {
    int32_t remaining = 0;
    for (const HOItemRef& item : getHOLevelState())
        if (item && !item->found) ++remaining;
    return remaining;
}

void NewHiddenObjectEntity::checkComplete() {
    if (countRemaining() == 0) QV::setTimeout(this, kCompleteDelayMs, &NewHiddenObjectEntity::complete);
}

void NewHiddenObjectEntity::complete(int32_t) {
    if (CustomInventory* h = gameHud()) {
        h->hiddenObjectActive = false;
        dispatchOn(h, HUD_EVENT_HO_LEVEL_END);
        h->hoListPanel->dropBox();
        h->showInventoryBar();
    }
    QV::clearTimeoutsOf(this);
    pendingEnables.clear();
    // A flight whose call was dropped never spins.
    for (const auto& entry : flights) {
        const auto* flightClip = entry.second->clip.get();
        std::erase_if(spins, [flightClip](const auto& s) { return s->clip.get() == flightClip; });
    }
    findsInFlight = static_cast<int32_t>(spins.size());
    flights.clear();
    // The penalty's end was among the calls dropped: its clip goes now rather
    // than staying over the scene.
    if (overClickActive) onOverClickEnd(0);
    if (element) {
        if (std::unique_ptr<QV::XML> sub{element->getChild("sublevel")}) evaluateActions(this, sub.get(), 0);
    }
    if (CustomInventory* h = currentGame ? currentGame->hud : nullptr) dispatchOn(h, HUD_EVENT_HO_LEVEL_COMPLETE);
}

void NewHiddenObjectEntity::dropClip(QV::Handle<QV::DisplayObject>& clip) {
    if (QV::DisplayObject* c = clip.get()) {
        QV::killTweensOf(c);
        c->removeFromParent();
        QV::deleteLater(c);
    }
    clip = nullptr;
}

void NewHiddenObjectEntity::removeListeners() {
    for (QV::Handle<QV::DisplayObject>& h : wired) {
        QV::DisplayObject* o = h.get();
        if (!o) continue;
        o->removeEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onItemFound);
        o->removeEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onClosedClick);
        o->removeEventListener(QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onHandOver);
        o->removeEventListener(QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
        o->removeEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onToolClick);
        o->removeEventListener(QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onToolOver);
        o->removeEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onRevealedItemClick);
        o->removeEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onContainerClick);
        o->removeEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onContainerBackgroundClick);
        o->removeEventListener(QV::EVENT_ENTER_FRAME, this, &NewHiddenObjectEntity::onContainerOpening);
        o->removeEventListener(QV::EVENT_ENTER_FRAME, this, &NewHiddenObjectEntity::onContainerClosing);
    }
    wired.clear();
    endCarry();
    if (QV::DisplayObjectContainer* a = art()) {
        a->removeEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onOverClick);
        a->removeEventListener(QV::EVENT_REMOVED, this, &NewHiddenObjectEntity::onArtRemoved);
    }
    if (currentGame && currentGame->hud) {
        currentGame->hud->removeEventListener(HUD_EVENT_HINT_CLICK, this, &NewHiddenObjectEntity::onHintClick);
    }
    if (QV::DisplayObjectContainer* bar = listBar()) {
        bar->removeEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onListBarClick);
        bar->removeEventListener(QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onListBarOver);
        bar->removeEventListener(QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
    }
    if (keyListening && stageRoot)
        stageRoot->removeEventListener(QV::EVENT_KEY_DOWN, this, &NewHiddenObjectEntity::onDeveloperKey);
    keyListening = false;
}

void NewHiddenObjectEntity::teardown() {
    dropClip(sparkleClip);
    dropClip(hintClip);
    // Found animations still flying live in the Game container, not the location.
    for (QV::Handle<QV::DisplayObject>& h : flyingClips) dropClip(h);
    flyingClips.clear();
    spins.clear();
    if (currentHOLevel == this) currentHOLevel = nullptr;
    QV::clearTimeoutsOf(this);
    flights.clear();
    pendingEnables.clear();
    element.reset();
    items.clear();
    reserve.clear();
    if (listening && currentGame) {
        if (CustomInventory* h = currentGame->hud) {
            h->hiddenObjectActive = false;
            dispatchOn(h, HUD_EVENT_HO_LEVEL_END);
            h->hoListPanel->dropBox();
            h->showInventoryBar();
        }
    }
    // A tool still in hand goes home first, so it leaves with the location.
    removeListeners();
    carries.clear();
    listening = false;
    artContainer = nullptr;
}

void NewHiddenObjectEntity::onArtRemoved(QV::Event*) { teardown(); }

// Play

void NewHiddenObjectEntity::onItemFound(QV::Event* event) {
    QV::DisplayObject* o = event ? event->target : nullptr;
    if (!o) return;
    const QV::String itemName = hoItemNameOf(o->name);
    HOItemRef item = findHOLevelItem(itemName);
    if (!item) return;

    QV::tweenTo(o, kFadeSeconds, QV::TWEEN_ALPHA, 0.0f);
    QV::DisplayObjectContainer* parent = o->getParent();
    QV::DisplayObject* f = childNamed(parent, o->name.concat("_full"));
    if (f && currentGame) {
        if (f->getParent() != art()) {
            const QV::Point at = f->getParent()->localToGlobal({f->localMatrix.tx, f->localMatrix.ty});
            f->setPosition(at.x, at.y);
        }
        currentGame->addChild(f);
        auto flight = std::make_unique<HOFlight>();
        flight->clip = f;
        QV::Point target{0.0f, 0.0f};
        if (CustomInventory* h = gameHud()) h->getHOEntryPosition(target, itemName);
        flight->targetX = target.x;
        flight->targetY = target.y;
        flight->item = item;
        f->visible = 1;
        QV::tweenTo(f, kFadeSeconds, QV::TWEEN_ALPHA, 1.0f);
        const int32_t flightId = nextId++;
        flights.emplace_back(flightId, std::move(flight));
        flyingClips.push(QV::Handle<QV::DisplayObject>(f));
        QV::setTimeout(this, kFlightDelayMs, &NewHiddenObjectEntity::flyToList, flightId);
        // Only a find that flies is waited for: nothing else would lower the count.
        spins.push_back(std::make_unique<HOSpin>());
        spins.back()->level = this;
        spins.back()->clip = f;
        findsInFlight = static_cast<int32_t>(spins.size());
    }

    if (item->kind.equals("grouped") || item->count > 0) {
        --item->count;
        if (item->count <= 0) {
            item->count = 0;
            item->found = true;
        } else if (item->count == 1) {
            item->kind = "default";
        }
    } else {
        item->found = true;
    }
    o->removeEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onItemFound);
    o->setEnabled(false, false);
    overClickCount = 0;
    // The find is saved even when the game closes before the flight ends.
    if (currentGame) currentGame->markProgress();

    QV::playSound("data//audio//SFX//Game//sfx_ho_find.ogg", "sfx", 1.0f);
    if (CustomInventory* h = gameHud()) dispatchOn(h, HUD_EVENT_HO_COUNT_CHANGED);
    checkComplete();
}

void NewHiddenObjectEntity::flyToList(int32_t flightId) {
    auto it = std::find_if(flights.begin(), flights.end(), [&](const auto& p) { return p.first == flightId; });
    if (it == flights.end()) return;
    std::unique_ptr<HOFlight> flight = std::move(it->second);
    flights.erase(it);
    QV::DisplayObject* f = flight->clip.get();
    if (f) {
        dropClip(sparkleClip);
        if (QV::DisplayObject* sparkle = QV::loadBitmap("data/swf/GUI_HOFindSparkle.qvf")) {
            sparkle->setPosition(f->localMatrix.tx, f->localMatrix.ty);
            if (f->getParent()) f->getParent()->addChild(sparkle);
            sparkleClip = sparkle;
            QV::tweenArc(sparkle, kArcSeconds, flight->targetX, flight->targetY);
        }
        QV::tweenArc(f, kArcSeconds, flight->targetX, flight->targetY);
        auto spin = std::find_if(spins.begin(), spins.end(), [&](const auto& s) { return s->clip.get() == f; });
        if (spin != spins.end())
            QV::tweenTo2Callback(f, kSpinSeconds, QV::TWEEN_ROTATION, 720.0f, QV::TWEEN_ALPHA, 0.0f, spin->get(),
                                 &HOSpin::onEnd);
        else
            QV::tweenTo2(f, kSpinSeconds, QV::TWEEN_ROTATION, 720.0f, QV::TWEEN_ALPHA, 0.0f);
        const float size = std::max(f->getWidth(), f->getHeight());
        const float factor = size > 0.0f ? std::min(30.0f / size, 1.0f) : 1.0f;
        QV::tweenTo2(f, kShrinkSeconds, QV::TWEEN_SCALE_X, f->getScaleX() * factor, QV::TWEEN_SCALE_Y,
                     f->getScaleY() * factor);
    }

    const HOItemRef& done = flight->item;
    // A group found while it waited in the reserve frees no place on the
    // list: it only leaves the reserve, and the items still waiting keep theirs.
    const int32_t at = done ? items.indexOf(done) : -1;
    if (done && done->found && at < 0) {
        const int32_t waiting = reserve.indexOf(done);
        if (waiting >= 0) reserve.removeAt(waiting);
    }
    if (!reserve.empty() && done && done->found && at >= 0) {
        HOItemRef next = reserve[0];
        if (CustomInventory* h = gameHud()) h->markHOFound(done->name, next);
        reserve.removeAt(0);
        if (next) {
            items[at] = next;
            if (!contains(interactableNames, next->name)) {
                if (next->kind.equals("static")) {
                    if (QV::DisplayObject* o = childNamed(art(), next->name)) o->setEnabled(true, false);
                } else if (!next->found) {
                    armItemObject(next->name, art(), kRefillDelaySeconds);
                }
            }
        }
    } else if (CustomInventory* h = gameHud()) {
        h->layoutHOList();
    }
    if (currentGame) currentGame->scheduleSave();
}

void HOSpin::onEnd() {
    if (level) level->onSpinEnd(this);
}

void NewHiddenObjectEntity::onSpinEnd(HOSpin* spin) {
    std::erase_if(spins, [&](const auto& s) { return s.get() == spin; });
    findsInFlight = static_cast<int32_t>(spins.size());
}

void NewHiddenObjectEntity::settleFlights() {
    std::erase_if(spins, [](const auto& s) { return !s->clip.get(); });
    findsInFlight = static_cast<int32_t>(spins.size());
}

void NewHiddenObjectEntity::onClosedClick(QV::Event* event) {
    QV::DisplayObject* closed = event ? event->target : nullptr;
    if (!closed) return;
    setCursorNamed("default");
    overClickCount = 0;
    const QV::String x = withoutLast(closed->name, 7);
    if (QV::DisplayObject* exposed = childNamed(art(), x.concat("_exposed"))) {
        closed->visible = 0;
        exposed->visible = 1;
    }
    QV::playSound(QV::String("data/audio/SFX/interactions/sfx_").concat(x).concat(".ogg"), "ho_sfx", 1.0f);
}

void NewHiddenObjectEntity::onHandOver(QV::Event*) { setCursorNamed("hand"); }
void NewHiddenObjectEntity::onDefaultOut(QV::Event*) { setCursorNamed("default"); }

void NewHiddenObjectEntity::onOverClick(QV::Event*) {
    if (overClickActive) return;
    const float now = static_cast<float>(QV::EngineClock::now());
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
    if (cursorObject) cursorObject->lockOverClick();
}

void NewHiddenObjectEntity::onOverClickEnd(int32_t) {
    dropClip(overClickClip);
    overClickActive = false;
}

void NewHiddenObjectEntity::onListBarClick(QV::Event*) {
    settleFlights();
    if (findsInFlight != 0) return;
    if (QV::DisplayObjectContainer* bar = listBar()) {
        bar->removeEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onListBarClick);
        bar->removeEventListener(QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onListBarOver);
        bar->removeEventListener(QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
    }
    if (CustomInventory* h = gameHud()) dispatchOn(h, HUD_EVENT_LEAVE_HO_SCENE);
}

void NewHiddenObjectEntity::onListBarOver(QV::Event*) { setCursorNamed("south"); }

void NewHiddenObjectEntity::onDeveloperKey(QV::Event*) {
    for (const HOItemRef& item : getHOLevelState())
        if (item) item->found = true;
    if (stageRoot) stageRoot->removeEventListener(QV::EVENT_KEY_DOWN, this, &NewHiddenObjectEntity::onDeveloperKey);
    keyListening = false;
    complete();
}

namespace {

bool stagePositionOf(QV::DisplayObject* target, QV::Point& at) {
    if (!target || !target->getParent()) return false;
    at = target->getParent()->localToGlobal({target->localMatrix.tx, target->localMatrix.ty});
    return true;
}

}  // namespace

// Where on the stage a hint points for the item; false when it has nothing to point at.
bool NewHiddenObjectEntity::hintPosition(const HOItemRef& item, QV::Point& at) const {
    QV::DisplayObjectContainer* container = art();
    if (!container) return false;
    if (item->kind.equals("interactable")) {
        if (QV::DisplayObject* t = childNamed(container, item->name)) return stagePositionOf(t, at);
        // Inside a container: posed open for a moment to find it, then as it was.
        for (int32_t i = 0; QV::DisplayObject* k = container->getChildAt(i); ++i) {
            QV::Sprite* box = openableContainer(k);
            if (!box) continue;
            const uint32_t shown = box->timeline->currentFrame;
            const bool wasPlaying = box->timeline->playing;
            box->timeline->gotoAndStop(exposedFrameOf(box));
            QV::DisplayObject* t = childNamed(box, item->name);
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
        for (const auto& r : carries) {
            QV::DisplayObject* o = r->itemObject.get();
            if (o && o->name.equals(item->name) && o->mouseEnabled) return stagePositionOf(o, at);
        }
        const std::string prefix = std::string(item->name.view()) + "_req_";
        for (const QV::String& m : markerNames) {
            if (m.view().find(prefix) == std::string_view::npos) continue;
            QV::DisplayObject* tool = childNamed(container, markerTool(m).concat("_static"));
            return stagePositionOf(tool, at);
        }
        return false;
    }
    // A group's base name normally names no object, so groups get no hint.
    QV::DisplayObject* t = item->kind.equals("grouped") ? nullptr : childNamed(container, item->name);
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
    const HOItemRef item = open[std::rand() % open.count()];
    QV::Point at{0.0f, 0.0f};
    if (!hintPosition(item, at) || !currentGame) return;
    dropClip(hintClip);
    QV::DisplayObject* clip = QV::loadBitmap("data//swf//GUI_HOHint.qvf");
    if (!clip) return;
    clip->setEnabled(false, false);
    currentGame->addChild(clip);
    clip->setPosition(at.x - clip->getWidth() * 0.5f, at.y - clip->getHeight() * 0.5f);
    hintClip = clip;
}

// Tools and their markers

QV::DisplayObject* NewHiddenObjectEntity::markerOfTool(QV::DisplayObject* tool) const {
    QV::DisplayObjectContainer* parent = tool ? tool->getParent() : nullptr;
    if (!parent || !QV::endsWith(tool->name, "_static")) return nullptr;
    const std::string suffix = std::string("_req_") + std::string(withoutLast(tool->name, 7).view());
    for (int32_t i = 0; QV::DisplayObject* m = parent->getChildAt(i); ++i)
        if (QV::endsWith(m->name, suffix.c_str())) return m;
    return nullptr;
}

namespace {

bool listed(const HOItemList& items, const QV::String& name) {
    for (const HOItemRef& item : items)
        if (item && item->name.equals(name)) return true;
    return false;
}

}  // namespace

void NewHiddenObjectEntity::onToolOver(QV::Event* event) {
    QV::DisplayObject* marker = markerOfTool(event ? event->target : nullptr);
    if (marker && listed(items, markerItem(marker->name))) setCursorNamed("hand");
}

void NewHiddenObjectEntity::onToolClick(QV::Event* event) {
    setCursorNamed("default");
    QV::DisplayObject* tool = event ? event->target : nullptr;
    QV::DisplayObject* marker = markerOfTool(tool);
    if (!marker || !currentGame) return;
    const QV::String itemName = markerItem(marker->name);
    QV::DisplayObject* itemObject = childNamed(tool->getParent(), itemName);
    if (!itemObject || !listed(items, itemName)) return;
    overClickCount = 0;
    QV::DisplayObject* carried = childNamed(tool->getParent(), withoutLast(tool->name, 7).concat("_full"));
    if (!carried) return;
    endCarry();
    HOCarryRecord* record = nullptr;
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

    marker->setEnabled(true, false);
    marker->setAlpha(0.0f);
    marker->visible = 1;
    itemObject->setEnabled(false, false);
    tool->visible = 0;
    carried->visible = 1;
    carried->setAlpha(1.0f);
    // Clicks pass through what is carried, to whatever lies below it.
    carried->setEnabled(false, false);
    currentGame->addChild(carried);
    currentGame->addEventListener(QV::EVENT_MOUSE_MOVE, this, &NewHiddenObjectEntity::onCarryMove);
    currentGame->addEventListener(QV::EVENT_MOUSE_DOWN, this, &NewHiddenObjectEntity::onCarryDrop);
}

void NewHiddenObjectEntity::onCarryMove(QV::Event* event) {
    QV::DisplayObject* carried = activeCarry ? activeCarry->carried.get() : nullptr;
    if (!carried || !event) return;
    const auto* mouse = static_cast<QV::MouseEvent*>(event);
    carried->setPosition(static_cast<float>(mouse->x), static_cast<float>(mouse->y));
}

void NewHiddenObjectEntity::onCarryDrop(QV::Event*) {
    HOCarryRecord* record = activeCarry;
    if (!record) return;
    QV::DisplayObject* marker = record->marker.get();
    QV::DisplayObject* tool = record->tool.get();
    QV::DisplayObject* itemObject = record->itemObject.get();
    const bool onMarker = marker && QV::platformInstance && QV::platformInstance->isUnderPointer(marker);
    endCarry();
    if (!onMarker) return;
    if (tool) {
        QV::playSound(QV::String("data/audio/SFX/interactions/sfx_").concat(tool->name).concat(".ogg"), "ho_sfx", 1.0f);
        tool->visible = 0;
    }
    marker->setAlpha(1.0f);
    marker->setEnabled(false, false);
    if (itemObject) {
        itemObject->setAlpha(0.0f);
        itemObject->setEnabled(true, false);
        itemObject->visible = 1;
        itemObject->addEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onItemFound);
        itemObject->addEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onRevealedItemClick);
        wire(itemObject);
    }
}

// Puts what is carried back where it lay, hidden, shows the tool again and
// stops following the pointer.
void NewHiddenObjectEntity::endCarry() {
    HOCarryRecord* record = activeCarry;
    activeCarry = nullptr;
    if (currentGame) {
        currentGame->removeEventListener(QV::EVENT_MOUSE_MOVE, this, &NewHiddenObjectEntity::onCarryMove);
        currentGame->removeEventListener(QV::EVENT_MOUSE_DOWN, this, &NewHiddenObjectEntity::onCarryDrop);
    }
    if (!record) return;
    if (QV::DisplayObject* tool = record->tool.get()) tool->visible = 1;
    QV::DisplayObject* carried = record->carried.get();
    if (!carried) return;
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
        if (activeCarry == r) activeCarry = nullptr;
        carries.erase(it);
        return;
    }
}

// Openable containers

void NewHiddenObjectEntity::onContainerClick(QV::Event* event) {
    QV::Sprite* box = openableContainer(event ? event->target : nullptr);
    if (!box) return;
    moveContainer(box, box, &NewHiddenObjectEntity::onContainerClick, 1u, &NewHiddenObjectEntity::onContainerOpening);
}

// A click that opens or closes the container: the clicked part stops taking
// clicks, the timeline plays from the frame and the watcher follows it.
void NewHiddenObjectEntity::moveContainer(QV::Sprite* box, QV::DisplayObject* clicked, Handler click, uint32_t frame,
                                          Handler watcher) {
    setCursorNamed("default");
    overClickCount = 0;
    clicked->removeEventListener(QV::EVENT_CLICK, this, click);
    clicked->removeEventListener(QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onHandOver);
    clicked->removeEventListener(QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
    box->timeline->gotoAndPlay(frame);
    box->removeEventListener(QV::EVENT_ENTER_FRAME, this, &NewHiddenObjectEntity::onContainerOpening);
    box->addEventListener(QV::EVENT_ENTER_FRAME, this, watcher);
    QV::playSound(QV::String("data/audio/SFX/interactions/sfx_").concat(box->name).concat(".ogg"), "ho_sfx", 1.0f);
}

void NewHiddenObjectEntity::onContainerOpening(QV::Event* event) {
    QV::Sprite* box = openableContainer(event ? event->target : nullptr);
    if (!box) return;
    const uint32_t exposed = exposedFrameOf(box);
    const bool open = box->timeline->currentFrame == exposed;
    for (int32_t i = 0; QV::DisplayObject* q = box->getChildAt(i); ++i) {
        QV::DisplayObject* y = findFullCounterpart(q, box);
        if (!y) continue;
        if (isHOLevelItemFound(y->name)) {
            y->setAlpha(0.0f);
        } else if (open && listed(items, y->name)) {
            y->addEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onItemFound);
            wire(y);
            y->setHitTestMode(1);
            box->removeEventListener(QV::EVENT_ENTER_FRAME, this, &NewHiddenObjectEntity::onContainerOpening);
        }
    }
    if (!open) return;
    if (QV::DisplayObject* background = childNamed(box, QV::String("background"))) {
        background->setHitTestMode(1);
        background->addEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onContainerBackgroundClick);
        background->addEventListener(QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onHandOver);
        background->addEventListener(QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
        wire(background);
    }
}

void NewHiddenObjectEntity::onContainerBackgroundClick(QV::Event* event) {
    QV::DisplayObject* background = event ? event->target : nullptr;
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
        q->setAlpha(0.0f);
        if (QV::DisplayObject* full = childNamed(box, q->name.concat("_full"))) full->setAlpha(0.0f);
    }
    if (box->timeline->currentFrame != box->timeline->getLabelFrame("closed")) return;
    box->setHitTestMode(1);
    box->removeEventListener(QV::EVENT_ENTER_FRAME, this, &NewHiddenObjectEntity::onContainerClosing);
    listenForContainerClick(box);
}

// The developer key

bool developerKeyWanted(bool quickStart, bool developerKeys, bool developerProfile) {
    return quickStart || (developerKeys && developerProfile);
}

void NewHiddenObjectEntity::listenForDeveloperKey() {
    if (!stageRoot) return;
    stageRoot->addEventListener(QV::EVENT_KEY_DOWN, this, &NewHiddenObjectEntity::onDeveloperKey);
    keyListening = true;
}
