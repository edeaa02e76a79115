#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"
#include "game/app/SessionServices.h"
#include "game/session/NewInventory.h"

namespace QV {
class TextField;
}  // namespace QV
class Guide;
class HudHints;

// The game's HUD: the bars of NewInventory with the game's buttons (guide,
// journal, menu), the help screen, the collectible tab, the HUD mode, the bar
// labels and the listeners of the HUD events. The guide, journal and menu
// buttons do nothing while the hand tutorial is pending or the game's input
// is closed (its user area refuses the mouse or its input lock is held).
class CustomInventory : public NewInventory, public SessionHud {
public:
    CustomInventory();
    ~CustomInventory() override;

    // The mirror puzzle grants hints (its reveal then plays).
    void grantHintMirror();
    // The strategy guide's close button: the guide goes and the location shows again.
    void closeGuide(Guide* guide);

    // SessionHud.
    void setJournalButtonVisible(bool visible) override;
    void playJournalHintReceived() override;
    void updateMirrorMasks() override;
    void keepWaitingItems() override { countWaitingItems(); }

    // The book's animations as the journal opens and closes.
    void onJournalOpened();
    void onJournalClosed();
    // The help screen over the game, from the pause menu.
    void showHelp();
    void closeHelp(QV::Event* event = nullptr);
    // The menu button: the pause menu, unless one is open already.
    void openPauseMenu(QV::Event* event = nullptr);
    // Slides in the tab that counts the hidden collectibles found, one more
    // than before; a tab still shown is replaced.
    void showIllusionTab();

    // The hand tutorial is asked for and not yet seen.
    static bool handTutorialPending();
    // The game takes clicks: its user area accepts the mouse and its input lock is free.
    static bool inputGateOpen();

    // "inventory", "hidden object" or "minigame"; empty until a bar is shown.
    QV::String mode{""};
    // A hidden-object level runs.
    bool hiddenObjectActive = false;
    // The hint has recharged.
    bool hintReady = true;
    // The hint and skip buttons and the mirror masks.
    std::unique_ptr<HudHints> hints;
    // The art's "book" and "menu_btn".
    QV::Sprite* journalButton = nullptr;
    QV::Sprite* menuButton = nullptr;
    QV::Handle<QV::DisplayObject> guideButton;
    // The open strategy guide.
    QV::Handle<QV::DisplayObject> guide;
    QV::TextField* hoCounterLabel = nullptr;
    QV::DisplayObjectContainer* helpScreen = nullptr;
    // The open pause menu (at most one).
    QV::Handle<QV::DisplayObject> pauseMenu;
    QV::DisplayObject* illusionTab = nullptr;

private:
    void wireGuideButton();
    void wireJournalButton();
    void wireMenuButton();
    void writeLabels();
    void openGuide(QV::Event* event);
    void openJournal(QV::Event* event);
    void onButtonOver(QV::Event* event);
    void onButtonOut(QV::Event* event);
    void onSlideIn(QV::Event* event);
    void onSlideOut(QV::Event* event);
    void onBarShown(QV::Event* event);
    void onHintClick(QV::Event* event);
    void onPopupOpen(QV::Event* event);
    void onPopupButtonOver(QV::Event* event);
    void onPopupButtonOut(QV::Event* event);
    void onPopupButtonClick(QV::Event* event);
    void onLeaveHOScene(QV::Event* event);
    void onHOLevelComplete(QV::Event* event);
    void onHOCountChanged(QV::Event* event);
    void listenForTabClick(int32_t);
    void onTabClick(QV::Event* event);
    void slideTabOutLater(int32_t);
    void slideTabOut();
    void onTabSlidOut();
    void dropIllusionTab();
    bool stopIllusionTab();
    // Leaves a bonus replay for the bonus content.
    void returnToBonusContent();

    // The Game the tab's click listener is on.
    QV::Handle<QV::DisplayObject> tabClickSource;
    QV::Handle<QV::DisplayObject> popupButton;

    QV::ListenerRegistration listening;
};
