#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"
#include "game/frontend/BonusChallenges.h"
#include "game/frontend/BonusExtras.h"
#include "game/frontend/BonusGallery.h"
#include "game/frontend/BonusHiddenObjectReplays.h"
#include "game/frontend/BonusMusic.h"
#include "game/frontend/BonusPuzzleReplays.h"
#include "game/frontend/BonusWallpapers.h"

class BonusContent;

namespace QV::test {
class BonusKit;
}

// The selection book over the bonus hub, with its dimmer and its pages
// (BonusPage). The book is rebuilt for every page it shows; its arrows page
// through the shown page's list. The hub owns it and lays it over its art.
class BonusBook : public QV::HandleSupported {
public:
    explicit BonusBook(BonusContent& hub);

    // Clicks that open a page on a fresh book: the hub's buttons and the pages'.
    void onPuzzlesButton(QV::Event* event);
    void onExtrasButton(QV::Event* event);
    void onMusicButton(QV::Event* event);
    void onPuzzleReplaysButton(QV::Event* event);
    void showHiddenObjectReplays(QV::Event* event);
    void onWallpaperButton(QV::Event* event);
    void onGalleryButton(QV::Event* event);
    // The book, then its dimmer, go at once: the guide takes their place.
    void drop();

    // The hub's teardown, in its order: the fades stop, the large picture is
    // let go, and after the hub's own art the book is queued for deletion.
    void stopFading();
    void forgetPicture() { gallery.forgetPicture(); }
    void queueBook();

private:
    friend class QV::test::BonusKit;

    // (Re)builds the book with every page hidden.
    void showSelectionBook();
    // On a rebuilt book, fills and shows the page, then its first entries.
    void showOnFreshBook(BonusPage& page);
    // Shows the entries of the current page of the shown page's list and the arrows.
    void updatePage();
    void onPageBack(QV::Event* event);
    void onPageForward(QV::Event* event);
    void onNavOver(QV::Event* event);
    // Back to the extras from their own pages; elsewhere the book fades out.
    void closeSelectionBook(QV::Event* event);
    void removeSelectionBook();
    void emptyEntryLists();
    void dropBook();
    void dropDimmer();
    // The shown page whose list the arrows page through; null when none shows.
    BonusPage* listedPage() const;
    int32_t entriesPerPage() const;
    int32_t lastPage() const;

    BonusContent& hub;
    QV::DisplayObjectContainer* book = nullptr;
    QV::Sprite* bookDimmer = nullptr;
    int32_t pageIndex = 0;
    int32_t pageItemCount = 0;

    BonusPuzzleReplays puzzleReplays{hub};
    BonusHiddenObjectReplays hiddenObjectReplays{hub};
    BonusWallpapers wallpapers{hub};
    BonusGallery gallery;
    BonusMusic music{hub};
    BonusChallenges challenges{*this};
    BonusExtras extras{*this, hub};
    // In the order in which a shown page's list is paged, should two show.
    const std::array<BonusPage*, 7> pages{&puzzleReplays, &hiddenObjectReplays, &wallpapers, &gallery,
                                          &music,         &challenges,          &extras};
    QV::ListenerRegistration listening;
};
