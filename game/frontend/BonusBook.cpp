// The selection book of the bonus content: its pages, paging and closing,
// and the challenges and extras pages that lead to the others.

#include <algorithm>

#include "engine/core/DebugLog.h"
#include "engine/core/ImageLoader.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/display/PartLooks.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/MarkerText.h"
#include "game/app/PersistentInt.h"
#include "game/frontend/BonusContent.h"
#include "game/frontend/FrontendArt.h"
#include "game/session/Guide.h"

namespace {

const char* const kBookArt = "data/swf/GUI_LX_selection.qvf";
const char* const kBackgrounds[] = {"bg_puzzle", "bg_ho",    "bg_concept",   "bg_wallapaper",
                                    "bg_extras", "bg_music", "bg_challenges"};
constexpr int32_t kEntriesPerPage = 6;
constexpr int32_t kPicturesPerPage = 5;
constexpr int32_t kWallpaperUnlock = 10;
constexpr int32_t kGalleryUnlock = 15;

bool isShown(const QV::DisplayObject* object) { return object && object->visible; }

// Every laid-out character of the title white.
void whiten(QV::DisplayObject* clip) {
    QV::DisplayObjectContainer* container = clip ? clip->asContainer() : nullptr;
    if (auto* text = dynamic_cast<QV::TextField*>(container ? container->getChildByName("text_tag", true) : nullptr))
        text->setColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void stopAndQueue(QV::Sprite*& sprite) {
    if (!sprite) return;
    if (QV::Timeline* t = sprite->timeline.get()) t->gotoAndStop(t->currentFrame);
    QV::killTweensOf(sprite);
    sprite->removeFromParent();
    QV::deleteLater(sprite);
    sprite = nullptr;
}

}  // namespace

void BonusContent::dropBook() {
    if (!book) return;
    QV::killTweensOf(book);
    book->removeAndDeleteLater();
    book = nullptr;
    puzzlePage = hiddenObjectPage = wallpaperPage = musicPage = galleryPage = extrasPage = challengesPage = nullptr;
    // The large picture went with the book.
    forgetGalleryPicture();
}

// Its removal, later, must not reach the hub: a new picture may stand in its
// place by then, or the hub be gone.
void BonusContent::forgetGalleryPicture() {
    if (galleryPicture)
        galleryPicture->removeEventListener(QV::EVENT_REMOVED, this, &BonusContent::onGalleryPictureRemoved);
    galleryPicture = nullptr;
}

void BonusContent::dropDimmer() { stopAndQueue(bookDimmer); }

void BonusContent::emptyEntryLists() {
    puzzleEntries.clear();
    hiddenObjectEntries.clear();
    wallpaperEntries.clear();
    trackEntries.clear();
    galleryEntries.clear();
    galleryNumbers.clear();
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
        bookDimmer->addEventListener(QV::EVENT_CLICK, this, &BonusContent::closeSelectionBook);
        return;
    }
    book->setAlpha(0.0f);
    QV::tweenTo(book, 0.5f, QV::TWEEN_ALPHA, 1.0f);
    addChild(book);
    book->setPosition(72.0f, 30.0f);
    book->setChildrenEnabled(false);

    for (const char* background : kBackgrounds) QV::setShown(book->getChildByName(background, true), false);
    struct Page {
        QV::DisplayObjectContainer*& member;
        const char* name;
    };
    const Page pages[] = {{challengesPage, "challenges"}, {extrasPage, "extras"}, {hiddenObjectPage, "ho"},
                          {wallpaperPage, "wallpaper"},   {musicPage, "music"},   {puzzlePage, "puzzle"},
                          {galleryPage, "gallery"}};
    for (const Page& page : pages) {
        page.member = QV::childContainer(book, page.name);
        QV::setShown(page.member, false);
    }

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
        button->addEventListener(QV::EVENT_CLICK, this, arrow.click);
        button->addEventListener(QV::EVENT_ROLL_OVER, this, &BonusContent::onNavOver);
        button->addEventListener(QV::EVENT_ROLL_OUT, this, &BonusContent::onButtonOut);
        if (arrow.click == &BonusContent::closeSelectionBook)
            bookDimmer->addEventListener(QV::EVENT_CLICK, this, &BonusContent::closeSelectionBook);
    }
}

int32_t BonusContent::entriesPerPage() const {
    return !isShown(puzzlePage) && !isShown(hiddenObjectPage) && !isShown(wallpaperPage) && isShown(galleryPage)
               ? kPicturesPerPage
               : kEntriesPerPage;
}

int32_t BonusContent::lastPage() const { return pageItemCount > 0 ? (pageItemCount - 1) / entriesPerPage() : 0; }

