#pragma once

#include <cstdint>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/Sprite.h"

class Main;
class MenuCredits;

// The main menu. For now a plain one: its art (or a built-in panel when the
// art is missing) with a "play" button that starts a new game and a
// "credits" button; the loading screen plays over it after the logos.
class Menu : public QV::DisplayObjectContainer {
public:
    explicit Menu(Main* application);
    ~Menu() override;

    // Builds the menu from its art and wires its buttons.
    void build();
    // The bonus content is not part of the program yet: the menu stays as it is.
    void openBonusContent(int32_t page);
    // Turns the buttons on and starts the menu music (kept when already playing).
    void playMenuMusic(int32_t restart);
    // Removes and deletes the menu's clips before the game starts.
    void releaseClips();
    // Buttons take clicks only while active.
    void setButtonsActive(bool active);
    void openCredits();
    void closeCredits();

    // The loading screen, played once after the logo sequence.
    void showLoadingScreen();
    void onLoadingFadedIn();
    void onClickPromptShown();
    void onLoadingScreenClicked(QV::Event* event);
    void onLoadingAnimFrame(QV::Event* event);
    void onLoadingFinished();
    void onLoadingFadedOut();

    Main* application = nullptr;
    // The menu's art.
    QV::DisplayObjectContainer* mainClip = nullptr;
    QV::DisplayObjectContainer* loadingClip = nullptr;
    QV::Sprite* loadingAnim = nullptr;
    QV::Sprite* clickPrompt = nullptr;
    // Black over the whole screen for the menu's fades.
    QV::Sprite* overlay = nullptr;
    // How many of the opening animation's two cues have played.
    int32_t openingSoundCount = 0;
    bool buttonsActive = false;
    MenuCredits* credits = nullptr;

private:
    void onPlayClick(QV::Event* event);
    void onCreditsClick(QV::Event* event);
    void wireButton(const char* name, void (Menu::*handler)(QV::Event*));
    void removeLoadingScreen();
};
