/*
 * Wires the HUD's buttons, writes their labels and answers events sent to the HUD itself, such as
 * a new bar or a changed object count. Art is looked up by child name and may be missing, so
 * methods test their pointers before use. Roll-overs share a pair of handlers that choose by the
 * target's name. Guide, journal and pause menu open only when no hand tutorial is waiting and the
 * input gate is open. Hint work is passed on to a HudHints object, while the help screen and the
 * collectible tab are loaded on demand and hung on the game if there is one.
 */
#include "game/session/CustomInventory.h"

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/System.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/display/PartFrames.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/MarkerText.h"
#include "game/app/PersistentInt.h"
#include "game/app/StringTable.h"
#include "game/session/Cursor.h"
#include "game/session/FoundItemQueue.h"
#include "game/session/FrontEndHooks.h"
#include "game/session/Game.h"
#include "game/session/Guide.h"
#include "game/session/HudHints.h"
#include "game/session/SessionArt.h"

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kGuideButtonX = 841.0f;
constexpr float kTabHiddenX = -470.0f;
constexpr float kTabShownX = -50.0f;
constexpr float kTabY = 50.0f;
// Both times count from the tab's creation: it has slid in after 0.6 seconds, takes a click from 1
// second on and leaves by itself at 3.5 seconds.
constexpr uint32_t kTabClickDelayMs = 1000;
constexpr uint32_t kTabStayMs = 3500;
// The book's timeline: closed at rest (0 and 28), open (95).
constexpr uint32_t kBookRest = 0;
constexpr uint32_t kBookRestAgain = 28;
constexpr uint32_t kBookOpening = 1;
constexpr uint32_t kBookClosing = 15;
constexpr uint32_t kBookHint = 31;
constexpr uint32_t kBookOpen = 95;

bool inBonusReplay() { return getVariable("BONUS_PLAY").equals("true"); }

// Gives null both for null and for an object of another type, so callers need a single test.
QV::Sprite* spriteOf(QV::DisplayObject* object) { return dynamic_cast<QV::Sprite*>(object); }

// A missing book counts as not at rest.
bool bookAtRest(QV::Timeline* book) {
    return book && (book->currentFrame == kBookRest || book->currentFrame == kBookRestAgain);
}

// A button's "over" child, shown or hidden, never catching the mouse itself.
void showOver(QV::DisplayObject* button, bool shown) {
    QV::setOverVisible(button, shown);
    QV::setMouse(QV::childOf(button, "over"), false);
}

void setDefaultCursor() {
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
}

// Takes null, so the result of createMarkerText can be passed on unchecked.
void colourText(QV::TextField* field, const float colour[4]) {
    if (field) field->setColor(colour[0], colour[1], colour[2], colour[3]);
}

}  // namespace

CustomInventory::CustomInventory() {
    // Clicks on the hint button are tested by its rectangle.
    if (QV::DisplayObject* hint = QV::childOf(hudArt, "hint_btn")) hint->setHitTestMode(0);
    wireGuideButton();
    if (QV::DisplayObject* background = QV::childOf(inventoryBar, "background")) background->setEnabled(true, false);
    wireJournalButton();
    if (QV::DisplayObject* foreground = QV::childOf(hudArt, "forground")) {
        foreground->setEnabled(true, false);
        foreground->setHitTestMode(1);
    }
    wireMenuButton();
    writeLabels();
    // The HUD listens to itself: other code reports changes by dispatching these events on it.
    listening.add(this, HUD_EVENT_HO_COUNT_CHANGED, this, &CustomInventory::onHOCountChanged);
    listening.add(this, HUD_EVENT_LEAVE_HO_SCENE, this, &CustomInventory::onLeaveHOScene);
    listening.add(this, HUD_EVENT_HO_LEVEL_COMPLETE, this, &CustomInventory::onHOLevelComplete);
    listening.add(this, HUD_EVENT_INVENTORY_BAR, this, &CustomInventory::onBarShown);
    listening.add(this, HUD_EVENT_HO_BAR, this, &CustomInventory::onBarShown);
    listening.add(this, HUD_EVENT_PUZZLE_BAR, this, &CustomInventory::onBarShown);
    listening.add(this, HUD_EVENT_POPUP_OPEN, this, &CustomInventory::onPopupOpen);
    // Other methods use hints without testing it, so it has to exist before the first HUD event or
    // hint call arrives.
    hints = std::make_unique<HudHints>(*this);
    listening.add(this, HUD_EVENT_HINT_CLICK, this, &CustomInventory::onHintClick);
}

