#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/app/PersistentInt.h"
#include "game/frontend/MenuPause.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/Guide.h"
#include "game/session/Journal.h"
#include "tests/support/session/HudKit.h"

using QV::test::HudKit;
using QV::test::Lines;
using QV::test::text;

namespace {

class HudButtonsTest : public HudKit {
protected:
    HudButtonsTest() {
        setVariable("JOURNAL_ACHIEVED", "true");
        // The journal's book with its close button.
        QV::test::QvfWriter art;
        art.symbol("content").child("button", "close").place(740, 10);
        art.symbol("button").shape(0).rect(0, 0, 40, 40, {90, 90, 200, 255});
        writeArt("data/swf/GUI_Journal.qvf", art);
    }

    QV::Timeline* timelineOf(const std::string& path) {
        auto* sprite = dynamic_cast<QV::Sprite*>(find(path));
        return sprite ? sprite->timeline.get() : nullptr;
    }
    // What one click on each of the three buttons did; each opened thing is closed again.
    std::string clickAll() {
        clearRecords();
        std::string out;
        auto add = [&out](const char* what) { out += std::string(out.empty() ? "" : ", ") + what; };
        click("nav_guide");
        if (auto* opened = dynamic_cast<Guide*>(hud()->guide.get())) {
            add("guide");
            EXPECT_EQ(gameSession().userArea->alpha, 0.0f);
            hud()->closeGuide(opened);
            EXPECT_EQ(gameSession().userArea->alpha, 1.0f);
            frame();
        }
        click("book");
        if (game->journal && game->journal->visible) {
            add("journal");
            click("journal/close");
            EXPECT_FALSE(game->journal->visible);
        }
        for (const std::string& sound : sounds())
            if (sound.find("sfx_paper_1") != std::string::npos) add("sound");
        click("menu_btn");
        for (int32_t i = 0; i < game->children.count(); ++i)
            if (auto* pause = dynamic_cast<MenuPause*>(game->getChildAt(i))) {
                add("menu");
                // Without its art the pause menu is a plain panel that still resumes the game.
                QV::Handle<QV::DisplayObject> shown(pause);
                wait(300);
                click("Resume");
                wait(300);
                EXPECT_FALSE(shown.get());
                break;
            }
        return out;
    }
    static constexpr const char* kAll = "guide, journal, sound, menu";
};

}  // namespace

TEST_F(HudButtonsTest, EachButtonOpensItsFeatureInALocationAndDuringAHiddenObjectScene) {
    startHall();
    EXPECT_EQ(clickAll(), kAll);
    // The book turned its page on the way, as the pointer went over it, and
    // the journal's close button clicked.
    EXPECT_EQ(sounds(),
              (Lines{"GAME data//audio//SFX//Game//sfx_page.ogg", "GAME data//audio//SFX//CH1//sfx_paper_1.ogg",
                     "GUI data//audio//SFX//GUI//sfx_menu_select.ogg"}));
    // The book opened and, with the journal, closed again: from frame 15, playing.
    QV::Timeline* book = timelineOf("book");
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->playing);
    EXPECT_LE(book->currentFrame, 28u);
    EXPECT_GE(book->currentFrame, 15u);

    hud()->showHOListBar();
    EXPECT_EQ(text(hud()->mode), "hidden object");
    book->gotoAndStop(0u);
    EXPECT_EQ(clickAll(), kAll);
}

TEST_F(HudButtonsTest, TheButtonsDoNothingWhileTheGameCannotTakeClicks) {
    struct Row {
        const char* label;
        std::function<void(Game*)> close;
        std::function<void(Game*)> open;
    };
    GameHold lock;
    const Row rows[] = {
        {"the hand tutorial is pending",
         [](Game*) {
             setVariable("REQUSTED_TUTORIALS", "true");
             setVariable("VIEWED_HAND_TUTORIAL", "false");
         },
         [](Game*) { setVariable("VIEWED_HAND_TUTORIAL", "true"); }},
        {"the user area refuses the mouse", [](Game*) { gameSession().userArea->mouseEnabled = 0; },
         [](Game*) { gameSession().userArea->mouseEnabled = 1; }},
        {"the input lock is held", [&](Game* g) { lock = g->takeHold(HoldKind::inputLock); },
         [&](Game*) { lock.release(); }},
        {"cinematic mode", [](Game*) { Main::getInstance()->setEnabled(false, true); },
         [](Game*) { Main::getInstance()->setEnabled(true, true); }},
    };
    startHall();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        row.close(game);
        EXPECT_EQ(clickAll(), "");
        row.open(game);
        // Cinematic mode ends 1500 ms later; the HUD then slides back in.
        wait(2500);
        EXPECT_EQ(clickAll(), kAll);
        timelineOf("book")->gotoAndStop(0u);
    }
}

