// The bonus content hub over the main menu: its locks, the vines, the case
// files, the way back and the bonus chapter's start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/ProfileFile.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/support/session/BonusKit.h"

namespace QV::test {
namespace {

// Opens the hub from the menu and works its buttons. The helpers ask for the hub anew at each
// call, because several tests close it halfway.
class BonusHubTest : public BonusKit {
protected:
    // Gives null when the hub is closed, the clip is missing or it cannot hold children, so a test
    // can ask at any moment.
    DisplayObjectContainer* button(const char* name) const {
        DisplayObject* b = hub() && bonus().hubClip ? bonus().hubClip->getChildByName(name, true) : nullptr;
        return b ? b->asContainer() : nullptr;
    }
    bool overShown(DisplayObject* object) const {
        DisplayObjectContainer* c = object ? object->asContainer() : nullptr;
        DisplayObject* over = c ? c->getChildByName("over", true) : nullptr;
        return over && over->visible;
    }
    // A missing button gives -1, which matches neither the locked 0.5 nor the open 1.0, so the
    // comparison fails clearly.
    float shade(const char* name) const { return button(name) ? button(name)->colorMultiplier[0] : -1.0f; }
    void dismissMessage() {
        dismissHubMessage();
        // One more frame lets the message go completely before the next click.
        frame();
    }
};

TEST_F(BonusHubTest, TheButtonsFollowTheEndOfTheStoryAndOfTheBonusChapter) {
    struct Case {
        const char* story;
        const char* chapter;
        // The buttons that open something, and those that answer with their locked message.
        std::vector<std::string> open;
        std::vector<std::string> locked;
        bool vines;
    };
    // The end of the story opens the case files and removes the vines; the end of the bonus
    // chapter adds the puzzles and the music. The extras are open in each case.
    const Case cases[] = {
        {"false", "false", {"extras"}, {"puzzles", "casefiles", "music"}, true},
        {"true", "false", {"casefiles", "extras"}, {"puzzles", "music"}, false},
        {"true", "true", {"puzzles", "casefiles", "extras", "music"}, {}, false},
        // Only the exact value "true" unlocks.
        {"TRUE", "yes", {"extras"}, {"puzzles", "casefiles", "music"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.story) + " " + c.chapter);
        openHub({{"END_OF_HL_G", c.story}, {"END_OF_HL_G_LX", c.chapter}});
        ASSERT_TRUE(hub());
        EXPECT_FALSE(menu()->mainClip->visible) << "the menu's art hides under the hub";
        EXPECT_EQ(button("Anim_Vines")->visible, c.vines ? 1 : 0);
        for (const std::string& name : c.locked) {
            SCOPED_TRACE(name);
            EXPECT_EQ(shade(name.c_str()), 0.5f);
            hover(button(name.c_str()));
            EXPECT_TRUE(overShown(button(name.c_str()))) << "a locked button still highlights";
            click(button(name.c_str()));
            // The key ends in the button's name, so "music" answers with GUI_BONUS_LOCKED_music.
            EXPECT_EQ(hubMessage(), "GUI_BONUS_LOCKED_" + name);
            EXPECT_EQ(bonus().book, nullptr);
            EXPECT_EQ(bonus().caseFile, nullptr);
            dismissMessage();
        }
        for (const std::string& name : c.open) {
            SCOPED_TRACE(name);
            EXPECT_EQ(shade(name.c_str()), 1.0f);
            click(button(name.c_str()));
            EXPECT_EQ(hubMessage(), "");
            EXPECT_TRUE(bonus().book || bonus().caseFile) << "it opened its page";
            if (bonus().book) {
                click(inBook("close"));
                // The book fades out, and until it is gone it would lie over the next button.
                wait(500);
            }
            if (bonus().caseFile) click(findPath(bonus().caseFile, "close"));
            frame();
        }
        click(button("exit"));
        EXPECT_EQ(hub(), nullptr);
    }
}

TEST_F(BonusHubTest, TheVinesAnswerAClickWithTheLockedMessageAndIgnoreClicksForOneAndAHalfSeconds) {
    openHub();
    DisplayObjectContainer* play = button("play");
    // No listener at all is stricter than a lock: a locked button still answers with a message,
    // while this one leaves the answer to the vines.
    EXPECT_EQ(play->totalListenerCount(), 0) << "the bonus chapter under the vines takes no input at all";
    EXPECT_EQ(shade("play"), 0.5f);
    auto* vines = dynamic_cast<Sprite*>(button("Anim_Vines"));
    ASSERT_TRUE(vines);
    // The timeline rests on its first frame until a click sets it going.
    EXPECT_EQ(vines->timeline.get()->currentFrame, 0u);

    click(vines);
    EXPECT_EQ(hubMessage(), "GUI_BONUS_LOCKED_play");
    EXPECT_GT(vines->timeline.get()->currentFrame, 0u) << "the vines shake";
    dismissMessage();
    click(vines);  // about 0.4 s after the first
    EXPECT_EQ(hubMessage(), "");
    wait(500);
    click(vines);  // about 1.3 s after the first: still ignored
    EXPECT_EQ(hubMessage(), "");
    // Brings the time since the first click past 1.5 s. The ignored clicks must not start the wait
    // again, or the one at 1.3 s would block this one as well.
    wait(400);
    click(vines);
    EXPECT_EQ(hubMessage(), "GUI_BONUS_LOCKED_play");
}

TEST_F(BonusHubTest, LeavingWhileTheVinesWaitCancelsTheirReturn) {
    openHub();
    click(button("Anim_Vines"));
    dismissMessage();
    // Well within the 1.5 s, so the call that brings the vines back is still waiting when the hub
    // goes.
    click(button("exit"));
    EXPECT_EQ(hub(), nullptr);
    EXPECT_TRUE(menu()->mainClip->visible);
    wait(2000);  // the hub is gone: its delayed call must not run
    EXPECT_EQ(hub(), nullptr);
}

TEST_F(BonusHubTest, ExitShowsTheMenuAgainAndKeepsItsMusicPlaying) {
    openHub();
    EXPECT_EQ(music(), (Lines{"data//audio//Music//MUS_Searching.ogg"}));
    // A second hub does not start the music again while it plays.
    menu()->openBonusContent(0);
    frame();
    click(button("exit"));
    EXPECT_EQ(hub(), nullptr);
    ASSERT_TRUE(menu());
    EXPECT_TRUE(menu()->mainClip->visible);
    // Still a single entry: neither the second hub nor the exit started the track again.
    EXPECT_EQ(music(), (Lines{"data//audio//Music//MUS_Searching.ogg"}));
    EXPECT_TRUE(QV::soundSettings().MusicGroups.count(String("MENU")));
}

TEST_F(BonusHubTest, TheCaseFilesOpenOnceWithSixBlackTextsAndClose) {
    openHub({{"END_OF_HL_G", "true"}});
    click(button("casefiles"));
    DisplayObjectContainer* first = bonus().caseFile;
    ASSERT_TRUE(first);
    EXPECT_LT(first->alpha, 1.0f) << "the sheet fades in";
    // Clicked while the first sheet is still fading in, so the earlier pointer must not be used
    // after this.
    click(button("casefiles"));
    wait(600);
    DisplayObjectContainer* sheet = bonus().caseFile;
    ASSERT_TRUE(sheet);
    int sheets = 0;
    // Counts the sheets by a child that each of them has, since the hub remembers just the latest
    // one and would hide a leftover.
    for (const Handle<DisplayObject>& child : hub()->children)
        if (child.get() && child.get()->asContainer() && findPath(child.get(), "text1")) ++sheets;
    EXPECT_EQ(sheets, 1) << "the second opening replaced the first sheet";
    EXPECT_EQ(sheet->alpha, 1.0f);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        DisplayObject* clip = findPath(sheet, "text" + std::to_string(n));
        EXPECT_EQ(textOf(clip), "LX_CASEFILE_" + std::to_string(n));
        auto* field = dynamic_cast<TextField*>(clip->asContainer()->getChildByName("text_tag", true));
        ASSERT_TRUE(field);
        // A text can carry several styles, so the colour is checked in each of them.
        for (const TextStyle& style : field->styles)
            EXPECT_EQ((std::vector<float>{style.red, style.green, style.blue, style.alpha}), (std::vector<float>{0, 0, 0, 1}));
    }
    click(findPath(sheet, "close"));
    EXPECT_EQ(bonus().caseFile, nullptr);
}

TEST_F(BonusHubTest, TheFirstBonusChapterStartBeginsAtTheGateAndALaterOneResumesWithTheStoredItems) {
    // The start needs levels with the chapter's blocks and a location for each of the two places
    // it may begin at.
    writeLevels(R"(<block id="LX Chapter_472"/><block id="LX Chapter_480"/>)");
    for (const char* place : {"46_NAV_Gate", "49_NAV_Hall"})
        writeLocation(place, R"(<screen><location><block id="LX Chapter_472"/></location></screen>)",
                      {{"floor", 0, 0, 1024, 600}});
    // BONUS_PLAY set to "true" marks a start from the beginning. The start turns it to "false", so
    // the next one resumes.
    openHub({{"END_OF_HL_G", "true"}, {"BONUS_PLAY", "true"}});
    click(button("play"));
    ASSERT_TRUE(currentGame());
    game = currentGame();
    EXPECT_EQ(menu(), nullptr) << "the game replaced the menu";
    EXPECT_EQ(text(getVariable("BONUS_PLAY")), "false");
    EXPECT_EQ(text(getVariable("BONUS_CHAPTER")), "true");
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "46_NAV_Gate");
    EXPECT_TRUE(isBlockStarted("LX Chapter_472"));
    EXPECT_EQ(getLastScreen().c_str(), std::string("46_NAV_Gate")) << "stored in the bonus chapter's copy";

