// Replays of puzzles and hidden-object scenes from the selection book: the
// pages, the start at the replay's block and location, and the way back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/display/EventTypes.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/Minigame.h"
#include "game/script/MinigameEntity.h"
#include "game/script/NewHiddenObjectEntity.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/support/session/BonusKit.h"

namespace QV::test {
namespace {

// Starts replays from the selection book, plays or leaves them, and checks which page and which
// saved variables remain. The fixture writes the art and locations the replays load and registers
// one small puzzle under four ids. A test opens a page, clicks an entry's play button, and then
// acts inside the new game through runInReplay(). The kit's game pointer has to follow along:
// replayGame() sets it once a replay runs, and returned() clears it before the frame in which that
// game goes away.
constexpr const char* kPuzzleArt = "data/swf/minigames/test_replay.qvf";

// A puzzle of one button that wins; "TEST_REPLAY_1" to "_4" are its replays,
// which count as the variants of the book's fourth puzzle.
class ReplayPuzzle : public Minigame {
public:
    // The one factory for all four registered ids; the instances differ only in the variant the
    // constructor works out.
    static Minigame* create(MinigameEntity* host) { return new ReplayPuzzle(host); }
    explicit ReplayPuzzle(MinigameEntity* host) : Minigame(host) {
        variant = variantOf("TEST_REPLAY");
        // The art has to be loaded before the button is looked up in it. Without a button the
        // pointer stays null, and the destructor then has nothing to unregister.
        loadArtClip(kPuzzleArt);
        if ((button = part("button"))) button->addEventListener(EVENT_CLICK, this, &ReplayPuzzle::onButton);
    }
    ~ReplayPuzzle() override {
        if (button) button->removeEventListener(EVENT_CLICK, this, &ReplayPuzzle::onButton);
    }
    // Marks and saves the variant before telling the host, so the result is stored by the time the
    // replay ends. For example, variant 2 sets "puz_4play_2_completed" to "true". A variant of
    // zero or less wins without marking anything.
    bool win() override {
        if (variant > 0) {
            markReplayCompleted(4, variant);
            saveGame();
        }
        host->winGame();
        return true;
    }
    bool isReady() override { return false; }
    void getHintKey(String& key) override { key = "MG_TEST_REPLAY"; }

private:
    void onButton(Event*) { win(); }
    int32_t variant = -1;
    DisplayObject* button = nullptr;
};

// A scene of one key to find, with its "_full" animation over it.
QvfWriter sceneArt() {
    QvfWriter art;
    art.bitmap("pic", art.image(solidQvp(40, 40, 200, 120, 40)));
    art.bitmap("wall", art.image(solidQvp(1024, 600, 30, 30, 60)));
    QvfSprite& content = art.sprite("content");
    content.child("wall", "backdrop");
    content.child("pic", "key").place(300, 200);
    // Placed exactly over "key", so the animation covers the object it belongs to.
    content.child("pic", "key_full").place(300, 200);
    return art;
}

class BonusReplayTest : public BonusKit {
protected:
    BonusReplayTest() {
        QvfWriter clip;
        clip.bitmap("pic", clip.image(solidQvp(20, 20, 255, 255, 255)));
        clip.sprite("content").child("pic", "spark");
        for (const char* file : {"GUI_HOFindSparkle", "GUI_OverClick", "GUI_HOHint", "GUI_MiniscreenCircular"})
            writeArt(std::string("data/swf/") + file + ".qvf", clip);
        writeArt(kPuzzleArt, puzzleArt());
        // Gives "TEST_REPLAY_1" to "TEST_REPLAY_4", the same names that writeReplayLocation() puts
        // into its blocks; the two loops have to agree.
        for (int v = 1; v <= 4; ++v)
            MinigameEntity::registerMinigame(String(("TEST_REPLAY_" + std::to_string(v)).c_str()), &ReplayPuzzle::create);
    }
    // The running game is handed to the kit first, because the base destructor runs after this
    // body. The registry is shared by the whole program, so it is emptied to keep these puzzles
    // out of other tests.
    ~BonusReplayTest() override {
        // A game still running here ends with the kit.
        game = currentGame();
        MinigameEntity::clearRegistry();
    }
    static QvfWriter puzzleArt() {
        QvfWriter art;
        QvfSprite& content = art.sprite("content");
        content.shape(0).rect(0, 0, 1024, 590, {40, 40, 40, 255});
        content.child("face", "button").place(400, 300);
        art.sprite("face").shape(0).rect(0, 0, 120, 60, {200, 60, 60, 255});
        return art;
    }
    // The replay location of the puzzles: each variant's block hosts its puzzle.
    void writeReplayLocation() {
        // Variant v takes ids[v - 1]: v = 2 gives block "Bonus Content_592" with the source
        // "TEST_REPLAY_2". All four minigames share the id "puzzle", so an action naming it has to
        // run within the right block.
        std::string blocks;
        const char* ids[] = {"Bonus Content_591", "Bonus Content_592", "Bonus Content_593", "Bonus Content_594"};
        for (int v = 1; v <= 4; ++v)
            blocks += std::string("<block id=\"") + ids[v - 1] + "\"><minigame id=\"puzzle\" src=\"TEST_REPLAY_" +
                      std::to_string(v) + "\"><prize/><leave/></minigame></block>";
        writeLocation("LX_screen", "<screen><location>" + blocks + "</location></screen>",
                      {{"backdrop", 0, 0, 1024, 600}});
    }
    // The scene asks for one object, so finding "key" completes it. Location and block are
    // separate arguments because two scenes can use the same block id.
    void writeScene(const std::string& location, const std::string& block) {
        writeLocation(location,
                      "<screen><location><block id=\"" + block +
                          "\"><HOLevel id=\"lvl\" qty=\"1\"><HOrequired id=\"key\"/><sublevel>"
                          "<session id=\"SCENE_DONE\"/></sublevel></HOLevel></block></location></screen>",
                      sceneArt());
    }
    DisplayObjectContainer* entry(const std::string& name) const {
        DisplayObject* e = inBook(name);
        return e ? e->asContainer() : nullptr;
    }
    // A missing object counts as not shown, so an expectation of false also passes when the part
    // does not exist at all.
    bool shown(DisplayObject* object) const { return object && object->visible; }
    // The variables go in before the book opens, as the page takes its locks and solved marks from
    // them.
    void openPuzzles(const std::vector<std::pair<std::string, std::string>>& variables) {
        openHub(variables);
        click(findPath(bonus().hubClip, "puzzles"));
        click(findPath(bonus().challengesPage, "puzzle"));
        ASSERT_TRUE(bonus().puzzlePage && bonus().puzzlePage->visible);
    }
    // Takes the same way as openPuzzles() up to the challenges page, then branches to "ho", with
    // both story variables set to "true".
    void openScenes() {
        openHub({{"END_OF_HL_G", "true"}, {"END_OF_HL_G_LX", "true"}});
        click(findPath(bonus().hubClip, "puzzles"));
        click(findPath(bonus().challengesPage, "ho"));
        ASSERT_TRUE(bonus().hiddenObjectPage && bonus().hiddenObjectPage->visible);
    }
    // The game a replay started, known to the kit.
    Game* replayGame() {
        // Stored in the kit's own member, which code such as game->hud reads afterwards. Call it
        // only after the click that starts the replay.
        game = currentGame();
        return game;
    }
    // What the replay's block would run: the actions in the block of the running replay.
    void runInReplay(const char* blockId, const std::string& actions) {
        ASSERT_TRUE(replayGame());
        XMLEntity* block = findEntity(gameSession().currentScreen, "block", blockId);
        ASSERT_TRUE(block);
        // Runs with the block as context, as if the actions stood in it, and then gives the game
        // one frame to carry them out.
        run(actions, block);
        frame();
    }
    // Back in the menu: the replay's game is gone after the frame.
    void returned() {
        // Cleared before the frame, so the kit holds no pointer to a game that is deleted during
        // it.
        game = nullptr;
        frame();
    }
};

TEST_F(BonusReplayTest, ThePuzzlePageShowsLocksAndSolvedVariantsFromTheVariables) {
    struct Case {
        const char* storyDone;
        bool locked;
    };
    for (const Case& c : {Case{"true", false}, Case{"false", true}}) {
        SCOPED_TRACE(c.storyDone);
        // "yes" is there as a counterexample: only the text "true" marks a variant as solved, so
        // puz_1's fourth variant stays open.
        openPuzzles({{"END_OF_HL_G", c.storyDone}, {"END_OF_HL_G_LX", "true"}, {"puz_4play_2_completed", "true"},
                     {"puz_1play_4_completed", "yes"}});
        EXPECT_EQ(visibleOf(bonus().puzzleEntries), (std::vector<std::string>{"puz_1", "puz_2", "puz_3", "puz_4"}));
        EXPECT_FALSE(shown(inBook("nav_forward"))) << "four entries: one page";
        for (const char* name : {"puz_1", "puz_2", "puz_3", "puz_4"}) {
            SCOPED_TRACE(name);
            DisplayObjectContainer* e = entry(name);
            ASSERT_TRUE(e);
            // Adding 2 to the pointer drops the first two letters: "puz_1" becomes "z_1", and the
            // lock is looked up as "lockz_1".
            std::string lock = std::string("lock") + (name + 2);
            EXPECT_EQ(shown(findPath(e, lock)), c.locked);
            EXPECT_EQ(textOf(e), c.locked ? "GUI_LX_LOCKED" : "(none)");
            for (int v = 1; v <= 4; ++v) {
                bool solved = std::string(name) == "puz_4" && v == 2;
                // The same result is expected in both cases: a lock on the entry does not change
                // which variants show as solved.
                EXPECT_EQ(shown(findPath(e, "play_" + std::to_string(v) + "/up")), !solved) << v;
            }
        }
        EXPECT_EQ(text(bonus().puzzlePage->name), "puzzle");
        // Leaves the hub so that the second pass builds the page again from its own variables.
        click(findPath(bonus().hubClip, "exit"));
    }
}

TEST_F(BonusReplayTest, AVariantStartsItsBlockOnTheReplayLocationAfterUnstartingEveryReplayBlock) {
    writeLocation("LX_screen", "<screen><location><block id=\"Bonus Content_575\"/></location></screen>");
    // This block belongs to puz_4, not to the puz_2 variant started below, so it shows that
    // starting one replay resets the blocks of other puzzles too.
    markBlockStarted("Bonus Content_592");
    markBlockStarted("Bonus Content_669");  // a scene's block is not the puzzles' to unstart
    openPuzzles({{"END_OF_HL_G", "true"}, {"END_OF_HL_G_LX", "true"}, {"BONUS_CHAPTER", "true"}});
    click(findPath(entry("puz_2"), "play_3"));
    ASSERT_TRUE(replayGame());
    // The menu is gone as soon as the replay's game exists.
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "LX_screen");
    EXPECT_TRUE(isBlockStarted("Bonus Content_575"));
    EXPECT_FALSE(isBlockStarted("Bonus Content_592"));
    EXPECT_TRUE(isBlockStarted("Bonus Content_669"));
    EXPECT_EQ(text(getVariable("BONUS_PLAY")), "true");
    // It was set to "true" on opening, so this shows that the start really writes the value.
    EXPECT_EQ(text(getVariable("BONUS_CHAPTER")), "false");
    EXPECT_TRUE(log.contains("puz_2"));
}

TEST_F(BonusReplayTest, AReplayedPuzzleWonReturnsToThePuzzlePageWithTheVariantSolved) {
    writeReplayLocation();
    openPuzzles({{"END_OF_HL_G", "true"}, {"END_OF_HL_G_LX", "true"}});
    click(findPath(entry("puz_4"), "play_2"));
    // puz_4 with play_2 leads to block 592, which hosts "TEST_REPLAY_2". Winning it marks variant
    // 2 of puzzle 4, the variable checked below.
    runInReplay("Bonus Content_592", R"(<a><startGame id="puzzle"/></a>)");
    ASSERT_TRUE(gameSession().currentMinigame);
    click(findPath(gameSession().currentMinigame, "button"));
    returned();
    EXPECT_EQ(currentGame(), nullptr);
    ASSERT_TRUE(hub()) << "the menu is back with its bonus content";
    // The menu exists again, but its main clip stays hidden behind the bonus content.
    EXPECT_FALSE(menu()->mainClip->visible);
    ASSERT_TRUE(bonus().book);
    EXPECT_TRUE(bonus().puzzlePage->visible) << "on the puzzle replays";
    EXPECT_EQ(text(getVariable("puz_4play_2_completed")), "true");
    EXPECT_FALSE(shown(findPath(entry("puz_4"), "play_2/up")));
    // Variant 1 was not played and keeps its "up" face, so only the won variant changed.
    EXPECT_TRUE(shown(findPath(entry("puz_4"), "play_1/up")));
}

TEST_F(BonusReplayTest, HiddenObjectEntriesStartTheirSceneAndTwoScenesShareABlock) {
    struct Case {
        const char* entry;
        const char* block;
        const char* location;
    };
    // ho_20 and ho_21 share block 727, so only the location tells their scenes apart; a lookup by
    // block alone would open the same scene for both.
    const Case cases[] = {{"ho_1", "Bonus Content_595", "02_HO_ParadeFloat"},
                          {"ho_7", "Bonus Content_680", "21_HO_Statue"},
                          {"ho_20", "Bonus Content_727", "48_HO_MagicTrunk"},
                          {"ho_21", "Bonus Content_727", "52_HO_VisageStatue"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        writeScene(c.location, c.block);
        // Pages are turned until the entry shows: ho_1 is there at once, while ho_7 lies beyond
        // the first page of six.
        openScenes();
        while (!shown(inBook(c.entry))) click(inBook("nav_forward"));
        DisplayObject* play = findPath(inBook(c.entry), "play");
        EXPECT_EQ(textOf(play), "GUI_LX_PLAY_BTN");
        click(play);
        ASSERT_TRUE(replayGame());
        EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), c.location);
        EXPECT_TRUE(isBlockStarted(c.block));
        EXPECT_EQ(text(getVariable("BONUS_PLAY")), "true");
        EXPECT_EQ(text(getVariable("BONUS_CHAPTER")), "false");
        // Ends this replay, so that the next case can open the hub from the menu again.
        main->quitToMenu();
        returned();
    }
}

