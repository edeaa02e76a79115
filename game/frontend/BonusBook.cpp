/*
 * Keeps one book clip and one dimmer on the hub and swaps what the book shows. Opening a page goes
 * through showOnFreshBook: the old book and dimmer are dropped, new ones are built with the
 * backgrounds hidden, the page fills its list, and updatePage shows the slice that pageIndex
 * selects. Turning a page changes pageIndex and runs updatePage again. Closing leads back to the
 * extras on another fresh book, or fades the book out and removes it with its dimmer when the fade
 * ends.
 */
#include "game/frontend/BonusBook.h"

#include <algorithm>

#include "engine/core/EngineServices.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/frontend/BonusContent.h"
#include "game/frontend/FrontendArt.h"

namespace {

const char* const kBookArt = "data/swf/GUI_LX_selection.qvf";
const char* const kBackgrounds[] = {"bg_puzzle", "bg_ho",    "bg_concept",   "bg_wallapaper",
                                    "bg_extras", "bg_music", "bg_challenges"};

bool isShown(const QV::DisplayObject* object) { return object && object->visible; }

// Nulls the caller's pointer, so a second call does nothing. Deletion is queued because a click on
// the dimmer itself can lead here, while that click is still being handled.
void stopAndQueue(QV::Sprite*& sprite) {
    if (!sprite) return;
    if (QV::Timeline* t = sprite->timeline.get()) t->gotoAndStop(t->currentFrame);
    QV::killTweensOf(sprite);
    sprite->removeFromParent();
    QV::deleteLater(sprite);
    sprite = nullptr;
}

}  // namespace

BonusBook::BonusBook(BonusContent& hub) : hub(hub) {}

void BonusBook::drop() {
    dropBook();
    dropDimmer();
}

void BonusBook::stopFading() {
    if (book) QV::killTweensOf(book);
}

// Stops no tween and leaves the pages attached, so stopFading has to run earlier, as it does in
// the hub's destructor.
void BonusBook::queueBook() {
    if (book) {
        book->removeAndDeleteLater();
        book = nullptr;
    }
    emptyEntryLists();
}

void BonusBook::dropBook() {
    if (!book) return;
    QV::killTweensOf(book);
    book->removeAndDeleteLater();
    book = nullptr;
    // The pages were attached to this clip and must let go of it before it is deleted.
    for (BonusPage* page : pages) page->attach(nullptr);
    // The large picture went with the book.
    gallery.forgetPicture();
}

void BonusBook::dropDimmer() { stopAndQueue(bookDimmer); }

void BonusBook::emptyEntryLists() {
    for (BonusPage* page : pages) page->clearEntries();
}

void BonusBook::showSelectionBook() {
    pageIndex = 0;
    dropBook();
    dropDimmer();
    // A fresh book fills its own lists.
    emptyEntryLists();

    // Added before the book, so the dimmer lies under it and over the hub's art.
    bookDimmer = screenLayer(0.6f);
    hub.addChild(bookDimmer);
    book = loadArtClip(kBookArt, "Selection book art missing");
    if (!book) {
        // With no book there is no close button, so a click on the dimmer is the way out.
        listening.add(bookDimmer, QV::EVENT_CLICK, this, &BonusBook::closeSelectionBook);
        return;
    }
    book->setAlpha(0.0f);
    QV::tweenTo(book, 0.5f, QV::TWEEN_ALPHA, 1.0f);
    hub.addChild(book);
    book->setPosition(72.0f, 30.0f);
    // Input is switched off for all children first; the buttons found below are enabled again one
    // by one.
    book->setChildrenEnabled(false);

    for (const char* background : kBackgrounds) QV::setShown(book->getChildByName(background, true), false);
    for (BonusPage* page : pages) page->attach(book);

    struct Arrow {
        const char* name;
        void (BonusBook::*click)(QV::Event*);
    };
    const Arrow arrows[] = {{"nav_back", &BonusBook::onPageBack},
                            {"nav_forward", &BonusBook::onPageForward},
                            {"close", &BonusBook::closeSelectionBook}};
    for (const Arrow& arrow : arrows) {
        QV::DisplayObjectContainer* button = QV::childContainer(book, arrow.name);
        if (!button) continue;
        button->setEnabled(true, false);
        QV::setOverVisible(button, false);
        listening.add(button, QV::EVENT_CLICK, this, arrow.click);
        listening.add(button, QV::EVENT_ROLL_OVER, this, &BonusBook::onNavOver);
        button->addEventListenerFunction(QV::EVENT_ROLL_OUT, &QV::hideOverChild);
        // A click beside the book closes it too, wired together with the close button.
        if (arrow.click == &BonusBook::closeSelectionBook)
            listening.add(bookDimmer, QV::EVENT_CLICK, this, &BonusBook::closeSelectionBook);
    }
}

