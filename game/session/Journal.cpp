/*
 * Builds a two-page diary over a half-transparent black layer and turns its pages. build loads the
 * art anew, looks up its parts by name, wires the buttons and opens a spread; later clicks on the
 * arrows go through showPages and then updateButtons. Left pages carry odd entry numbers, and
 * turning moves by two to keep it so. Entries, the current page and the number of collectibles
 * come from stored game state, so the art can be thrown away and rebuilt at will.
 */
#include "game/session/Journal.h"

#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayRemoval.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/OverChild.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Sprite.h"
#include "engine/display/SymbolLibrary.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/MarkerText.h"
#include "game/app/StringTable.h"
#include "game/session/Game.h"
#include "game/session/SessionArt.h"

namespace {

constexpr const char* kBookArt = "data/swf/GUI_Journal.qvf";
constexpr const char* kPageSound = "data//audio//SFX//GUI//sfx_page.ogg";
const float kJournalBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Hidden and mouse-transparent, and every child too.
void hideAll(QV::DisplayObjectContainer* section) {
    // Hiding the children one by one lets showPage bring back a single page clip, while the
    // section itself stays visible for the tab switch.
    if (!section) return;
    QV::setMouse(section, false);
    for (int32_t i = 0; i < section->children.count(); ++i) {
        if (QV::DisplayObject* c = section->getChildAt(i)) {
            c->visible = 0;
            QV::setMouse(c, false);
        }
    }
    hideMarkers(section);
}

// The library the book's art came from.
QV::SymbolLibrary* libraryOf(QV::DisplayObject* art) {
    // Gives null when the art is not a sprite or has no timeline; build then does without the
    // right-hand pages.
    auto* sprite = dynamic_cast<QV::Sprite*>(art);
    QV::Timeline* timeline = sprite ? sprite->timeline.get() : nullptr;
    return timeline ? timeline->library.get() : nullptr;
}

// A tab's label: a centred black text in a box of 159 x 30, turned on its side.
void labelTab(QV::DisplayObject* tab, const char* id, float degrees, float dx, float dy) {
    QV::DisplayObjectContainer* c = QV::containerOf(tab);
    if (!c) return;
    auto* field = new QV::TextField();
    field->setTextFormat(QV::TextStyle("Main", 0.0f, 0.0f, 0.0f, 1.0f, 12.0f));
    field->width = 159.0f;
    field->height = 30.0f;
    field->alignment = QV::TEXT_ALIGN_CENTER;
    field->setText(getString(id));
    field->requestLayout();
    field->localMatrix.setRotation(degrees);
    field->setPosition(dx, dy);
    // The label must not take the pointer from the tab, because onTabClick compares the event's
    // target with the tab itself.
    QV::setMouse(field, false);
    c->addChild(field);
}

void playPageSound() { QV::playSound(kPageSound, "GUI", 1.0f); }

}  // namespace

Journal::Journal() { name = "journal"; }

// The dim layer is a child of the journal and not of the book, so removeBook leaves it and it is
// released here.
Journal::~Journal() {
    removeBook();
    if (dimLayer) {
        dimLayer->removeFromParent();
        QV::deleteLater(dimLayer);
        dimLayer = nullptr;
    }
}

// The pointers lead to parts inside the book, so they are cleared together with it; one left over
// would point to a deleted object after the next build. Calling this without a book is harmless.
void Journal::removeBook() {
    if (book) book->removeAndDeleteLater();
    book = nullptr;
    cluesTab = illusionsTab = nullptr;
    cluesSection = illusionsSection = rightPages = nullptr;
    nextButton = previousButton = nullptr;
    leftPage = rightPage = nullptr;
}

