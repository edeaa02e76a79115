#pragma once

#include <memory>

#include "engine/core/String.h"
#include "engine/core/System.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"
#include "game/app/Application.h"

class GameSession;
class LogoHandler;
class Menu;

namespace QV {
class TextField;
}

// The application object and the root of the display list: the runtime takes
// it as its stage, runs its init once at start and its shutdown once at the
// end. It switches between the logo sequence, the main menu and the game.
// It owns the game session, which is the running one while it lives, unless
// a session was running when it was made (a test's), which it then uses.
class Main : public Application, public QV::StageApplication {
public:
    // Created on the first call in a session only; after shutdown it answers
    // null and never makes a second one in that session.
    static Main* getInstance();
    ~Main() override;

    QV::DisplayObjectContainer* stageObject() override { return this; }
    // The start-up: language, display check, profile and options, texture
    // check, cursor, fonts, registries, achievement panel, logos, title. A
    // fatal check shows its message and ends the process with a failure status.
    void init(QV::System* runtime) override;
    // The tear-down; a save the running game still owes is written first.
    void shutdown() override;

    void showMainMenu(QV::Event* event = nullptr) override;
    void showMenuWithBonusContent() override;
    void startGame() override;
    void quitToMenu() override;
    void loadLanguage();
    void loadCursors(bool custom) override;

    QV::System* getRuntime() const override { return runtime; }
    Menu* getMenu() const override { return mainMenu; }
    LogoHandler* getLogoHandler() const { return logoHandler; }

    QV::DisplayObjectContainer* gameArea = nullptr;
    QV::TextField* fpsText = nullptr;
    QV::TextField* fpsButton = nullptr;

private:
    Main();

    void onClick(QV::Event* event);
    void onStageRemoved(QV::Event* event);
    void focusLost(QV::Event* event);
    void focusGained(QV::Event* event);
    void onFrame(QV::Event* event);
    void onGameRemoved(QV::Event* event);
    // Takes the running game off the stage and queues it; currentGame becomes null.
    void dropGame();
    void dropLogosAndMenu();
    void onDeveloperKeyDown(QV::KeyEvent* event);
    void onDeveloperKeyUp(QV::KeyEvent* event);
    void toggleFpsText(QV::Event* event);

    // First, so that it is the running session before anything of this object is made.
    std::unique_ptr<GameSession> ownSession;
    QV::System* runtime = nullptr;
    Menu* mainMenu = nullptr;
    LogoHandler* logoHandler = nullptr;

    QV::ListenerRegistration listening;
};
