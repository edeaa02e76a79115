/*
 * Runs the main menu: finds the buttons in the art by name, keeps the current profile loaded and
 * shown, opens the sub-screens and starts the game. Input is switched by setButtonsActive, which
 * removes the listeners at once but adds them only when the fade-in ends. Profile start-up goes
 * from playMenuMusic to checkProfiles, which reads a profile, asks for a new one or reports
 * damage; onPlay then fades to black and beginGame takes over. Pointers to parts, layers and
 * sub-screens are null while there is none, and releaseClips drops listeners and tweens before the
 * clips they refer to.
 */
#include "game/frontend/Menu.h"

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/System.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayRemoval.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/Application.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/MarkerText.h"
#include "game/app/ProfileFile.h"
#include "game/app/ProfileManagement.h"
#include "game/app/StoryHooks.h"
#include "game/frontend/BonusContent.h"
#include "game/frontend/FrontendArt.h"
#include "game/frontend/MenuBoxes.h"
#include "game/frontend/MenuCreateProfile.h"
#include "game/frontend/MenuCredits.h"
#include "game/frontend/MenuMoreGames.h"
#include "game/frontend/MenuOptions.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/StoryGraph.h"

namespace {

const char* const kMenuArt = "data//swf//GUI_MainMenu.qvf";
const char* const kSneakPeekArt = "data/swf/GUI_sneakpeek.qvf";
constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kDesignHeight = 768;
// Where the buttons rest while inactive, and where their fade-in starts.
constexpr float kInactiveAlpha = 0.4f;
constexpr float kButtonFade = 0.2f;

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

Menu::Menu(Application* owner) : application(owner) {}

Menu::~Menu() {
    // The panel goes after the menu: it must not reach back into it.
    if (moreGamesScreen) moreGamesScreen->menu = nullptr;
    releaseClips();
    // releaseClips does not cover the message box or the sneak peek, so they are taken away
    // separately.
    dropMenuBox(dialogueBox);
    if (sneakPeekClip) QV::removeAndQueue(sneakPeekClip);
}

void Menu::build() {
    QV::DisplayObject* art = QV::loadBitmap(kMenuArt);
    mainClip = QV::containerOf(art);
    // The built-in menu has just "play" and "credits", so the other lookups below can give null,
    // and code using those pointers has to check them.
    if (!mainClip) {
        delete art;
        debugLog("Main menu art missing; the built-in menu is shown");
        mainClip = builtInMenu();
    }
    addChild(mainClip);
    playButton = QV::childContainer(mainClip, "play");
    optionsButton = QV::childContainer(mainClip, "options");
    creditsButton = QV::childContainer(mainClip, "credits");
    moreGamesButton = QV::childContainer(mainClip, "moregames");
    changeProfileButton = QV::childContainer(mainClip, "change_profile");
    profileLabel = QV::childContainer(mainClip, "profile");
    exitButton = QV::childContainer(mainClip, "exit");
    sneakPeekButton = QV::childContainer(mainClip, "sneakpeek");
    plantsClip = QV::childSprite(mainClip, "plants");
    bonusArea = mainClip->getChildByName("bonus_area", true);
    if (changeProfileButton) setMarkerText(changeProfileButton, "GUI_MAIN_MENU_CHANGE_PROFILE", nullptr);
    // When the play button leaves the display list the button pointers are cleared, so that no
    // later call works on buttons that are gone.
    if (playButton) listening.add(playButton, QV::EVENT_REMOVED, this, &Menu::forgetButtons);
    if (plantsClip) listening.add(plantsClip, QV::EVENT_ENTER_FRAME, this, &Menu::updateBonusHighlight);
    if (bonusArea) {
        bonusArea->setEnabled(true, false);
        listening.add(bonusArea, QV::EVENT_CLICK, this, &Menu::onBonusClick);
        listening.add(bonusArea, QV::EVENT_ROLL_OVER, this, &Menu::onBonusOver);
        // Stays while the buttons are inactive, so a highlight can still go out; releaseClips
        // removes it.
        listening.add(bonusArea, QV::EVENT_ROLL_OUT, this, &Menu::onBonusOut);
    }
    setButtonsActive(true);
    showProfile(currentProfileName());
}

// Clears just the pointers, not the listeners or tweens. That is why releaseClips, which passes
// null for the event, calls it after it has dealt with both.
void Menu::forgetButtons(QV::Event*) {
    playButton = optionsButton = sneakPeekButton = creditsButton = exitButton = moreGamesButton = changeProfileButton =
        nullptr;
}

// The hover handlers merely set a flag, and this applies it on each frame. The two children are
// looked up anew every time, so no pointer to them has to be kept valid.
void Menu::updateBonusHighlight(QV::Event*) {
    QV::DisplayObjectContainer* zion = QV::childContainer(plantsClip, "zion");
    if (QV::DisplayObject* zebra = QV::childOf(zion, "zebra")) zebra->visible = bonusHover ? 1 : 0;
}

void Menu::onBonusOver(QV::Event*) { bonusHover = true; }
void Menu::onBonusOut(QV::Event*) { bonusHover = false; }
void Menu::onBonusClick(QV::Event*) { openBonusContent(0); }

void Menu::openBonusContent(int32_t) {
    // An older hub is taken away first, so there is one at most; when the new one has no art the
    // pointer stays null, which callers have to expect.
    if (bonusContent) bonusContent->removeAndDeleteLater();
    bonusContent = nullptr;
    auto* hub = new BonusContent();
    if (!hub->hasArt()) {
        // Without its art the hub has no way back: the menu stays.
        delete hub;
        return;
    }
    // Hidden only once the hub is known to have art, or the player would be left with an empty
    // screen.
    if (mainClip) mainClip->visible = 0;
    bonusContent = hub;
    addChild(hub);
}

// Buttons.

void Menu::setButtonsActive(bool active) {
    // Switches the buttons on or off with a fade of 0.2 seconds: from 0.4 to 1 when activated,
    // from 1 to 0.4 when not. The plants clip is in the list but stays at full alpha. Entries can
    // be null, as art may lack a button.
    QV::DisplayObject* buttons[] = {playButton, sneakPeekButton, optionsButton, exitButton,
                                    plantsClip, moreGamesButton, creditsButton, changeProfileButton};
    // Deaf at once: a click during the fade-out must not open a second screen.
    if (!active) removeButtonListeners();
    bool faded = false;
    for (QV::DisplayObject* button : buttons) {
        if (!button) continue;
        // An earlier fade-in still running would otherwise finish later and call
        // addButtonListeners, which would make buttons just switched off take clicks again.
        QV::killTweensOf(button);
        if (button != plantsClip) {
            button->setAlpha(active ? kInactiveAlpha : 1.0f);
            QV::setOverVisible(button, false);
        }
        float end = active || button == plantsClip ? 1.0f : kInactiveAlpha;
        if (active) {
            // Each button's fade has this callback, so addButtonListeners runs once for every
            // button shown, not once in all; whatever is added there must bear being repeated.
            QV::tweenToCallback(button, kButtonFade, QV::TWEEN_ALPHA, end, this, &Menu::addButtonListeners);
            faded = true;
        } else {
            QV::tweenTo(button, kButtonFade, QV::TWEEN_ALPHA, end);
        }
    }
    // Art without buttons: nothing to fade, listening at once.
    if (active && !faded) addButtonListeners();
}

void Menu::addButtonListeners() {
    buttonsActive = true;
    if (bonusArea) {
        listening.add(bonusArea, QV::EVENT_ROLL_OVER, this, &Menu::onBonusOver);
        listening.add(bonusArea, QV::EVENT_CLICK, this, &Menu::onBonusClick);
    }
    wireButtons(true);
}

// One table pairs each button with its click handler for both directions, so adding and removing
// cannot drift apart. A new button needs an entry here and also in setButtonsActive, forgetButtons
// and releaseClips.
void Menu::wireButtons(bool on) {
    struct Wiring {
        QV::DisplayObject* button;
        void (Menu::*click)(QV::Event*);
    };
    const Wiring wiring[] = {{playButton, &Menu::onPlay},
                             {sneakPeekButton, &Menu::onSneakPeek},
                             {optionsButton, &Menu::onOptions},
                             {exitButton, &Menu::onExit},
                             {moreGamesButton, &Menu::onMoreGames},
                             {creditsButton, &Menu::onCreditsClick},
                             {changeProfileButton, &Menu::onChangeProfile}};
    for (const Wiring& w : wiring) {
        if (!w.button) continue;
        if (on) {
            listening.add(w.button, QV::EVENT_ROLL_OVER, this, &Menu::onButtonOver);
            listening.add(w.button, QV::EVENT_ROLL_OUT, this, &Menu::onButtonOut);
            listening.add(w.button, QV::EVENT_CLICK, this, w.click);
        } else {
            // Roll-out stays, so that a highlight shown is still taken away.
            listening.remove(w.button, QV::EVENT_ROLL_OVER, this, &Menu::onButtonOver);
            listening.remove(w.button, QV::EVENT_CLICK, this, w.click);
        }
    }
}

// The counterpart of addButtonListeners. It acts at once and leaves the look alone, which lets
// onPlay block a second click without a fade.
void Menu::removeButtonListeners() {
    buttonsActive = false;
    if (bonusArea) {
        listening.remove(bonusArea, QV::EVENT_ROLL_OVER, this, &Menu::onBonusOver);
        listening.remove(bonusArea, QV::EVENT_CLICK, this, &Menu::onBonusClick);
    }
    wireButtons(false);
}

void Menu::onButtonOver(QV::Event* event) {
    QV::setOverVisible(event ? event->target : nullptr, true);
    // Despite its name this sound belongs to the pointer moving onto a button; choices play
    // menuSelectSound.
    QV::playSound(menuClickSound, "GUI", 1.0f);
}

void Menu::onButtonOut(QV::Event* event) { QV::setOverVisible(event ? event->target : nullptr, false); }

// Entry and profile start-up.

void Menu::playMenuMusic(int32_t musicPlaying) {
    // Zero starts the menu music, any other value leaves the music as it is. In both cases the
    // buttons are activated and the profiles are checked, at once or after the message about the
    // window size.
    if (!musicPlaying) {
        QV::stopAllMusic();
        QV::playMusic(menuMusic, "MENU", true, 1.0f, false);
        QV::setMusicGroupFadeOut("MENU", 15.0f);
    }
    setButtonsActive(true);
    QV::System* runtime = application ? application->getRuntime() : nullptr;
    // Without a runtime object the size cannot be asked for and is taken as usable.
    if (!runtime || runtime->canUseWindowSize(kDesignWidth, kDesignHeight)) {
        checkProfiles();
    } else if (gameSession().fullScreenOption) {
        checkProfiles();
        // Set again after checkProfiles, which may have loaded a profile, so that the option is on
        // when the profile is saved.
        gameSession().fullScreenOption = true;
        saveProfile();
    } else {
        // checkProfiles waits here until the message is confirmed, because it may need the same
        // dialogueBox for a message of its own.
        QV::DialogueBox* box = newMenuBox(this, dialogueBox, "GUI_FULL_SCREEN_NOT_SUPPORTED");
        showMenuBoxButton(box, QV::DialogueBox::CENTER, "GUI_CONFIRM_OK", listening, this, &Menu::onWindowModeMessageClosed);
        box->show();
        gameSession().fullScreenOption = true;
        saveProfile();
    }
    showProfile(currentProfileName());
}

void Menu::onWindowModeMessageClosed(QV::Event*) {
    // The old box is let go first, since checkProfiles can put a new one in dialogueBox.
    forgetMenuBox(dialogueBox, listening, this, &Menu::onWindowModeMessageClosed);
    checkProfiles();
}

// Tries three sources in turn: the current name, the name restored from the backup, and the first
// profile in the list, which is then made current. The result is empty only when all three give
// nothing.
QV::String Menu::rememberedProfile() {
    QV::String name = currentProfileName();
    if (!name.isEmpty()) return name;
    restoreProfileFromBackup();
    name = currentProfileName();
    if (name.isEmpty()) {
        QV::Array<ProfileEntry> profiles = listProfiles(false);
        if (profiles.empty()) return name;
        name = profiles[0].second;
        setCurrentProfile(name);
    }
    debugLog(QV::String("Profile: the current profile was not remembered; ").concat(name).concat(" is used").c_str());
    return name;
}

// Four cases: no profiles and a passed check opens the screen for a new one; a failed check, with
// or without profiles, shows the damage message; otherwise the remembered profile is read. The
// name shown is brought up to date in each of them.
void Menu::checkProfiles() {
    bool none = listProfiles(false).empty();
    if (none) {
        profileName = "";
        setCurrentProfile("");
        if (validateProfiles()) {
            openNewProfile();
            setButtonsActive(false);
        } else {
            showCorruptProfileMessage();
        }
    } else if (!validateProfiles()) {
        showCorruptProfileMessage();
    } else {
        profileName = rememberedProfile();
        // showProfile below finds the same name in profileRead and does not load it a second time.
        readProfile(profileName);
    }
    showProfile(currentProfileName());
}

void Menu::showCorruptProfileMessage() {
    if (MenuCreateProfile* screen = profileScreen) {
        screen->close();
        profileScreen = nullptr;
    }
    QV::DialogueBox* box = newMenuBox(this, dialogueBox, "GUI_ERROR_CORRUPT_PROFILE");
    showMenuBoxButton(box, QV::DialogueBox::CENTER, "GUI_CONFIRM_OK", listening, this, &Menu::onCorruptProfileConfirmed);
    box->show();
    // The buttons stay off until the message is confirmed; onCorruptProfileConfirmed turns them
    // on, or leaves them off when a new profile has to be made first.
    setButtonsActive(false);
}

void Menu::onCorruptProfileConfirmed(QV::Event*) {
    forgetMenuBox(dialogueBox, listening, this, &Menu::onCorruptProfileConfirmed);
    QV::String name = listProfiles(false).empty() ? QV::String("") : rememberedProfile();
    if (name.isEmpty()) {
        openNewProfile();
        setButtonsActive(false);
        return;
    }
    // Damaged files went meanwhile: read again.
    profileName = name;
    // Emptied so that readProfile cannot take the name as already read and skip the files.
    profileRead = "";
    readProfile(profileName);
    showProfile(currentProfileName());
    setButtonsActive(true);
}

void Menu::selectProfile(const QV::String& name) {
    // Forces a fresh load even when the name is the one read last.
    profileRead = "";
    showProfile(name);
}

void Menu::readProfile(const QV::String& name) {
    // Spares a second load of the same profile: after "P1" has been read, another call with "P1"
    // returns here. An empty name is never taken as read.
    if (!profileRead.isEmpty() && profileRead == name) return;
    loadProfile(name, false);
    profileRead = name;
}

void Menu::showProfile(const QV::String& name) {
    // The profile is read before the cursors are loaded, since their choice depends on an option
    // in the session. The name is made current last.
    readProfile(name);
    profileName = name;
    if (application) application->loadCursors(gameSession().customCursorOption);
    setCursorNamed("default");
    if (profileLabel) setMarkerLabel(profileLabel, profileName);
    setCurrentProfile(profileName);
}

// Sub-screens.

void Menu::openProfileScreen(bool withSound) {
    // The pointer is cleared before close, so nothing that close leads to can reach the old screen
    // through it.
    if (MenuCreateProfile* old = profileScreen) {
        profileScreen = nullptr;
        old->close();
    }
    profileScreen = new MenuCreateProfile(this);
    addChild(profileScreen);
    if (withSound) QV::playSound(menuSelectSound, "GUI", 1.0f);
}

void Menu::openNewProfile() {
    openProfileScreen(false);
    if (profileScreen) profileScreen->openOnNewProfile();
}

void Menu::forgetProfileScreen(MenuCreateProfile* screen) {
    // Compared first, so a screen that has already been replaced cannot wipe out the pointer to
    // its successor.
    if (profileScreen == screen) profileScreen = nullptr;
}

void Menu::onChangeProfile(QV::Event*) { openProfileScreen(true); }

void Menu::onOptions(QV::Event*) {
    closeOptions();
    optionsScreen = new MenuOptions(this);
    addChild(optionsScreen);
    QV::playSound(menuSelectSound, "GUI", 1.0f);
}

void Menu::closeOptions() {
    QV::removeAndQueue(optionsScreen);
    optionsScreen = nullptr;
}

void Menu::onMoreGames(QV::Event*) {
    closeMoreGames();
    QV::playSound(menuSelectSound, "GUI", 1.0f);
    moreGamesScreen = new MenuMoreGames(this);
    moreGamesScreen->setPosition(100.0f, 30.0f);
    addChild(moreGamesScreen);
}

void Menu::closeMoreGames() {
    if (!moreGamesScreen) return;
    // Going to the frame it is on and stopping there halts the panel's animation before the panel
    // is queued for deletion.
    if (QV::Timeline* t = moreGamesScreen->timeline.get()) t->gotoAndStop(t->currentFrame);
    QV::removeAndQueue(moreGamesScreen);
    moreGamesScreen = nullptr;
}

void Menu::onCreditsClick(QV::Event*) {
    QV::playSound(menuSelectSound, "GUI", 1.0f);
    openCredits();
}

void Menu::openCredits() {
    // Credits already open are kept, whereas the options and the other games are closed and opened
    // afresh.
    if (credits) return;
    setButtonsActive(false);
    credits = new MenuCredits(this);
    addChild(credits);
}

void Menu::closeCredits() {
    // Takes away just the screen; the buttons that openCredits switched off stay off until
    // setButtonsActive(true) is called.
    QV::removeAndQueue(credits);
    credits = nullptr;
}

void Menu::onSneakPeek(QV::Event*) {
    if (sneakPeekClip) QV::removeAndQueue(sneakPeekClip);
    sneakPeekClip = nullptr;
    sneakPeekClip = loadArtClip(kSneakPeekArt, "Sneak peek art missing");
    if (!sneakPeekClip) return;
    sneakPeekClip->setPosition(75.0f, 40.0f);
    if (!overlay) overlay = screenLayer(0.6f);
    // Added before the clip, so the dark layer lies over the menu but behind the sneak peek.
    addChild(overlay);
    addChild(sneakPeekClip);
    setButtonsActive(false);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (QV::DisplayObjectContainer* header = QV::childContainer(sneakPeekClip, "header"))
        createMarkerText(header, "GUI_SNEAK_PEEK_HEADER", "Main", 0.0f, 0.0f, false, "center", 1.0f, white);
    QV::DisplayObjectContainer* inner = QV::childContainer(sneakPeekClip, "sneakpeek");
    if (QV::DisplayObjectContainer* comment = QV::childContainer(inner, "comment_1"))
        createMarkerText(comment, "GUI_SNEAK_P6EEK_COMMENT_1", "Main", 0.0f, 0.0f, false, "center", 1.0f, white);
    if (QV::DisplayObjectContainer* comment = QV::childContainer(inner, "comment_2"))
        createMarkerText(comment, "GUI_SNEAK_PEEK_COMMENT_2", "Main", 0.0f, 0.0f, false, "center", 1.0f, white);
    if (QV::DisplayObjectContainer* close = QV::childContainer(sneakPeekClip, "close")) {
        QV::setOverVisible(close, false);
        listening.add(close, QV::EVENT_CLICK, this, &Menu::closeSneakPeek);
        QV::wireOverChild(close);
    }
}

void Menu::closeSneakPeek(QV::Event*) {
    removeOverlay();
    setButtonsActive(true);
    QV::removeAndQueue(sneakPeekClip);
    sneakPeekClip = nullptr;
}

void Menu::onExit(QV::Event*) {
    QV::DialogueBox* box = newMenuBox(this, dialogueBox, "GUI_CONFIRM_EXIT");
    showMenuBoxButton(box, QV::DialogueBox::LEFT, "GUI_CONFIRM_YES", listening, this, &Menu::quitConfirmed);
    // No handler is needed for this button: a click on it just closes the box.
    showMenuBoxButton(box, QV::DialogueBox::RIGHT, "GUI_CONFIRM_NO");
    box->show();
}

void Menu::quitConfirmed(QV::Event*) {
    QV::playSound(menuSelectSound, "GUI", 1.0f);
    // Quitting is only requested here: the flag is cleared and the handler returns as usual.
    QV::services().windowAlive = false;
}

// Playing.

void Menu::onPlay(QV::Event*) {
    setVariable("BONUS_PLAY", "false");
    setVariable("BONUS_CHAPTER", "false");
    // Saved now because beginGame loads the profile again, and the two variables have to be in it
    // by then.
    saveProfile();
    // One start only: the fade takes half a second.
    removeButtonListeners();
    removeOverlay();
    overlay = screenLayer(0.0f);
    // The layer starts fully clear but takes the mouse, so what lies beneath gets no clicks during
    // the fade.
    overlay->mouseEnabled = 1;
    if (application)
        application->addChild(overlay);
    else
        addChild(overlay);
    QV::tweenToCallback(overlay, 0.5f, QV::TWEEN_ALPHA, 1.0f, this, &Menu::beginGame);
}

void Menu::beginGame() {
    QV::stopAllMusic();
    Application* owner = application;
    if (!owner) return;
    // Starting the game takes this menu away; what it needs is copied first.
    QV::String name = profileName;
    owner->startGame();
    Game* game = currentGame();
    if (!game) return;
    // Loaded directly and not through readProfile, which might skip the load and would not tell
    // whether it worked. A failed load begins the story from its start with a fresh state;
    // otherwise play goes on at the last screen with the items held.
    if (!loadProfile(name, false)) {
        resetGameState();
        game->startBlockAndShowScreen(story::kMainStoryStart.location, story::kMainStoryStart.block);
    } else {
        game->showScreen(getLastScreen());
        restoreHeldItems(game);
    }
    QV::playSound(menuSelectSound, "GUI", 1.0f);
}

void Menu::restoreHeldItems(Game* game) {
    // The inventory is emptied first, so items it already shows do not appear twice.
    CustomInventory* hud = game ? game->getInventory() : nullptr;
    if (hud)
        hud->clearItems();
    else
        debugLog("ERROR: Unable to find inventory.");
    for (const QV::String& id : getInventoryItems()) {
        if (hud)
            hud->addItemDirect(id);
        else
            debugLog("ERROR: Unable to find inventory.");
    }
}

void Menu::startReplay(const QV::String& screen, const QV::String& block) {
    Application* owner = application;
    if (!owner) return;
    owner->startGame();
    releaseClips();
    Game* game = currentGame();
    if (!game) return;
    // The block is started before the screen is shown, so the screen comes up with the story
    // already in that block.
    if (game->storyGraph) game->storyGraph->startBlock(block);
    game->showScreen(screen);
}

void Menu::removeOverlay() {
    if (!overlay) return;
    // A fade still running would call beginGame or onLoadingFadedOut at its end, for a layer that
    // is gone by then.
    QV::killTweensOf(overlay);
    QV::removeAndQueue(overlay);
    overlay = nullptr;
}

// Lets go of the art and what hangs on it, and can be run twice, as each pointer is checked and
// then cleared. Listeners and tweens go first, while the pointers to their objects are still
// there.
void Menu::releaseClips() {
    removeButtonListeners();
    if (plantsClip) listening.remove(plantsClip, QV::EVENT_ENTER_FRAME, this, &Menu::updateBonusHighlight);
    // Removed before the clip goes, so taking the play button away with it does not call back into
    // this menu.
    if (playButton) listening.remove(playButton, QV::EVENT_REMOVED, this, &Menu::forgetButtons);
    if (bonusArea) {
        listening.remove(bonusArea, QV::EVENT_ROLL_OUT, this, &Menu::onBonusOut);
        bonusArea = nullptr;
    }
    for (QV::DisplayObject* button :
         {static_cast<QV::DisplayObject*>(playButton), static_cast<QV::DisplayObject*>(sneakPeekButton),
          static_cast<QV::DisplayObject*>(optionsButton), static_cast<QV::DisplayObject*>(exitButton),
          static_cast<QV::DisplayObject*>(moreGamesButton), static_cast<QV::DisplayObject*>(creditsButton),
          static_cast<QV::DisplayObject*>(changeProfileButton), static_cast<QV::DisplayObject*>(plantsClip)})
        if (button) {
            // These fades have a callback on this menu, which must not be reached once the menu is
            // gone.
            QV::killTweensOf(button);
            listening.remove(button, QV::EVENT_ROLL_OUT, this, &Menu::onButtonOut);
        }
    forgetButtons(nullptr);
    plantsClip = nullptr;
    profileLabel = nullptr;
    if (MenuCreateProfile* screen = profileScreen) {
        profileScreen = nullptr;
        screen->close();
    }
    removeLoadingScreen();
    removeOverlay();
    // Last, because the buttons, the plants and the label handled above were found inside this
    // clip.
    if (mainClip) {
        mainClip->removeAndDeleteLater();
        mainClip = nullptr;
    }
}