BonusPage* BonusBook::listedPage() const {
    for (BonusPage* page : pages)
        if (page->isShown()) return page;
    return nullptr;
}

// The default spares callers a null check when no page shows.
int32_t BonusBook::entriesPerPage() const {
    BonusPage* listed = listedPage();
    return listed ? listed->entriesPerPage() : BonusPage::defaultEntriesPerPage;
}

// The last valid pageIndex, counted from 0: at 5 entries a page, 10 items give (10 - 1) / 5 = 1
// and 11 items give 2. An empty list gives 0.
int32_t BonusBook::lastPage() const { return pageItemCount > 0 ? (pageItemCount - 1) / entriesPerPage() : 0; }

void BonusBook::updatePage() {
    BonusPage* listed = listedPage();
    QV::Array<QV::DisplayObject*> shown;
    if (listed) shown = listed->entries();
    int32_t perPage = entriesPerPage();
    pageItemCount = shown.count();
    // With pageIndex 1 and 5 entries a page, entries 5 to 9 show. On a short last page `last` runs
    // past the list, which is harmless because the loop stops at the count.
    int32_t first = pageIndex * perPage;
    int32_t last = first + perPage - 1;
    bool paged = pageItemCount > perPage;
    for (const char* arrow : {"nav_back", "nav_forward"}) QV::setShown(QV::childOf(book, arrow), paged);
    for (int32_t i = 0; i < shown.count(); ++i) QV::setShown(shown[i], i >= first && i <= last);
}

void BonusBook::onPageBack(QV::Event*) {
    pageIndex = std::max(pageIndex - 1, 0);
    updatePage();
}

void BonusBook::onPageForward(QV::Event*) {
    // lastPage works from the pageItemCount that the previous updatePage stored.
    pageIndex = std::min(pageIndex + 1, lastPage());
    updatePage();
}

void BonusBook::onNavOver(QV::Event* event) {
    QV::DisplayObject* target = event ? event->target : nullptr;
    if (!target) return;
    // An arrow that cannot turn further stays unlit; the close button is not restricted.
    bool possible = true;
    if (target->name.equals("nav_back")) possible = pageIndex > 0;
    if (target->name.equals("nav_forward")) possible = pageIndex < lastPage();
    if (possible) QV::setOverVisible(target, true);
}

void BonusBook::closeSelectionBook(QV::Event*) {
    if (book) {
        // The visible background tells which page is open; bg_concept, for one, is the gallery's.
        if (isShown(book->getChildByName("bg_wallapaper", true)) || isShown(book->getChildByName("bg_concept", true))) {
            showOnFreshBook(extras);
        } else {
            // The fade-in may still be running, and two tweens would pull the alpha in opposite
            // directions.
            QV::killTweensOf(book);
            QV::tweenToCallback(book, 0.4f, QV::TWEEN_ALPHA, 0.0f, this, &BonusBook::removeSelectionBook);
        }
    } else {
        removeSelectionBook();
    }
    emptyEntryLists();
    QV::releaseMusicGroup("bonus_tracks");
    QV::soundSettings().soundsPaused = false;
    QV::resumeAllSounds();
    QV::resumeAllMusic();
}

void BonusBook::removeSelectionBook() {
    dropDimmer();
    dropBook();
}

// The order matters: the page needs the new book to fill itself, and updatePage counts the list
// that show() has filled.
void BonusBook::showOnFreshBook(BonusPage& page) {
    showSelectionBook();
    page.show();
    updatePage();
}

void BonusBook::onPuzzlesButton(QV::Event*) { showOnFreshBook(challenges); }

void BonusBook::onExtrasButton(QV::Event*) { showOnFreshBook(extras); }

void BonusBook::onPuzzleReplaysButton(QV::Event*) { showOnFreshBook(puzzleReplays); }

void BonusBook::showHiddenObjectReplays(QV::Event*) { showOnFreshBook(hiddenObjectReplays); }

void BonusBook::onWallpaperButton(QV::Event*) { showOnFreshBook(wallpapers); }

void BonusBook::onGalleryButton(QV::Event*) {
    showOnFreshBook(gallery);
    QV::playSound("data/audio/SFX/button_click_state.ogg", "sfx", 1.0f);
}

void BonusBook::onMusicButton(QV::Event*) { showOnFreshBook(music); }