void Journal::build() {
    removeBook();
    QV::DisplayObject* art = loadArt(kBookArt);
    book = QV::containerOf(art);
    // Art that loaded but is not a container cannot serve as the book, and nothing else would
    // release it.
    if (art && !book) QV::deleteLater(art);

    if (dimLayer) {
        dimLayer->removeFromParent();
        QV::deleteLater(dimLayer);
    }
    dimLayer = new QV::Sprite();
    dimLayer->name = "dim";
    dimLayer->graphics.get()->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 0.5f);
    dimLayer->graphics.get()->drawRect(0.0f, 0.0f, 1024.0f, 768.0f);
    // Index 0 puts the layer beneath the journal's other children, so the book is drawn over it.
    // Without book art the journal consists of this layer alone.
    addChildAt(dimLayer, 0);
    if (!book) return;
    book->setPosition(112.0f, 100.0f);
    addChild(book);

    cluesSection = QV::childContainer(book, "clues");
    QV::DisplayObject* copy = nullptr;
    // Both halves of a spread are visible at once, so the right half needs its own instance of the
    // page clips, set 350 to the right. If none can be made, rightPages stays null and the left
    // pages still work.
    if (QV::SymbolLibrary* library = libraryOf(book)) copy = library->createInstance("content/clues");
    rightPages = QV::containerOf(copy);
    if (copy && !rightPages) QV::deleteLater(copy);
    if (rightPages) {
        rightPages->name = "right pages";
        rightPages->setX(350.0f);
        book->addChild(rightPages);
    }
    hideAll(cluesSection);
    hideAll(rightPages);

    buildIllusionsPage();
    wireTabs();
    wireButtons();

    book->visible = 1;
    const int32_t n = getJournalPages().count();
    if (n != seenPages) {
        // The newest entry may be a right-hand page, so an even count steps back by one: 5 entries
        // open at page 5, and 6 entries open at page 5 with the sixth on the right.
        setJournalPage(n % 2 == 1 ? n : n - 1);
        seenPages = n;
    }
    // Read after the step above, so that new entries take precedence over the spread viewed last.
    page = gameSession().journalPage;
    showPages(page);
    updateButtons();
}

void Journal::buildIllusionsPage() {
    illusionsSection = QV::childContainer(book, "illusions");
    if (!illusionsSection) return;
    illusionsSection->visible = 0;
    const int32_t found = PersistentInt("HICO_COUNT", 0);
    if (QV::TextField* label = createMarkerText(QV::childOf(illusionsSection, "label"), "HICO_COUNT_JOURNAL", "Main",
                                                0.0f, 0.0f, false, "center", 1.0f, kJournalBlack))
        label->setColor(1.0f, 1.0f, 1.0f, 1.0f);
    struct Goal {
        const char* clip;
        const char* text;
        int32_t count;
    };
    // A mark shows once its goal is reached: with 12 found, the one for 10 is visible and the one
    // for 15 hidden.
    for (const Goal& goal : {Goal{"find15", "FIND15_UNLOCKED", 15}, Goal{"find10", "FIND10_UNLOCKED", 10}}) {
        QV::DisplayObjectContainer* clip = QV::childContainer(illusionsSection, goal.clip);
        if (!clip) continue;
        if (QV::DisplayObject* mark = QV::childOf(clip, "checkmark")) mark->visible = found < goal.count ? 0 : 1;
        createMarkerText(clip, goal.text, "Main", 0.0f, 0.0f, false, "center", 1.0f, kJournalBlack);
    }
    if (QV::DisplayObjectContainer* numbers = QV::childContainer(illusionsSection, "numbers")) {
        // The art has a ready-made picture for a number, named after it: 7 found shows the child
        // "c_7" and hides its siblings. A number without a picture leaves them all hidden.
        const QV::String shown = QV::String("c_").concatInt(found);
        for (int32_t i = 0; i < numbers->children.count(); ++i)
            if (QV::DisplayObject* digit = numbers->getChildAt(i)) digit->visible = digit->name.equals(shown) ? 1 : 0;
    }
    QV::setMouse(QV::childOf(illusionsSection, "base"), false);
}

void Journal::wireTabs() {
    QV::DisplayObjectContainer* tabs = QV::childContainer(book, "tab");
    cluesTab = QV::childOf(tabs, "clues");
    illusionsTab = QV::childOf(tabs, "illusions");
    for (QV::DisplayObject* tab : {cluesTab, illusionsTab}) {
        if (!tab) continue;
        QV::wireOverChild(tab);
        listening.add(tab, QV::EVENT_CLICK, this, &Journal::onTabClick);
    }
    labelTab(cluesTab, "GUI_JOURNAL_CLUES", -90.0f, 0.0f, 150.0f);
    labelTab(illusionsTab, "GUI_JOURNAL_ILLUSIONS", 90.0f, 30.0f, -10.0f);
}

