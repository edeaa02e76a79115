#include "game/session/Screen.h"

#include "engine/core/DebugLog.h"
#include "engine/display/DeletionQueue.h"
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