    // The bonus chapter's own place and items, beside a main story of its own.
    setLastScreen("49_NAV_Hall");
    for (const char* item : {"rope", "lamp", "key"}) addInventoryItem(item);
    setVariable("BONUS_CHAPTER", "false");
    setLastScreen("01_NAV_BourbonStreet");
    addInventoryItem("coin");
    setVariable("BONUS_CHAPTER", "true");
    saveProfile();
    main->quitToMenu();
    // The pointer is dropped because the game ends with the return to the menu.
    game = nullptr;
    frame();
    ASSERT_TRUE(menu());
    menu()->openBonusContent(0);
    wait(600);
    // BONUS_PLAY is "false" by now, so this start leads to the stored hall and not to the gate.
    click(button("play"));
    ASSERT_TRUE(currentGame());
    game = currentGame();
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "49_NAV_Hall");
    CustomInventory* bar = game->getInventory();
    ASSERT_TRUE(bar);
    std::vector<int32_t> order;
    for (const char* item : {"rope", "lamp", "key"}) {
        // Starts at -1, so an item that is not found also shows up in the comparison of the order.
        int32_t index = -1;
        EXPECT_TRUE(bar->findSlot(item, &index)) << item;
        order.push_back(index);
    }
    // The slots follow the order in which the items were added, not that of their names.
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FALSE(bar->hasItem("coin")) << "the main story's items stay out of the bonus chapter";
}