TEST_F(HudButtonsTest, TheJournalButtonIsHiddenUntilTheJournalIsAchieved) {
    setVariable("JOURNAL_ACHIEVED", "false");
    startHall();
    EXPECT_EQ(find("book")->visible, 0);
    // The first journal page a script gives achieves the journal.
    run(R"(<a><session id="PAGE_1"/></a>)");
    EXPECT_EQ(find("book")->visible, 1);
}

TEST_F(HudButtonsTest, HoverShowsEachButtonsHighlight) {
    startHall();
    QV::DisplayObject* menuOver = find("menu_btn/over");
    EXPECT_EQ(menuOver->visible, 0);
    moveTo("menu_btn");
    EXPECT_EQ(menuOver->visible, 1);
    EXPECT_EQ(menuOver->mouseEnabled, 0);
    QV::DisplayObject* guideOver = find("nav_guide/over");
    moveTo("nav_guide");
    EXPECT_EQ(menuOver->visible, 0);
    EXPECT_EQ(guideOver->visible, 1);
    EXPECT_EQ(cursorNames().back(), "default");

    // The closed book turns its page on roll-over.
    clearRecords();
    moveTo("book");
    EXPECT_EQ(sounds(), (Lines{"GAME data//audio//SFX//Game//sfx_page.ogg"}));
    EXPECT_EQ(timelineOf("book/closed")->currentFrame, 0u);
    clickAt(500, 300);
    EXPECT_EQ(timelineOf("book/closed")->currentFrame, 1u);

    // Refused by the tutorial, the guide shows no highlight.
    setVariable("REQUSTED_TUTORIALS", "true");
    setVariable("VIEWED_HAND_TUTORIAL", "false");
    moveTo("nav_guide");
    EXPECT_EQ(guideOver->visible, 0);
}

TEST_F(HudButtonsTest, TheJournalAnimationsFollowTheJournal) {
    startHall();
    QV::Timeline* book = timelineOf("book");
    // A new journal page: the book plays its hint.
    run(R"(<a><session id="PAGE_3"/></a>)");
    EXPECT_EQ(book->currentFrame, 31u);
    EXPECT_TRUE(book->playing);
    EXPECT_EQ(sounds().back(), "Sound data//audio//SFX//CH1//sfx_journalhintreceive.ogg");
    // Only a closed book opens: the journal opens, the book plays on.
    click("book");
    ASSERT_TRUE(game->journal && game->journal->visible);
    EXPECT_GT(book->currentFrame, 31u);
    click("journal/close");
    EXPECT_GE(book->currentFrame, 15u);
    EXPECT_LE(book->currentFrame, 17u);
    EXPECT_EQ(timelineOf("book/closed")->currentFrame, 1u);
    // The closing book, not yet at rest, does not open again.
    click("book");
    ASSERT_TRUE(game->journal->visible);
    EXPECT_GE(book->currentFrame, 15u);
    click("journal/close");
    // At rest after closing, it opens with the journal.
    book->gotoAndStop(28u);
    click("book");
    ASSERT_TRUE(game->journal->visible);
    EXPECT_GE(book->currentFrame, 1u);
    EXPECT_LE(book->currentFrame, 3u);
}

TEST_F(HudButtonsTest, TheJournalsCloseButtonClosesTheHudsBook) {
    startHall();
    click("book");
    ASSERT_TRUE(game->journal && game->journal->visible);
    QV::Timeline* book = timelineOf("book");
    EXPECT_LE(book->currentFrame, 10u);
    click("journal/close");
    EXPECT_FALSE(game->journal->visible);
    EXPECT_GE(book->currentFrame, 15u);
    EXPECT_TRUE(book->playing);
    EXPECT_EQ(timelineOf("book/closed")->currentFrame, 1u);
}

TEST_F(HudButtonsTest, TheHelpScreenIsFilledAndClosedByItsButtonOrItsUnderlay) {
    startHall();
    for (const char* closer : {"help_close", "underlay"}) {
        // From the pause menu's Help.
        click("menu_btn");
        wait(300);
        click("Help");
        ASSERT_TRUE(hud()->helpScreen);
        EXPECT_EQ(hud()->helpScreen->getParent(), game);
        auto* text = dynamic_cast<QV::TextField*>(find("help/hidden/text_tag"));
        ASSERT_TRUE(text);
        EXPECT_EQ(QV::test::text(text->getText()), "GUI_HELP_HO");
        EXPECT_EQ(find("help/header")->mouseEnabled, 0);
        click(std::string("help/") + closer);
        EXPECT_EQ(hud()->helpScreen, nullptr) << closer;
        click("Resume");
        wait(300);
    }
}

