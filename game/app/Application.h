#pragma once

#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "engine/display/Sprite.h"

class Menu;

namespace QV {
class System;
}

// Build switches of the developer build; off in the shipped program.
#ifdef QV_DEVELOPER_MODE
inline constexpr bool developerKeysEnabled = true;
inline constexpr bool quickStartEnabled = true;
#else
inline constexpr bool developerKeysEnabled = false;
inline constexpr bool quickStartEnabled = false;
#endif

// The application object as the game's lower layers see it: the root of the
// display list, which they listen on and disable while they hold the input,
// and the switches between the menu and the game. `Main` is the one there
// is; the layers beneath it reach it only through this.
class Application : public QV::Sprite {
public:
    // The running game session's application object, null before it is made
    // and after its shutdown.
    static Application* current();

    virtual QV::System* getRuntime() const = 0;
    virtual Menu* getMenu() const = 0;
    // Replaces the logo sequence and any old menu by a new main menu.
    virtual void showMainMenu(QV::Event* event = nullptr) = 0;
    // Back from a bonus replay: the game goes and the menu opens on its bonus content.
    virtual void showMenuWithBonusContent() = 0;
    // The menu goes and a new game starts.
    virtual void startGame() = 0;
    // The game goes (at the end of the frame) and the main menu comes back.
    virtual void quitToMenu() = 0;
    // The eleven cursor shapes, from the custom or the system set.
    virtual void loadCursors(bool custom) = 0;

protected:
    static void setCurrent(Application* application);
};