CustomInventory::~CustomInventory() {
    // Goes first, while the HUD it was given is still whole. The tab and the help screen are taken
    // away explicitly because they may be children of the game, not of this HUD.
    hints.reset();
    dropIllusionTab();
    closeHelp();
}

void CustomInventory::grantHintMirror() { hints->grantHintMirror(); }

void CustomInventory::onHintClick(QV::Event*) { hints->onHintClick(); }

void CustomInventory::closeGuide(Guide* closing) {
    if (closing) closing->removeAndDeleteLater();
    // The handle is released even when no guide is passed, and the user area that openGuide made
    // transparent is shown again.
    guide.release();
    if (currentGame() && gameSession().userArea) gameSession().userArea->alpha = 1.0f;
}

void CustomInventory::wireGuideButton() {
    QV::DisplayObject* loaded = loadArt("data/swf/guide_button.qvf");
    if (!loaded) return;
    guideButton = loaded;
    loaded->setX(kGuideButtonX);
    addChild(loaded);
    // Added only when the guide button's art was loaded; without it the slide events have no
    // listener here.
    listening.add(this, HUD_EVENT_SLIDE_OUT, this, &CustomInventory::onSlideOut);
    listening.add(this, HUD_EVENT_SLIDE_IN, this, &CustomInventory::onSlideIn);
    QV::DisplayObject* nav = QV::childOf(loaded, "nav_guide");
    if (!nav) return;
    QV::setOverVisible(nav, false);
    colourText(createMarkerText(nav, "GUI_STATEGY_GUIDE", "Main", 0.0f, 0.0f, false, "center", 1.0f, kWhite), kWhite);
    // onButtonOver and onButtonOut recognise the button by this name.
    nav->name = "nav_guide";
    nav->setEnabled(true, false);
    listening.add(nav, QV::EVENT_ROLL_OVER, this, &CustomInventory::onButtonOver);
    listening.add(nav, QV::EVENT_ROLL_OUT, this, &CustomInventory::onButtonOut);
    listening.add(nav, QV::EVENT_CLICK, this, &CustomInventory::openGuide);
}

void CustomInventory::wireJournalButton() {
    journalButton = spriteOf(QV::childOf(hudArt, "book"));
    if (!journalButton) return;
    // Holds the book at frame 0, one of the two rest frames from which it may be opened.
    QV::stopAt(journalButton, 0u);
    journalButton->setEnabled(true, false);
    listening.add(journalButton, QV::EVENT_ROLL_OVER, this, &CustomInventory::onButtonOver);
    listening.add(journalButton, QV::EVENT_ROLL_OUT, this, &CustomInventory::onButtonOut);
    listening.add(journalButton, QV::EVENT_CLICK, this, &CustomInventory::openJournal);
    // Listeners are attached even while the book is hidden, so setJournalButtonVisible is enough
    // to bring it into use later.
    if (!getVariable("JOURNAL_ACHIEVED").equals("true")) journalButton->visible = 0;
}

void CustomInventory::wireMenuButton() {
    menuButton = spriteOf(QV::childOf(hudArt, "menu_btn"));
    if (!menuButton) return;
    menuButton->setEnabled(true, false);
    showOver(menuButton, false);
    listening.add(menuButton, QV::EVENT_ROLL_OVER, this, &CustomInventory::onButtonOver);
    listening.add(menuButton, QV::EVENT_ROLL_OUT, this, &CustomInventory::onButtonOut);
    listening.add(menuButton, QV::EVENT_CLICK, this, &CustomInventory::openPauseMenu);
}

void CustomInventory::writeLabels() {
    if (menuButton)
        colourText(createMarkerText(menuButton, "GUI_HUD_MENU", "Main", 0.0f, 0.0f, false, "center", 1.0f, kBlack),
                   kBlack);
    if (inventoryBar)
        colourText(
            createMarkerText(inventoryBar, "GUI_HUD_INVENTORY", "Main", 0.0f, 0.0f, false, "center", 1.0f, kWhite),
            kWhite);
    if (hoBar) {
        // The one label that is kept, because onHOCountChanged rewrites it with the current
        // number.
        hoCounterLabel = createMarkerText(hoBar, "GUI_HUD_HO", "Main", 0.0f, 0.0f, false, "center", 1.0f, kWhite);
        colourText(hoCounterLabel, kWhite);
    }
    if (puzzleBar)
        colourText(createMarkerText(puzzleBar, "GUI_SKIP_PUZZLE", "Main", 0.0f, 0.0f, false, "center", 1.0f, kWhite),
                   kWhite);
}

