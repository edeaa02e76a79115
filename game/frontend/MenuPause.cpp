/*
 * Holds the game still behind a pause panel and leads on to resuming, options, help or quitting.
 * openPauseMenu() makes the menu a child of the running game, and the constructor stops timers and
 * sound and wires the buttons. Resuming and a confirmed quit both go through close(), which ends
 * the pause and drops the panel, and then finish(), which tells listeners and queues the deletion.
 * Options, help and the quit question only hide the panel, so it can come back with the game still
 * paused.
 */
#include "game/frontend/MenuPause.h"

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/System.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/media/SoundFacade.h"
#include "game/app/Application.h"
#include "game/app/GameSession.h"
#include "game/app/MarkerText.h"
#include "game/app/ProfileFile.h"
#include "game/frontend/FrontendArt.h"
#include "game/frontend/MenuBoxes.h"
#include "game/frontend/MenuOptions.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/NewInventory.h"

namespace {

const char* const kPauseArt = "data//swf//GUI_Pause.qvf";
const char* const kButtons[] = {"Resume", "Options", "Quit", "Help"};

// A main button such as "Resume" is lit by a separate "Resume_over" clip found through the panel,
// while "button1" and "button3" carry an "over" child of their own. Any other target, or none,
// gives null, and the roll-over handlers then do nothing.
QV::DisplayObject* highlightOf(QV::DisplayObjectContainer* panel, QV::DisplayObject* target) {
    if (!target) return nullptr;
    for (const char* button : kButtons)
        if (target->name.equals(button))
            return panel ? panel->getChildByName(QV::String(button).concat("_over"), true) : nullptr;
    if (target->name.equals("button1") || target->name.equals("button3")) {
        QV::DisplayObjectContainer* container = target->asContainer();
        return QV::childOf(container, "over");
    }
    return nullptr;
}

// A plain panel of our own when the art is missing, so a game can still be
// resumed or left.
QV::DisplayObjectContainer* plainPausePanel() {
    constexpr float kWidth = 296.0f;
    QV::Sprite* panel = filledSprite(0.15f, 0.15f, 0.2f, 0.0f, 0.0f, kWidth, 330.0f);
    panel->addChild(textClip("header", kWidth / 2.0f, 35.0f, 260.0f, 30.0f));
    // Rows start at 100 and step by 60, so Resume, Options, Quit and Help stand at 100, 160, 220
    // and 280 within the height of 330. A fifth name in kButtons would land at 340, outside the
    // panel.
    float y = 100.0f;
    for (const char* name : kButtons) {
        QV::Sprite* button = builtInButton(name, kWidth / 2.0f, y);
        QV::wireOverChild(button);
        if (QV::DisplayObject* over = button->getChildByName("over", true)) over->visible = 0;
        panel->addChild(button);
        y += 60.0f;
    }
    return panel;
}

}  // namespace

// Without a running game nothing is built, so nothing is paused either: the pause starts in the
// constructor.
MenuPause* openPauseMenu(NewInventory* hud) {
    Game* game = currentGame();
    if (!game) return nullptr;
    auto* pause = new MenuPause(hud);
    game->addChild(pause);
    return pause;
}

MenuPause::MenuPause(NewInventory* hud) : owner(hud) {
    // Each step from here to the paused flag has its counterpart in endPause(); a new one needs
    // its undoing there too.
    if (QV::services().platform) QV::services().platform->pauseTimers();
    QV::soundSettings().soundsPaused = true;
    QV::pauseAllSounds();
    QV::pauseAllMusic();
    paused = true;

    blocker = screenLayer(0.0f);
    addChild(blocker);
    QV::DisplayObject* art = QV::loadBitmap(kPauseArt);
    panel = QV::containerOf(art);
    // No container means that the art failed to load or is some other kind of object. That object
    // is deleted here because it never joins the menu; deleting null does nothing.
    if (!panel) {
        delete art;
        debugLog("Pause menu art missing");
        panel = plainPausePanel();
    }
    for (const char* button : kButtons)
        if (QV::DisplayObject* over = panel->getChildByName(QV::String(button).concat("_over"), true)) {
            // Hidden until a roll-over, and disabled so that a highlight, once shown, does not
            // take the mouse from its button.
            over->visible = 0;
            over->setEnabled(false, false);
        }
    const char* texts[][2] = {{"header", "GUI_PAUSE_HEADER"},
                              {"Resume", "GUI_PAUSE_RESUME"},
                              {"Options", "GUI_PAUSE_OPTIONS"},
                              {"Quit", "GUI_PAUSE_EXIT"},
                              {"Help", "GUI_PAUSE_HELP"}};
    for (const auto& text : texts)
        if (QV::DisplayObjectContainer* clip = QV::childContainer(panel, text[0]))
            setMarkerText(clip, text[1], nullptr);
    resumeButton = panel->getChildByName("Resume", true);
    optionsButton = panel->getChildByName("Options", true);
    quitButton = panel->getChildByName("Quit", true);
    helpButton = panel->getChildByName("Help", true);
    struct Wiring {
        QV::DisplayObject* button;
        void (MenuPause::*click)(QV::Event*);
    };
    for (const Wiring& w : {Wiring{helpButton, &MenuPause::onHelp}, Wiring{resumeButton, &MenuPause::onResume},
                            Wiring{optionsButton, &MenuPause::onOptions}, Wiring{quitButton, &MenuPause::onQuit}}) {
        if (!w.button) continue;
        listening.add(w.button, QV::EVENT_ROLL_OVER, this, &MenuPause::onButtonOver);
        listening.add(w.button, QV::EVENT_ROLL_OUT, this, &MenuPause::onButtonOut);
        listening.add(w.button, QV::EVENT_CLICK, this, w.click);
    }
    panel->setPosition(364.0f, 153.0f);
    addChild(panel);
}

