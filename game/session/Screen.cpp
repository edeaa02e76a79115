/*
 * Brings up one location and runs its collectibles, shakes and script blocks. load() reads the art
 * and the script and turns collectibles not yet found into click areas; loadScript() then builds
 * the entities from that script, so load() has to come first. A click on a collectible records the
 * find and starts a fade, whose callback clears away the fades that have ended. A shake is an
 * overlay inside the art whose listener moves the art each frame. The Screen and its display part
 * delete each other, and the Display's owner pointer tells whether the other side is already
 * going.
 */
#include "game/session/Screen.h"

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/StoryHooks.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudLookup.h"
#include "game/session/SessionArt.h"

namespace {

// Names of at least 6 characters ending in "_full" mark art the scripts show later.
bool isHiddenUntilShown(const QV::String& name) {
    int32_t length = name.length();
    return length >= 6 && name.substring(length - 5, 5).equals("_full");
}

bool contains(const QV::String& text, const char* part) { return text.indexOf(part) >= 0; }

bool isCollectibleArea(const QV::String& name) { return contains(name, "HICO_") && !contains(name, "_OBJ_"); }

// "HICO_OBJ_" + the part of the area's name after its last "_".
QV::String collectiblePartnerName(const QV::String& area) {
    // For "HICO_3" the cut is 4, so one character is taken from index 5 and the partner is
    // "HICO_OBJ_3".
    int32_t cut = area.lastIndexOf("_");
    return QV::String("HICO_OBJ_").concat(area.substring(cut + 1, area.length() - cut - 1));
}

// The location follows the shake animation: the overlay's parent takes the
// matrix of the first child of its "shake" clip, every frame.
void followShake(QV::Event* event) {
    QV::DisplayObjectContainer* overlay = event->target ? event->target->asContainer() : nullptr;
    QV::DisplayObjectContainer* location = overlay ? overlay->getParent() : nullptr;
    if (!location) return;
    QV::DisplayObject* motion = overlay->getChildByName("shake", true);
    QV::DisplayObjectContainer* frames = QV::containerOf(motion);
    QV::DisplayObject* first = frames ? frames->getChildAt(0) : nullptr;
    // The matrix is assigned, not added to, so the offsets of successive frames do not build up.
    if (first) location->localMatrix = first->localMatrix;
}

}  // namespace

// The Screen's part in the display list; it deletes its Screen when it goes first.
class Screen::Display : public QV::DisplayObjectContainer {
public:
    explicit Display(Screen* owner) : owner(owner) {}
    ~Display() override {
        Screen* screen = owner;
        // Cleared before the delete, so that the Screen's destructor sees that this part is
        // already being destroyed and does not delete it again.
        owner = nullptr;
        delete screen;
    }

    // Null once the Screen is being deleted.
    Screen* owner;
};

Screen::Screen() : display(new Display(this)) {}

QV::DisplayObjectContainer* Screen::displayPart() const { return display; }

Screen::~Screen() {
    debugLog(QV::String("UNLOADED SCREEN ").concatInt(display->serial).c_str());
    debugLog("Removed screen");
    // The fades call back into this Screen, so they are stopped before it goes.
    for (const QV::Handle<QV::DisplayObject>& h : fadingCollectibles) QV::killTweensOf(h.get());
    fadingCollectibles.clear();
    collectibleObject = nullptr;
    listening.removeAll();
    // Before the entities go, so no listener of the old location fires later.
    for (XMLEntity* block : findEntitiesByTag(this, "block")) block->disable();
    if (art) {
        art->removeAndDeleteLater();
        art = nullptr;
    }
    script.reset();
    // Unless it is the display part's deletion that deletes this.
    if (display->owner) {
        // Cleared first, so that the Display's destructor deletes a null pointer and not this
        // Screen a second time.
        display->owner = nullptr;
        delete display;
    }
}

