#include "game/app/VariableTriggers.h"

#include "engine/core/DebugLog.h"
#include "game/app/Application.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/SessionServices.h"
#include "game/app/StoryHooks.h"
#include "game/minigames/Minigame.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"

namespace {

void shakeScreen(const QV::String& kind) {
    if (!gameSession().currentScreen) {
        debugLog("ERROR: Screen inactive.");
        return;
    }
    gameSession().currentScreen->shake(kind);
}

// The profile is written with the switch in it before the game goes, and
// the menu reads it back: items still waiting in the found-item popup are
// counted first, or only the going HUD would count them, after that read.
void saveAndQuitToMenu() {
    GameSession& session = gameSession();
    if (SessionHud* hud = session.stageRoot && session.runningSession ? session.runningSession->getHud() : nullptr)
        hud->keepWaitingItems();
    if (session.profileWriter) session.profileWriter();
    if (session.stageRoot) session.stageRoot->quitToMenu();
}

void showJournalButton() {
    SessionHud* hud = gameSession().runningSession ? gameSession().runningSession->getHud() : nullptr;
    if (!hud) {
        debugLog("ERROR: Unable to find inventory.");
        return;
    }
    hud->setJournalButtonVisible(true);
}

// "PAGE_62" is page "62": everything after the name's first "_".
QV::String pageIdOf(const QV::String& name) {
    int32_t cut = name.indexOf("_");
    return name.substring(cut + 1, name.length() - cut - 1);
}

}  // namespace

void runVariableTriggers(const QV::String& name, const QV::String& value) {
    if (name.equals(story::kFinalEscapeSwitch) && value.equals("true")) shakeScreen("loop");
    if (name.equals(story::kBonusStoryEndSwitch)) saveAndQuitToMenu();
    if (name.equals(story::kScreenShakeSwitch)) shakeScreen(value);
    if (name.indexOf(story::kJournalPageMark) >= 0) {
        if (!getVariable("JOURNAL_ACHIEVED").equals("true")) {
            setVariable("JOURNAL_ACHIEVED", "true");
            showJournalButton();
        }
        addJournalPage(pageIdOf(name));
    }
    if (name.equals(story::kPhoneCallSwitch) && gameSession().currentMinigame) gameSession().currentMinigame->win();
    if (name.equals(story::kStoryEndSwitch)) saveAndQuitToMenu();
}
