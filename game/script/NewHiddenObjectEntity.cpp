#include "game/script/NewHiddenObjectEntity.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/EngineClock.h"
#include "engine/core/ImageLoader.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/Main.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/ScriptNumbers.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudHints.h"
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

bool endsWith(const QV::String& s, const char* suffix) {
    const std::string_view v = s.view();
    const std::string_view e(suffix);
    return v.size() >= e.size() && v.substr(v.size() - e.size()) == e;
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

void setCursor(const char* name) {
    if (cursorObject) cursorObject->setCursor(name);
}

CustomInventory* hud() { return currentGame ? currentGame->getInventory() : nullptr; }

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
        const int32_t req = k->name.indexOf("_req_");
        if (req >= 0) {
            k->visible = 0;
            markerNames.push(k->name);
        }
        QV::DisplayObject* x = findFullCounterpart(k, container);
        if (x && !restore) candidates.push(x->name);
    }

    // One-way closed/exposed pairs.
    for (int32_t i = 0; QV::DisplayObject* k = container->getChildAt(i); ++i) {
        if (!endsWith(k->name, "_closed")) continue;
        QV::DisplayObject* exposed = childNamed(container, withoutLast(k->name, 7).concat("_exposed"));
        if (!exposed) continue;
        k->addEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onClosedClick);
        k->addEventListener(QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onHandOver);
        k->addEventListener(QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
        k->setEnabled(true, false);
        wired.push(QV::Handle<QV::DisplayObject>(k));
        exposed->setEnabled(false, false);
        exposed->visible = 0;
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

    if (CustomInventory* h = hud()) {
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
    if ((quickStartEnabled || (developerKeysEnabled && isDeveloperProfile())) && stageRoot) {
        stageRoot->addEventListener(QV::EVENT_KEY_DOWN, this, &NewHiddenObjectEntity::onDeveloperKey);
        keyListening = true;
    }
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
    wired.push(QV::Handle<QV::DisplayObject>(o));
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
    if (CustomInventory* h = hud()) {
        h->hiddenObjectActive = false;
        dispatchOn(h, HUD_EVENT_HO_LEVEL_END);
        if (h->hoListBox) h->hoListBox->removeAndDeleteLater();
        h->hoListBox = nullptr;
        h->showInventoryBar();
    }
    QV::clearTimeoutsOf(this);
    pendingEnables.clear();
    flights.clear();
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
    }
    wired.clear();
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
            if (h->hoListBox) h->hoListBox->removeAndDeleteLater();
            h->hoListBox = nullptr;
            h->showInventoryBar();
        }
    }
    removeListeners();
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
        if (CustomInventory* h = hud()) h->getHOEntryPosition(target, itemName);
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
        ++findsInFlight;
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
    if (currentGame) currentGame->savePending = true;

    QV::playSound("data//audio//SFX//Game//sfx_ho_find.ogg", "sfx", 1.0f);
    if (CustomInventory* h = hud()) dispatchOn(h, HUD_EVENT_HO_COUNT_CHANGED);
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
        QV::tweenTo2Callback(f, kSpinSeconds, QV::TWEEN_ROTATION, 720.0f, QV::TWEEN_ALPHA, 0.0f, this,
                             &NewHiddenObjectEntity::onSpinEnd);
        const float size = std::max(f->getWidth(), f->getHeight());
        const float factor = size > 0.0f ? std::min(30.0f / size, 1.0f) : 1.0f;
        QV::tweenTo2(f, kShrinkSeconds, QV::TWEEN_SCALE_X, f->getScaleX() * factor, QV::TWEEN_SCALE_Y,
                     f->getScaleY() * factor);
    }

    const HOItemRef& done = flight->item;
    if (!reserve.empty() && done && done->found) {
        HOItemRef next = reserve[0];
        if (CustomInventory* h = hud()) h->markHOFound(done->name, next);
        reserve.removeAt(0);
        const int32_t at = items.indexOf(done);
        if (at >= 0 && next) {
            items[at] = next;
            if (!contains(interactableNames, next->name)) {
                if (next->kind.equals("static")) {
                    if (QV::DisplayObject* o = childNamed(art(), next->name)) o->setEnabled(true, false);
                } else if (!next->found) {
                    armItemObject(next->name, art(), kRefillDelaySeconds);
                }
            }
        }
    } else if (CustomInventory* h = hud()) {
        h->layoutHOList();
    }
    if (currentGame) currentGame->scheduleSave();
}

void NewHiddenObjectEntity::onSpinEnd() {
    if (findsInFlight > 0) --findsInFlight;
}

void NewHiddenObjectEntity::onClosedClick(QV::Event* event) {
    QV::DisplayObject* closed = event ? event->target : nullptr;
    if (!closed) return;
    setCursor("default");
    overClickCount = 0;
    const QV::String x = withoutLast(closed->name, 7);
    if (QV::DisplayObject* exposed = childNamed(art(), x.concat("_exposed"))) {
        closed->visible = 0;
        exposed->visible = 1;
    }
    QV::playSound(QV::String("data/audio/SFX/interactions/sfx_").concat(x).concat(".ogg"), "ho_sfx", 1.0f);
}

void NewHiddenObjectEntity::onHandOver(QV::Event*) { setCursor("hand"); }
void NewHiddenObjectEntity::onDefaultOut(QV::Event*) { setCursor("default"); }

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
    if (findsInFlight != 0) return;
    if (QV::DisplayObjectContainer* bar = listBar()) {
        bar->removeEventListener(QV::EVENT_CLICK, this, &NewHiddenObjectEntity::onListBarClick);
        bar->removeEventListener(QV::EVENT_ROLL_OVER, this, &NewHiddenObjectEntity::onListBarOver);
        bar->removeEventListener(QV::EVENT_ROLL_OUT, this, &NewHiddenObjectEntity::onDefaultOut);
    }
    if (CustomInventory* h = hud()) dispatchOn(h, HUD_EVENT_LEAVE_HO_SCENE);
}

void NewHiddenObjectEntity::onListBarOver(QV::Event*) { setCursor("south"); }

void NewHiddenObjectEntity::onDeveloperKey(QV::Event*) {
    for (const HOItemRef& item : getHOLevelState())
        if (item) item->found = true;
    if (stageRoot) stageRoot->removeEventListener(QV::EVENT_KEY_DOWN, this, &NewHiddenObjectEntity::onDeveloperKey);
    keyListening = false;
    complete();
}

void NewHiddenObjectEntity::onHintClick(QV::Event*) {
    CustomInventory* h = hud();
    if (!h || !h->hintReady || !hintMirrorAchieved()) return;
    // Uniform among the unfound entries: the same as drawing until one is unfound.
    QV::Array<HOItemRef> open;
    for (const HOItemRef& item : items)
        if (item && !item->found) open.push(item);
    if (open.empty()) return;
    const HOItemRef item = open[std::rand() % open.count()];
    QV::DisplayObject* target = childNamed(art(), item->name);
    if (item->kind.equals("grouped")) target = nullptr;
    if (!target || !target->getParent() || !currentGame) return;
    const QV::Point at = target->getParent()->localToGlobal({target->localMatrix.tx, target->localMatrix.ty});
    dropClip(hintClip);
    QV::DisplayObject* clip = QV::loadBitmap("data//swf//GUI_HOHint.qvf");
    if (!clip) return;
    clip->setEnabled(false, false);
    currentGame->addChild(clip);
    clip->setPosition(at.x - clip->getWidth() * 0.5f, at.y - clip->getHeight() * 0.5f);
    hintClip = clip;
}
