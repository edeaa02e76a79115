#pragma once

#include <cstdint>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"

class BonusContent;
class Game;
class Application;
class MenuCredits;
class MenuMoreGames;
class MenuCreateProfile;
class MenuOptions;

namespace QV {
class DialogueBox;
}

// The main menu: its art with the buttons, the profile start-up when the menu
// is entered, the sub-screens (profiles, options, credits, sneak peek), the
// quit confirmation, and starting or continuing a game in the current
// profile. Without its art a plain panel with "play" and "credits" is shown.
class Menu : public QV::DisplayObjectContainer {
public:
    explicit Menu(Application* application);
    ~Menu() override;

    // Builds the menu from its art and wires its buttons.
    void build();
    // Hides the menu's art and opens a new bonus content hub over it.
    void openBonusContent(int32_t page);
    // The entry of the menu: music (kept when already playing), buttons, the
    // window-mode check and the profile start-up.
    void playMenuMusic(int32_t musicPlaying);
    // The profile start-up: a first start opens the new-profile panel, a
    // damaged profile shows its message, otherwise the current profile loads.
    void checkProfiles();
    // Loads and shows the profile as the current one (another panel chose it).
    void selectProfile(const QV::String& name);
    QV::String getProfileName() const { return profileName; }
    // Removes and deletes the menu's clips before the game starts.
    void releaseClips();
    // Fades the buttons in (listening once faded in) or out (deaf at once).
    void setButtonsActive(bool active);
    void openCredits();
    void closeCredits();
    void openProfileScreen(bool withSound);
    // The profile screen opened on its new-profile panel; the buttons stay off.
    void openNewProfile();
    // Called by the profile screen when it closes.
    void forgetProfileScreen(MenuCreateProfile* screen);
    void closeOptions();
    // A bonus replay: a game at that story block and location.
    void startReplay(const QV::String& screen, const QV::String& block);
    // Called by the more-games panel's close button.
    void closeMoreGames();
    // The HUD's items become the held items of the game state, in order.
    static void restoreHeldItems(Game* game);

    // The loading screen, played once after the logo sequence.
    void showLoadingScreen();
    void onLoadingFadedIn();
    void onClickPromptShown();
    void onLoadingScreenClicked(QV::Event* event);
    void onLoadingAnimFrame(QV::Event* event);
    void onLoadingFinished();
    void onLoadingFadedOut();

    Application* application = nullptr;
    // The menu's art.
    QV::DisplayObjectContainer* mainClip = nullptr;
    QV::DisplayObjectContainer* loadingClip = nullptr;
    QV::Sprite* loadingAnim = nullptr;
    QV::Sprite* clickPrompt = nullptr;
    // Black over the whole screen for the menu's fades.
    QV::Sprite* overlay = nullptr;
    QV::DisplayObjectContainer* sneakPeekClip = nullptr;
    QV::DisplayObjectContainer* playButton = nullptr;
    QV::DisplayObjectContainer* optionsButton = nullptr;
    QV::DisplayObjectContainer* sneakPeekButton = nullptr;
    QV::DisplayObjectContainer* creditsButton = nullptr;
    QV::DisplayObjectContainer* exitButton = nullptr;
    QV::DisplayObjectContainer* moreGamesButton = nullptr;
    QV::DisplayObjectContainer* changeProfileButton = nullptr;
    QV::DisplayObjectContainer* profileLabel = nullptr;
    QV::Sprite* plantsClip = nullptr;
    QV::DisplayObject* bonusArea = nullptr;
    QV::String profileName{""};
    MenuOptions* optionsScreen = nullptr;
    BonusContent* bonusContent = nullptr;
    MenuMoreGames* moreGamesScreen = nullptr;
    // How many of the opening animation's two cues have played.
    int32_t openingSoundCount = 0;
    bool bonusHover = false;
    QV::DialogueBox* dialogueBox = nullptr;
    MenuCredits* credits = nullptr;
    MenuCreateProfile* profileScreen = nullptr;
    // The buttons listen for clicks.
    bool buttonsActive = false;

private:
    // Shows the profile as the current one, reading it from disk only when
    // this menu has not read it yet: memory holds what was read or saved since.
    void showProfile(const QV::String& name);
    void readProfile(const QV::String& name);
    // The profile this menu read last; empty before the first.
    QV::String profileRead{""};
    void onPlay(QV::Event* event);
    void beginGame();
    void onOptions(QV::Event* event);
    void onCreditsClick(QV::Event* event);
    void onChangeProfile(QV::Event* event);
    void onMoreGames(QV::Event* event);
    void onSneakPeek(QV::Event* event);
    void closeSneakPeek(QV::Event* event);
    void onExit(QV::Event* event);
    void quitConfirmed(QV::Event* event);
    void onButtonOver(QV::Event* event);
    void onButtonOut(QV::Event* event);
    void onBonusOver(QV::Event* event);
    void onBonusOut(QV::Event* event);
    void onBonusClick(QV::Event* event);
    void updateBonusHighlight(QV::Event* event);
    void forgetButtons(QV::Event* event);
    void addButtonListeners();
    void removeButtonListeners();
    // Roll-over, roll-out and click of the seven buttons on, or roll-over and click off.
    void wireButtons(bool on);
    void showCorruptProfileMessage();
    void onCorruptProfileConfirmed(QV::Event* event);
    void onWindowModeMessageClosed(QV::Event* event);
    // The remembered current profile; when it was lost, the backed-up one,
    // then the first listed, so that valid profiles are never thrown away.
    QV::String rememberedProfile();
    void removeLoadingScreen();
    void removeOverlay();

    QV::ListenerRegistration listening;
};
