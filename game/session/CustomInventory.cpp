#include "game/session/CustomInventory.h"

#include "engine/display/EventTypes.h"
#include "game/app/GameState.h"
#include "game/session/Game.h"
#include "game/session/Guide.h"
#include "game/session/HudHints.h"
#include "game/session/SessionArt.h"

namespace {

bool inBonusReplay() { return getVariable("BONUS_PLAY").equals("true"); }

}  // namespace

CustomInventory::CustomInventory() {
    if (hudArt) journalButton = hudArt->getChildByName("book", true);
    if (journalButton && !getVariable("JOURNAL_ACHIEVED").equals("true")) journalButton->visible = 0;
    addEventListener(HUD_EVENT_INVENTORY_BAR, this, &CustomInventory::onBarShown);
    addEventListener(HUD_EVENT_HO_BAR, this, &CustomInventory::onBarShown);
    addEventListener(HUD_EVENT_PUZZLE_BAR, this, &CustomInventory::onBarShown);
    addEventListener(HUD_EVENT_POPUP_CLOSED, this, &CustomInventory::onPopupClosed);
    addEventListener(HUD_EVENT_LEAVE_HO_SCENE, this, &CustomInventory::onLeaveHOScene);
    addEventListener(HUD_EVENT_HO_LEVEL_COMPLETE, this, &CustomInventory::onHOLevelComplete);
    hints = std::make_unique<HudHints>(*this);
    addEventListener(HUD_EVENT_HINT_CLICK, this, &CustomInventory::onHintClick);
}

CustomInventory::~CustomInventory() { hints.reset(); }

void CustomInventory::grantHintMirror() { hints->grantHintMirror(); }

void CustomInventory::onHintClick(QV::Event*) { hints->onHintClick(); }

void CustomInventory::closeGuide(Guide* guide) {
    if (guide) guide->removeAndDeleteLater();
    if (currentGame && userArea) userArea->alpha = 1.0f;
}

void CustomInventory::setJournalButtonVisible(bool visible) {
    if (journalButton) journalButton->visible = visible ? 1 : 0;
}

void CustomInventory::playJournalHintReceived() { logUnavailable("The journal button's hint animation"); }

void CustomInventory::updateMirrorMasks() { hints->updateMirrorMasks(); }

void CustomInventory::onBarShown(QV::Event* event) {
    if (event->type == HUD_EVENT_INVENTORY_BAR) {
        mode = "inventory";
        hints->onInventoryBarShown();
    } else if (event->type == HUD_EVENT_HO_BAR) {
        mode = "hidden object";
        hints->onHOListBarShown();
    } else {
        mode = "minigame";
        hints->onPuzzleBarShown();
    }
}

void CustomInventory::onPopupClosed(QV::Event*) {
    if (currentGame) currentGame->releasePendingOperation();
}

void CustomInventory::onLeaveHOScene(QV::Event*) {
    if (currentGame) currentGame->showScreen(getPreviousScreen());
    if (inBonusReplay()) returnToBonusContent();
}

void CustomInventory::onHOLevelComplete(QV::Event*) {
    if (inBonusReplay()) returnToBonusContent();
}

void CustomInventory::returnToBonusContent() { logUnavailable("Returning to the bonus content"); }
