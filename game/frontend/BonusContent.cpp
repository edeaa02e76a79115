/*
 * Builds the bonus hub from its art, wires or dims each button by the player's progress, and
 * handles what the buttons open, apart from the pages, which belong to the selection book.
 * Progress is read once, in the constructor, so the locks stay as they are while the hub is open.
 * The case-file sheet and the guide are children of the hub, and their pointers are nulled when
 * they are queued for deletion, so null means closed. Leaving goes either back to the menu or on
 * into the bonus chapter.
 */
#include "game/frontend/BonusContent.h"

#include "engine/display/ChildLookup.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/Application.h"
#include "game/app/GameState.h"
#include "game/app/MarkerText.h"
#include "game/app/StoryHooks.h"
#include "game/frontend/DialogueBox.h"
#include "game/frontend/FrontendArt.h"
#include "game/frontend/Menu.h"
#include "game/frontend/MenuBoxes.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/Guide.h"

namespace {

const char* const kHubArt = "data/swf/Bonus_Content.qvf";
const char* const kCaseFileArt = "data/swf/GUI_casefile.qvf";
const char* const kHubMusic = "data//audio//Music//MUS_Searching.ogg";
constexpr uint32_t kVinesPauseMs = 1500;

// Nulls the caller's field as well, so it can be called again or on a clip that was never opened.
void removeWithChildren(QV::DisplayObjectContainer*& clip) {
    if (!clip) return;
    clip->removeAndDeleteLater();
    clip = nullptr;
}

}  // namespace

BonusContent::BonusContent() {
    setCursorNamed("default");
    hubClip = loadArtClip(kHubArt, "Bonus content art missing");
    // Without art there is nothing to wire, and the menu music is not started either.
    if (!hubClip) return;
    addChild(hubClip);
    // Takes the decorations out of mouse input, so they cannot catch clicks meant for the buttons.
    for (const char* decoration : {"foregroud", "rain"})
        if (QV::DisplayObject* child = hubClip->getChildByName(decoration, true)) child->setEnabled(false, false);

    // The first flag opens the bonus chapter and the case files, the second the puzzles and the
    // music. Extras and exit are open from the start.
    bool storyDone = variableIsTrue("END_OF_HL_G");
    bool chapterDone = variableIsTrue("END_OF_HL_G_LX");
    if (QV::Sprite* vines = QV::childSprite(hubClip, "Anim_Vines")) {
        if (storyDone) {
            vines->visible = 0;
        } else {
            // The vines rest on frame 0 until a click plays them from frame 1.
            if (QV::Timeline* t = vines->timeline.get()) t->gotoAndStop(0u);
            vines->setEnabled(true, false);
            listening.add(vines, QV::EVENT_CLICK, this, &BonusContent::onVinesClick);
        }
    }

    struct Lock {
        const char* name;
        bool unlocked;
        QV::Listener click;
    };
    // Held in a variable because the loop below compares against it to pick out the bonus
    // chapter's button.
    const QV::Listener play = QV::Listener::member(this, &BonusContent::startBonusChapter);
    const Lock locks[] = {{"play", storyDone, play},
                          {"puzzles", chapterDone, QV::Listener::member(&selection, &BonusBook::onPuzzlesButton)},
                          {"casefiles", storyDone, QV::Listener::member(this, &BonusContent::openCaseFiles)},
                          {"extras", true, QV::Listener::member(&selection, &BonusBook::onExtrasButton)},
                          {"music", chapterDone, QV::Listener::member(&selection, &BonusBook::onMusicButton)},
                          {"exit", true, QV::Listener::member(this, &BonusContent::onExit)}};
    for (const Lock& lock : locks) {
        QV::DisplayObjectContainer* button = QV::childContainer(hubClip, lock.name);
        if (!button) continue;
        QV::setOverVisible(button, false);
        if (lock.unlocked) {
            wireBonusButton(button, listening, lock.click);
            continue;
        }
        // A locked button is dimmed but still takes clicks, which explain the lock.
        setDimmed(button, true);
        // Under the vines the bonus chapter takes no input at all.
        if (lock.click != play) wireButton(button, &BonusContent::showLockedMessage);
    }

    QV::playMusic(kHubMusic, "MENU", true, 1.0f, false);
    QV::setMusicGroupFadeOut("MENU", 15.0f);
}

BonusContent::~BonusContent() {
    // A pending vines timeout would call into a deleted hub, so it is cancelled here. Tweens stop
    // before their clips are queued, and the gallery's removal listener comes off before the book
    // goes.
    setCursorNamed("default");
    QV::clearTimeoutsOf(this);
    selection.stopFading();
    if (caseFile) QV::killTweensOf(caseFile);
    selection.forgetPicture();
    removeWithChildren(hubClip);
    selection.queueBook();
}

// Registers the click in `listening`, the hub's own registration, so it does not outlive the hub.
void BonusContent::wireButton(QV::DisplayObject* button, void (BonusContent::*click)(QV::Event*)) {
    wireBonusButton(button, listening, this, click);
}

// Null as well when the parent is something other than a Menu.
Menu* BonusContent::parentMenu() const { return dynamic_cast<Menu*>(getParent()); }

// Messages.

void BonusContent::showMessage(const QV::String& header, const QV::String& message) {
    dropMenuBox(messageBox);
    messageBox = new QV::DialogueBox();
    addChild(messageBox);
    for (QV::DisplayObjectContainer* side : {messageBox->leftButton, messageBox->rightButton})
        if (side) side->visible = 0;
    messageBox->setHeader(header);
    messageBox->setMessage(message, "Main", 0, 15, 1.0f, 1.0f, 1.0f, 1.0f, 1.0);
    showMenuBoxButton(messageBox, QV::DialogueBox::CENTER, "GUI_CONFIRM_OK", listening, this,
                      &BonusContent::closeMessage);
    messageBox->show();
}

