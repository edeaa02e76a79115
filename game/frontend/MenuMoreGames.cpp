/*
 * Puts up a panel with a close button and up to four store buttons, and opens a web link when a
 * store button is clicked. A button's number ties its parts together: it forms the child name in
 * the art, the caption key and the name of the setting that holds the link. The menu's buttons are
 * switched off in the constructor and on again in the destructor, so they follow this object's
 * lifetime.
 */
#include "game/frontend/MenuMoreGames.h"

#include <cstdlib>
#include <string>

#include "engine/core/ImageLoader.h"
#include "engine/core/System.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/display/TextField.h"
#include "game/app/Application.h"
#include "game/app/GameSession.h"
#include "game/app/MarkerText.h"
#include "game/frontend/FrontendArt.h"
#include "game/frontend/Menu.h"

namespace {

const char* const kArt = "data/swf/GUI_moregames.qvf";

// A caption centred on the button's placeholder, white.
void whiteCaption(QV::DisplayObject* clip, const QV::String& key) {
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (QV::TextField* text = createMarkerText(clip, key, "Main", 0.0f, 0.0f, false, "center", 1.0f, black))
        text->setColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// Turns the clicked object back into its number by comparing names: "store_3" gives 3. Null or a
// name outside the set gives 0, which is no store button's number.
int32_t storeIndexOf(const QV::DisplayObject* button) {
    for (int32_t i = 1; button && i <= MenuMoreGames::kStores; ++i)
        if (button->name.equals(storeButtonName(i))) return i;
    return 0;
}

}  // namespace

QV::String storeButtonName(int32_t index) { return QV::String("store_").concatInt(index); }

QV::String storeLink(int32_t index) {
    std::string setting = "QV_STORE_LINK_" + std::to_string(index);
    // getenv returns null for an unset variable; that becomes an empty string, which openStore
    // takes as nothing to open.
    const char* value = std::getenv(setting.c_str());
    return QV::String(value ? value : "");
}

MenuMoreGames::MenuMoreGames(Menu* parentMenu) {
    art = loadArtClip(kArt, "More games art missing");
    // Leaving here keeps menu null, so the menu's buttons stay as they were and the destructor
    // does not touch them.
    if (!art) return;
    addChild(art);
    menu = parentMenu;
    if (menu) menu->setButtonsActive(false);
    if (QV::DisplayObject* header = art->getChildByName("header", true)) whiteCaption(header, "GUI_MORE_GAMES_LABEL");
    if (QV::DisplayObjectContainer* closeButton = QV::childContainer(art, "close")) {
        QV::setOverVisible(closeButton, false);
        listening.add(closeButton, QV::EVENT_CLICK, this, &MenuMoreGames::close);
        QV::wireOverChild(closeButton);
    }
    for (int32_t i = 1; i <= kStores; ++i) {
        QV::DisplayObjectContainer* button = QV::childContainer(art, storeButtonName(i).c_str());
        // A store button absent from the art is passed over and the others still work.
        if (!button) continue;
        whiteCaption(button, QV::String("GUI_MORE_GAMES_").concat(storeButtonName(i)));
        QV::setOverVisible(button, false);
        button->setHitTestMode(1);
        listening.add(button, QV::EVENT_CLICK, this, &MenuMoreGames::openStore);
        QV::wireOverChild(button);
    }
}

MenuMoreGames::~MenuMoreGames() {
    if (menu) menu->setButtonsActive(true);
    if (art) art->removeAndDeleteLater();
    art = nullptr;
}

// Just asks the menu to close the panel; the menu's buttons come back when the destructor runs.
void MenuMoreGames::close(QV::Event*) {
    if (menu) menu->closeMoreGames();
}

void MenuMoreGames::openStore(QV::Event* event) {
    // With a different distribution tag the store buttons are still shown, but a click on them
    // does nothing.
    if (!gameSession().distributionTag.equals("Wrenfield")) return;
    QV::String link = storeLink(storeIndexOf(event ? event->target : nullptr));
    // The one check of what may be opened is openUrl's.
    if (!link.isEmpty()) QV::openUrl(link);
}
