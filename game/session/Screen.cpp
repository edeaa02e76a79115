#include "game/session/Screen.h"

#include "engine/core/DebugLog.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameState.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/SessionArt.h"

namespace {

// The block whose start opens the tutorial prompt.
const char* const kTutorialPromptBlock = "box_item 49";

// Stands in for the platform's message box: a text and a caption.
void showMessageBox(const QV::String& text, const QV::String& caption) {
    debugLog(text.c_str());
    debugLog(caption.c_str());
}

// Names of at least 6 characters ending in "_full" mark art the scripts show later.
bool isHiddenUntilShown(const QV::String& name) {
    int32_t length = name.length();
    return length >= 6 && name.substring(length - 5, 5).equals("_full");
}

CustomInventory* sessionHud() {
    if (currentGame) return currentGame->getInventory();
    debugLog("ERROR: Unable to find inventory.");
    return nullptr;
}

// The location follows the shake animation: the overlay's parent takes the
// matrix of the first child of its "shake" clip, every frame.
void followShake(QV::Event* event) {
    QV::DisplayObjectContainer* overlay = event->target ? event->target->asContainer() : nullptr;
    QV::DisplayObjectContainer* location = overlay ? overlay->getParent() : nullptr;
    if (!location) return;
    QV::DisplayObject* motion = overlay->getChildByName("shake", true);
    QV::DisplayObjectContainer* frames = motion ? motion->asContainer() : nullptr;
    QV::DisplayObject* first = frames ? frames->getChildAt(0) : nullptr;
    if (first) location->localMatrix = first->localMatrix;
}

}  // namespace

Screen::Screen() = default;

Screen::~Screen() {
    debugLog(QV::String("UNLOADED SCREEN ").concatInt(serial).c_str());
    debugLog("Removed screen");
    // Before the entities go, so no listener of the old location fires later.
    for (XMLEntity* block : findEntitiesByTag(this, "block")) block->disable();
    if (art) {
        art->removeAndDeleteLater();
        art = nullptr;
    }
    script.reset();
}

bool Screen::load(const QV::String& id) {
    debugLog(QV::String("LOADED SCREEN ").concatInt(serial).c_str());
    if (cursorObject) cursorObject->setCursor("default");
    name = "Screen";
    screenId = id;

    QV::String artPath = QV::String("data//swf//screens//").concat(id).concat(".qvf");
    QV::DisplayObject* loaded = loadArt(artPath);
    art = loaded ? loaded->asContainer() : nullptr;
    if (!art) {
        if (loaded) QV::deleteLater(loaded);
        showMessageBox("Failed to load screen", artPath);
        return false;
    }
    if (art->getChildByName("key", true)) debugLog("key");
    for (const QV::Handle<QV::DisplayObject>& h : art->children) {
        QV::DisplayObject* child = h.get();
        if (!child) continue;
        child->setEnabled(false, false);
        if (isHiddenUntilShown(child->name)) child->visible = 0;
    }
    art->name = id;
    addChild(art);
    script.reset(QV::XML::load(QV::String("data//xml//screens//").concat(id).concat(".xml")));
    art->setEnabled(true, false);
    if (CustomInventory* hud = sessionHud()) hud->showInventoryBar();
    return true;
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
    overlay->alpha = 0.0f;
    auto* motion = dynamic_cast<QV::Sprite*>(overlay->getChildByName("shake", true));
    if (motion && motion->timeline) motion->timeline->gotoAndPlay(1u);
    overlay->addEventListenerFunction(QV::EVENT_ENTER_FRAME, &followShake);
    art->addChild(overlay);
}

void Screen::loadScript() {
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
        if (id.equals(kTutorialPromptBlock)) {
            if (CustomInventory* hud = sessionHud()) hud->setJournalButtonVisible(false);
            if (currentGame) currentGame->showTutorialOptions();
        }
        block->enable();
    }
}