// Both variables are compared as text. The tutorial waits only if it was requested and the second
// one reads exactly "false"; any other value lets the buttons work.
bool CustomInventory::handTutorialPending() {
    return getVariable("REQUSTED_TUTORIALS").equals("true") && getVariable("VIEWED_HAND_TUTORIAL").equals("false");
}

// Needs a game and a user area that takes the mouse. The lock is a depth, so with two nested locks
// both must be released before the gate opens.
bool CustomInventory::inputGateOpen() {
    return currentGame() && gameSession().userArea && gameSession().userArea->mouseEnabled &&
           currentGame()->inputLockDepth == 0;
}

void CustomInventory::setJournalButtonVisible(bool visible) {
    if (journalButton) journalButton->visible = visible ? 1 : 0;
}

// ---- Buttons ----

void CustomInventory::openGuide(QV::Event*) {
    if (handTutorialPending() || !inputGateOpen()) return;
    auto* opened = new Guide();
    guide = opened;
    // Built before it is added, so it is complete when it joins the HUD.
    opened->build();
    addChild(opened);
    // Alpha 0 hides the user area while the guide is up; closeGuide sets it back to 1.
    if (currentGame() && gameSession().userArea) gameSession().userArea->alpha = 0.0f;
}

void CustomInventory::openJournal(QV::Event*) {
    if (handTutorialPending() || !inputGateOpen()) return;
    QV::playSound("data//audio//SFX//CH1//sfx_paper_1.ogg", "GAME", 1.0f);
    if (currentGame()) currentGame()->openJournal();
    onJournalOpened();
}

void CustomInventory::openPauseMenu(QV::Event*) {
    if (handTutorialPending() || !inputGateOpen()) return;
    // A menu still open is kept, so a second click doesn't build another.
    if (pauseMenu) return;
    // A held item goes back to the bar before the menu opens. Passing false leaves a pending
    // failed-use check running.
    if (gameSession().cursorObject) gameSession().cursorObject->cancelDrag(false);
    if (frontEndHooks().openPauseMenu) pauseMenu = frontEndHooks().openPauseMenu(this);
}

void CustomInventory::onJournalOpened() {
    QV::Timeline* book = QV::timelineOf(journalButton);
    // Starts only from a rest frame, so a book already open or in motion isn't thrown back to the
    // beginning.
    if (bookAtRest(book)) book->gotoAndPlay(kBookOpening);
}

void CustomInventory::onJournalClosed() {
    // Unlike opening, this has no rest test: the closing part plays from whatever frame the book
    // is on.
    if (QV::Timeline* book = QV::timelineOf(journalButton)) book->gotoAndPlay(kBookClosing);
    // A roll-over may have left the cover on "over", so it is reset here without waiting for a
    // roll-out.
    if (QV::Timeline* closed = QV::timelineOf(QV::childOf(journalButton, "closed")))
        closed->gotoAndStop(QV::String("out"));
}

void CustomInventory::playJournalHintReceived() {
    if (QV::Timeline* book = QV::timelineOf(journalButton)) book->gotoAndPlay(kBookHint);
    QV::playSound("data//audio//SFX//CH1//sfx_journalhintreceive.ogg", "Sound", 1.0f);
}

void CustomInventory::updateMirrorMasks() { hints->updateMirrorMasks(); }

