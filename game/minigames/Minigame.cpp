/*
 * Carries the work that puzzles share: putting art on the display list, exchanging inventory
 * pieces for "true" game variables, showing hints and warnings, and holding the input lock. A drop
 * starts from the item id the cursor reports, passes through the HUD's inventory and ends in a
 * variable, so progress is recorded only after the item has been removed. Most helpers reach the
 * session through globals that may be absent, and then do nothing or return a neutral value.
 * Timeouts, lock levels and the session's pointer to the running puzzle are given up in the
 * destructor.
 */
#include "game/minigames/Minigame.h"

#include <algorithm>
#include <string>

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/SessionServices.h"
#include "game/app/StoryHooks.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/script/ScriptSceneQueries.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudLookup.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"

Minigame::Minigame(MinigameEntity* host) : host(host) {}

Minigame::~Minigame() {
    // Pending delayed calls go first, so none can reach a puzzle that is being destroyed.
    QV::clearTimeoutsOf(this);
    inputLock.clear();
    // The session may already point at another puzzle by now, so the pointer is cleared only when
    // it is still this one.
    if (gameSession().currentMinigame == this) gameSession().currentMinigame = nullptr;
}

void Minigame::onWinEvent(QV::Event*) { win(); }

QV::DisplayObjectContainer* Minigame::loadArtClip(const QV::String& path) {
    QV::DisplayObject* loaded = loadArt(path);
    artClip = QV::containerOf(loaded);
    // Art whose root is not a container cannot hold named parts. It was never added to the display
    // list, so it has no parent to own it and is queued for deletion here.
    if (!artClip) {
        if (loaded) QV::deleteLater(loaded);
        return nullptr;
    }
    addChild(artClip);
    return artClip;
}

QV::DisplayObject* Minigame::part(const char* name) const { return QV::childOf(artClip, name); }

QV::DisplayObjectContainer* Minigame::containerPart(const char* name) const {
    QV::DisplayObject* found = part(name);
    return QV::containerOf(found);
}

QV::Sprite* Minigame::spritePart(const char* name) const { return dynamic_cast<QV::Sprite*>(part(name)); }

void Minigame::showChild(QV::DisplayObject* parent, const char* name, bool shown) {
    QV::setShown(QV::childOf(parent, name), shown);
}

void Minigame::playEffect(const char* file, const char* group) { QV::playSound(file, group, 1.0f); }

void Minigame::setCursor(const char* name) { setCursorNamed(name); }

bool Minigame::holding(const char* itemId) { return heldItem().equals(itemId); }

const PuzzlePiece* Minigame::takeOneOf(std::span<const PuzzlePiece> pieces, const char* warningKey) {
    QV::String held = heldItem();
    // The list only tells which piece is held; `takePiece` then does the removal and sets that
    // piece's own variable. Null can therefore also mean that the HUD was missing, in which case
    // no warning shows.
    const PuzzlePiece* piece = pieceForItem(pieces, held.c_str());
    if (!piece) {
        showWarning(warningKey);
        return nullptr;
    }
    return takePiece(piece->item, piece->variable, warningKey) ? piece : nullptr;
}

int32_t Minigame::heldCount(const char* itemId) {
    CustomInventory* hud = gameHud(MissingHud::LogWhenNull);
    return hud ? hud->itemCount(itemId) : 0;
}

bool Minigame::takePiece(const char* itemId, const char* variable, const char* warningKey, int32_t copies) {
    if (!holding(itemId)) {
        showWarning(warningKey);
        return false;
    }
    CustomInventory* hud = gameHud(MissingHud::LogWhenNull);
    if (!hud) return false;
    // The count is checked before the first removal, so a player with 2 of 3 needed copies loses
    // none. This refusal is silent, unlike the wrong-item case above.
    if (copies > 1 && hud->itemCount(itemId) < copies) return false;
    for (int32_t i = 0; i < copies; ++i) hud->removeItem(itemId, true);
    setVariable(variable, "true");
    return true;
}

void Minigame::showWarning(const QV::String& key) {
    // One message object is made on first need and reused, so a later warning replaces the key on
    // the same box.
    if (!warningMessage) warningMessage = std::make_unique<MessageEntity>();
    warningMessage->setType("warning");
    warningMessage->show(key);
}

bool Minigame::isSet(const char* variable) { return variableIsTrue(variable); }

bool Minigame::notFalse(const char* variable) { return !getVariable(variable).equals("false"); }

void Minigame::pickHintKey(QV::String& key, const char* missingKey, const char* readyKey) {
    key = isReady() ? readyKey : missingKey;
}

QV::String Minigame::heldItem() {
    return gameSession().cursorObject ? gameSession().cursorObject->getCursorName() : QV::String("");
}

void Minigame::useUpItem(const QV::String& itemId) {
    if (CustomInventory* hud = gameHud(MissingHud::LogWhenNull)) hud->removeItem(itemId, true);
}

void Minigame::lockInput() {
    // Each call adds its own hold, so nested animations need as many releases as locks. Without a
    // current game nothing is added.
    if (currentGame()) inputLock.push_back(currentGame()->takeHold(HoldKind::inputLock));
}

void Minigame::releaseInput() {
    // Dropping the newest hold gives its level back. An extra release on an empty list does
    // nothing, so it cannot take a level held by someone else.
    if (!inputLock.empty()) inputLock.pop_back();
}

bool Minigame::holdsInputLock() const {
    // Entries are asked whether they still hold, so a list that is not empty does not by itself
    // mean input is locked.
    return std::any_of(inputLock.begin(), inputLock.end(), [](const GameHold& lock) { return lock.held(); });
}

int32_t Minigame::variantOf(const char* baseKey) const {
    // Only an exact match counts: with the base key "map", a `src` of "map_3" gives 3, while "map"
    // and "map_5" both give -1. The host must not be null.
    for (int32_t n = 1; n <= 4; ++n) {
        if (host->src.equals((std::string(baseKey) + "_" + std::to_string(n)).c_str())) return n;
    }
    return -1;
}

bool Minigame::onReplayScreen() {
    return gameSession().currentScreen && gameSession().currentScreen->getScreenId().equals(story::kReplayLocation);
}

void Minigame::markReplayCompleted(int32_t replay, int32_t variant) {
    // Replay 2 with variant 3 sets "puz_2play_3_completed".
    std::string name = "puz_" + std::to_string(replay) + "play_" + std::to_string(variant) + "_completed";
    setVariable(name.c_str(), "true");
}

void Minigame::saveGame() {
    if (gameSession().profileWriter) gameSession().profileWriter();
}

void Minigame::runStorySection(int32_t number) { runSectionByNumber(number); }
