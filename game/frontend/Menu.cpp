#include "game/frontend/Menu.h"

#include "engine/core/DebugLog.h"
#include "engine/core/ImageLoader.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/frontend/FrontendArt.h"
#include "game/frontend/MenuCredits.h"
#include "game/session/Game.h"

namespace {

const char* const kMenuArt = "data/swf/GUI_MainMenu.qvf";
const char* const kMenuMusic = "data//audio//Music//MUS_Searching.ogg";
const char* const kFirstLocation = "01_NAV_BourbonStreet";
const char* const kFirstBlock = "159";

// The menu when its art is missing: a dark screen with its two buttons.
QV::DisplayObjectContainer* builtInMenu() {
    QV::Sprite* panel = filledSprite(0.1f, 0.1f, 0.15f, 0.0f, 0.0f, 1024.0f, 768.0f);
    panel->name = "menu";
    QV::Sprite* play = filledSprite(0.8f, 0.8f, 0.8f, 412.0f, 300.0f, 200.0f, 60.0f);
    play->name = "play";
    panel->addChild(play);
    QV::Sprite* credits = filledSprite(0.6f, 0.6f, 0.6f, 412.0f, 400.0f, 200.0f, 60.0f);
    credits->name = "credits";
    panel->addChild(credits);
    return panel;
}

}  // namespace

Menu::Menu(Main* owner) : application(owner) {}

Menu::~Menu() {
    removeLoadingScreen();
    if (overlay) QV::killTweensOf(overlay);
    if (mainClip) {
        for (const char* button : {"play", "credits"})
            if (QV::DisplayObject* b = mainClip->getChildByName(button, true)) b->removeAllEventListeners();
    }
}

void Menu::build() {
    QV::DisplayObject* art = QV::loadBitmap(kMenuArt);
    mainClip = art ? art->asContainer() : nullptr;
    if (!mainClip) {
        delete art;
        debugLog("Main menu art missing; the built-in menu is shown");
        mainClip = builtInMenu();
    }
    addChild(mainClip);
    wireButton("play", &Menu::onPlayClick);
    wireButton("credits", &Menu::onCreditsClick);
}

void Menu::wireButton(const char* button, void (Menu::*handler)(QV::Event*)) {
    QV::DisplayObject* b = mainClip ? mainClip->getChildByName(button, true) : nullptr;
    if (!b) return;
    b->addEventListener(QV::EVENT_CLICK, this, handler);
    wireOverChild(b);
}

void Menu::openBonusContent(int32_t) {
    debugLog("Bonus content is not available");
    setButtonsActive(true);
}

void Menu::playMenuMusic(int32_t fromLoadingScreen) {
    setButtonsActive(true);
    // After the loading screen its own fade starts the music.
    if (!fromLoadingScreen) QV::playMusic(kMenuMusic, "MENU", true, 1.0f, false);
}

void Menu::setButtonsActive(bool active) { buttonsActive = active; }

void Menu::releaseClips() {
    removeLoadingScreen();
    if (overlay) {
        QV::killTweensOf(overlay);
        overlay->removeFromParent();
        QV::deleteLater(overlay);
        overlay = nullptr;
    }
    if (mainClip) {
        mainClip->removeAndDeleteLater();
        mainClip = nullptr;
    }
}

void Menu::onPlayClick(QV::Event*) {
    if (!buttonsActive || !application) return;
    buttonsActive = false;
    resetGameState();
    application->startGame();
    if (currentGame) currentGame->startBlockAndShowScreen(kFirstLocation, kFirstBlock);
}

void Menu::onCreditsClick(QV::Event*) {
    if (buttonsActive) openCredits();
}

void Menu::openCredits() {
    if (credits) return;
    setButtonsActive(false);
    credits = new MenuCredits(this);
    addChild(credits);
}

void Menu::closeCredits() {
    if (!credits) return;
    credits->removeFromParent();
    QV::deleteLater(credits);
    credits = nullptr;
}
