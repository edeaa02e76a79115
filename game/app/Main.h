#pragma once

#include "engine/core/String.h"
#include "engine/core/System.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"

class Achievement;
class LogoHandler;
class Menu;

namespace QV {
class TextField;
}

// Build switches of the developer build; off in the shipped program.
#ifdef QV_DEVELOPER_MODE
inline constexpr bool developerKeysEnabled = true;
inline constexpr bool quickStartEnabled = true;
#else
inline constexpr bool developerKeysEnabled = false;
inline constexpr bool quickStartEnabled = false;
#endif

// The application object and the root of the display list: the runtime takes
// it as its stage, runs its init once at start and its shutdown once at the
// end. It switches between the logo sequence, the main menu and the game.
class Main : public QV::Sprite, public QV::StageApplication {
public:
    // Created on the first call only; after shutdown it answers null and never
    // makes a second one.
    static Main* getInstance();
    ~Main() override;

    QV::DisplayObjectContainer* stageObject() override { return this; }
    // The start-up: language, display check, profile and options, texture
    // check, cursor, fonts, registries, achievement panel, logos, title. A
    // fatal check shows its message and ends the process with a failure status.
    void init(QV::System* runtime) override;
    // The tear-down; a save the running game still owes is written first.
    void shutdown() override;

    // Replaces the logo sequence and any old menu by a new main menu.
    void showMainMenu(QV::Event* event = nullptr);
    // Back from a bonus replay: the game goes and the menu opens on its bonus content.
    void showMenuWithBonusContent();
    // The menu goes and a new game starts.
    void startGame();
    // The game goes (at the end of the frame) and the main menu comes back.
    void quitToMenu();
    void loadLanguage();
    // The eleven cursor shapes, from the custom or the system set.
    void loadCursors(bool custom);

    QV::System* getRuntime() const { return runtime; }
    Menu* getMenu() const { return mainMenu; }
    LogoHandler* getLogoHandler() const { return logoHandler; }

    QV::DisplayObjectContainer* gameArea = nullptr;
    QV::TextField* fpsText = nullptr;
    QV::TextField* fpsButton = nullptr;

private:
    Main() = default;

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

    QV::System* runtime = nullptr;
    Menu* mainMenu = nullptr;
    LogoHandler* logoHandler = nullptr;

    QV::ListenerRegistration listening;
};

// The application object while it is the stage; null once the stage is removed.
extern Main* stageRoot;
// The current profile is the developer profile.
bool isDeveloperProfile();
// The achievement panel, made at start-up.
extern Achievement* achievementPanel;
// The language whose string table is loaded; "en" unless set.
extern QV::String languageCode;
// The distributor tag of this build; the more-games links open only for "Wrenfield".
extern QV::String distributionTag;