MenuPause::~MenuPause() {
    // The box and the options screen go first, as close() does not touch them. After a resume or
    // quit close() has run already, and this second call finds null pointers and a cleared flag.
    dropMenuBox(dialogueBox);
    if (optionsScreen) {
        optionsScreen->removeFromParent();
        QV::deleteLater(optionsScreen);
        optionsScreen = nullptr;
    }
    close();
}

void MenuPause::endPause() {
    // The engine clock counts pauses, so a second resume from here could lift a pause that someone
    // else holds. The flag lets only the first call through.
    if (!paused) return;
    paused = false;
    if (QV::services().platform) QV::services().platform->resumeTimers();
    QV::soundSettings().soundsPaused = false;
    QV::resumeAllSounds();
    QV::resumeAllMusic();
}

void MenuPause::removeButtonListeners() {
    // Which click handler a button got is not stored, so all four are tried on each. This must run
    // before close() clears the button pointers.
    for (QV::DisplayObject* button : {resumeButton, optionsButton, quitButton, helpButton}) {
        if (!button) continue;
        listening.remove(button, QV::EVENT_ROLL_OVER, this, &MenuPause::onButtonOver);
        listening.remove(button, QV::EVENT_ROLL_OUT, this, &MenuPause::onButtonOut);
        listening.remove(button, QV::EVENT_CLICK, this, &MenuPause::onHelp);
        listening.remove(button, QV::EVENT_CLICK, this, &MenuPause::onResume);
        listening.remove(button, QV::EVENT_CLICK, this, &MenuPause::onOptions);
        listening.remove(button, QV::EVENT_CLICK, this, &MenuPause::onQuit);
    }
}

void MenuPause::close() {
    endPause();
    removeButtonListeners();
    resumeButton = optionsButton = quitButton = helpButton = nullptr;
    // close() can run inside a button's click, so the blocker and the panel are only queued for
    // deletion: the clicked button must outlive its own event.
    if (blocker) {
        blocker->removeFromParent();
        QV::deleteLater(blocker);
        blocker = nullptr;
    }
    if (panel) {
        panel->removeAndDeleteLater();
        panel = nullptr;
    }
}

// Gone for good: the opener hears of it and the menu goes with the frame.
void MenuPause::finish() {
    // Sent before the deletion is queued. The event lives on the stack, so a listener must not
    // keep a pointer to it.
    QV::Event closed(QV::EVENT_COMPLETE, this);
    dispatchEvent(&closed);
    stopAndDeleteLater();
}

void MenuPause::onButtonOver(QV::Event* event) {
    if (QV::DisplayObject* over = highlightOf(panel, event ? event->target : nullptr)) over->visible = 1;
}

void MenuPause::onButtonOut(QV::Event* event) {
    if (QV::DisplayObject* over = highlightOf(panel, event ? event->target : nullptr)) over->visible = 0;
}

void MenuPause::onResume(QV::Event*) {
    if (!owner) return;
    close();
    finish();
}

void MenuPause::onOptions(QV::Event*) {
    if (optionsScreen) return;
    optionsScreen = new MenuOptions(this);
    addChild(optionsScreen);
    if (panel) panel->visible = 0;
}

void MenuPause::onOptionsClosed() {
    // The options panel calls this while it is closing, so it is detached now but deleted later,
    // once that call has returned.
    if (optionsScreen) {
        optionsScreen->removeFromParent();
        QV::deleteLater(optionsScreen);
        optionsScreen = nullptr;
    }
    if (panel) panel->visible = 1;
}

void MenuPause::showPanel() {
    if (panel) panel->visible = 1;
}

void MenuPause::onHelp(QV::Event*) {
    auto* hud = dynamic_cast<CustomInventory*>(owner);
    if (!hud) {
        debugLog("ERROR: Unable to find inventory.");
        return;
    }
    hud->showHelp();
    // Without its art no help screen opens, and the panel stays.
    if (hud->helpScreen && panel) panel->visible = 0;
}

void MenuPause::onQuit(QV::Event*) {
    if (panel) panel->visible = 0;
    QV::DialogueBox* box = newMenuBox(this, dialogueBox, "GUI_CONFIRM_EXIT_GAME");
    showMenuBoxButton(box, QV::DialogueBox::LEFT, "GUI_CONFIRM_YES", listening, this, &MenuPause::quitConfirmed);
    showMenuBoxButton(box, QV::DialogueBox::RIGHT, "GUI_CONFIRM_NO", listening, this, &MenuPause::quitCancelled);
    // The clock stands still: no fade-in.
    box->activate();
}

void MenuPause::quitConfirmed(QV::Event*) {
    // Either answer ends the question, so both listeners go, not only the one that fired.
    forgetMenuBox(dialogueBox, listening, this, &MenuPause::quitConfirmed);
    forgetMenuBox(dialogueBox, listening, this, &MenuPause::quitCancelled);
    dropMenuBox(dialogueBox);
    close();
    // The steps in flight end first (an item found just before is the
    // player's too); with a script still running the last whole save stays.
    if (!currentGame() || currentGame()->finishStepsForSave()) saveProfile();
    // close() above has already ended the pause, so this call returns at once.
    endPause();
    QV::releaseAllSounds();
    QV::releaseAllMusic();
    finish();
    if (gameSession().stageRoot) gameSession().stageRoot->quitToMenu();
}

void MenuPause::quitCancelled(QV::Event*) {
    if (panel) panel->visible = 1;
    forgetMenuBox(dialogueBox, listening, this, &MenuPause::quitConfirmed);
    forgetMenuBox(dialogueBox, listening, this, &MenuPause::quitCancelled);
    // The box closes itself once its listeners are done.
}