void CustomInventory::onButtonOver(QV::Event* event) {
    QV::DisplayObject* target = event->target;
    if (!target) return;
    if (target->name.equals("nav_guide")) {
        // The guide button lights up only when the user area takes the mouse; the menu button and
        // the book have no such test.
        if (handTutorialPending() || !gameSession().userArea || !gameSession().userArea->mouseEnabled) return;
        showOver(target, true);
    } else if (target->name.equals("menu_btn")) {
        showOver(target, true);
    } else if (target->name.equals("book")) {
        QV::Timeline* book = QV::timelineOf(target);
        // At rest the highlight is on the nested cover's timeline, while the open book at frame 95
        // has a highlight of its own. On frames between, nothing is done, so a running animation
        // isn't broken off.
        if (bookAtRest(book)) {
            QV::playSound("data//audio//SFX//Game//sfx_page.ogg", "GAME", 1.0f);
            if (QV::Timeline* closed = QV::timelineOf(QV::childOf(target, "closed")))
                closed->gotoAndStop(QV::String("over"));
        } else if (book && book->currentFrame == kBookOpen) {
            // The label must be spelled as in the art and as in the test in onButtonOut.
            book->gotoAndStop(QV::String("hightlight"));
        }
    } else if (target->name.equals("help_close")) {
        QV::setOverVisible(target, true);
    }
}

void CustomInventory::onButtonOut(QV::Event* event) {
    QV::DisplayObject* target = event->target;
    if (!target) return;
    if (target->name.equals("nav_guide")) {
        // Leaves the whole method, so the default cursor isn't set in this case.
        if (handTutorialPending()) return;
        showOver(target, false);
    } else if (target->name.equals("menu_btn")) {
        showOver(target, false);
    } else if (target->name.equals("book")) {
        QV::Timeline* book = QV::timelineOf(target);
        if (bookAtRest(book)) {
            if (QV::Timeline* closed = QV::timelineOf(QV::childOf(target, "closed")))
                closed->gotoAndStop(QV::String("out"));
        } else if (book && book->getCurrentLabel().equals("hightlight")) {
            // A highlighted book has left frame 95 and is recognised by its label instead; this
            // puts it back, so the next roll-over finds it open again.
            book->gotoAndStop(kBookOpen);
        }
    } else if (target->name.equals("help_close")) {
        QV::setOverVisible(target, false);
    }
    setDefaultCursor();
}

// ---- Help screen ----

void CustomInventory::showHelp() {
    // Removes a help screen still open, so helpScreen never loses track of one.
    closeHelp();
    QV::DisplayObject* loaded = loadArt("data//swf//GUI_HelpInfo.qvf");
    helpScreen = QV::containerOf(loaded);
    if (!helpScreen) {
        // Art that isn't a container can't be used here, and nothing else holds it, so it is
        // queued for deletion.
        if (loaded) QV::deleteLater(loaded);
        return;
    }
    helpScreen->name = "help";
    if (currentGame())
        currentGame()->addChild(helpScreen);
    else
        addChild(helpScreen);
    static const char* const kTexts[][2] = {
        {"hidden", "GUI_HELP_HO"},       {"journal", "GUI_HELP_JOURNAL"},   {"hint", "GUI_HELP_HINT"},
        {"handcursor", "GUI_HELP_HAND"}, {"movecursor", "GUI_HELP_NAV"},    {"lookcursor", "GUI_HELP_MAGNIFY"},
        {"talkcursor", "GUI_HELP_SPEECH"}, {"text", "GUI_HELP_TEXT"},      {"header", "GUI_HELP_HEADER"},
    };
    for (const auto& entry : kTexts) setMarkerText(helpScreen->getChildByName(entry[0], true), entry[1], nullptr);
    // The order matters: all children are switched off first, then the screen, the close button
    // and the underlay are switched on. The other way round, the button would be dead.
    helpScreen->setChildrenEnabled(false);
    helpScreen->setEnabled(true, false);
    if (QV::DisplayObject* close = helpScreen->getChildByName("help_close", true)) {
        QV::setOverVisible(close, false);
        close->setEnabled(true, false);
        listening.add(close, QV::EVENT_CLICK, this, &CustomInventory::closeHelp);
        listening.add(close, QV::EVENT_ROLL_OVER, this, &CustomInventory::onButtonOver);
        listening.add(close, QV::EVENT_ROLL_OUT, this, &CustomInventory::onButtonOut);
    }
    if (QV::DisplayObject* underlay = helpScreen->getChildByName("underlay", true)) {
        underlay->setEnabled(true, false);
        // A click on the underlay closes the screen just as the close button does.
        listening.add(underlay, QV::EVENT_CLICK, this, &CustomInventory::closeHelp);
    }
}

void CustomInventory::closeHelp(QV::Event*) {
    if (!helpScreen) return;
    helpScreen->removeAndDeleteLater();
    helpScreen = nullptr;
    // With a pause menu still open, its panel is shown again once the help is gone. The early
    // return above keeps this from happening when no help was open.
    if (pauseMenu && frontEndHooks().showPausePanel) frontEndHooks().showPausePanel(pauseMenu.get());
}

