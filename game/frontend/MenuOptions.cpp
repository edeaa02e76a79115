/*
 * Shows the options panel, with two volume dials and two check boxes, over either the main menu or
 * the pause menu. Both constructors share build, which finds the parts in the art and sets them
 * from the game session; addListeners then makes them respond. Changes take effect at once and are
 * written to the session, and saveProfile follows when a dial is released or a box is clicked.
 * Closing runs through onDone to onClosed, which tells whichever owner is set. From the main menu
 * the panel fades in and out, and it takes no input during either fade.
 */
#include "game/frontend/MenuOptions.h"

#include <algorithm>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/System.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/display/Stage.h"
#include "engine/display/Tween.h"
#include "engine/media/AudioManager.h"
#include "engine/media/SoundFacade.h"
#include "game/app/Application.h"
#include "game/app/GameSession.h"
#include "game/app/MarkerText.h"
#include "game/app/ProfileFile.h"
#include "game/frontend/FrontendArt.h"
#include "game/frontend/Menu.h"
#include "game/frontend/MenuBoxes.h"
#include "game/frontend/MenuPause.h"
#include "game/session/Cursor.h"

namespace {

const char* const kOptionsArt = "data//swf//GUI_Options.qvf";

}  // namespace

// Opened from the main menu: the menu's buttons are switched off and the panel fades in before it
// listens.
MenuOptions::MenuOptions(Menu* owner) : menu(owner) { build(); }

// Opened from the pause menu: no fades, so the panel listens as soon as it is built.
MenuOptions::MenuOptions(MenuPause* owner) : pauseMenu(owner) { build(); }

void MenuOptions::build() {
    blocker = screenLayer(0.0f);
    addChild(blocker);
    QV::DisplayObject* art = QV::loadBitmap(kOptionsArt);
    panel = QV::containerOf(art);
    if (!panel) {
        delete art;
        debugLog("Options art missing");
        // An empty container stands in for the missing art, so the rest of build can use panel
        // without checks. The lookups in it find nothing, which is why the parts are tested for
        // null wherever they are used.
        panel = new QV::DisplayObjectContainer();
    }
    if (QV::DisplayObject* smoke = panel->getChildByName("Anim_SmokeOutlet_opt", true)) smoke->setEnabled(false, false);
    hideMarkers(panel);
    // Pairs of a clip's name in the art and the key of its text; a clip that is not found is
    // skipped.
    const char* texts[][2] = {{"header", "GUI_MENU_OPTIONS_HEADER"},        {"done", "GUI_MENU_OPTIONS_DONE"},
                              {"music", "GUI_MENU_OPTIONS_MUSIC"},          {"sfx", "GUI_MENU_OPTIONS_SFX"},
                              {"cursor", "GUI_MENU_OPTIONS_CUSTOM_CURSOR"}, {"window", "GUI_MENU_OPTIONS_WINDOW_MODE"}};
    for (const auto& text : texts)
        if (QV::DisplayObjectContainer* clip = QV::childContainer(panel, text[0]))
            setMarkerText(clip, text[1], nullptr);

    doneButton = QV::childContainer(panel, "done");
    cursorArea = panel->getChildByName("cursor_area", true);
    windowArea = panel->getChildByName("window_area", true);
    soundDial = panel->getChildByName("dial_sfx", true);
    musicDial = panel->getChildByName("dial_music", true);
    QV::DisplayObjectContainer* window = QV::childContainer(panel, "window");
    QV::DisplayObjectContainer* cursor = QV::childContainer(panel, "cursor");
    QV::setOverVisible(window, false);
    QV::setOverVisible(cursor, false);
    windowCheckmark = QV::childOf(window, "window_checkmark");
    cursorCheckmark = QV::childOf(cursor, "cursor_checkmark");
    if (windowCheckmark) {
        windowCheckmark->setEnabled(false, false);
        // The mark stands for window mode, the opposite of the stored option: with
        // fullScreenOption true it is hidden.
        windowCheckmark->visible = gameSession().fullScreenOption ? 0 : 1;
    }
    if (cursorCheckmark) {
        cursorCheckmark->setEnabled(false, false);
        cursorCheckmark->visible = gameSession().customCursorOption ? 1 : 0;
    }
    QV::setOverVisible(doneButton, false);

    // Decided once, here. Without audio devices the dials are dimmed, keep their place from the
    // art and get no press listener in addListeners.
    withDevices = QV::services().audioManager && QV::services().audioManager->hasDevices();
    for (QV::DisplayObject* dial : {soundDial, musicDial}) {
        if (!dial) continue;
        if (withDevices)
            dial->setX(dialX(dial == soundDial ? gameSession().soundVolumeOption : gameSession().musicVolumeOption));
        else
            setDimmed(dial, true);
    }
    panel->setX(264.0f);
    addChild(panel);
    if (menu) {
        panel->setY(194.0f);
        menu->setButtonsActive(false);
        panel->setAlpha(0.0f);
        // The listeners wait for the end of the fade, so a click in the first 0.2 seconds cannot
        // start a drag or close the panel.
        QV::tweenToCallback(panel, 0.2f, QV::TWEEN_ALPHA, 1.0f, this, &MenuOptions::addListeners);
    } else {
        panel->setY(140.0f);
        addListeners();
    }
}