TEST_F(BonusHubTest, WithoutItsArtTheHubDoesNotOpenAndTheMenuStays) {
    // An empty file is no usable art. The hub then must not open, and the menu's own art has to
    // stay visible, or the player would face an empty screen.
    folder.write("data/swf/Bonus_Content.qvf", "");
    openHub();
    EXPECT_EQ(hub(), nullptr);
    EXPECT_TRUE(menu()->mainClip->visible);
    EXPECT_TRUE(log.contains("Bonus content art missing"));
}

// A hub outside the main menu starts nothing; the two replays differ in whether they still write their variables.
TEST_F(BonusHubTest, OutsideTheMenuAStartOnlyWritesTheVariablesItWritesFirst) {
    writeArt("data/swf/Bonus_Content.qvf", bonusHubArt());
    writeBook(BookLayout{});
    // Stored without their triggers, as openHub does.
    gameState().variables[String("END_OF_HL_G")] = String("true");
    gameState().variables[String("END_OF_HL_G_LX")] = String("true");
    auto* loose = new BonusContent();
    main->addChild(loose);
    wait(600);
    struct Case {
        const char* what;
        std::vector<std::string> bookClicks;
        const char* start;
        const char* bonusPlay;
        const char* bonusChapter;
    };
    // The chapter clears BONUS_PLAY and sets BONUS_CHAPTER, the puzzle replay does the reverse,
    // and the scene replay writes neither, so "unset" remains.
    const Case cases[] = {{"bonus chapter", {}, "play", "false", "true"},
                          {"puzzle replay", {"challenges/puzzle"}, "puz_1/play_1", "true", "false"},
                          {"scene replay", {"challenges/ho"}, "ho_1/play", "unset", "unset"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A value that no start writes, so each write can be told from a variable left alone.
        setVariable("BONUS_PLAY", "unset");
        setVariable("BONUS_CHAPTER", "unset");
        if (!c.bookClicks.empty()) click(findPath(viewOf(loose).hubClip, "puzzles"));
        for (const std::string& path : c.bookClicks) click(findPath(viewOf(loose).book, path));
        // The replays start from a button in the book, the chapter from one on the hub itself, so
        // an open book is searched first.
        DisplayObject* start = findPath(viewOf(loose).book ? viewOf(loose).book : viewOf(loose).hubClip, c.start);
        ASSERT_TRUE(start);
        click(start);
        EXPECT_EQ(text(getVariable("BONUS_PLAY")), c.bonusPlay);
        EXPECT_EQ(text(getVariable("BONUS_CHAPTER")), c.bonusChapter);
        EXPECT_EQ(currentGame(), nullptr);
        if (viewOf(loose).book) {
            // The book must be gone before the next case, which clicks on the hub again.
            click(findPath(viewOf(loose).book, "close"));
            wait(500);
        }
    }
    loose->removeAndDeleteLater();
    // The deletion is deferred, so a frame has to run for it while the stage still exists.
    frame();
}

}  // namespace
}  // namespace QV::test
