#include "game/minigames/Minigame.h"

#include <string>

#include "engine/core/DebugLog.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/Timeout.h"
#include "game/app/GameState.h"
#include "game/app/SessionServices.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/script/ScriptSceneQueries.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"

Minigame* currentMinigame = nullptr;

Minigame::Minigame(MinigameEntity* host) : host(host) {}

Minigame::~Minigame() {
    QV::clearTimeoutsOf(this);
    for (int32_t held = inputLock.release(); held > 0 && currentGame; --held) currentGame->setEnabled(true, false);
    if (currentMinigame == this) currentMinigame = nullptr;
}

void Minigame::onWinEvent(QV::Event*) { win(); }

QV::DisplayObjectContainer* Minigame::loadArtClip(const QV::String& path) {
    QV::DisplayObject* loaded = loadArt(path);
    artClip = loaded ? loaded->asContainer() : nullptr;
    if (!artClip) {
        if (loaded) QV::deleteLater(loaded);
        return nullptr;
    }
    addChild(artClip);
    return artClip;
}

QV::DisplayObject* Minigame::part(const char* name) const {
    return artClip ? artClip->getChildByName(name, true) : nullptr;
}

bool Minigame::takePiece(const char* itemId, const char* variable, const char* warningKey, int32_t copies) {
    if (!heldItem().equals(itemId)) {
        showWarning(warningKey);
        return false;
    }
    CustomInventory* hud = currentGame ? currentGame->getInventory() : nullptr;
    if (!hud) {
        debugLog("ERROR: Unable to find inventory.");
        return false;
    }
    if (copies > 1 && hud->itemCount(itemId) < copies) return false;
    for (int32_t i = 0; i < copies; ++i) hud->removeItem(itemId, true);
    setVariable(variable, "true");
    return true;
}

void Minigame::showWarning(const QV::String& key) {
    if (!warningMessage) warningMessage = std::make_unique<MessageEntity>();
    warningMessage->setType("warning");
    warningMessage->show(key);
}

bool Minigame::isSet(const char* variable) { return getVariable(variable).equals("true"); }

bool Minigame::notFalse(const char* variable) { return !getVariable(variable).equals("false"); }

void Minigame::pickHintKey(QV::String& key, const char* missingKey, const char* readyKey) {
    key = isReady() ? readyKey : missingKey;
}

QV::String Minigame::heldItem() { return cursorObject ? cursorObject->getCursorName() : QV::String(""); }

void Minigame::useUpItem(const QV::String& itemId) {
    CustomInventory* hud = currentGame ? currentGame->getInventory() : nullptr;
    if (!hud) {
        debugLog("ERROR: Unable to find inventory.");
        return;
    }
    hud->removeItem(itemId, true);
}

void Minigame::lockInput() {
    if (!currentGame) return;
    currentGame->setEnabled(false, false);
    inputLock.take();
}

void Minigame::releaseInput() {
    if (inputLock.releaseOne() > 0 && currentGame) currentGame->setEnabled(true, false);
}

int32_t Minigame::variantOf(const char* baseKey) const {
    for (int32_t n = 1; n <= 4; ++n) {
        if (host->src.equals((std::string(baseKey) + "_" + std::to_string(n)).c_str())) return n;
    }
    return -1;
}

bool Minigame::onReplayScreen() { return currentScreen && currentScreen->getScreenId().equals("LX_screen"); }

void Minigame::markReplayCompleted(int32_t replay, int32_t variant) {
    std::string name = "puz_" + std::to_string(replay) + "play_" + std::to_string(variant) + "_completed";
    setVariable(name.c_str(), "true");
}

void Minigame::saveGame() {
    if (profileWriter) profileWriter();
}

void Minigame::runStorySection(int32_t number) { runSectionByNumber(number); }
