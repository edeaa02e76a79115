#pragma once

#include <cstdint>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"

class Menu;

// The main menu's panel of the distributor's other games: a header, four
// store buttons that open their store pages in the web browser, and a close
// button. The menu's buttons wait while it is open.
class MenuMoreGames : public QV::Sprite {
public:
    static constexpr int32_t kStores = 4;

    explicit MenuMoreGames(Menu* parentMenu);
    ~MenuMoreGames() override;

    void close(QV::Event* event);
    void openStore(QV::Event* event);

    QV::DisplayObjectContainer* art = nullptr;
    Menu* menu = nullptr;
private:
    QV::ListenerRegistration listening;
};

// The store buttons' names in the art ("store_1" to "store_4"); their
// captions are the texts of "GUI_MORE_GAMES_" and the same name.
QV::String storeButtonName(int32_t index);
// The store link of a button, from the setting QV_STORE_LINK_<n> of the
// environment; empty (nothing opened) when unset.
QV::String storeLink(int32_t index);