bool Screen::load(const QV::String& id) {
    debugLog(QV::String("LOADED SCREEN ").concatInt(display->serial).c_str());
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
    display->name = "Screen";
    screenId = id;

    QV::String artPath = QV::String("data//swf//screens//").concat(id).concat(".qvf");
    QV::DisplayObject* loaded = loadArt(artPath);
    art = QV::containerOf(loaded);
    if (!art) {
        // Something was loaded but it is no container; nothing else holds it, so it is released
        // here.
        if (loaded) QV::deleteLater(loaded);
        showMessageBox("Failed to load screen", artPath);
        return false;
    }
    if (art->getChildByName("key", true)) debugLog("key");
    for (const QV::Handle<QV::DisplayObject>& h : art->children) {
        QV::DisplayObject* child = h.get();
        if (!child) continue;
        // All children start disabled, and prepareCollectibles() enables the areas it needs
        // afterwards. In the other order this loop would switch those areas off again.
        child->setEnabled(false, false);
        if (isHiddenUntilShown(child->name)) child->visible = 0;
    }
    art->name = id;
    display->addChild(art);
    // A script that yields nothing does not make load() fail; loadScript() reports it when it
    // finds no first element.
    script.reset(QV::XML::load(QV::String("data//xml//screens//").concat(id).concat(".xml")));
    art->setEnabled(true, false);
    if (CustomInventory* hud = gameHud(MissingHud::LogWithoutGame)) hud->showInventoryBar();
    collectibleObject = nullptr;
    prepareCollectibles();
    // The shake overlay belongs to one location's art, so each location loaded while the variable
    // is "true" needs a loop of its own.
    if (getVariable("RV_FINAL_ESCAPE").equals("true")) shake("loop");
    return true;
}

void Screen::prepareCollectibles() {
    for (const QV::Handle<QV::DisplayObject>& h : art->children) {
        QV::DisplayObject* child = h.get();
        if (!child || !isCollectibleArea(child->name)) continue;
        // A collectible found earlier loses both its area and its partner clip, and gets no
        // listener.
        if (isCollectibleFound(child->name)) {
            child->visible = 0;
            if (QV::DisplayObject* partner = art->getChildByName(collectiblePartnerName(child->name), true))
                partner->visible = 0;
            continue;
        }
        // Made transparent instead of hidden, because the area still has to take the click;
        // onCollectibleClick() hides it for good.
        child->alpha = 0.0f;
        child->setEnabled(true, false);
        listening.add(child, QV::EVENT_CLICK, this, &Screen::onCollectibleClick);
    }
}

void Screen::onCollectibleClick(QV::Event* event) {
    QV::DisplayObject* area = event->target;
    if (!area || !art) return;
    QV::String areaName = area->name;
    // One find per area: the listener goes before the find is recorded.
    listening.remove(area, QV::EVENT_CLICK, this, &Screen::onCollectibleClick);
    area->visible = 0;
    // Null when there is no partner clip or it is not a Sprite. The find is still recorded and the
    // sound still plays; only the effect and the fade are left out.
    collectibleObject = dynamic_cast<QV::Sprite*>(art->getChildByName(collectiblePartnerName(areaName), true));
    markCollectibleFound(areaName);
    if (collectibleEffect) {
        // Only the latest find keeps an effect clip, so the one before is stopped even if its
        // object is still fading.
        collectibleEffect->stopAndDeleteLater();
        collectibleEffect = nullptr;
    }
    if (currentGame()) {
        if (CustomInventory* hud = currentGame()->getInventory()) hud->showIllusionTab();
    } else {
        debugLog("ERROR: Unable to find inventory.");
    }
    QV::DisplayObjectContainer* parent = collectibleObject ? collectibleObject->getParent() : nullptr;
    if (parent) {
        QV::DisplayObject* loaded = loadArt("data//swf//HICO_Animation.qvf");
        collectibleEffect = dynamic_cast<QV::Sprite*>(loaded);
        if (!collectibleEffect && loaded) QV::deleteLater(loaded);
        if (collectibleEffect) {
            collectibleEffect->setEnabled(false, false);
            parent->addChild(collectibleEffect);
            // Effect and object share a parent, so the object's translation can be used as the
            // position without conversion.
            collectibleEffect->setPosition(collectibleObject->localMatrix.tx, collectibleObject->localMatrix.ty);
        }
        // Drawn above its effect.
        parent->addChild(collectibleObject);
        // Each fade is held by a handle, so an object deleted in the meantime reads as null in
        // onCollectibleFaded().
        fadingCollectibles.push(QV::Handle<QV::DisplayObject>(collectibleObject));
        QV::tweenTo2Callback(collectibleObject, 1.0f, QV::TWEEN_ALPHA, 0.0f, QV::TWEEN_SCALE, 1.5f, this,
                             &Screen::onCollectibleFaded);
    }
    QV::playSound("data//audio//SFX//Game//sfx_morphingobject.ogg", "Sound", 1.0f);
}