void BonusContent::showLockedMessage(QV::Event* event) {
    // The button's name completes the text id: a click on the locked "puzzles" asks for
    // GUI_BONUS_LOCKED_puzzles.
    QV::String name = event && event->target ? event->target->name : QV::String("");
    showMessage("GUI_CONTENTS_LOCKED", QV::String("GUI_BONUS_LOCKED_").concat(name));
}

void BonusContent::closeMessage(QV::Event*) {
    forgetMenuBox(messageBox, listening, this, &BonusContent::closeMessage);
    dropMenuBox(messageBox);
}

// The vines over the locked bonus chapter shake on a click and ignore clicks meanwhile.

void BonusContent::onVinesClick(QV::Event* event) {
    // The id is written out because the target here is named "Anim_Vines", not "play".
    showMessage("GUI_CONTENTS_LOCKED", "GUI_BONUS_LOCKED_play");
    if (auto* vines = dynamic_cast<QV::Sprite*>(event ? event->target : nullptr)) {
        if (QV::Timeline* t = vines->timeline.get()) t->gotoAndPlay(1u);
        // Further clicks are ignored until enableVines puts the listener back after kVinesPauseMs,
        // 1.5 seconds.
        listening.remove(vines, QV::EVENT_CLICK, this, &BonusContent::onVinesClick);
    }
    QV::setTimeout(this, kVinesPauseMs, &BonusContent::enableVines);
}

// Looks the vines up again instead of keeping a pointer across the pause.
void BonusContent::enableVines(int32_t) {
    if (QV::Sprite* vines = QV::childSprite(hubClip, "Anim_Vines"))
        listening.add(vines, QV::EVENT_CLICK, this, &BonusContent::onVinesClick);
}

void BonusContent::onExit(QV::Event*) {
    Menu* menu = parentMenu();
    if (menu && menu->mainClip) menu->mainClip->visible = 1;
    // The menu must not keep a pointer to a hub that is about to be deleted; a pointer to a
    // different hub is left alone. The deletion is queued, since the exit button's click is still
    // being handled.
    if (menu && menu->bonusContent == this) menu->bonusContent = nullptr;
    removeAndDeleteLater();
}

// The bonus chapter.

void BonusContent::startBonusChapter(QV::Event*) {
    // Both variables are set before startGame, so the game finds them in place when it starts.
    setVariable("BONUS_PLAY", "false");
    setVariable("BONUS_CHAPTER", "true");
    Menu* menu = parentMenu();
    Application* owner = menu ? menu->application : nullptr;
    if (!owner) return;
    QV::stopAllMusic();
    owner->startGame();
    Game* game = currentGame();
    if (!game) return;
    // An empty name means there is no screen to resume, so the chapter begins at its first block.
    QV::String last = getLastScreen();
    if (last.isEmpty())
        game->startBlockAndShowScreen(story::kBonusChapterStart.location, story::kBonusChapterStart.block);
    else
        game->showScreen(last);
    // Comes after the game has been given its screen; the early returns above leave the menu's
    // clips alone. From here on the hub's members are not used.
    menu->releaseClips();
    Menu::restoreHeldItems(game);
}

// Case files: six black texts on a sheet.

void BonusContent::openCaseFiles(QV::Event*) {
    // A click during the fade-in would otherwise leave a tween running on a clip queued for
    // deletion.
    if (caseFile) QV::killTweensOf(caseFile);
    removeWithChildren(caseFile);
    caseFile = loadArtClip(kCaseFileArt, "Case file art missing");
    if (!caseFile) return;
    addChild(caseFile);
    caseFile->setAlpha(0.0f);
    QV::tweenTo(caseFile, 0.5f, QV::TWEEN_ALPHA, 1.0f);
    // Only the close button is enabled again, so the rest of the sheet takes no clicks.
    caseFile->setChildrenEnabled(false);
    if (QV::DisplayObjectContainer* close = QV::childContainer(caseFile, "close")) {
        QV::setOverVisible(close, false);
        close->setEnabled(true, false);
        wireButton(close, &BonusContent::closeCaseFiles);
    }
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Placeholder text1 receives LX_CASEFILE_1, and so on up to 6; a placeholder the art lacks is
    // skipped.
    for (int32_t n = 1; n <= 6; ++n) {
        QV::String placeholder = QV::String("text").concatInt(n);
        QV::DisplayObject* clip = caseFile->getChildByName(placeholder, true);
        if (!clip) continue;
        QV::TextField* text = createMarkerText(clip, QV::String("LX_CASEFILE_").concatInt(n), "Main", 0.0f, 0.0f,
                                               false, "center", 1.0f, black);
        if (text) text->setColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

void BonusContent::closeCaseFiles(QV::Event*) {
    // The sheet can be closed within the half second of its fade-in, so that tween is stopped
    // first.
    if (caseFile) QV::killTweensOf(caseFile);
    removeWithChildren(caseFile);
}

// The strategy guide, in the book's place.

void BonusContent::openStrategyGuide(QV::Event*) {
    selection.drop();
    if (guide) {
        guide->removeAndDeleteLater();
        guide = nullptr;
    }
    guide = new Guide();
    // The guide does not delete itself: its closer hands it back to the hub, which holds the
    // pointer.
    guide->setCloser([this](Guide* closing) { closeGuide(closing); });
    guide->build();
    addChild(guide);
}

void BonusContent::closeGuide(Guide* closing) {
    // A guide that has already been replaced must not take down its successor, so only the current
    // one is accepted.
    if (!closing || closing != guide) return;
    guide->removeAndDeleteLater();
    guide = nullptr;
}
