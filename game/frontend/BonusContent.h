#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/Sprite.h"

class Guide;
class Menu;

namespace QV {
class DialogueBox;
}

// The bonus content screen the main menu opens over its own art: the hub's
// six buttons (bonus chapter, challenges, case files, extras, music, exit),
// locked by the player's progress, and the selection book with its pages
// (challenges, puzzle and hidden-object replays, extras, wallpapers,
// gallery, music player). The book is rebuilt for every page it shows.
class BonusContent : public QV::DisplayObjectContainer {
public:
    BonusContent();
    ~BonusContent() override;

    // Hub.
    // A message box with one OK button; a new one replaces the old.
    void showMessage(const QV::String& header, const QV::String& message);
    void showLockedMessage(QV::Event* event);
    void closeMessage(QV::Event* event);
    void onVinesClick(QV::Event* event);
    void enableVines(int32_t unused);
    void onButtonOver(QV::Event* event);
    void onButtonOut(QV::Event* event);
    void onExit(QV::Event* event);
    // Starts the bonus chapter, or resumes it where it was left.
    void startBonusChapter(QV::Event* event);
    void openCaseFiles(QV::Event* event);
    void closeCaseFiles(QV::Event* event);

    // The selection book.
    // (Re)builds the book with every page hidden; the page filler shows one.
    void showSelectionBook();
    // Shows the entries of the current page of the visible page's list and the arrows.
    void updatePage();
    void onPageBack(QV::Event* event);
    void onPageForward(QV::Event* event);
    void onNavOver(QV::Event* event);
    void closeSelectionBook(QV::Event* event);
    void removeSelectionBook();
    void showChallenges();
    void showExtras();
    void onPuzzlesButton(QV::Event* event);
    void onExtrasButton(QV::Event* event);
    void onPuzzleReplaysButton(QV::Event* event);
    void showHiddenObjectReplays(QV::Event* event);
    void onWallpaperButton(QV::Event* event);
    void onGalleryButton(QV::Event* event);
    void onMusicButton(QV::Event* event);
    void openStrategyGuide(QV::Event* event);
    // The guide's close button asks its opener to take it away.
    void closeGuide(Guide* closing);

    // Replays.
    void showPuzzleReplays();
    void showHiddenObjectPage();
    void startPuzzleReplay(QV::Event* event);
    void startHiddenObjectReplay(QV::Event* event);

    // Wallpapers and gallery.
    void showWallpapers();
    void saveWallpaper(QV::Event* event);
    void showGallery();
    void showGalleryPicture(QV::Event* event);
    void onGalleryPictureRemoved(QV::Event* event);
    void onGalleryOver(QV::Event* event);
    void onGalleryOut(QV::Event* event);

    // Music player.
    void showMusic();
    void playTrack(QV::Event* event);
    void pauseTrack(QV::Event* event);
    void saveTrack(QV::Event* event);

    // The entries shown on one page of the visible page's list.
    int32_t entriesPerPage() const;
    int32_t lastPage() const;
    // The main menu the hub sits in, or null.
    Menu* parentMenu() const;

    QV::DisplayObjectContainer* hubClip = nullptr;
    QV::DisplayObjectContainer* book = nullptr;
    QV::Sprite* bookDimmer = nullptr;
    QV::DisplayObjectContainer* puzzlePage = nullptr;
    QV::DisplayObjectContainer* hiddenObjectPage = nullptr;
    QV::DisplayObjectContainer* wallpaperPage = nullptr;
    QV::DisplayObjectContainer* musicPage = nullptr;
    QV::DisplayObjectContainer* galleryPage = nullptr;
    QV::DisplayObjectContainer* extrasPage = nullptr;
    QV::DisplayObjectContainer* challengesPage = nullptr;
    int32_t pageIndex = 0;
    int32_t pageItemCount = 0;
    QV::Array<QV::DisplayObjectContainer*> puzzleEntries;
    QV::Array<QV::DisplayObjectContainer*> hiddenObjectEntries;
    QV::Array<QV::DisplayObjectContainer*> wallpaperEntries;
    QV::Array<QV::DisplayObjectContainer*> trackEntries;
    QV::Array<QV::DisplayObject*> galleryEntries;
    // The number in each gallery picture's name, by galleryEntries' order.
    std::vector<int32_t> galleryNumbers;
    Guide* guide = nullptr;
    QV::DisplayObject* galleryPicture = nullptr;
    QV::String currentTrack{""};
    QV::DisplayObjectContainer* caseFile = nullptr;
    QV::DialogueBox* messageBox = nullptr;

private:
    void wireButton(QV::DisplayObject* button, void (BonusContent::*click)(QV::Event*));
    void emptyEntryLists();
    void dropBook();
    void dropDimmer();
    // Lets go of the large gallery picture and of its removal listener.
    void forgetGalleryPicture();
    // A page of the book shown and enabled, with its background and white title.
    void openPage(QV::DisplayObjectContainer* page, const char* background, const char* title, bool whiteTitle);
    // A labelled button of the challenges and extras pages.
    QV::DisplayObjectContainer* menuPageButton(QV::DisplayObjectContainer* page, const char* name, const char* label);
    // Copies the file into the user's folder under the localised name and says how it went.
    void saveCopy(const QV::String& source, const QV::String& folder, const QV::String& base, const char* extension,
                  const char* savedMessage);
};