// Acts on the fades that have ended, not on the collectible found last: a
// second find during a fade must not hide the second object early.
void Screen::onCollectibleFaded() {
    // The index moves on only past a fade that is still running. After a removal another entry
    // stands at the same index and has to be looked at too.
    for (int32_t i = 0; i < fadingCollectibles.count();) {
        QV::DisplayObject* object = fadingCollectibles[i].get();
        if (object && QV::isTweening(object)) {
            ++i;
            continue;
        }
        fadingCollectibles.removeAt(i);
        if (!object) continue;
        object->visible = 0;
        // During overlapping fades this may already point to a later find, which must stay set
        // until its own fade ends.
        if (object == collectibleObject) collectibleObject = nullptr;
    }
}

void Screen::shake(const QV::String& kind) {
    if (!art) return;
    const char* file = kind.equals("SHAKE_ELEVATOR") ? "GUI_ElevatorShake.qvf"
                       : kind.equals("loop")         ? "GUI_ScreenShake_loop.qvf"
                                                     : "GUI_ScreenShake.qvf";
    QV::DisplayObject* loaded = loadArt(QV::String("data//swf//").concat(file));
    auto* overlay = dynamic_cast<QV::Sprite*>(loaded);
    if (!overlay) {
        if (loaded) QV::deleteLater(loaded);
        return;
    }
    overlay->setEnabled(false, false);
    // The overlay only supplies the motion, so it is kept transparent.
    overlay->alpha = 0.0f;
    auto* motion = dynamic_cast<QV::Sprite*>(overlay->getChildByName("shake", true));
    if (motion && motion->timeline) motion->timeline->gotoAndPlay(1u);
    overlay->addEventListenerFunction(QV::EVENT_ENTER_FRAME, &followShake);
    // It has to be a direct child of the art, because followShake() moves whatever the overlay's
    // parent is.
    art->addChild(overlay);
}

void Screen::loadScript() {
    // The element is owned here and freed on return, once the entity tree has been built from it.
    std::unique_ptr<QV::XML> first(script && script->getChildCount() > 0 ? script->getChildAt(0) : nullptr);
    if (first)
        XMLEntity::load(first.get());
    else
        showMessageBox("Failed to load xml or it is empty", "");
    enableStartedBlocks();
}

void Screen::enableStartedBlocks() {
    for (XMLEntity* block : findEntitiesByTag(this, "block")) {
        QV::String id = getId(block);
        if (!isBlockStarted(id)) {
            block->disable();
            continue;
        }
        debugLog(id.c_str());
        if (id.equals(story::kNewGameBlock)) {
            // The new-game block runs without the journal button, and the tutorial options are
            // asked for before the block is enabled. Both happen on every call that finds this
            // block started.
            if (CustomInventory* hud = gameHud(MissingHud::LogWithoutGame)) hud->setJournalButtonVisible(false);
            if (currentGame()) currentGame()->showTutorialOptions();
        }
        block->enable();
    }
}
