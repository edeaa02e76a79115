#include "game/frontend/BonusContent.h"

#include <algorithm>

#include "engine/display/OverChild.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartLooks.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/app/MarkerText.h"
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
const char* const kBookArt = "data/swf/GUI_LX_selection.qvf";
const char* const kBackgrounds[] = {"bg_puzzle", "bg_ho",    "bg_concept",   "bg_wallapaper",
                                    "bg_extras", "bg_music", "bg_challenges"};
const char* const kHubMusic = "data//audio//Music//MUS_Searching.ogg";
const char* const kBonusStartLocation = "46_NAV_Gate";
const char* const kBonusStartBlock = "LX Chapter_472";
constexpr uint32_t kVinesPauseMs = 1500;

void removeWithChildren(QV::DisplayObjectContainer*& clip) {
    if (!clip) return;
    clip->removeAndDeleteLater();
    clip = nullptr;
}

bool isShown(const QV::DisplayObject* object) { return object && object->visible; }

void stopAndQueue(QV::Sprite*& sprite) {
    if (!sprite) return;
    if (QV::Timeline* t = sprite->timeline.get()) t->gotoAndStop(t->currentFrame);
    QV::killTweensOf(sprite);
    sprite->removeFromParent();
    QV::deleteLater(sprite);
    sprite = nullptr;
}

}  // namespace

BonusContent::BonusContent() {
    setCursorNamed("default");
    hubClip = loadArtClip(kHubArt, "Bonus content art missing");
    if (!hubClip) return;
    addChild(hubClip);
    for (const char* decoration : {"foregroud", "rain"})
        if (QV::DisplayObject* child = hubClip->getChildByName(decoration, true)) child->setEnabled(false, false);

    bool storyDone = variableIsTrue("END_OF_HL_G");
    bool chapterDone = variableIsTrue("END_OF_HL_G_LX");
    if (QV::Sprite* vines = QV::childSprite(hubClip, "Anim_Vines")) {
        if (storyDone) {
            vines->visible = 0;
        } else {
            if (QV::Timeline* t = vines->timeline.get()) t->gotoAndStop(0u);
            vines->setEnabled(true, false);
            listening.add(vines, QV::EVENT_CLICK, this, &BonusContent::onVinesClick);
        }
    }

    struct Lock {
        const char* name;
        bool unlocked;
        void (BonusContent::*click)(QV::Event*);
    };
    const Lock locks[] = {{"play", storyDone, &BonusContent::startBonusChapter},
                          {"puzzles", chapterDone, &BonusContent::onPuzzlesButton},
                          {"casefiles", storyDone, &BonusContent::openCaseFiles},
                          {"extras", true, &BonusContent::onExtrasButton},
                          {"music", chapterDone, &BonusContent::onMusicButton},
                          {"exit", true, &BonusContent::onExit}};
    for (const Lock& lock : locks) {
        QV::DisplayObjectContainer* button = QV::childContainer(hubClip, lock.name);
        if (!button) continue;
        QV::setOverVisible(button, false);
        if (lock.unlocked) {
            wireButton(button, lock.click);
            continue;
        }
        setDimmed(button, true);
        // Under the vines the bonus chapter takes no input at all.
        if (lock.click != &BonusContent::startBonusChapter) wireButton(button, &BonusContent::showLockedMessage);
    }

    QV::playMusic(kHubMusic, "MENU", true, 1.0f, false);
    QV::setMusicGroupFadeOut("MENU", 15.0f);
}

BonusContent::~BonusContent() {
    setCursorNamed("default");
    QV::clearTimeoutsOf(this);
    if (book) QV::killTweensOf(book);
    if (caseFile) QV::killTweensOf(caseFile);
    gallery.forgetPicture();
    removeWithChildren(hubClip);
    removeWithChildren(book);
    emptyEntryLists();
}

void BonusContent::wireButton(QV::DisplayObject* button, void (BonusContent::*click)(QV::Event*)) {
    wireBonusButton(button, listening, this, click);
}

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
    QV::String name = event && event->target ? event->target->name : QV::String("");
    showMessage("GUI_CONTENTS_LOCKED", QV::String("GUI_BONUS_LOCKED_").concat(name));
}

void BonusContent::closeMessage(QV::Event*) {
    forgetMenuBox(messageBox, listening, this, &BonusContent::closeMessage);
    dropMenuBox(messageBox);
}

// The vines over the locked bonus chapter shake on a click and ignore clicks meanwhile.

