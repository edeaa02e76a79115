/*
 * Builds a small journal from art written by the test and drives it by clicks, checking which
 * spread shows, which buttons answer and what the profile keeps. Setting the PAGE_n variables adds
 * entries, open() shows the book and lets a frame pass, and the helpers turn the display tree into
 * short strings such as "page5 GUI_JOURNAL_TEXT_5 | ". The art has to be on disk before the
 * journal is first opened, and entries have to be added before the opening that is to show them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/session/Game.h"
#include "game/session/Journal.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/session/SessionKit.h"

using QV::test::Lines;
using QV::test::QvfWriter;
using QV::test::SessionKit;
using QV::test::text;

namespace {

// The tests add at most seven entries, so each entry has a page clip to stand on.
constexpr int kPages = 8;

// The book: two tabs, the clue pages "page1" to "page8" each with its text
// placeholder, the illusions page, and the three buttons.
QvfWriter journalArt() {
    // In child() the first argument names a symbol and the second the instance, so one "button"
    // symbol serves as next, previous and close. Click paths such as "journal/previous" use the
    // instance names.
    QvfWriter art;
    QV::test::QvfSprite& book = art.symbol("content");
    book.shape(0).rect(0, 0, 800, 560, {120, 90, 60, 255});
    book.child("tabs", "tab");
    book.child("content/clues", "clues");
    book.child("illusions", "illusions");
    book.child("button", "next").place(700, 480);
    book.child("button", "previous").place(20, 480);
    book.child("button", "close").place(740, 10);
    art.symbol("tabs").child("tab", "clues").place(-40, 20);
    art.symbol("tabs").child("tab", "illusions").place(-40, 240);
    art.symbol("tab").child("over", "over");
    art.symbol("tab").shape(0).rect(0, 0, 40, 180, {200, 200, 200, 255});
    art.symbol("button").child("over", "over");
    art.symbol("button").shape(0).rect(0, 0, 40, 40, {90, 90, 200, 255});
    art.symbol("over").shape(0).rect(0, 0, 4, 4, {255, 255, 255, 255});
    // An empty symbol that gives only a named place. No clip in this art is called "text_tag", so
    // the texts the tests find under that name are put in by the journal.
    art.symbol("marker");
    QV::test::QvfSprite& clues = art.symbol("content/clues");
    for (int i = 1; i <= kPages; ++i) {
        const std::string page = "page" + std::to_string(i);
        clues.child(page, page);
        art.symbol(page).child("marker", page + "_marker").place(150, 200);
        art.symbol(page).shape(0).rect(0, 0, 300, 400, {240, 230, 200, 255});
    }
    QV::test::QvfSprite& illusions = art.symbol("illusions");
    illusions.child("label", "label");
    illusions.child("find10", "find10");
    illusions.child("find15", "find15");
    illusions.child("numbers", "numbers");
    illusions.child("over", "base");
    art.symbol("label").child("marker", "label_marker");
    for (const char* goal : {"find10", "find15"}) {
        art.symbol(goal).child("over", "checkmark");
        art.symbol(goal).child("marker", std::string(goal) + "_marker");
    }
    // One clip for each count from 0 to 15; the journal is expected to leave just the matching one
    // visible, "c_12" for twelve finds.
    for (int i = 0; i <= 15; ++i) art.symbol("numbers").child("over", "c_" + std::to_string(i));
    return art;
}

class JournalTest : public SessionKit {
protected:
    JournalTest() {
        writeLocation("hall", R"(<screen><location><block id="start"/></location></screen>)");
        writeArt("data/swf/GUI_Journal.qvf", journalArt());
        startGame("hall", "start");
    }

    void addPages(int from, int to) {
        // Both ends are included: addPages(5, 7) sets PAGE_5, PAGE_6 and PAGE_7.
        for (int i = from; i <= to; ++i) setVariable(("PAGE_" + std::to_string(i)).c_str(), "true");
    }
    void open() {
        game->openJournal();
        frame();
    }
    Journal* journal() { return game->journal; }

    // The page clip shown on a side and the text on it, as "page5 GUI_JOURNAL_TEXT_5".
    static std::string side(QV::DisplayObject* page) {
        if (!page) return "";
        std::string out = text(page->name);
        QV::DisplayObjectContainer* c = page->asContainer();
        // A null container gives a null cast, so a page without a text yields its bare name. That
        // is how a page turned away from is told from one on show.
        if (auto* tag = dynamic_cast<QV::TextField*>(c ? c->getChildByName("text_tag", true) : nullptr))
            out += " " + text(tag->getText());
        return out;
    }
    std::string spread() { return side(journal()->leftPage) + " | " + side(journal()->rightPage); }
    // Which of the two buttons answer the mouse: "p", "n", "pn" or "".
    std::string liveButtons() {
        std::string out;
        // Both conditions count: a button that takes the mouse but is fully transparent, or is
        // seen but takes no mouse, is left out.
        if (journal()->previousButton->mouseEnabled && journal()->previousButton->alpha > 0.0f) out += "p";
        if (journal()->nextButton->mouseEnabled && journal()->nextButton->alpha > 0.0f) out += "n";
        return out;
    }
    // The visible clue pages of a section.
    static int visiblePages(QV::DisplayObjectContainer* section) {
        int n = 0;
        // The visible flag is 0 or 1 and is added up as a number.
        for (int32_t i = 0; i < section->children.count(); ++i) n += section->getChildAt(i)->visible;
        return n;
    }
};

}  // namespace

TEST_F(JournalTest, PageVariablesAddEntriesAndTheBookOpensOnTheNewestSpread) {
    addPages(1, 6);
    EXPECT_EQ(getVariable("JOURNAL_ACHIEVED"), "true");
    ASSERT_EQ(getJournalPages().count(), 6);
    // The list counts from 0, so index 5 is the sixth entry, kept as the text "6".
    EXPECT_EQ(text(getJournalPages()[5]), "6");
    open();

    Journal* j = journal();
    ASSERT_TRUE(j && j->book);
    EXPECT_EQ(j->getParent(), game);
    EXPECT_EQ(j->book->getParent(), j);
    EXPECT_FLOAT_EQ(j->book->localMatrix.tx, 112.0f);
    EXPECT_FLOAT_EQ(j->book->localMatrix.ty, 100.0f);
    EXPECT_EQ(j->getChildAt(0), j->dimLayer);
    // The right-hand side is a second copy of the clue pages, 350 pixels in.
    ASSERT_TRUE(j->rightPages);
    // Left and right pages show at the same time, so the right side needs clips of its own and not
    // a second pointer to the same section.
    EXPECT_NE(j->rightPages, j->cluesSection);
    EXPECT_FLOAT_EQ(j->rightPages->localMatrix.tx, 350.0f);

    EXPECT_EQ(spread(), "page5 GUI_JOURNAL_TEXT_5 | page6 GUI_JOURNAL_TEXT_6");
    EXPECT_EQ(visiblePages(j->cluesSection) + visiblePages(j->rightPages), 2);
    // The page number is that of the left side and so is odd: six entries make the spreads 1-2,
    // 3-4 and 5-6, and the newest one starts at 5.
    EXPECT_EQ(j->page, 5);
    EXPECT_EQ(gameSession().journalPage, 5);
    EXPECT_EQ(PersistentInt("JOURNAL_PAGES", 0).getValue(), 6);
    // The last entry is on the right: nothing further to turn to.
    EXPECT_EQ(liveButtons(), "p");
}

TEST_F(JournalTest, TurningPagesWalksTheSpreadsAndStopsAtBothEnds) {
    // An odd number of entries leaves the last spread half full: page 5 on the left and an empty
    // right side.
    addPages(1, 5);
    open();
    EXPECT_EQ(spread(), "page5 GUI_JOURNAL_TEXT_5 | ");
    clearRecords();

    click("journal/previous");
    EXPECT_EQ(spread(), "page3 GUI_JOURNAL_TEXT_3 | page4 GUI_JOURNAL_TEXT_4");
    EXPECT_EQ(sounds(), (Lines{"GUI data//audio//SFX//GUI//sfx_page.ogg"}));
    click("journal/previous");
    EXPECT_EQ(spread(), "page1 GUI_JOURNAL_TEXT_1 | page2 GUI_JOURNAL_TEXT_2");
    EXPECT_EQ(liveButtons(), "n");
    // The pages turned away from lose their texts and hide again.
    EXPECT_EQ(visiblePages(journal()->cluesSection) + visiblePages(journal()->rightPages), 2);
    // Only the name comes back, without a text key, which shows that the text was taken off page
    // 5.
    EXPECT_EQ(side(journal()->cluesSection->getChildByName("page5", true)), "page5");

    // The event goes straight to the button, so the check rests on the journal ignoring it and not
    // on the mouse failing to hit it.
    QV::Event inert(QV::EVENT_CLICK, journal()->previousButton);
    journal()->previousButton->dispatchEvent(&inert);
    EXPECT_EQ(journal()->page, 1) << "an inert button does not turn";
    click("journal/next");
    click("journal/next");
    EXPECT_EQ(spread(), "page5 GUI_JOURNAL_TEXT_5 | ");
    EXPECT_EQ(liveButtons(), "p");
}

TEST_F(JournalTest, ReopeningReturnsToTheSpreadLastViewedUnlessEntriesCame) {
    addPages(1, 4);
    open();
    click("journal/previous");
    EXPECT_EQ(journal()->page, 1);
    click("journal/close");
    // Closing hides the journal but leaves the object in place, so it can still be asked for its
    // state here.
    EXPECT_EQ(journal()->visible, 0);
    EXPECT_EQ(journal()->mouseEnabled, 0);
    EXPECT_EQ(sounds().back(), "GUI data//audio//SFX//GUI//sfx_menu_select.ogg");

    open();
    EXPECT_EQ(journal()->visible, 1);
    EXPECT_EQ(journal()->page, 1);
    // The same after the profile is written and read back.
    game->closeJournal();
    // The remembered page now has to come from the written profile and not from what was in
    // memory.
    reloadProfile();
    open();
    EXPECT_EQ(spread(), "page1 GUI_JOURNAL_TEXT_1 | page2 GUI_JOURNAL_TEXT_2");

    // A seventh entry opens on its own spread, alone on the left.
    addPages(5, 7);
    // Four entries existed at the last opening and seven exist now, so the remembered spread 1-2
    // gives way to the newest, which starts at 7.
    open();
    EXPECT_EQ(spread(), "page7 GUI_JOURNAL_TEXT_7 | ");
    EXPECT_EQ(liveButtons(), "p");
}

TEST_F(JournalTest, TheIllusionsTabCountsTheCollectiblesAgainstBothGoals) {
    // The temporary is only a way to the value stored under that name; the journal reads the 12
    // later. Twelve lies between the goals of 10 and 15, so one checkmark shows and the other does
    // not.
    PersistentInt("HICO_COUNT", 0) = 12;
    addPages(1, 2);
    open();
    Journal* j = journal();
    ASSERT_TRUE(j->illusionsSection);
    EXPECT_EQ(j->illusionsSection->visible, 0);
    auto* find10 = find("journal/find10")->asContainer();
    auto* find15 = find("journal/find15")->asContainer();
    EXPECT_EQ(find10->getChildByName("checkmark", true)->visible, 1);
    EXPECT_EQ(find15->getChildByName("checkmark", true)->visible, 0);
    EXPECT_EQ(text(dynamic_cast<QV::TextField*>(find15->getChildByName("text_tag", true))->getText()),
              "FIND15_UNLOCKED");
    // Gathers the names of all visible numbers, so a second one left showing would make the string
    // longer and fail the comparison.
    std::string digits;
    QV::DisplayObjectContainer* numbers = find("journal/numbers")->asContainer();
    for (int32_t i = 0; i < numbers->children.count(); ++i)
        if (numbers->getChildAt(i)->visible) digits += text(numbers->getChildAt(i)->name);
    EXPECT_EQ(digits, "c_12");

    clearRecords();
    click("journal/tab/illusions");
    EXPECT_EQ(j->illusionsSection->visible, 1);
    EXPECT_EQ(j->cluesSection->visible, 0);
    EXPECT_EQ(j->rightPages->visible, 0);
    // A click on the tab already shown changes nothing.
    click("journal/tab/illusions");
    // Two clicks, one sound: the record was cleared before the first click, and the second fell on
    // the tab already open.
    EXPECT_EQ(sounds(), (Lines{"GUI data//audio//SFX//GUI//sfx_page.ogg"}));
    click("journal/tab/clues");
    EXPECT_EQ(j->cluesSection->visible, 1);
    EXPECT_EQ(j->illusionsSection->visible, 0);
}

TEST_F(JournalTest, ThePageCountersReachTheProfileWithinTheAutosavesDelay) {
    addPages(1, 3);
    open();
    EXPECT_EQ(game->pendingOperations, 0u);
    // Just past the autosave's delay of 3 s.
    wait(3100);
    readSavedProfile();
    EXPECT_EQ(PersistentInt("JOURNAL_PAGES", 0).getValue(), 3);
    // Three entries end in a spread with page 3 alone on the left, so one turn back gives page 1
    // below.
    EXPECT_EQ(gameSession().journalPage, 3);

    open();
    click("previous");
    ASSERT_EQ(gameSession().journalPage, 1);
    wait(3100);
    readSavedProfile();
    EXPECT_EQ(gameSession().journalPage, 1);
}

TEST_F(JournalTest, WithoutItsArtTheJournalIsOnlyTheDimLayer) {
    // The fixture has already written the art and started the game, yet removing the file still
    // counts, because the art is read when the journal is opened.
    std::remove((folder.path() + "/data/swf/GUI_Journal.qvf").c_str());
    addPages(1, 3);
    open();
    ASSERT_TRUE(journal());
    EXPECT_EQ(journal()->book, nullptr);
    EXPECT_EQ(journal()->children.count(), 1);
    EXPECT_TRUE(log.contains("Unable to load art: data/swf/GUI_Journal.qvf"));
    game->closeJournal();
}