void Journal::wireButtons() {
    nextButton = QV::childOf(book, "next");
    previousButton = QV::childOf(book, "previous");
    if (nextButton) listening.add(nextButton, QV::EVENT_CLICK, this, &Journal::onNextClick);
    if (previousButton) listening.add(previousButton, QV::EVENT_CLICK, this, &Journal::onPreviousClick);
    QV::wireOverChild(nextButton);
    QV::wireOverChild(previousButton);
    QV::DisplayObject* close = QV::childOf(book, "close");
    if (close) listening.add(close, QV::EVENT_CLICK, this, &Journal::onCloseClick);
    if (QV::DisplayObject* over = QV::childOf(close, "over"))
        listening.add(over, QV::EVENT_CLICK, this, &Journal::onCloseClick);
}

// Makes one entry visible and writes its text into it. The result is null when the number is out
// of range or the section has no clip for the entry, and that side of the spread then stays empty.
QV::DisplayObject* Journal::showPage(QV::DisplayObjectContainer* section, int32_t number, float textOffset) {
    const StringList entries = getJournalPages();
    if (number < 1 || number > entries.count()) return nullptr;
    // The reference points into the local entries list, which therefore has to live until the
    // function ends. Page numbers start at 1, list indices at 0.
    const QV::String& id = entries[number - 1];
    QV::DisplayObject* clip = QV::childOf(section, QV::String("page").concat(id));
    if (!clip) return nullptr;
    clip->visible = 1;
    auto* field = new QV::TextField();
    field->border = false;
    field->background = false;
    field->setTextFormat(QV::TextStyle("Journal", 0.0f, 0.0f, 0.0f, 1.0f, 12.0f));
    field->requestLayout();
    setMarkerText(clip, QV::String("GUI_JOURNAL_TEXT_").concat(id), field);
    // A parent shows that setMarkerText placed the field, which then belongs to the clip. Without
    // one the field has no owner and is deleted here.
    if (field->getParent()) {
        field->setX(field->localMatrix.tx + textOffset);
    } else {
        delete field;
    }
    return clip;
}

void Journal::showPages(int32_t p) {
    for (QV::DisplayObject* shown : {leftPage, rightPage}) {
        if (!shown) continue;
        shown->visible = 0;
        // showPage makes a new text field at every showing, so the old text goes when its page is
        // turned away.
        QV::removeAndQueue(QV::childOf(shown, "text_tag"));
    }
    leftPage = rightPage = nullptr;
    // A page past the last entry leaves an empty spread, with page and the stored page unchanged.
    if (p > getJournalPages().count()) return;
    page = p;
    setJournalPage(p);
    leftPage = showPage(cluesSection, p, 0.0f);
    // The right side takes the following entry: spread 3 shows entries 3 and 4, or just 3 when
    // there are no more.
    rightPage = showPage(rightPages, p + 1, -10.0f);
}

void Journal::setButtonActive(QV::DisplayObject* button, bool active) {
    if (!button) return;
    button->setAlpha(active ? 1.0f : 0.0f);
    button->setEnabled(active, false);
}

// Spreads start at 1, 3, 5 and so on, so page 3 is the first with one before it. Forward needs an
// entry beyond the right page: at page 1, two entries are not enough but three are.
void Journal::updateButtons() {
    setButtonActive(previousButton, page >= 3);
    setButtonActive(nextButton, getJournalPages().count() > page + 1);
}

void Journal::onTabClick(QV::Event* event) {
    const bool clues = event->target == cluesTab;
    QV::DisplayObject* wanted = clues ? static_cast<QV::DisplayObject*>(cluesSection) : illusionsSection;
    // Clicking the tab already open changes nothing and makes no sound.
    if (!wanted || wanted->visible) return;
    // The clue pages on both sides switch together, opposite to the illusions section.
    if (cluesSection) cluesSection->visible = clues ? 1 : 0;
    if (rightPages) rightPages->visible = clues ? 1 : 0;
    if (illusionsSection) illusionsSection->visible = clues ? 0 : 1;
    playPageSound();
}

void Journal::onPreviousClick(QV::Event*) {
    if (page < 3) return;
    showPages(page - 2);
    updateButtons();
    playPageSound();
}

void Journal::onNextClick(QV::Event*) {
    // The same condition as in updateButtons, tested again so that a click cannot turn past the
    // last entry.
    if (getJournalPages().count() <= page + 1) return;
    showPages(page + 2);
    updateButtons();
    playPageSound();
}

void Journal::onCloseClick(QV::Event*) {
    if (Game* game = currentGame()) game->closeJournal();
    QV::playSound("data//audio//SFX//GUI//sfx_menu_select.ogg", "GUI", 1.0f);
}