void BonusContent::onVinesClick(QV::Event* event) {
    showMessage("GUI_CONTENTS_LOCKED", "GUI_BONUS_LOCKED_play");
    if (auto* vines = dynamic_cast<QV::Sprite*>(event ? event->target : nullptr)) {
        if (QV::Timeline* t = vines->timeline.get()) t->gotoAndPlay(1u);
        listening.remove(vines, QV::EVENT_CLICK, this, &BonusContent::onVinesClick);
    }
    QV::setTimeout(this, kVinesPauseMs, &BonusContent::enableVines);
}

void BonusContent::enableVines(int32_t) {
    if (QV::Sprite* vines = QV::childSprite(hubClip, "Anim_Vines"))
        listening.add(vines, QV::EVENT_CLICK, this, &BonusContent::onVinesClick);
}

void BonusContent::onExit(QV::Event*) {
    Menu* menu = parentMenu();
    if (menu && menu->mainClip) menu->mainClip->visible = 1;
    if (menu && menu->bonusContent == this) menu->bonusContent = nullptr;
    removeAndDeleteLater();
}

// The bonus chapter.

void BonusContent::startBonusChapter(QV::Event*) {
    setVariable("BONUS_PLAY", "false");
    setVariable("BONUS_CHAPTER", "true");
    Menu* menu = parentMenu();
    Main* owner = menu ? menu->application : nullptr;
    if (!owner) return;
    QV::stopAllMusic();
    owner->startGame();
    Game* game = currentGame;
    if (!game) return;
    QV::String last = getLastScreen();
    if (last.isEmpty())
        game->startBlockAndShowScreen(kBonusStartLocation, kBonusStartBlock);
    else
        game->showScreen(last);
    menu->releaseClips();
    Menu::restoreHeldItems(game);
}

// Case files: six black texts on a sheet.

void BonusContent::openCaseFiles(QV::Event*) {
    if (caseFile) QV::killTweensOf(caseFile);
    removeWithChildren(caseFile);
    caseFile = loadArtClip(kCaseFileArt, "Case file art missing");
    if (!caseFile) return;
    addChild(caseFile);
    caseFile->setAlpha(0.0f);
    QV::tweenTo(caseFile, 0.5f, QV::TWEEN_ALPHA, 1.0f);
    caseFile->setChildrenEnabled(false);
    if (QV::DisplayObjectContainer* close = QV::childContainer(caseFile, "close")) {
        QV::setOverVisible(close, false);
        close->setEnabled(true, false);
        wireButton(close, &BonusContent::closeCaseFiles);
    }
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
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
    if (caseFile) QV::killTweensOf(caseFile);
    removeWithChildren(caseFile);
}

// The selection book.

void BonusContent::dropBook() {
    if (!book) return;
    QV::killTweensOf(book);
    book->removeAndDeleteLater();
    book = nullptr;
    for (BonusPage* page : pages) page->attach(nullptr);
    // The large picture went with the book.
    gallery.forgetPicture();
}

void BonusContent::dropDimmer() { stopAndQueue(bookDimmer); }

void BonusContent::emptyEntryLists() {
    for (BonusPage* page : pages) page->clearEntries();
}

void BonusContent::showSelectionBook() {
    pageIndex = 0;
    dropBook();
    dropDimmer();
    // A fresh book fills its own lists.
    emptyEntryLists();

    bookDimmer = screenLayer(0.6f);
    addChild(bookDimmer);
    book = loadArtClip(kBookArt, "Selection book art missing");
    if (!book) {
        listening.add(bookDimmer, QV::EVENT_CLICK, this, &BonusContent::closeSelectionBook);
        return;
    }
    book->setAlpha(0.0f);
    QV::tweenTo(book, 0.5f, QV::TWEEN_ALPHA, 1.0f);
    addChild(book);
    book->setPosition(72.0f, 30.0f);
    book->setChildrenEnabled(false);

    for (const char* background : kBackgrounds) QV::setShown(book->getChildByName(background, true), false);
    for (BonusPage* page : pages) page->attach(book);

    struct Arrow {
        const char* name;
        void (BonusContent::*click)(QV::Event*);
    };
    const Arrow arrows[] = {{"nav_back", &BonusContent::onPageBack},
                            {"nav_forward", &BonusContent::onPageForward},
                            {"close", &BonusContent::closeSelectionBook}};
    for (const Arrow& arrow : arrows) {
        QV::DisplayObjectContainer* button = QV::childContainer(book, arrow.name);
        if (!button) continue;
        button->setEnabled(true, false);
        QV::setOverVisible(button, false);
        listening.add(button, QV::EVENT_CLICK, this, arrow.click);
        listening.add(button, QV::EVENT_ROLL_OVER, this, &BonusContent::onNavOver);
        button->addEventListenerFunction(QV::EVENT_ROLL_OUT, &QV::hideOverChild);
        if (arrow.click == &BonusContent::closeSelectionBook)
            listening.add(bookDimmer, QV::EVENT_CLICK, this, &BonusContent::closeSelectionBook);
    }
}

