#pragma once

#include <cstdint>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "game/app/PersistentInt.h"

namespace QV {
class Sprite;
}

// The journal book: the "clues" tab with two diary pages per spread, one
// page per journal entry the story has unlocked, and the "illusions" tab
// that counts the collectibles found. The game keeps one and rebuilds it
// from the game state at every opening (`Game::openJournal`).
class Journal : public QV::DisplayObjectContainer {
public:
    Journal();
    ~Journal() override;

    // Reloads the book art and opens it at the last spread viewed, or at the
    // spread of the newest entry when entries came since the last opening.
    void build();
    // The spread whose left page is entry p (1-based); pages past the last
    // entry stay empty.
    void showPages(int32_t p);
    // "previous" and "next" answer only where there is a spread to turn to.
    void updateButtons();

    QV::DisplayObjectContainer* book = nullptr;
    QV::DisplayObject* cluesTab = nullptr;
    QV::DisplayObject* illusionsTab = nullptr;
    QV::DisplayObjectContainer* cluesSection = nullptr;
    QV::DisplayObjectContainer* illusionsSection = nullptr;
    // A second copy of the clue pages for the right-hand side.
    QV::DisplayObjectContainer* rightPages = nullptr;
    QV::DisplayObject* nextButton = nullptr;
    QV::DisplayObject* previousButton = nullptr;
    QV::Sprite* dimLayer = nullptr;
    QV::DisplayObject* leftPage = nullptr;
    QV::DisplayObject* rightPage = nullptr;
    // The number of entries at the last opening.
    PersistentInt seenPages{"JOURNAL_PAGES", 0};
    // The left-hand page shown, 1-based.
    int32_t page = 1;

private:
    void removeBook();
    void buildIllusionsPage();
    void wireTabs();
    void wireButtons();
    QV::DisplayObject* showPage(QV::DisplayObjectContainer* section, int32_t number, float textOffset);
    void setButtonActive(QV::DisplayObject* button, bool active);
    void onTabClick(QV::Event* event);
    void onPreviousClick(QV::Event* event);
    void onNextClick(QV::Event* event);
    void onCloseClick(QV::Event* event);

    QV::ListenerRegistration listening;
};
