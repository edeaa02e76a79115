/*
 * Hands the game session three functions through which it reaches the pause menu and the replay
 * pages without knowing their classes.
 */
#include "game/frontend/InstallFrontEnd.h"

#include "game/app/Application.h"
#include "game/frontend/BonusContent.h"
#include "game/frontend/Menu.h"
#include "game/frontend/MenuPause.h"
#include "game/session/FrontEndHooks.h"

namespace {

QV::DisplayObject* openPause(NewInventory* hud) { return openPauseMenu(hud); }

void showPausePanel(QV::DisplayObject* pauseMenu) {
    // Null or an object of another class is passed over.
    if (auto* pause = dynamic_cast<MenuPause*>(pauseMenu)) pause->showPanel();
}

void returnToReplays(ReplayPage page) {
    Application* application = Application::current();
    if (!application) return;
    // The menu and its hub are looked up after this call, which brings them up; the hub stays null
    // when its art is missing.
    application->showMenuWithBonusContent();
    Menu* menu = application->getMenu();
    BonusContent* hub = menu ? menu->bonusContent : nullptr;
    if (!hub) return;
    if (page == ReplayPage::Puzzles)
        hub->selectionBook().onPuzzleReplaysButton(nullptr);
    else
        hub->selectionBook().showHiddenObjectReplays(nullptr);
}

}  // namespace

void installFrontEnd() { installFrontEndHooks({&openPause, &showPausePanel, &returnToReplays}); }