BonusPage* BonusContent::listedPage() const {
    for (BonusPage* page : pages)
        if (page->isShown()) return page;
    return nullptr;
}

int32_t BonusContent::entriesPerPage() const {
    BonusPage* listed = listedPage();
    return listed ? listed->entriesPerPage() : BonusPage::defaultEntriesPerPage;
}

int32_t BonusContent::lastPage() const { return pageItemCount > 0 ? (pageItemCount - 1) / entriesPerPage() : 0; }

void BonusContent::updatePage() {
    BonusPage* listed = listedPage();
    QV::Array<QV::DisplayObject*> shown;
    if (listed) shown = listed->entries();
    int32_t perPage = entriesPerPage();
    pageItemCount = shown.count();
    int32_t first = pageIndex * perPage;
    int32_t last = first + perPage - 1;
    bool paged = pageItemCount > perPage;
    for (const char* arrow : {"nav_back", "nav_forward"}) QV::setShown(QV::childOf(book, arrow), paged);
    for (int32_t i = 0; i < shown.count(); ++i) QV::setShown(shown[i], i >= first && i <= last);
}

void BonusContent::onPageBack(QV::Event*) {
    pageIndex = std::max(pageIndex - 1, 0);
    updatePage();
}

void BonusContent::onPageForward(QV::Event*) {
    pageIndex = std::min(pageIndex + 1, lastPage());
    updatePage();
}

void BonusContent::onNavOver(QV::Event* event) {
    QV::DisplayObject* target = event ? event->target : nullptr;
    if (!target) return;
    bool possible = true;
    if (target->name.equals("nav_back")) possible = pageIndex > 0;
    if (target->name.equals("nav_forward")) possible = pageIndex < lastPage();
    if (possible) QV::setOverVisible(target, true);
}

void BonusContent::closeSelectionBook(QV::Event*) {
    if (book) {
        if (isShown(book->getChildByName("bg_wallapaper", true)) || isShown(book->getChildByName("bg_concept", true))) {
            showSelectionBook();
            showPage(extras);
        } else {
            QV::killTweensOf(book);
            QV::tweenToCallback(book, 0.4f, QV::TWEEN_ALPHA, 0.0f, this, &BonusContent::removeSelectionBook);
        }
    } else {
        removeSelectionBook();
    }
    emptyEntryLists();
    QV::releaseMusicGroup("bonus_tracks");
    QV::soundsPaused = false;
    QV::resumeAllSounds();
    QV::resumeAllMusic();
}

void BonusContent::removeSelectionBook() {
    dropDimmer();
    dropBook();
}

void BonusContent::showPage(BonusPage& page) {
    page.show();
    updatePage();
}

void BonusContent::onPuzzlesButton(QV::Event*) {
    showSelectionBook();
    showPage(challenges);
}

void BonusContent::onExtrasButton(QV::Event*) {
    showSelectionBook();
    showPage(extras);
}

void BonusContent::onPuzzleReplaysButton(QV::Event*) {
    showSelectionBook();
    showPage(puzzleReplays);
}

void BonusContent::showHiddenObjectReplays(QV::Event*) {
    showSelectionBook();
    showPage(hiddenObjectReplays);
}

void BonusContent::onWallpaperButton(QV::Event*) {
    showSelectionBook();
    showPage(wallpapers);
}

void BonusContent::onGalleryButton(QV::Event*) {
    showSelectionBook();
    showPage(gallery);
    QV::playSound("data/audio/SFX/button_click_state.ogg", "sfx", 1.0f);
}

void BonusContent::onMusicButton(QV::Event*) {
    showSelectionBook();
    showPage(music);
}

void BonusContent::openStrategyGuide(QV::Event*) {
    dropBook();
    dropDimmer();
    if (guide) {
        guide->removeAndDeleteLater();
        guide = nullptr;
    }
    guide = new Guide();
    guide->build();
    addChild(guide);
}

void BonusContent::closeGuide(Guide* closing) {
    if (!closing || closing != guide) return;
    guide->removeAndDeleteLater();
    guide = nullptr;
}