// ---- Collectible tab ----

void CustomInventory::showIllusionTab() {
    // An earlier tab goes with its timers, so its pending slide-out can't cut the new one short.
    dropIllusionTab();
    QV::DisplayObject* tab = loadArt("data/swf/GUI_illusion_tab.qvf");
    PersistentInt found("HICO_COUNT", 0);
    ++found;
    // The count has already gone up, so a find is recorded even when the tab's art can't be
    // loaded.
    if (!tab) return;
    illusionTab = tab;
    tab->name = "illusion tab";
    if (currentGame())
        currentGame()->addChild(tab);
    else
        addChild(tab);
    tab->setPosition(kTabHiddenX, kTabY);
    if (QV::DisplayObject* label = QV::childOf(tab, "label"))
        colourText(createMarkerText(label, "FOUND_HICO_1", "Main", 0.0f, 0.0f, false, "center", 1.0f, kWhite), kWhite);
    if (QV::DisplayObjectContainer* numbers =
            QV::childOf(tab, "numbers") ? QV::childOf(tab, "numbers")->asContainer() : nullptr) {
        // All the number pictures are hidden before one is shown. With 2 stored before this find,
        // the count is now 3 and "c_3" appears.
        for (int32_t i = 0; i < numbers->children.count(); ++i)
            if (QV::DisplayObject* number = numbers->children[i].get()) number->visible = 0;
        QV::setShown(QV::childOf(numbers, QV::String("c_").concatInt(found.getValue())), true);
    }
    QV::tweenTo(tab, 0.6f, QV::TWEEN_X, kTabShownX, QV::EASE_BACK_OUT);
    // The second's delay keeps the click that led to the find from dismissing the tab at once.
    QV::setTimeout(this, kTabClickDelayMs, &CustomInventory::listenForTabClick);
    QV::setTimeout(this, kTabStayMs, &CustomInventory::slideTabOutLater);
}

void CustomInventory::listenForTabClick(int32_t) {
    if (!currentGame()) return;
    listening.add(static_cast<Game*>(currentGame()), QV::EVENT_CLICK, this, &CustomInventory::onTabClick);
    // Remembered in a handle, since the current game may be another one, or gone, when the
    // listener has to be removed.
    tabClickSource = static_cast<QV::DisplayObject*>(currentGame());
}

void CustomInventory::onTabClick(QV::Event*) { slideTabOut(); }

void CustomInventory::slideTabOutLater(int32_t) { slideTabOut(); }

// Reached by the click and by the timer. Stopping first cancels whichever didn't fire, so the tab
// slides out once, and ends a slide-in that is still running.
void CustomInventory::slideTabOut() {
    if (!stopIllusionTab()) return;
    QV::tweenToCallback(illusionTab, 0.4f, QV::TWEEN_X, kTabHiddenX, this, &CustomInventory::onTabSlidOut);
}

void CustomInventory::onTabSlidOut() { dropIllusionTab(); }

// Cancels the tab's pending calls, click listener and tweens; false without a tab.
bool CustomInventory::stopIllusionTab() {
    QV::clearTimeout(this, &CustomInventory::listenForTabClick);
    QV::clearTimeout(this, &CustomInventory::slideTabOutLater);
    if (QV::DisplayObject* source = tabClickSource.get())
        listening.remove(source, QV::EVENT_CLICK, this, &CustomInventory::onTabClick);
    tabClickSource.release();
    // Tested only after the timers and the listener are gone, so those are cleaned up even when
    // there is no tab.
    if (!illusionTab) return false;
    QV::killTweensOf(illusionTab);
    return true;
}

// Takes the tab away with its pending calls and its click listener.
void CustomInventory::dropIllusionTab() {
    if (!stopIllusionTab()) return;
    // Detached at once but deleted later; the field is cleared so that a repeated call stops at
    // the test above.
    illusionTab->removeFromParent();
    QV::deleteLater(illusionTab);
    illusionTab = nullptr;
}

// ---- HUD events ----

void CustomInventory::onSlideIn(QV::Event*) { QV::setShown(QV::childOf(hudArt, "Anim_SmokeOutlet"), true); }