void BonusContent::updatePage() {
    QV::Array<QV::DisplayObject*> shown;
    auto take = [&shown](const auto& list) {
        for (auto* entry : list) shown.push(entry);
    };
    if (isShown(puzzlePage))
        take(puzzleEntries);
    else if (isShown(hiddenObjectPage))
        take(hiddenObjectEntries);
    else if (isShown(wallpaperPage))
        take(wallpaperEntries);
    else if (isShown(galleryPage))
        take(galleryEntries);
    else if (isShown(musicPage))
        take(trackEntries);
    int32_t perPage = entriesPerPage();
    pageItemCount = shown.count();
    int32_t first = pageIndex * perPage;
    int32_t last = first + perPage - 1;
    bool paged = pageItemCount > perPage;
    for (const char* arrow : {"nav_back", "nav_forward"})
        QV::setShown(book ? book->getChildByName(arrow, true) : nullptr, paged);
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
            showExtras();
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

// A page shown with its background and title.
void BonusContent::openPage(QV::DisplayObjectContainer* page, const char* background, const char* title,
                            bool whiteTitle) {
    QV::setShown(book ? book->getChildByName(background, true) : nullptr, true);
    if (!page) return;
    page->visible = 1;
    page->setEnabled(true, false);
    setMarkerText(page, title, nullptr);
    if (whiteTitle) whiten(page);
}

QV::DisplayObjectContainer* BonusContent::menuPageButton(QV::DisplayObjectContainer* page, const char* name,
                                                         const char* label) {
    QV::DisplayObjectContainer* button = QV::childContainer(page, name);
    if (!button) return nullptr;
    setMarkerText(button, label, nullptr);
    whiten(button);
    QV::setOverVisible(button, false);
    button->addEventListener(QV::EVENT_ROLL_OVER, this, &BonusContent::onButtonOver);
    button->addEventListener(QV::EVENT_ROLL_OUT, this, &BonusContent::onButtonOut);
    return button;
}

void BonusContent::showChallenges() {
    if (challengesPage) QV::DisplayObjectContainer::dumpTree(challengesPage, 0);
    openPage(challengesPage, "bg_challenges", "GUI_LX_CHALLENGES", true);
    if (QV::DisplayObjectContainer* b = menuPageButton(challengesPage, "puzzle", "GUI_PUZZLES"))
        b->addEventListener(QV::EVENT_CLICK, this, &BonusContent::onPuzzleReplaysButton);
    if (QV::DisplayObjectContainer* b = menuPageButton(challengesPage, "ho", "GUI_HOS"))
        b->addEventListener(QV::EVENT_CLICK, this, &BonusContent::showHiddenObjectReplays);
    updatePage();
}

void BonusContent::showExtras() {
    openPage(extrasPage, "bg_extras", "GUI_LX_EXTRAS", true);
    int32_t found = PersistentInt("HICO_COUNT", 0);
    struct Unlock {
        const char* name;
        const char* label;
        int32_t needed;
        void (BonusContent::*click)(QV::Event*);
    };
    const Unlock unlocks[] = {{"wallpaper", "GUI_WALLPAPER", kWallpaperUnlock, &BonusContent::onWallpaperButton},
                              {"gallery", "GUI_GALLERY", kGalleryUnlock, &BonusContent::onGalleryButton}};
    for (const Unlock& unlock : unlocks) {
        QV::DisplayObjectContainer* button = menuPageButton(extrasPage, unlock.name, unlock.label);
        if (!button) continue;
        bool open = found >= unlock.needed;
        button->addEventListener(QV::EVENT_CLICK, this, open ? unlock.click : &BonusContent::showLockedMessage);
        if (!open) setDimmed(button, true);
    }
    if (QV::DisplayObjectContainer* b = menuPageButton(extrasPage, "strategyguide", "GUI_STATEGY_GUIDE"))
        b->addEventListener(QV::EVENT_CLICK, this, &BonusContent::openStrategyGuide);
    updatePage();
}

void BonusContent::onPuzzlesButton(QV::Event*) {
    showSelectionBook();
    showChallenges();
}

void BonusContent::onExtrasButton(QV::Event*) {
    showSelectionBook();
    showExtras();
}

void BonusContent::onPuzzleReplaysButton(QV::Event*) {
    showSelectionBook();
    showPuzzleReplays();
}

void BonusContent::showHiddenObjectReplays(QV::Event*) {
    showSelectionBook();
    showHiddenObjectPage();
}

void BonusContent::onWallpaperButton(QV::Event*) {
    showSelectionBook();
    showWallpapers();
}

void BonusContent::onGalleryButton(QV::Event*) {
    showSelectionBook();
    showGallery();
    QV::playSound("data/audio/SFX/button_click_state.ogg", "sfx", 1.0f);
}

void BonusContent::onMusicButton(QV::Event*) {
    showSelectionBook();
    showMusic();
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
