/*
 * Sets the program up, moves it between logos, menu and running game, and takes it all down again.
 * init() loads texts, profile, options, cursors, fonts and script tables in dependency order, then
 * shows the logos, whose completion event leads to showMainMenu(); a quick-start build goes
 * straight to startGame(). Menu and game are children of gameArea, and the running game is also
 * published in the session, where the progress store looks for it. Leaving a game goes through
 * dropGame(), so that a removal by any other route is noticed by onGameRemoved(). shutdown()
 * writes an owed save first and then releases things.
 */
#include "game/app/Main.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/FileManager.h"
#include "engine/display/DisplayRemoval.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Manager_TextField.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeout.h"
#include "engine/media/SoundFacade.h"
#include "engine/media/SurveyTracker.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/ProfileFile.h"
#include "game/app/ProfileManagement.h"
#include "game/app/SessionServices.h"
#include "game/app/StringTable.h"
#include "game/frontend/InstallFrontEnd.h"
#include "game/frontend/LogoHandler.h"
#include "game/frontend/Menu.h"
#include "game/script/EntityTypes.h"
#include "game/script/PuzzleRegistration.h"
#include "game/script/XMLEntity.h"
#include "game/session/Achievement.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"
#include "game/session/StoryGraph.h"

namespace {

// Used twice in init(): the display must offer this size at all, and if a window of this size
// cannot be used the game goes full screen.
constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kDesignHeight = 768;
// Appears only in the error text; the test itself is the runtime's supportsLargeTextures(), so
// changing this number does not change what is required.
constexpr int32_t kLargeTextureSize = 2048;

// Each name is also part of a file name: "hand" is read from cursor_hand.ani or
// system_cursor_hand.ani. A new name needs a file in both sets.
const char* const kCursorNames[] = {"default", "hand", "spyglass", "puzzle", "speech", "north",
                                    "south",   "east", "west",     "ne",     "nw"};

struct FontFile {
    const char* path;
    const char* name;
};
// The second column is the name that text styles ask for, as developerText() does with "Main".
const FontFile kFonts[] = {{"data/fonts/font_journal.qvfnt", "Journal"},
                           {"data/fonts/font1.qvfnt", "Main"},
                           {"data/fonts/bb_font.qvfnt", "Text"}};

// Windows virtual keys of the developer keys.
constexpr int32_t kVkTab = 0x09;
constexpr int32_t kVkD = 0x44;
constexpr int32_t kVkF1 = 0x70;
constexpr int32_t kVkF2 = 0x71;
constexpr int32_t kVkF3 = 0x72;
constexpr int32_t kVkF5 = 0x74;
// F1 writes this profile and F2 loads it.
const char* const kQuickSaveProfile = "_tempSave";

// The report names the build: save format and the program file's size.
[[maybe_unused]] QV::String surveyGameName() {
    std::error_code error;
    // Passing an error code keeps a failed query from throwing; the size is then reported as 0.
    auto size = std::filesystem::file_size("/proc/self/exe", error);
    std::string name = std::string("Hollow Lanterns - Gallantry [v:") + saveFormatVersion +
                       ",arm:0,size:" + std::to_string(error ? 0 : size) + "]";
    return QV::String(name.c_str());
}

// A start-up check the machine cannot pass: the message, then the process
// ends at once with a failure status. Nothing is saved or released: nothing
// has been played yet.
[[noreturn]] void endStartUp(const QV::String& text, const QV::String& caption) {
    showMessageBox(text, caption);
    QV::services().windowAlive = false;
    debugLog("Start-up check failed; the program ends");
    // Flushed by hand because _Exit() runs no exit handlers or destructors and need not write out
    // buffered streams, which could lose the log line above.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

// The field is created with new and handed over: the caller adds it to the display and later
// disposes of it with removeAndQueue().
QV::TextField* developerText(const char* text, bool mouse) {
    auto* field = new QV::TextField();
    field->background = true;
    field->autoSize = true;
    field->mouseEnabled = mouse ? 1 : 0;
    field->setTextFormat(QV::TextStyle("Main", 0.0f, 0.0f, 0.0f, 1.0f, 12.0f));
    field->setText(text);
    return field;
}

}  // namespace

// Makes a session only if none is active, so a session set up beforehand is used and not owned.
Main::Main() : ownSession(GameSession::active() ? nullptr : std::make_unique<GameSession>()) {}

Main* Main::getInstance() {
    // Asked of the running session only: the standing one would be made running by the asking.
    GameSession* running = GameSession::active();
    // The shutdown flag keeps a late caller from building a second Main, since shutdown() has
    // cleared the current object by then.
    if (!running || (!running->application && !running->applicationShutDown)) {
        // From here on the session is the new object's own, unless one was running.
        auto* made = new Main;
        gameSession().stageRoot = made;
        setCurrent(made);
        installFrontEnd();
    }
    return static_cast<Main*>(current());
}

Main::~Main() {
    GameSession& session = gameSession();
    // Both pointers are compared with this first, so destroying one Main does not unhook another
    // that has taken its place.
    if (current() == this) setCurrent(nullptr);
    if (session.stageRoot == this) session.stageRoot = nullptr;
    // After the shutdown, what the program does to its end still reads the
    // game's state (what is deleted after this object, the exit's checks):
    // the session stays the running one until the process ends.
    if (ownSession && session.applicationShutDown) (void)ownSession.release();
}

void Main::init(QV::System* system) {
    runtime = system;
    fpsText = nullptr;
    fpsButton = nullptr;
    // Comes first because the start-up messages below are taken from the string table.
    loadLanguage();

    if (runtime && !runtime->hasDisplayMode(kDesignWidth, kDesignHeight)) {
        // endStartUp() does not return, so the resolution message is reached only when the display
        // is not in portrait mode.
        if (runtime->isPortrait())
            endStartUp(getString("ERROR_PORTRAIT_MODE_NOT_SUPPORTED"),
                       getString("ERROR_PORTRAIT_MODE_NOT_SUPPORTED_TITLE"));
        endStartUp(getString("ERROR_SCREEN_RESOLUTION_NOT_SUPPORTED"),
                   getString("ERROR_SCREEN_RESOLUTION_NOT_SUPPORTED_TITLE"));
    }
    if constexpr (QV::usageSurveyEnabled) QV::SurveyTracker::setGameName(surveyGameName());

    listening.add(this, QV::EVENT_CLICK, this, &Main::onClick);
    if (gameSession().stageRoot) listening.add(gameSession().stageRoot, QV::EVENT_REMOVED, this, &Main::onStageRemoved);

    // The folder has to exist before profiles are read from it or written to it. A failed load is
    // not fatal: the session's option values are used as they stand.
    QV::createDirectories(profileFolder());
    if (!loadProfile(currentProfileName(), false)) debugLog("No profile loaded; the options keep their values");

    // Screen mode and volumes are applied after the profile is loaded, because loading may change
    // the options they come from.
    if (runtime) runtime->setFullScreen(gameSession().fullScreenOption);
    QV::setMusicVolume(gameSession().musicVolumeOption);
    QV::setSoundVolume(gameSession().soundVolumeOption);

    if (runtime && !runtime->supportsLargeTextures()) {
        std::string text = "Hardware cannot support texture size: " + std::to_string(kLargeTextureSize);
        endStartUp(QV::String(text.c_str()), "Error");
    }
    if (runtime && !runtime->canUseWindowSize(kDesignWidth, kDesignHeight)) {
        // Overrides the player's choice and stores it in the option too, so the option matches
        // what is on the screen.
        gameSession().fullScreenOption = true;
        runtime->setFullScreen(true);
    }

    listening.add(this, QV::EVENT_FOCUS_OUT, this, &Main::focusLost);
    // The runtime passes over this name when it sends presses to hovered objects.
    name = "main";

    // Holds the menu and the game. The functions that show either one return early while it is
    // null, as it is before this point and after shutdown().
    gameArea = new QV::DisplayObjectContainer();
    gameArea->name = "_gameArea";
    addChild(gameArea);

    gameSession().cursorObject = new Cursor(this);
    loadCursors(true);
    // loadCursors() clears the definitions before adding its own, so the set chosen by the
    // player's option is the one that remains.
    loadCursors(gameSession().customCursorOption);
    gameSession().cursorObject->setCursor("default");

    for (const FontFile& font : kFonts) {
        // Without a loader there is nothing to try, so the loop ends quietly. A single font that
        // fails is logged and the others are still loaded.
        if (!QV::services().fontLoader) break;
        if (!QV::services().fontLoader(font.path, font.name))
            debugLog(QV::String("Font not loaded: ").concat(font.name).c_str());
    }

    registerPuzzles();
    registerEntityTypes();

    gameSession().achievementPanel = new Achievement();
    if (!gameSession().achievementPanel->lockY) gameSession().achievementPanel->setY(200.0f);

    if constexpr (developerKeysEnabled) {
        listening.add(this, QV::EVENT_KEY_DOWN, this, &Main::onDeveloperKeyDown);
        listening.add(this, QV::EVENT_KEY_UP, this, &Main::onDeveloperKeyUp);
    }
    listening.add(this, QV::EVENT_ENTER_FRAME, this, &Main::onFrame);

    if constexpr (quickStartEnabled) {
        // Stands in for the menu: picks a profile, empties the progress store and starts playing.
        // gameArea must exist by now, or startGame() would return without a game.
        setCurrentProfile("player1");
        resetGameState();
        startGame();
    } else {
        logoHandler = new LogoHandler();
        // Listens before start() is called, so a completion raised during the start is not missed.
        listening.add(logoHandler, QV::EVENT_COMPLETE, this, &Main::showMainMenu);
        addChild(logoHandler);
        logoHandler->start();
    }

    if (runtime) runtime->setWindowTitle(getString("GUI_GAME_TITLE_LX"));
}

void Main::loadLanguage() {
    // Emptied first so that no text of the previous language remains among the new ones. If the
    // load fails, the texts are missing rather than mixed.
    clearStrings();
    if (!loadStrings(languageFilePath(gameSession().languageCode)))
        debugLog(QV::String("Texts not loaded: language ").concat(gameSession().languageCode).c_str());
}

void Main::loadCursors(bool custom) {
    if (!gameSession().cursorObject) return;
    // Makes the call repeatable: a second one replaces the set instead of adding to it.
    gameSession().cursorObject->clearCursorDefs();
    const char* prefix = custom ? "data//images//cursors//cursor_" : "data//images//cursors//system_cursor_";
    for (const char* cursor : kCursorNames) {
        CursorDef definition;
        definition.name = cursor;
        // For "hand" with custom false this gives data//images//cursors//system_cursor_hand.ani.
        definition.file = QV::String(prefix).concat(cursor).concat(".ani");
        gameSession().cursorObject->addCursorDef(definition);
    }
}

void Main::dropLogosAndMenu() {
    if (logoHandler) {
        // The listener goes before the handler is queued for removal, so a late completion cannot
        // call showMainMenu() again.
        listening.remove(logoHandler, QV::EVENT_COMPLETE, this, &Main::showMainMenu);
        QV::removeAndQueue(logoHandler);
        logoHandler = nullptr;
    }
    QV::removeAndQueue(mainMenu);
    mainMenu = nullptr;
}

// Serves both as the logos' completion listener and as a direct call, and does not read the event.
// Dropping the old menu first means there is one menu at a time.
void Main::showMainMenu(QV::Event*) {
    dropLogosAndMenu();
    if (!gameArea) return;
    mainMenu = new Menu(this);
    mainMenu->build();
    gameArea->addChild(mainMenu);
    // Start-up time is measured to this line.
    debugLog("Main menu shown");
}

void Main::showMenuWithBonusContent() {
    // The game goes first, so the menu is not laid over one that still runs.
    dropGame();
    showMainMenu();
    if (mainMenu) mainMenu->openBonusContent(0);
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
}

void Main::startGame() {
    if (mainMenu) {
        mainMenu->releaseClips();
        QV::removeAndQueue(mainMenu);
        mainMenu = nullptr;
    }
    if (!gameArea) return;
    Game* game = new Game();
    // Published before start(), so progress changes made while the game starts can find it to mark
    // a save or update tasks.
    gameSession().runningSession = game;
    game->start();
    gameArea->addChild(game);
    listening.add(game, QV::EVENT_REMOVED, this, &Main::onGameRemoved);
}

void Main::dropGame() {
    Game* game = currentGame();
    if (!game) return;
    // Taken away on purpose: not the removal the listener is there to catch.
    listening.remove(game, QV::EVENT_REMOVED, this, &Main::onGameRemoved);
    QV::removeAndQueue(game);
    gameSession().runningSession = nullptr;
    // The queued game no longer answers for the session.
    if (gameSession().runningSession == game) gameSession().runningSession = nullptr;
}

void Main::quitToMenu() {
    // Timeouts set for the cursor could otherwise still fire after the game they were meant for
    // has gone.
    if (gameSession().cursorObject) QV::clearTimeoutsOf(gameSession().cursorObject);
    dropGame();
    showMainMenu();
    if (mainMenu) mainMenu->playMenuMusic(0);
}

// Reached when the game leaves the display by some way other than dropGame(), which takes this
// listener off beforehand.
void Main::onGameRemoved(QV::Event*) { debugLog("that's not right"); }

void Main::onStageRemoved(QV::Event*) {
    if (gameSession().stageRoot)
        listening.remove(gameSession().stageRoot, QV::EVENT_REMOVED, this, &Main::onStageRemoved);
    gameSession().stageRoot = nullptr;
}

void Main::focusLost(QV::Event*) {
    debugLog("void Main::focusLost(Event * e)");
    QV::soundSettings().soundsPaused = true;
    QV::pauseAllSounds();
    QV::pauseAllMusic();
    if (runtime) runtime->pauseTimers();
    // Focus-out and focus-in listeners replace each other, so a second focus-out before the focus
    // returns cannot pause the timers twice. Keep the pair matched when changing either handler.
    listening.remove(this, QV::EVENT_FOCUS_OUT, this, &Main::focusLost);
    listening.add(this, QV::EVENT_FOCUS_IN, this, &Main::focusGained);
}

void Main::focusGained(QV::Event*) {
    if (currentGame()) debugLog("void Main::focusGained(Event * e)");
    // The paused flag is cleared before the sounds are resumed, in the same order in which
    // focusLost() sets it before pausing them.
    QV::soundSettings().soundsPaused = false;
    QV::resumeAllSounds();
    QV::resumeAllMusic();
    if (runtime) runtime->resumeTimers();
    listening.remove(this, QV::EVENT_FOCUS_IN, this, &Main::focusGained);
    listening.add(this, QV::EVENT_FOCUS_OUT, this, &Main::focusLost);
}

void Main::onFrame(QV::Event*) {
    // Runs on every frame, whether or not the counter is shown, so it has to stay above the early
    // return.
    QV::updateSounds();
    if (!fpsText) return;
    fpsText->setText(QV::String("FPS: ").concatInt(runtime ? runtime->getFps() : 0));
    fpsText->requestLayout();
}

void Main::onClick(QV::Event* event) {
    if constexpr (QV::usageSurveyEnabled) {
        // The cast relies on this handler being registered for clicks alone, whose events are
        // mouse events.
        auto* mouse = static_cast<QV::MouseEvent*>(event);
        QV::String held = gameSession().cursorObject ? gameSession().cursorObject->getCursorName() : QV::String("");
        // A click with a named cursor is reported as the use of that item, one with an empty
        // cursor name as a plain click.
        if (!held.isEmpty())
            QV::SurveyTracker::itemUse(mouse->x, mouse->y, held);
        else
            QV::SurveyTracker::mouseClick(mouse->x, mouse->y);
    } else {
        (void)event;
    }
    if (runtime) runtime->dumpHoverList();
}

void Main::shutdown() {
    if (Cursor* cursor = gameSession().cursorObject) {
        // A drag in progress is ended before the save below is written and while the cursor object
        // still exists.
        if (cursor->getDragItem()) {
            cursor->cancelDrag(true);
            gameSession().dragItem = nullptr;
            cursor->setCursor("default");
        }
    }
    // A save the game still owes is written now, so closing the window loses nothing.
    if (currentGame()) currentGame()->saveAtExit();
    if constexpr (QV::usageSurveyEnabled) QV::SurveyTracker::send();
    setCurrent(nullptr);
    // Set before the teardown below, so anything that calls getInstance() during it does not
    // create a new Main. The destructor also reads it when deciding whether to keep the session.
    gameSession().applicationShutDown = true;

    QV::releaseAllSounds();
    QV::releaseAllMusic();
    clearPuzzleRegistries();

    if (logoHandler) {
        QV::removeAndQueue(logoHandler);
        logoHandler = nullptr;
    }
    if (mainMenu) {
        // Detached and deleted at once, unlike the logos and the game area, which are queued.
        // Taking it off its parent first keeps gameArea from holding a deleted child.
        mainMenu->removeFromParent();
        delete mainMenu;
        mainMenu = nullptr;
    }
    if (gameSession().achievementPanel) {
        gameSession().achievementPanel->removeAndDeleteLater();
        gameSession().achievementPanel = nullptr;
    }
    delete gameSession().cursorObject;
    gameSession().cursorObject = nullptr;
    if (Game* game = currentGame()) {
        // The screen is removed while the game is still the running one; dropGame() then clears
        // that pointer. Progress was already saved above.
        game->removeScreen();
        dropGame();
    }
    if (gameArea) {
        QV::removeAndQueue(gameArea);
        gameArea = nullptr;
    }
    // Texts and entity types go last, after the menu, the game and the panel have been dealt with.
    clearStrings();
    clearEntityTypeTable(entityTypeTable());
}

// Developer keys: only in developer builds, only for the developer profile.

void Main::onDeveloperKeyDown(QV::KeyEvent* event) {
    // A quick-start build accepts these keys under any profile; other builds that include them ask
    // for the developer profile.
    if (!quickStartEnabled && !isDeveloperProfile()) return;
    // Alt+D offers the button. The last test keeps key repeat from stacking up further buttons
    // while the keys are held.
    if (event->alt && event->keyCode == kVkD && !fpsButton) {
        fpsButton = developerText("Show Fps?", true);
        listening.add(fpsButton, QV::EVENT_CLICK, this, &Main::toggleFpsText);
        gameArea->addChild(fpsButton);
        // With the counter already on screen the button offers to hide it, and sits 30 units down
        // to leave the top to the counter.
        if (fpsText) {
            fpsButton->setText("Hide Fps?");
            fpsButton->setY(30.0f);
        }
    }
    debugLog(QV::String("keycode: ").concatInt(event->keyCode).c_str());
    switch (event->keyCode) {
        case kVkF1: {
            // Straight into the temporary save's file: making it as a new
            // profile would reset the volumes, and players may not use its name.
            QV::String remembered = gameSession().currentProfile;
            writeProfileBackup();
            // The name is swapped only for the duration of this save and put back before the
            // restore, so later saves go to the player's own profile again.
            gameSession().currentProfile = kQuickSaveProfile;
            saveProfile();
            gameSession().currentProfile = remembered;
            restoreProfileFromBackup();
            break;
        }
        case kVkF2: {
            QV::String remembered = gameSession().currentProfile;
            // Loading replaces the progress in memory, so getLastScreen() below names the location
            // stored in the temporary save. The player's profile name is then made current again,
            // and later saves do not go to the temporary one.
            loadProfile(kQuickSaveProfile, true);
            if (currentGame()) currentGame()->showScreen(getLastScreen());
            setCurrentProfile(remembered);
            break;
        }
        case kVkTab:
            if (currentGame() && !currentGame()->getInventory()) debugLog("ERROR: Unable to find inventory.");
            break;
        case kVkF3:
            // Reads the language file again, so edited texts can be tried without restarting.
            loadLanguage();
            break;
        case kVkF5: {
            if (!gameSession().currentScreen) {
                debugLog("ERROR: Screen inactive.");
                break;
            }
            QV::String list("Active:\n");
            // Ids that the graph does not know are left out of the list, and without a running
            // game there is no graph, so no block is listed.
            StoryGraph* graph = currentGame() ? currentGame()->storyGraph : nullptr;
            for (const QV::String& id : getStartedBlocks())
                if (StoryBlock* block = graph ? graph->findBlock(id) : nullptr)
                    list = list.concat(block->getLabel()).concat("\n");
            list = list.concat("\nComplete:\n");
            debugLog(list.c_str());
            break;
        }
        default:
            break;
    }
}

void Main::onDeveloperKeyUp(QV::KeyEvent*) {
    // Releasing any key takes the button away, so it has to be clicked while a key is still held
    // down.
    if (!isDeveloperProfile() || !fpsButton) return;
    QV::removeAndQueue(fpsButton);
    fpsButton = nullptr;
}

void Main::toggleFpsText(QV::Event*) {
    // The button has done its work once clicked, whichever way the counter goes.
    if (fpsButton) {
        QV::removeAndQueue(fpsButton);
        fpsButton = nullptr;
    }
    if (fpsText) {
        QV::removeAndQueue(fpsText);
        fpsText = nullptr;
        // Returning here is what makes this a toggle: a counter that was showing is removed and no
        // new one is made.
        return;
    }
    fpsText = developerText("FPS: ", false);
    gameArea->addChild(fpsText);
}