TEST_F(HudButtonsTest, ThePauseMenusHelpHidesItsPanelUntilTheHelpScreenCloses) {
    startHall();
    const auto pauseMenus = [this] {
        std::vector<MenuPause*> found;
        for (int32_t i = 0; i < game->children.count(); ++i)
            if (auto* pause = dynamic_cast<MenuPause*>(game->getChildAt(i))) found.push_back(pause);
        return found;
    };
    click("menu_btn");
    wait(300);
    ASSERT_EQ(pauseMenus().size(), 1u);
    MenuPause* pause = pauseMenus().front();
    // The HUD keeps one pause menu: its button does not open a second.
    click("menu_btn");
    EXPECT_EQ(pauseMenus().size(), 1u);
    click("Help");
    ASSERT_TRUE(hud()->helpScreen);
    EXPECT_EQ(pause->panel->visible, 0);
    // Above the pause menu, so its close button takes the click.
    EXPECT_GT(game->getChildIndex(hud()->helpScreen), game->getChildIndex(pause));
    click("help/help_close");
    EXPECT_EQ(hud()->helpScreen, nullptr);
    EXPECT_EQ(pause->panel->visible, 1);
    QV::Handle<QV::DisplayObject> shown(pause);
    click("Resume");
    wait(300);
    EXPECT_FALSE(shown.get());
    // Gone, the menu can open again.
    click("menu_btn");
    EXPECT_EQ(pauseMenus().size(), 1u);
    wait(300);
    click("Resume");
    wait(300);
}

TEST_F(HudButtonsTest, TheCollectibleTabCountsAndReplacesItself) {
    // Three hidden collectibles, found by clicks.
    writeLocation("attic", R"(<screen><location><block id="start"/></location></screen>)",
                  {{"floor", 0, 0, 1024, 600},
                   {"HICO_1", 700, 100, 40, 40},
                   {"HICO_OBJ_1", 700, 100, 40, 40},
                   {"HICO_2", 800, 100, 40, 40},
                   {"HICO_OBJ_2", 800, 100, 40, 40},
                   {"HICO_3", 900, 100, 40, 40},
                   {"HICO_OBJ_3", 900, 100, 40, 40}});
    startGame("attic", "start");
    click("HICO_1");
    QV::DisplayObject* tab = hud()->illusionTab;
    ASSERT_TRUE(tab);
    EXPECT_EQ(PersistentInt("HICO_COUNT", 0).getValue(), 1);
    EXPECT_EQ(find("illusion tab/numbers/c_1")->visible, 1);
    EXPECT_EQ(find("illusion tab/numbers/c_2")->visible, 0);
    EXPECT_FLOAT_EQ(tab->localMatrix.tx, -470.0f);
    wait(700);
    EXPECT_FLOAT_EQ(tab->localMatrix.tx, -50.0f);

    // A second find at once: a new tab with the new count; the first tab's
    // calls go with it.
    wait(1500);
    click("HICO_2");
    EXPECT_EQ(PersistentInt("HICO_COUNT", 0).getValue(), 2);
    EXPECT_EQ(find("illusion tab/numbers/c_2")->visible, 1);
    wait(2000);
    ASSERT_TRUE(hud()->illusionTab);
    EXPECT_FLOAT_EQ(hud()->illusionTab->localMatrix.tx, -50.0f);
    // Its own 3.5 s run out: it slides away.
    wait(2000);
    EXPECT_EQ(hud()->illusionTab, nullptr);

    // After a second a click anywhere sends it away.
    click("HICO_3");
    wait(1100);
    clickAt(500, 300);
    wait(500);
    EXPECT_EQ(hud()->illusionTab, nullptr);
}

TEST_F(HudButtonsTest, ThePopupsOkButtonHighlightsOnHover) {
    writeItemPicture("key");
    startHall();
    run(R"(<a><item id="key"/></a>)");
    wait(300);
    QV::DisplayObject* ok = onStage("inventory popup/button1");
    QV::DisplayObject* over = onStage("inventory popup/button1/over");
    EXPECT_EQ(over->visible, 0);
    hoverOn(ok);
    EXPECT_EQ(over->visible, 1);
    clickOn(ok);
    EXPECT_EQ(over->visible, 0);
    wait(2000);
    EXPECT_EQ(hud()->itemCount("key"), 1);
}

TEST_F(HudButtonsTest, AHiddenCollectibleFoundInALocationBringsTheTab) {
    writeLocation("attic", R"(<screen><location><block id="start"/></location></screen>)",
                  {{"HICO_7", 300, 200, 40, 40}, {"HICO_OBJ_7", 300, 200, 40, 40}});
    startGame("attic", "start");
    click("HICO_7");
    ASSERT_TRUE(hud()->illusionTab);
    EXPECT_EQ(hud()->illusionTab->getParent(), game);
    EXPECT_EQ(PersistentInt("HICO_COUNT", 0).getValue(), 1);
    wait(5000);
    EXPECT_EQ(hud()->illusionTab, nullptr);
}