MenuOptions::~MenuOptions() {
    listening.removeAll();
    dropMenuBox(dialogueBox);
    if (panel) {
        // A fade still running would call addListeners or onClosed on this object after it is
        // gone.
        QV::killTweensOf(panel);
        panel->removeAndDeleteLater();
    }
    if (blocker) {
        blocker->removeFromParent();
        QV::deleteLater(blocker);
    }
}

// Runs once per screen, from build or at the end of the fade-in. Parts missing from the art get no
// listener.
void MenuOptions::addListeners() {
    if (withDevices)
        for (QV::DisplayObject* dial : {soundDial, musicDial})
            if (dial) listening.add(dial, QV::EVENT_MOUSE_DOWN, this, &MenuOptions::onDialPressed);
    for (QV::DisplayObject* target : {static_cast<QV::DisplayObject*>(doneButton), cursorArea, windowArea}) {
        if (!target) continue;
        listening.add(target, QV::EVENT_ROLL_OVER, this, &MenuOptions::onButtonOver);
        listening.add(target, QV::EVENT_ROLL_OUT, this, &MenuOptions::onButtonOut);
    }
    if (doneButton) listening.add(doneButton, QV::EVENT_CLICK, this, &MenuOptions::onDone);
    if (cursorArea) listening.add(cursorArea, QV::EVENT_CLICK, this, &MenuOptions::onOptionClicked);
    if (windowArea)
        listening.add(windowArea, QV::EVENT_CLICK, this, &MenuOptions::onOptionClicked);
    else
        setDimmed(QV::childContainer(panel, "window"), true);
}

// The two click areas keep their highlight elsewhere, in the "cursor" and "window" clips beside
// them. Another target, such as the done button, has its own "over" child.
QV::DisplayObject* MenuOptions::highlightOf(QV::DisplayObject* target) {
    if (target && target == cursorArea) return QV::childOf(QV::childContainer(panel, "cursor"), "over");
    if (target && target == windowArea) return QV::childOf(QV::childContainer(panel, "window"), "over");
    return QV::childOf(target, "over");
}

void MenuOptions::onButtonOver(QV::Event* event) {
    if (QV::DisplayObject* over = highlightOf(event ? event->target : nullptr)) over->visible = 1;
}

void MenuOptions::onButtonOut(QV::Event* event) {
    if (QV::DisplayObject* over = highlightOf(event ? event->target : nullptr)) over->visible = 0;
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
}

// The dials.

void MenuOptions::onDialPressed(QV::Event* event) {
    activeDial = event ? event->target : nullptr;
    // Release and movement are listened for on the stage, so the drag goes on when the pointer
    // leaves the dial.
    if (QV::DisplayObjectContainer* s = QV::stageObject()) {
        listening.add(s, QV::EVENT_MOUSE_UP, this, &MenuOptions::onDialReleased);
        listening.add(s, QV::EVENT_MOUSE_MOVE, this, &MenuOptions::onDialDragged);
    }
}

// Turns the pointer's stage x into a volume. Right of 675 it is full and left of 350 it is silent,
// with the dial left where it is; in between, the dial follows the pointer and dialVolume reads
// the volume from its place.
void MenuOptions::onDialDragged(QV::Event* event) {
    auto* mouse = static_cast<QV::MouseEvent*>(event);
    if (!mouse || !activeDial) return;
    float value;
    if (mouse->x > 675) {
        value = 1.0f;
    } else if (mouse->x < 350) {
        value = 0.0f;
    } else {
        // setX works in the parent's coordinates while the mouse event is in stage coordinates.
        // For a dial directly on the unscaled panel at x 264, a pointer at 500 gives a local x of
        // 236.
        QV::DisplayObjectContainer* parent = activeDial->getParent();
        QV::Point local =
            parent ? parent->globalToLocal(QV::Point{static_cast<float>(mouse->x), static_cast<float>(mouse->y)})
                   : QV::Point{static_cast<float>(mouse->x), static_cast<float>(mouse->y)};
        activeDial->setX(local.x);
        value = dialVolume(local.x);
        // The lowest part of the range snaps to silence: 0.14 becomes 0, while 0.15 stays.
        if (value < 0.15f) value = 0.0f;
    }
    // The volumes are fractions of full volume.
    value = std::clamp(value, 0.0f, 1.0f);
    // The new level is heard during the drag, but saving is left to onDialReleased, so the profile
    // is not written on each mouse move.
    if (activeDial == soundDial) {
        gameSession().soundVolumeOption = value;
        QV::setSoundVolume(value);
    } else if (activeDial == musicDial) {
        gameSession().musicVolumeOption = value;
        QV::setMusicVolume(value);
    }
}

