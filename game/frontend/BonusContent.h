#pragma once

#include <array>
#include <cstdint>

#include "engine/core/String.h"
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

class Guide;
class Menu;

namespace QV {
class DialogueBox;
}

namespace QV::test {
class BonusKit;
}

// The bonus content screen the main menu opens over its own art: the hub's
// six buttons (bonus chapter, challenges, case files, extras, music, exit),
// locked by the player's progress, the case files, the strategy guide, and
// the selection book with its pages (BonusPage). The book is rebuilt for
// every page it shows; its arrows page through the shown page's list.
class BonusContent : public QV::DisplayObjectContainer {
public:
    BonusContent();
    ~BonusContent() override;
    // False when its art is missing: the hub then has no way back.
    bool hasArt() const { return hubClip != nullptr; }

    // A message box with one OK button; a new one replaces the old.
    void showMessage(const QV::String& header, const QV::String& message);
    // Clicks on locked buttons: the message of the button's name.
    void showLockedMessage(QV::Event* event);

    // Clicks that open a page on a fresh book.
    void onPuzzleReplaysButton(QV::Event* event);
    void showHiddenObjectReplays(QV::Event* event);
    void onWallpaperButton(QV::Event* event);
    void onGalleryButton(QV::Event* event);
    // The guide replaces the book.
    void openStrategyGuide(QV::Event* event);
    // The guide's close button asks its opener to take it away.
    void closeGuide(Guide* closing);

    // The main menu the hub sits in, or null.
    Menu* parentMenu() const;

private:
    friend class QV::test::BonusKit;

    void wireButton(QV::DisplayObject* button, void (BonusContent::*click)(QV::Event*));
    void closeMessage(QV::Event* event);
    void onVinesClick(QV::Event* event);
    void enableVines(int32_t unused);
    void onExit(QV::Event* event);
    // Starts the bonus chapter, or resumes it where it was left.
    void startBonusChapter(QV::Event* event);
    void openCaseFiles(QV::Event* event);
    void closeCaseFiles(QV::Event* event);
    void onPuzzlesButton(QV::Event* event);
    void onExtrasButton(QV::Event* event);
    void onMusicButton(QV::Event* event);

    // (Re)builds the book with every page hidden.
    void showSelectionBook();
    // Fills and shows the page of the book, then its first entries.
    void showPage(BonusPage& page);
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

    QV::DisplayObjectContainer* hubClip = nullptr;
    QV::DisplayObjectContainer* caseFile = nullptr;
    QV::DialogueBox* messageBox = nullptr;
    Guide* guide = nullptr;
    QV::DisplayObjectContainer* book = nullptr;
    QV::Sprite* bookDimmer = nullptr;
    int32_t pageIndex = 0;
    int32_t pageItemCount = 0;

    BonusPuzzleReplays puzzleReplays{*this};
    BonusHiddenObjectReplays hiddenObjectReplays{*this};
    BonusWallpapers wallpapers{*this};
    BonusGallery gallery{*this};
    BonusMusic music{*this};
    BonusChallenges challenges{*this};
    BonusExtras extras{*this};
    // In the order in which a shown page's list is paged, should two show.
    const std::array<BonusPage*, 7> pages{&puzzleReplays, &hiddenObjectReplays, &wallpapers, &gallery,
                                          &music,         &challenges,          &extras};
    QV::ListenerRegistration listening;
};