TEST_F(BonusReplayTest, AnEntryWithoutPlayIsNotListed) {
    BookLayout layout;
    // Seven entries less the one without a play button leave six, exactly one page. If ho_3 were
    // still counted, a second page and its forward button would appear.
    layout.hiddenObjectEntries = 7;
    layout.hoWithoutPlay = {3};
    writeBook(layout);
    openScenes();
    EXPECT_EQ(visibleOf(bonus().hiddenObjectEntries),
              (std::vector<std::string>{"ho_1", "ho_2", "ho_4", "ho_5", "ho_6", "ho_7"}));
    EXPECT_FALSE(shown(inBook("nav_forward"))) << "six listed entries fill one page";
}

TEST_F(BonusReplayTest, AFinishedOrLeftSceneReturnsToTheHiddenObjectPage) {
    writeScene("12_HO_Nursery", "Bonus Content_679");
    writeLocation("hall", R"(<screen><location><block id="start"/></location></screen>)", {{"floor", 0, 0, 1024, 600}});
    // Both ways out have to end on the same page: the first pass finds the key, the second leaves
    // through the HUD.
    for (bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "finished" : "left");
        openScenes();
        click(findPath(inBook("ho_5"), "play"));
        runInReplay("Bonus Content_679", R"(<a><startHOLevel id="lvl"/></a>)");
        ASSERT_TRUE(gameSession().currentHOLevel);
        // Started while the scene runs, so the empty group checked later proves that leaving the
        // replay releases its music.
        playMusic("data/audio/music/scene.ogg", "Ambient", true, 1.0f, false);
        if (finish) {
            // The qualifier picks the kit's click by object name instead of the click on a display
            // object used elsewhere in this test.
            SessionKit::click("key");
            // Gives the find and the end of the scene time to finish before the return is checked.
            wait(1800);
        } else {
            // Sends the event straight from the HUD in place of a click on its button;
            // runInReplay() has already set the game pointer used here.
            Event leave(HUD_EVENT_HO_LEAVE, game->hud);
            game->hud->dispatchEvent(&leave);
        }
        returned();
        EXPECT_EQ(currentGame(), nullptr);
        ASSERT_TRUE(hub());
        ASSERT_TRUE(bonus().book);
        EXPECT_TRUE(bonus().hiddenObjectPage->visible);
        EXPECT_EQ(bonus().hiddenObjectEntries.count(), 21);
        EXPECT_TRUE(soundSettings().MusicGroups[String("Ambient")].empty()) << "the scene's music was released";
        click(findPath(bonus().hubClip, "exit"));
    }
}

}  // namespace
}  // namespace QV::test
