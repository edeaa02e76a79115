#pragma once

#include <cstdint>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "game/frontend/BonusBook.h"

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
// the selection book (BonusBook) laid over them.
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

    // The book the hub's and its pages' buttons open.
    BonusBook& selectionBook() { return selection; }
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

    QV::DisplayObjectContainer* hubClip = nullptr;
    QV::DisplayObjectContainer* caseFile = nullptr;
    QV::DialogueBox* messageBox = nullptr;
    Guide* guide = nullptr;
    // Before the listeners: they come off first, the book's and its pages' after them.
    BonusBook selection{*this};
    QV::ListenerRegistration listening;
};