void MenuOptions::onDialReleased(QV::Event*) {
    if (activeDial && activeDial == soundDial) QV::playSound(menuClickSound, "GUI", 1.0f);
    // The sample for the music dial is played through the music channel, and only when the screen
    // was opened from the pause menu.
    if (activeDial && activeDial == musicDial && pauseMenu) QV::playMusic(menuClickSound, "TEST", false, 1.0f, false);
    saveProfile();
    activeDial = nullptr;
    // These two listeners last for a single drag; the next press adds them again.
    if (QV::DisplayObjectContainer* s = QV::stageObject()) {
        listening.remove(s, QV::EVENT_MOUSE_UP, this, &MenuOptions::onDialReleased);
        listening.remove(s, QV::EVENT_MOUSE_MOVE, this, &MenuOptions::onDialDragged);
    }
}

// The check boxes.

void MenuOptions::onOptionClicked(QV::Event* event) {
    QV::DisplayObject* target = event ? event->target : nullptr;
    if (target && target == cursorArea) {
        // The mark on screen decides what the click switches to; the stored option is used only if
        // the art has no mark.
        bool custom = cursorCheckmark ? !cursorCheckmark->visible : !gameSession().customCursorOption;
        if (cursorCheckmark) cursorCheckmark->visible = custom ? 1 : 0;
        // The chosen cursor set is loaded before the pointer is set to "default" again below.
        if (gameSession().stageRoot) gameSession().stageRoot->loadCursors(custom);
        gameSession().customCursorOption = custom;
        if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
    } else if (target && target == windowArea) {
        QV::System* runtime = QV::services().platform;
        if (runtime && runtime->canUseWindowSize(1024, 768)) {
            // A visible mark means the game runs in a window, so the click goes full screen.
            bool fullScreen = windowCheckmark ? windowCheckmark->visible != 0 : !gameSession().fullScreenOption;
            runtime->setFullScreen(fullScreen);
            gameSession().fullScreenOption = fullScreen;
            if (windowCheckmark) windowCheckmark->visible = fullScreen ? 0 : 1;
        } else {
            // The mode is not changed in this case. The panel is hidden while the message is up,
            // and onWindowMessageClosed shows it again.
            panel->visible = 0;
            QV::DialogueBox* box = newMenuBox(this, dialogueBox, "GUI_FULL_SCREEN_NOT_SUPPORTED");
            showMenuBoxButton(box, QV::DialogueBox::CENTER, "GUI_CONFIRM_OK", listening, this,
                              &MenuOptions::onWindowMessageClosed);
            box->show();
        }
    }
    saveProfile();
}

// Lets go of the box and its listener before the panel returns, so that a later refusal can put up
// a new one.
void MenuOptions::onWindowMessageClosed(QV::Event*) {
    forgetMenuBox(dialogueBox, listening, this, &MenuOptions::onWindowMessageClosed);
    if (panel) panel->visible = 1;
}

// Closing.

void MenuOptions::onDone(QV::Event*) {
    if (pauseMenu) {
        onClosed();
        return;
    }
    // A panel that is not yet fully opaque is still fading, and the click is ignored.
    if (!panel || panel->alpha < 1.0f) return;
    // With the listeners gone, a second click on the button cannot start the closing fade again.
    listening.removeAll();
    panel->setAlpha(1.0f);
    QV::tweenToCallback(panel, 0.2f, QV::TWEEN_ALPHA, 0.0f, this, &MenuOptions::onClosed);
}

// The owner is copied to a local and the member cleared before the owner is called. A second call
// then finds nothing to tell, and the calls on the owner need nothing from this object, even if
// closing the options leads to its deletion.
void MenuOptions::onClosed() {
    if (Menu* owner = menu) {
        menu = nullptr;
        owner->closeOptions();
        owner->setButtonsActive(true);
    } else if (MenuPause* owner = pauseMenu) {
        pauseMenu = nullptr;
        owner->onOptionsClosed();
    }
}
