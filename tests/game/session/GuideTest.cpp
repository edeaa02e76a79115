/*
 * These tests drive the guide book through clicks and direct calls, on small art built in code and
 * a five-page XML book. The fixture writes the files first and then starts a game; open() builds a
 * Guide on the HUD, and the helpers turn what it shows into short strings that a test can compare.
 * The current page lives in the PersistentInt GUIDE_PAGE_NUM, so it outlasts a single Guide. A
 * test that changes the file or the stored page must do so before the guide is built, because that
 * is when both are read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/display/Bitmap.h"
#include "engine/display/TextField.h"
#include "game/app/GameSession.h"
#include "game/app/PersistentInt.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/Guide.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/session/SessionKit.h"

using QV::test::QvfSprite;
using QV::test::QvfWriter;
using QV::test::SessionKit;
using QV::test::text;

namespace {

// Page 0 the contents; chapter 0 has pages 1 and 2, chapter 1 page 3 with
// two pictures, chapter 2 page 4 with a picture that is not there.
constexpr const char* kGuide = R"(<guide>
  <toc><ul><li>TOC_ONE</li><li>TOC_TWO</li><li>TOC_THREE</li></ul></toc>
  <chapter>
    <page><ul><li>P1_A</li><li>P1_B</li><li>P1_C</li></ul><note>ignored</note><ul><li>P1_D</li><li>P1_E</li></ul></page>
    <page><ul><li>P2_A</li></ul></page>
  </chapter>
  <chapter><page><ul><li>P3_A</li><li>P3_B</li></ul><img src="wide.png"/><img src="small.png"/></page></chapter>
  <chapter><page><img src="missing.png"/></page></chapter>
</guide>)";

// A button with its three looks and a text placeholder.
void button(QvfWriter& art, const std::string& name, float x) {
    // Symbol and instance share the name, so a click path such as "guide/nav_back" finds the
    // button under content.
    art.symbol("content").child(name, name).place(x, 700);
    QvfSprite& b = art.symbol(name);
    // The three looks are one symbol under three instance names, which is enough because the guide
    // addresses them by name.
    b.child("look", "default");
    b.child("look", "over");
    b.child("look", "down");
    b.child("marker", name + "_marker").place(30, 15);
    // The looks are just 2 by 2, so this rectangle gives the button its 60 by 30 extent.
    b.shape(0).rect(0, 0, 60, 30, {80, 80, 80, 255});
}

// Builds the art by the names the guide looks up. Children are drawn in the order they are added,
// so the page number starts out in front of "base_default" and the guide has to move it behind;
// the first test checks the result.
QvfWriter guideArt() {
    QvfWriter art;
    art.symbol("look").shape(0).rect(0, 0, 2, 2, {255, 255, 255, 255});
    art.symbol("marker");
    QvfSprite& content = art.symbol("content");
    content.child("pages", "pages");
    content.child("front", "base_default");
    content.child("number", "page_number").place(500, 720);
    art.symbol("front").shape(0).rect(0, 0, 10, 10, {20, 20, 20, 255});
    art.symbol("number").child("marker", "page_number_marker");
    // The first element names the pair type and the bare braces after it take the same type.
    for (const auto& [name, x] : {std::pair{"nav_back", 100.0f}, {"nav_forward", 200.0f}, {"nav_home", 300.0f},
                                  {"close", 900.0f}})
        button(art, name, x);
    // Contents entries li0 to li2; page 1 has placeholders for li0, li1 and li3 only.
    QvfSprite& pages = art.symbol("pages");
    for (int i = 0; i <= 4; ++i) {
        pages.child("page" + std::to_string(i), "page" + std::to_string(i));
        art.symbol("page" + std::to_string(i)).child("look", "page" + std::to_string(i) + "_marker");
    }
    for (int i = 0; i <= 4; ++i) {
        const std::string li = "li" + std::to_string(i);
        // The symbol is called entryN but its instance on a page is called liN, and the instance
        // name is what ties it to a text of the book.
        QvfSprite& entry = art.symbol("entry" + std::to_string(i));
        entry.child("look", "over");
        entry.child("marker", li + "_marker").place(100, 20);
        entry.shape(0).rect(0, 0, 200, 40, {60, 60, 90, 255});
    }
    // The contents entries lie 60 apart, at y 200, 260 and 320, so that with a height of 40 they
    // do not overlap and each can be clicked.
    for (int i : {0, 1, 2}) art.symbol("page0").child("entry" + std::to_string(i), "li" + std::to_string(i)).place(200, 200 + 60 * i);
    // These are left at the origin on top of each other, since the tests read their texts and
    // never click them.
    for (int i : {0, 1, 3}) art.symbol("page1").child("entry" + std::to_string(i), "li" + std::to_string(i));
    return art;
}

class GuideTest : public SessionKit {
protected:
    GuideTest() {
        // Files come before startGame and before any guide is built. The picture missing.png named
        // in the book is deliberately not written.
        writeLocation("hall", R"(<screen><location><block id="start"/></location></screen>)");
        writeArt("data/swf/GUI_Guide.qvf", guideArt());
        folder.write("data/xml/guide.xml", kGuide);
        // The two sizes lie on either side of the 200 pixel column: one has to shrink to fit it,
        // the other has to grow.
        folder.write("data/images/guide/wide.png", QV::test::solidPng(400, 100, 0xff3366aa));
        folder.write("data/images/guide/small.png", QV::test::solidPng(100, 50, 0xffaa6633));
        startGame("hall", "start");
    }

    // Opens the guide on the HUD as its guide button does.
    Guide* open() {
        auto* guide = new Guide();
        guide->build();
        game->hud->addChild(guide);
        // Closing the guide has to bring this back to 1, which can only be seen if it was 0
        // before.
        gameSession().userArea->alpha = 0.0f;
        frame();
        return guide;
    }

    static std::string pageNumber(Guide* g) { return g->pageNumberText ? text(g->pageNumberText->getText()) : ""; }
    // The free texts of the page, "y:text" each.
    static std::string freeTexts(Guide* g) {
        std::string out;
        for (const auto& h : g->textItems) {
            auto* field = dynamic_cast<QV::TextField*>(h.get());
            // The y is cut to a whole number and each text ends in a space, so one text at y 160
            // reads "160:P2_A " with the trailing space.
            out += std::to_string(static_cast<int>(field->localMatrix.ty)) + ":" + text(field->getText()) + " ";
        }
        return out;
    }
    // The visible page clips.
    std::string shownClips(Guide* g) {
        std::string out;
        QV::DisplayObjectContainer* pages = g->guideArt->getChildByName("pages", true)->asContainer();
        // Names are joined without a separator: two clips shown at once would read "page0page1"
        // and fail the comparison.
        for (int32_t i = 0; i < pages->children.count(); ++i)
            if (pages->getChildAt(i)->visible) out += text(pages->getChildAt(i)->name);
        return out;
    }
    static std::string placeholderText(QV::DisplayObject* placeholder) {
        // The art has no text_tag of its own; the guide adds it when it fills the placeholder. An
        // unfilled placeholder gives an empty string.
        auto* tag = dynamic_cast<QV::TextField*>(placeholder->asContainer()->getChildByName("text_tag", true));
        return tag ? text(tag->getText()) : "";
    }
    std::string buttons(Guide* g) {
        // "<" stands for a visible back button and ">" for a visible forward button, so "<>" is a
        // page in the middle of the book.
        return std::string(g->backButton->visible ? "<" : "") + (g->forwardButton->visible ? ">" : "");
    }
};

}  // namespace

TEST_F(GuideTest, TheBookReadsItsPagesInOrderAndOpensOnTheContents) {
    Guide* g = open();
    ASSERT_TRUE(g->guideArt);
    // Chapters are flattened into one list of pages: the contents at 0, then two, one and one
    // pages, which makes 5. The chapters therefore start at 1, 1 + 2 = 3 and 3 + 1 = 4.
    EXPECT_EQ(g->pageCount(), 5);
    EXPECT_EQ(g->chapterStarts.count(), 3);
    EXPECT_EQ(g->chapterStarts[0], 1);
    EXPECT_EQ(g->chapterStarts[1], 3);
    EXPECT_EQ(g->chapterStarts[2], 4);
    // The shown number is the page index plus one. No strings are loaded here, so the id itself
    // appears.
    EXPECT_EQ(pageNumber(g), "GUI_PAGE1");
    EXPECT_EQ(buttons(g), ">");
    EXPECT_EQ(shownClips(g), "page0");
    EXPECT_EQ(placeholderText(find("guide/page0/li2")), "TOC_THREE");
    EXPECT_EQ(freeTexts(g), "");
    EXPECT_EQ(find("guide/page0/li2/over")->visible, 0);
    // The page number lies directly behind the front art.
    QV::DisplayObjectContainer* art = g->guideArt.get();
    EXPECT_EQ(art->getChildIndex(art->getChildByName("page_number", true)) + 1,
              art->getChildIndex(art->getChildByName("base_default", true)));
    // The front art lies over the pages and must let clicks through to them.
    EXPECT_EQ(art->getChildByName("base_default", true)->mouseEnabled, 0);
}

TEST_F(GuideTest, PlaceholdersCountEveryEntryOfThePageAndTheRestBecomeFreeTexts) {
    Guide* g = open();
    click("guide/nav_forward");
    EXPECT_EQ(g->pageIndex, 1);
    EXPECT_EQ(PersistentInt("GUIDE_PAGE_NUM", 0).getValue(), 1);
    EXPECT_EQ(pageNumber(g), "GUI_PAGE2");
    EXPECT_EQ(buttons(g), "<>");
    EXPECT_EQ(shownClips(g), "page1");
    // Numbering runs on across both lists of the page: A, B and C are 0 to 2, D and E are 3 and 4.
    // D therefore lands in li3, and the note between the lists takes no number.
    EXPECT_EQ(placeholderText(find("guide/page1/li0")), "P1_A");
    EXPECT_EQ(placeholderText(find("guide/page1/li1")), "P1_B");
    EXPECT_EQ(placeholderText(find("guide/page1/li3")), "P1_D");
    // li2 and li4 have no placeholder: each list starts again at the top.
    EXPECT_EQ(freeTexts(g), "160:P1_C 160:P1_E ");
    auto* free = dynamic_cast<QV::TextField*>(g->textItems[0].get());
    EXPECT_FLOAT_EQ(free->localMatrix.tx, 160.0f);
    // 750 is the width on a page without pictures; the picture test expects 500.
    EXPECT_FLOAT_EQ(free->width, 750.0f);
    EXPECT_EQ(free->getParent(), g->guideArt.get());

    // The next page takes the last page's texts away.
    click("guide/nav_forward");
    EXPECT_EQ(shownClips(g), "page2");
    EXPECT_EQ(freeTexts(g), "160:P2_A ");
    click("guide/nav_back");
    click("guide/nav_home");
    EXPECT_EQ(g->pageIndex, 0);
    EXPECT_EQ(buttons(g), ">");
}

TEST_F(GuideTest, PicturesStackInTheirColumnAtMostTwoHundredWideAndEnlargeOnAClick) {
    Guide* g = open();
    click("guide/page0/li1");
    // Entry li1 means chapter 1, whose first page is chapterStarts[1] = 3.
    EXPECT_EQ(g->pageIndex, 3);
    ASSERT_EQ(g->pictures.count(), 2);
    QV::DisplayObject* wide = g->pictures[0].get();
    QV::DisplayObject* small = g->pictures[1].get();
    // Both pictures end up 200 wide: 400 * 0.5 and 100 * 2. The first is then 100 * 0.5 = 50 high,
    // so the second starts 50 plus a gap of 5 below it.
    EXPECT_FLOAT_EQ(wide->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(wide->localMatrix.tx, 664.0f);
    EXPECT_FLOAT_EQ(wide->localMatrix.ty, 160.0f);
    EXPECT_FLOAT_EQ(small->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(small->localMatrix.tx, 664.0f);
    EXPECT_FLOAT_EQ(small->localMatrix.ty, 160.0f + 50.0f + 5.0f);
    // Beside pictures the texts are narrower.
    EXPECT_FLOAT_EQ(dynamic_cast<QV::TextField*>(g->textItems[0].get())->width, 500.0f);

    EXPECT_FALSE(g->zoom);
    g->enlarge(small);
    ASSERT_TRUE(g->zoom);
    EXPECT_FLOAT_EQ(g->zoom->alpha, 0.0f);
    wait(300);
    EXPECT_FLOAT_EQ(g->zoom->alpha, 1.0f);
    auto* copy = dynamic_cast<QV::Bitmap*>(g->zoom->getChildAt(1));
    ASSERT_TRUE(copy);
    // The copy is 100 * 8 = 800 wide and 50 * 8 = 400 high. At 112 and 184 its centre is at 512,
    // 384.
    EXPECT_FLOAT_EQ(copy->getScaleX(), 8.0f);
    EXPECT_FLOAT_EQ(copy->localMatrix.tx, 112.0f);
    EXPECT_FLOAT_EQ(copy->localMatrix.ty, 384.0f - 200.0f);
    click("guide/zoom");
    EXPECT_FALSE(g->zoom);

    // A picture that does not load is left out.
    click("guide/nav_forward");
    EXPECT_EQ(g->pictures.count(), 0);
    EXPECT_TRUE(log.contains("data//images//guide//missing.png"));
    EXPECT_EQ(buttons(g), "<");
}

TEST_F(GuideTest, ContentsEntriesOpenTheChapterOfTheirLastDigit) {
    Guide* g = open();
    click("guide/page0/li2");
    EXPECT_EQ(g->pageIndex, 4);
    g->goHome();
    // Only the last digit counts; a chapter that is not there opens nothing.
    g->openChapterOf("li12");
    EXPECT_EQ(g->pageIndex, 4);
    g->goHome();
    // Digit 7 is past the three chapters and the other two names end in no digit, so the guide
    // stays on the contents.
    for (const char* name : {"li7", "l", "lix"}) {
        g->openChapterOf(name);
        EXPECT_EQ(g->pageIndex, 0) << name;
    }
}

TEST_F(GuideTest, TheGuideReopensWhereItWasClosedAndClosingShowsTheLocation) {
    Guide* g = open();
    click("guide/nav_forward");
    click("guide/nav_forward");
    click("guide/close");
    EXPECT_FLOAT_EQ(gameSession().userArea->alpha, 1.0f);
    EXPECT_EQ(game->hud->getChildIndex(g), -1);

    // The second guide must get its page from the reloaded profile and not from anything the first
    // one left in memory.
    reloadProfile();
    Guide* again = open();
    EXPECT_EQ(again->pageIndex, 2);
    EXPECT_EQ(pageNumber(again), "GUI_PAGE3");
    EXPECT_EQ(shownClips(again), "page2");
}

TEST_F(GuideTest, AStoredPageOutsideTheBookShowsNothingUntilThePlayerNavigates) {
    for (int stored : {-3, 9}) {
        // Valid pages run from 0 to 4, so these values lie on either side. The value is stored
        // before the guide is created, which takes it over unchanged and finds no page to show.
        PersistentInt("GUIDE_PAGE_NUM", 0) = stored;
        auto* g = new Guide();
        g->build();
        game->hud->addChild(g);
        frame();
        EXPECT_EQ(shownClips(g), "") << stored;
        EXPECT_EQ(g->textItems.count(), 0);
        g->goHome();
        EXPECT_EQ(shownClips(g), "page0");
        g->removeAndDeleteLater();
        // The removal is deferred, so a frame passes before the next round adds its own guide.
        frame();
    }
}

TEST_F(GuideTest, WithoutItsFileTheBookHasNoPages) {
    // The fixture has already written the file, so it is removed before open() builds the guide.
    std::remove((folder.path() + "/data/xml/guide.xml").c_str());
    Guide* g = open();
    EXPECT_EQ(g->pageCount(), 0);
    EXPECT_EQ(pageNumber(g), "GUI_PAGE1");
    EXPECT_EQ(g->textItems.count(), 0);
    // With no pages there is no next one, and the index must stay at 0.
    g->goForward();
    EXPECT_EQ(g->pageIndex, 0);
}

// The page is part of the profile: the autosave writes each turn on its own,
// at the next frame.
TEST_F(GuideTest, ATurnedPageReachesTheProfileWithinTheAutosavesDelay) {
    open();
    // Lets any save left from the start of the game go by, so that the count below covers page
    // turns alone.
    wait(3100);
    const int savesBefore = saves;
    click("guide/nav_forward");
    frame();
    EXPECT_EQ(saves, savesBefore + 1);
    // This turn follows right after a save, so it is given the full delay and must add exactly one
    // more.
    click("guide/nav_forward");
    wait(3100);
    EXPECT_EQ(saves, savesBefore + 2);
    // Reads the written profile back, which shows that the last save holds page 2 and not just the
    // first turn.
    readSavedProfile();
    EXPECT_EQ(PersistentInt("GUIDE_PAGE_NUM", 0).getValue(), 2);
}