void CustomInventory::onSlideOut(QV::Event*) { QV::setShown(QV::childOf(hudArt, "Anim_SmokeOutlet"), false); }

void CustomInventory::onBarShown(QV::Event* event) {
    // Three events are wired to this method, so the last branch stands for the puzzle bar.
    if (event->type == HUD_EVENT_INVENTORY_BAR) {
        mode = "inventory";
        hints->onInventoryBarShown();
    } else if (event->type == HUD_EVENT_HO_BAR) {
        mode = "hidden object";
        hints->onHOListBarShown();
        // Refreshes the counter as its bar appears, so it doesn't show the number of an earlier
        // level.
        onHOCountChanged(event);
    } else {
        mode = "minigame";
        hints->onPuzzleBarShown();
    }
}

void CustomInventory::onPopupOpen(QV::Event*) {
    QV::DisplayObjectContainer* popup = foundItems->popup();
    QV::DisplayObject* button = QV::childOf(popup, "button1");
    if (!button) return;
    // The last button is unwired first, or a popup reusing it would get every listener twice. The
    // handle is empty if that button no longer exists.
    if (QV::DisplayObject* old = popupButton.get()) {
        listening.remove(old, QV::EVENT_ROLL_OVER, this, &CustomInventory::onPopupButtonOver);
        listening.remove(old, QV::EVENT_ROLL_OUT, this, &CustomInventory::onPopupButtonOut);
        listening.remove(old, QV::EVENT_CLICK, this, &CustomInventory::onPopupButtonClick);
    }
    popupButton = button;
    listening.add(button, QV::EVENT_ROLL_OVER, this, &CustomInventory::onPopupButtonOver);
    listening.add(button, QV::EVENT_ROLL_OUT, this, &CustomInventory::onPopupButtonOut);
    listening.add(button, QV::EVENT_CLICK, this, &CustomInventory::onPopupButtonClick);
}

void CustomInventory::onPopupButtonOver(QV::Event* event) { QV::setOverVisible(event->target, true); }

void CustomInventory::onPopupButtonOut(QV::Event* event) { QV::setOverVisible(event->target, false); }

// Works once per opening: the button is unwired here and stays so until onPopupOpen runs again.
void CustomInventory::onPopupButtonClick(QV::Event* event) {
    if (QV::DisplayObject* button = event->target) {
        listening.remove(button, QV::EVENT_ROLL_OVER, this, &CustomInventory::onPopupButtonOver);
        listening.remove(button, QV::EVENT_ROLL_OUT, this, &CustomInventory::onPopupButtonOut);
        listening.remove(button, QV::EVENT_CLICK, this, &CustomInventory::onPopupButtonClick);
        // With the roll-out listener gone nothing else would hide the highlight.
        QV::setOverVisible(button, false);
    }
    popupButton.release();
}

void CustomInventory::onLeaveHOScene(QV::Event*) {
    if (currentGame()) currentGame()->showScreen(getPreviousScreen());
    // Last, because in a replay this queues the game and the HUD for deletion.
    if (inBonusReplay()) returnToBonusContent();
}

void CustomInventory::onHOLevelComplete(QV::Event*) {
    if (inBonusReplay()) returnToBonusContent();
}

// The counter reads the objects of the running level not found yet.
void CustomInventory::onHOCountChanged(QV::Event*) {
    if (!hoCounterLabel) return;
    int32_t remaining = 0;
    // Without a running level the loop is skipped and the counter reads 0.
    if (currentGame() && !currentGame()->getCurrentHOLevelId().isEmpty()) {
        // Empty references are passed over. Of 12 objects with 5 found, 7 remain and the label
        // ends in " 7".
        for (const HOItemRef& item : getHOLevelState())
            if (item && !item->found) ++remaining;
    }
    hoCounterLabel->setText(getString("GUI_HUD_HO").concat(" ").concatInt(remaining));
}

void CustomInventory::returnToBonusContent() {
    // Sound and music are released and the timers resumed before the hook, as it replaces the game
    // this HUD belongs to.
    QV::releaseAllSounds();
    QV::releaseAllMusic();
    if (QV::services().platform) QV::services().platform->resumeTimers();
    // The game and this HUD are queued for deletion from here on.
    if (frontEndHooks().returnToReplays) frontEndHooks().returnToReplays(ReplayPage::HiddenObjectScenes);
}
