#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/script/NewHiddenObjectEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/FoundItemQueue.h"
#include "game/session/Game.h"
#include "game/session/HiddenObjectList.h"
#include "game/session/HiddenObjectListPanel.h"
#include "game/session/Screen.h"
#include "tests/support/session/HiddenObjectReader.h"
#include "tests/support/session/HudArt.h"
#include "tests/support/session/SessionKit.h"

using QV::test::HiddenObjectReader;
using QV::test::QvfSprite;
using QV::test::QvfWriter;
using QV::test::SessionKit;
using QV::test::solidQvp;
using QV::test::text;

namespace {

// A scene object drawn as a picture, so that per-pixel hit tests see it.
struct Piece {
    std::string name;
    float x, y;
};

// Art of a hidden-object scene: every object a 40 x 40 picture; each item
// has its "_full" animation on top of it.
QvfWriter sceneArt(const std::vector<Piece>& pieces) {
    QvfWriter art;
    art.bitmap("pic", art.image(solidQvp(40, 40, 200, 120, 40)));
    QvfSprite& content = art.sprite("content");
    // A backdrop that takes the clicks on empty scenery.
    art.bitmap("wall", art.image(solidQvp(1024, 600, 30, 30, 60)));
    content.child("wall", "backdrop");
    for (const Piece& p : pieces) content.child("pic", p.name).place(p.x, p.y);
    return art;
}

std::vector<Piece> withFull(const std::vector<Piece>& items) {
    std::vector<Piece> out;
    for (const Piece& p : items) {
        out.push_back(p);
        out.push_back({p.name + "_full", p.x, p.y});
    }
    return out;
}

const std::vector<Piece> kLevelItems = {
    {"key", 100, 100}, {"cup", 200, 100}, {"coin1", 300, 100}, {"coin2", 400, 100}, {"coin3", 500, 100}};

// Every kind of item: the plain key, the coin group, the lamp that the
// wrench reveals on its marker, the ring inside the chest (beside a pearl),
// the gem behind the closed door and the vase marked interactable.
QvfWriter everyKindArt() {
    std::vector<Piece> pieces = withFull({{"key", 100, 100},
                                          {"coin1", 200, 100},
                                          {"coin2", 260, 100},
                                          {"coin3", 320, 100},
                                          {"lamp", 400, 300},
                                          {"gem", 700, 100},
                                          {"vase", 500, 100}});
    for (const Piece& p : std::vector<Piece>{{"lamp_req_wrench", 400, 300},
                                             {"wrench_static", 100, 400},
                                             {"wrench_full", 100, 400},
                                             {"door_closed", 700, 100},
                                             {"door_exposed", 760, 100},
                                             {"vase_interactable", 500, 100}})
        pieces.push_back(p);
    QvfWriter art = sceneArt(pieces);
    // Closed on frame 0, open on frame 3, closing on 4 and 5.
    QvfSprite& chest = art.sprite("chest", 6).label(0, "closed").label(3, "exposed").stop(0).stop(3);
    chest.child("pic", "lid").over(0, 6);
    chest.child("pic", "background").over(3, 3).place(50, 0);
    chest.child("pic", "ring").over(3, 3).place(100, 0);
    chest.child("pic", "ring_full").over(3, 3).place(100, 0);
    chest.child("pic", "pearl").over(3, 3).place(150, 0);
    chest.child("pic", "pearl_full").over(3, 3).place(150, 0);
    art.symbol("content").child("chest", "chest").place(600, 400);
    return art;
}

std::string levelScript(int qty, const std::string& inner = R"(<HOrequired id="key"/>)") {
    return R"(<screen><location><block id="start"><HOLevel id="lvl" qty=")" + std::to_string(qty) + R"(">)" + inner +
           R"(<sublevel><session id="LEVEL_DONE"/></sublevel></HOLevel></block></location></screen>)";
}

// Counts the HUD's requests to leave the scene while it lives.
struct LeaveCounter : QV::HandleSupported {
    explicit LeaveCounter(CustomInventory* hud) : hud(hud) {
        hud->addEventListener(HUD_EVENT_LEAVE_HO_SCENE, this, &LeaveCounter::on);
    }
    ~LeaveCounter() override { hud->removeEventListener(HUD_EVENT_LEAVE_HO_SCENE, this, &LeaveCounter::on); }
    void on(QV::Event*) { ++count; }
    CustomInventory* hud;
    int count = 0;
};

class HiddenObjectLevelTest : public SessionKit {
protected:
    HiddenObjectLevelTest() {
        std::srand(7);
        writeArt("data/swf/GUI_HUD.qvf", QV::test::gameHudArt());
        QvfWriter clip;
        clip.bitmap("pic", clip.image(solidQvp(20, 20, 255, 255, 255)));
        clip.sprite("content").child("pic", "spark");
        writeArt("data/swf/GUI_HOFindSparkle.qvf", clip);
        writeArt("data/swf/GUI_OverClick.qvf", clip);
        writeArt("data/swf/GUI_HOHint.qvf", clip);
        writeLocation("street", R"(<screen><location><block id="start"/></location></screen>)");
    }

    void startScene(const std::vector<Piece>& pieces, const std::string& script) {
        writeLocation("hall", script, sceneArt(pieces));
        startGame("hall", "start");
        startLevel();
    }
    void startLevel() {
        run(R"(<a><startHOLevel id="lvl"/></a>)", entity("block", "start"));
        frame();
    }
    NewHiddenObjectEntity* level() { return gameSession().currentHOLevel; }
    // The running level's list and reserve.
    const HOItemList& items() { return HiddenObjectReader::items(*level()); }
    const HOItemList& reserve() { return HiddenObjectReader::reserve(*level()); }
    CustomInventory* hud() { return game->hud; }
    QV::DisplayObjectContainer* sceneArtRoot() { return gameSession().currentScreen->getDisplayContainer(); }
    QV::DisplayObject* object(const std::string& name) {
        return sceneArtRoot()->getChildByName(name.c_str(), true);
    }
    HOItemRef stored(const char* name) { return findHOLevelItem(name); }
    std::string storedSummary() {
        std::vector<std::string> parts;
        for (const HOItemRef& i : getHOLevelState())
            parts.push_back(std::string(i->name.c_str()) + ":" + i->kind.c_str() + ":" + std::to_string(i->count) +
                            (i->found ? ":found" : ""));
        std::sort(parts.begin(), parts.end());
        std::string out;
        for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
        return out;
    }
    // Leaves for the street and comes back to the level.
    void comeBack() {
        game->showScreen("street");
        frame();
        game->showScreen("hall");
        frame();
        startLevel();
    }
    void startEveryKindScene() {
        writeLocation("hall", levelScript(10), everyKindArt());
        startGame("hall", "start");
        startLevel();
    }
    // The pointer to a point of the stage, then the frame that sees it.
    void pointAt(float x, float y) {
        driver->movePointer(x, y);
        frame();
    }
    // A press and, a frame later, its release.
    void clickAt(float x, float y) {
        pointAt(x, y);
        driver->press();
        frame();
        driver->release();
        frame();
    }
    QV::Sprite* chest() { return dynamic_cast<QV::Sprite*>(object("chest")); }
    // Picks the wrench up and drops it on the lamp's marker.
    void useWrenchOnLamp() {
        click("wrench_static");
        clickAt(420, 320);
    }
    void openChest() {
        click("chest");
        wait(200);
    }
    // The bar is drawn as a shape, which takes no pointer hits here: its click is sent to it.
    void clickListBar() {
        QV::Event e(QV::EVENT_CLICK, hud()->hoBar);
        hud()->hoBar->dispatchEvent(&e);
    }
    void askForHint() {
        hud()->hintReady = true;
        QV::Event e(HUD_EVENT_HINT_CLICK, hud());
        hud()->dispatchEvent(&e);
        frame();
    }
    // Clicks the object and lets its flight finish.
    void findItem(const std::string& name) {
        click(name);
        wait(1800);
    }
};

}  // namespace

TEST_F(HiddenObjectLevelTest, StartPicksTheItemsStoresThemAndSwitchesTheHud) {
    startScene(withFull(kLevelItems), levelScript(3));
    ASSERT_EQ(level(), entity("HOLevel", "lvl"));
    EXPECT_EQ(text(game->getCurrentHOLevelId()), "lvl");
    // The required key, the cup, and the three coins as one group entry.
    EXPECT_EQ(storedSummary(), "coin:grouped:3 cup:default:0 key:required:0");
    EXPECT_EQ(items().count(), 3);
    EXPECT_TRUE(reserve().empty());
    // The record is keyed by the location's art container and the level id.
    EXPECT_EQ(gameState().hoLevels.count(QV::String(sceneArtRoot()->name).concat("lvl")), 1u);
    // Found animations are hidden and let clicks through; items take clicks.
    EXPECT_FLOAT_EQ(object("key_full")->alpha, 0.0f);
    EXPECT_FALSE(object("key_full")->mouseEnabled);
    EXPECT_TRUE(object("key")->mouseEnabled);
    EXPECT_EQ(object("key")->hitTestMode, 1);
    EXPECT_TRUE(object("coin2")->mouseEnabled);
    EXPECT_FALSE(object("backdrop")->mouseEnabled);
    // The HUD shows the list.
    EXPECT_TRUE(hud()->hiddenObjectActive);
    EXPECT_EQ(text(hud()->mode), "hidden object");
    EXPECT_EQ(hud()->hoListPanel->list->entries.size(), 3u);
    EXPECT_EQ(sounds(), (QV::test::Lines{"GAME data//audio//SFX//Game//sfx_ho_transition.ogg"}));
}

TEST_F(HiddenObjectLevelTest, ASceneEnteredDuringASilentFindShowsItsListOnceTheFindHasLanded) {
    writeLocation("hall", levelScript(3), sceneArt(withFull(kLevelItems)));
    startGame("hall", "start");
    run(R"(<a><item id="lamp" silent="true"/></a>)");
    startLevel();
    EXPECT_TRUE(hud()->foundItems->busy());
    EXPECT_EQ(text(hud()->mode), "inventory");
    wait(3000);
    EXPECT_FALSE(hud()->foundItems->busy());
    EXPECT_EQ(hud()->itemCount("lamp"), 1);
    EXPECT_EQ(text(hud()->mode), "hidden object");
    EXPECT_TRUE(hud()->hoBar->visible);
    EXPECT_FALSE(hud()->inventoryBar->visible);
}

TEST_F(HiddenObjectLevelTest, QtyZeroListsNothingAndCompletesAfterTheDelay) {
    startScene(withFull(kLevelItems), levelScript(0));
    EXPECT_TRUE(getHOLevelState().empty());
    wait(1300);
    EXPECT_FALSE(text(getVariable("LEVEL_DONE")) == "true");
    wait(200);
    EXPECT_EQ(text(getVariable("LEVEL_DONE")), "true");
    EXPECT_FALSE(hud()->hiddenObjectActive);
    EXPECT_EQ(text(hud()->mode), "inventory");
}

TEST_F(HiddenObjectLevelTest, ASceneIsPlayedToCompletion) {
    startScene(withFull(kLevelItems), levelScript(3));
    clearRecords();
    const int savesBefore = saves;
    click("key");
    frame();
    // The find is stored at once and written at the next frame, without waiting for the flight.
    EXPECT_TRUE(stored("key")->found);
    EXPECT_EQ(saves, savesBefore + 1);
    EXPECT_EQ(sounds(), (QV::test::Lines{"sfx data//audio//SFX//Game//sfx_ho_find.ogg"}));
    // The found animation leaves the location for the Game container and flies.
    QV::DisplayObject* full = find("key_full");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->getParent(), static_cast<QV::DisplayObjectContainer*>(game));
    EXPECT_EQ(HiddenObjectReader::findsInFlight(*level()), 1);
    wait(1700);
    EXPECT_EQ(HiddenObjectReader::findsInFlight(*level()), 1);
    wait(100);
    EXPECT_EQ(HiddenObjectReader::findsInFlight(*level()), 0);
    EXPECT_FLOAT_EQ(full->alpha, 0.0f);
    EXPECT_FALSE(object("key")->mouseEnabled);
    wait(3000);
    EXPECT_GT(saves, savesBefore);

    // A group: each member counts down; the kind reads "default" at one left.
    findItem("coin2");
    EXPECT_EQ(stored("coin")->count, 2);
    EXPECT_FALSE(stored("coin")->found);
    findItem("coin1");
    EXPECT_EQ(stored("coin")->count, 1);
    EXPECT_EQ(text(stored("coin")->kind), "default");
    EXPECT_EQ(level()->countRemaining(), 2);
    findItem("coin3");
    EXPECT_TRUE(stored("coin")->found);
    EXPECT_FALSE(text(getVariable("LEVEL_DONE")) == "true");

    click("cup");
    wait(1500);
    EXPECT_EQ(text(getVariable("LEVEL_DONE")), "true");
    EXPECT_FALSE(hud()->hiddenObjectActive);
    EXPECT_EQ(text(hud()->mode), "inventory");
}

TEST_F(HiddenObjectLevelTest, AFullListIsRefilledFromTheReserve) {
    std::vector<Piece> many;
    for (int i = 0; i < 14; ++i) many.push_back({"item" + std::string(1, static_cast<char>('a' + i)), 20.0f + 70 * (i % 7), 100.0f + 70 * (i / 7)});
    startScene(withFull(many), levelScript(14, ""));
    ASSERT_EQ(items().count(), 12);
    ASSERT_EQ(reserve().count(), 2);
    HOItemRef waiting = reserve()[0];
    // A reserve object waits disabled.
    EXPECT_FALSE(object(waiting->name.c_str())->mouseEnabled);
    HOItemRef first = items()[3];
    click(first->name.c_str());
    wait(340);
    EXPECT_EQ(items()[3], first);
    wait(40);
    // The first of the reserve takes the found item's place, clickable a frame later.
    EXPECT_EQ(items()[3], waiting);
    EXPECT_EQ(reserve().count(), 1);
    frame();
    EXPECT_TRUE(object(waiting->name.c_str())->mouseEnabled);
    wait(1500);
    click(waiting->name.c_str());
    EXPECT_TRUE(waiting->found);
}

// A group waiting in the reserve behind another item is found member by
// member: it leaves the reserve, the other item keeps waiting and takes the
// next free place, and the level completes with everything found.
TEST_F(HiddenObjectLevelTest, AGroupFoundInTheReserveTakesNothingFromIt) {
    std::vector<Piece> pieces;
    for (int i = 0; i < 13; ++i)
        pieces.push_back({"item" + std::string(1, static_cast<char>('a' + i)), 20.0f + 70 * (i % 7), 100.0f + 70 * (i / 7)});
    for (int n = 1; n <= 3; ++n) pieces.push_back({"coin" + std::to_string(n), 100.0f + 100 * n, 400});
    startScene(withFull(pieces), levelScript(14, ""));
    // The stored pick put in the order that leaves the coins and then one item in the reserve.
    HOItemList all = getHOLevelState();
    ASSERT_EQ(all.count(), 14);
    HOItemList order;
    HOItemRef coins;
    for (const HOItemRef& item : all) {
        if (text(item->name) == "coin")
            coins = item;
        else
            order.push(item);
    }
    ASSERT_TRUE(coins);
    order.insertAt(12, coins);
    storeHOLevelItems(order);
    comeBack();
    ASSERT_EQ(reserve().count(), 2);
    HOItemRef waiting = reserve()[0];
    ASSERT_EQ(reserve()[1], coins);
    for (const char* coin : {"coin1", "coin2", "coin3"}) findItem(coin);
    EXPECT_TRUE(coins->found);
    ASSERT_EQ(reserve().count(), 1);
    EXPECT_EQ(reserve()[0], waiting);
    EXPECT_EQ(items().indexOf(waiting), -1);
    // The list found to its end; the item that waited comes on and is found too.
    for (int guard = 0; guard < 20 && level(); ++guard) {
        HOItemRef next;
        for (const HOItemRef& item : items())
            if (!item->found && object(item->name.c_str())->mouseEnabled) next = item;
        if (!next) break;
        findItem(next->name.c_str());
    }
    EXPECT_TRUE(waiting->found);
    EXPECT_EQ(text(getVariable("LEVEL_DONE")), "true");
}

TEST_F(HiddenObjectLevelTest, RestoringKeepsTheCapAndDropsFoundItemsFromTheList) {
    std::vector<Piece> many;
    for (int i = 0; i < 14; ++i) many.push_back({"item" + std::string(1, static_cast<char>('a' + i)), 20.0f + 70 * (i % 7), 100.0f + 70 * (i / 7)});
    startScene(withFull(many), levelScript(14, ""));
    HOItemList all = getHOLevelState();
    all[1]->found = true;
    all[4]->found = true;
    all[6]->found = true;
    comeBack();
    // Two found items leave the list; the third stays since 12 remain.
    ASSERT_EQ(items().count(), 12);
    EXPECT_TRUE(reserve().empty());
    EXPECT_EQ(items().indexOf(all[1]), -1);
    EXPECT_EQ(items().indexOf(all[4]), -1);
    EXPECT_EQ(items()[4], all[6]);
    EXPECT_EQ(object(all[6]->name.c_str())->visible, 0);
}

TEST_F(HiddenObjectLevelTest, LeavingAndComingBackKeepsTheFinds) {
    startScene(withFull(kLevelItems), levelScript(3));
    findItem("key");
    findItem("coin1");
    game->showScreen("street");
    frame();
    // Leaving tore the level down.
    EXPECT_EQ(gameSession().currentHOLevel, nullptr);
    EXPECT_FALSE(hud()->hiddenObjectActive);
    EXPECT_FALSE(hud()->hoBar->hasEventListener(QV::EVENT_CLICK));
    game->showScreen("hall");
    frame();
    startLevel();
    EXPECT_TRUE(stored("key")->found);
    EXPECT_EQ(object("key")->visible, 0);
    EXPECT_FALSE(object("key")->mouseEnabled);
    // The group's members are armed again by its remaining count.
    EXPECT_EQ(stored("coin")->count, 2);
    findItem("coin1");
    findItem("coin2");
    EXPECT_TRUE(stored("coin")->found);
}

TEST_F(HiddenObjectLevelTest, AProfileReloadedMidSceneLosesNothing) {
    startScene(withFull(kLevelItems), levelScript(3));
    findItem("coin3");
    findItem("coin1");
    // The restored group's last member reads "default" and is still armed.
    reloadProfile();
    comeBack();
    EXPECT_EQ(storedSummary(), "coin:default:1 cup:default:0 key:required:0");
    findItem("coin1");
    findItem("key");
    findItem("cup");
    EXPECT_EQ(text(getVariable("LEVEL_DONE")), "true");
}

TEST_F(HiddenObjectLevelTest, ClicksOnEmptySceneryTriggerThePenaltyOnlyWhenQuick) {
    startScene(withFull(kLevelItems), levelScript(3));
    clearRecords();
    // Four clicks spread over more than a second: no penalty.
    for (int i = 0; i < 4; ++i) {
        click("backdrop");
        wait(400);
    }
    EXPECT_FALSE(HiddenObjectReader::overClickActive(*level()));
    // A find between quick clicks restarts the count.
    wait(1100);
    click("backdrop");
    click("backdrop");
    click("key");
    click("backdrop");
    click("backdrop");
    EXPECT_FALSE(HiddenObjectReader::overClickActive(*level()));
    wait(1100);
    clearRecords();
    for (int i = 0; i < 4; ++i) click("backdrop");
    EXPECT_TRUE(HiddenObjectReader::overClickActive(*level()));
    EXPECT_EQ(sounds(), (QV::test::Lines{"sfx data/audio/SFX/Game/sfx_overclick.ogg"}));
    // The scene ignores clicks meanwhile.
    click("cup");
    EXPECT_FALSE(stored("cup")->found);
    wait(5100);
    EXPECT_FALSE(HiddenObjectReader::overClickActive(*level()));
    click("cup");
    EXPECT_TRUE(stored("cup")->found);
}

TEST_F(HiddenObjectLevelTest, APenaltyRunningWhenTheLevelCompletesTakesItsClipAlong) {
    // The key is the only item: the level completes 1400 ms after its find.
    startScene(withFull(kLevelItems), levelScript(1));
    click("key");
    for (int i = 0; i < 4; ++i) click("backdrop");
    ASSERT_TRUE(HiddenObjectReader::overClickActive(*level()));
    QV::Handle<QV::DisplayObject> clip(HiddenObjectReader::overClickClip(*level()));
    ASSERT_TRUE(clip.get());
    wait(1300);
    EXPECT_EQ(text(getVariable("LEVEL_DONE")), "true");
    EXPECT_FALSE(HiddenObjectReader::overClickActive(*level()));
    frame();
    EXPECT_EQ(clip.get(), nullptr);
}

TEST_F(HiddenObjectLevelTest, TheListBarLeavesOnlyOnceTheFlightIsOver) {
    startScene(withFull(kLevelItems), levelScript(3));
    LeaveCounter leaves(hud());
    click("key");
    clickListBar();
    EXPECT_EQ(leaves.count, 0);
    wait(1800);
    clickListBar();
    EXPECT_EQ(leaves.count, 1);
}

TEST_F(HiddenObjectLevelTest, AClosedPairOpensOnceWithItsSound) {
    std::vector<Piece> pieces = withFull(kLevelItems);
    pieces.push_back({"door_closed", 600, 300});
    pieces.push_back({"door_exposed", 600, 300});
    startScene(pieces, levelScript(3));
    EXPECT_EQ(object("door_exposed")->visible, 0);
    clearRecords();
    click("door_closed");
    EXPECT_EQ(object("door_closed")->visible, 0);
    EXPECT_EQ(object("door_exposed")->visible, 1);
    EXPECT_FALSE(object("door_exposed")->mouseEnabled);
    EXPECT_EQ(sounds(), (QV::test::Lines{"ho_sfx data/audio/SFX/interactions/sfx_door.ogg"}));
}

TEST_F(HiddenObjectLevelTest, AHintPointsAtAnUnfoundItemButNeverAGroup) {
    startScene(withFull(kLevelItems), levelScript(3));
    setVariable("HINT_MIRROR_ACHIEVED", "true");
    auto hint = [this] {
        hud()->hintReady = true;
        QV::Event e(HUD_EVENT_HINT_CLICK, hud());
        hud()->dispatchEvent(&e);
        frame();
    };
    findItem("key");
    findItem("coin1");
    findItem("coin2");
    findItem("coin3");
    // Only the cup is left.
    hint();
    QV::DisplayObject* clip = HiddenObjectReader::hintClip(*level());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->getParent(), static_cast<QV::DisplayObjectContainer*>(game));
    EXPECT_FALSE(clip->mouseEnabled);
    // Over the cup's position (200, 100), centred on it as far as its size is known.
    EXPECT_GE(clip->localMatrix.tx, 190.0f);
    EXPECT_LE(clip->localMatrix.tx, 200.0f);
    EXPECT_GE(clip->localMatrix.ty, 90.0f);
    EXPECT_LE(clip->localMatrix.ty, 100.0f);
    // A new hint replaces the old clip.
    hint();
    EXPECT_NE(HiddenObjectReader::hintClip(*level()), nullptr);
    QV::flushDeletions();
    EXPECT_EQ(game->getChildIndex(clip), -1);
}

TEST_F(HiddenObjectLevelTest, AGroupOrAFinishedListGetsNoHint) {
    startScene(withFull(kLevelItems), levelScript(3));
    setVariable("HINT_MIRROR_ACHIEVED", "true");
    findItem("key");
    findItem("cup");
    hud()->hintReady = true;
    QV::Event e(HUD_EVENT_HINT_CLICK, hud());
    hud()->dispatchEvent(&e);
    EXPECT_EQ(HiddenObjectReader::hintClip(*level()), nullptr);
}

TEST_F(HiddenObjectLevelTest, TeardownMidFlightLeavesNothingBehind) {
    startScene(withFull(kLevelItems), levelScript(3));
    click("key");
    wait(400);
    QV::Handle<QV::DisplayObject> flying(find("key_full"));
    NewHiddenObjectEntity* running = level();
    game->showScreen("street");
    frame();
    EXPECT_EQ(gameSession().currentHOLevel, nullptr);
    EXPECT_TRUE(running != nullptr);
    // The flying clip went with the level, and no call of it is left.
    wait(3000);
    EXPECT_EQ(flying.get(), nullptr);
    EXPECT_FALSE(hud()->hiddenObjectActive);
    endGame();
    expectNothingLeft();
}

TEST_F(HiddenObjectLevelTest, ASceneOfEveryKindIsPlayedToCompletion) {
    startEveryKindScene();
    // The chest gives its ring first, and only that; the rest come from the scene's candidates.
    EXPECT_EQ(storedSummary(),
              "coin:grouped:3 gem:default:0 key:required:0 lamp:static:0 ring:interactable:0 vase:interactable:0");
    EXPECT_EQ(object("vase_interactable")->visible, 0);
    EXPECT_EQ(object("wrench_full")->visible, 0);
    EXPECT_EQ(object("door_exposed")->visible, 0);
    // The chest shows closed, its inner objects gone until it opens.
    EXPECT_EQ(chest()->timeline->currentFrame, 0u);
    EXPECT_EQ(findPath(chest(), "ring"), nullptr);

    // A wrong click and a click on the lamp before its tool find nothing.
    click("backdrop");
    clickAt(420, 320);
    EXPECT_EQ(level()->countRemaining(), 6);
    EXPECT_FALSE(stored("lamp")->found);

    // The wrench: carried over the scene, following the pointer, used on the marker.
    clearRecords();
    click("wrench_static");
    QV::DisplayObject* carried = find("wrench_full");
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->getParent(), static_cast<QV::DisplayObjectContainer*>(game));
    EXPECT_EQ(carried->visible, 1);
    EXPECT_FALSE(carried->mouseEnabled);
    EXPECT_EQ(object("wrench_static")->visible, 0);
    ASSERT_EQ(HiddenObjectReader::activeCarry(*level()), HiddenObjectReader::carries(*level())[0].get());
    pointAt(410, 310);
    EXPECT_FLOAT_EQ(carried->localMatrix.tx, 410.0f);
    EXPECT_FLOAT_EQ(carried->localMatrix.ty, 310.0f);
    clickAt(420, 320);
    EXPECT_EQ(sounds(), (QV::test::Lines{"ho_sfx data/audio/SFX/interactions/sfx_wrench_static.ogg"}));
    EXPECT_EQ(HiddenObjectReader::activeCarry(*level()), nullptr);
    EXPECT_EQ(carried->getParent(), sceneArtRoot());
    EXPECT_EQ(carried->visible, 0);
    EXPECT_FLOAT_EQ(object("lamp_req_wrench")->alpha, 1.0f);
    EXPECT_FALSE(object("lamp_req_wrench")->mouseEnabled);
    EXPECT_TRUE(object("lamp")->mouseEnabled);
    EXPECT_FALSE(game->hasEventListener(QV::EVENT_MOUSE_DOWN));
    findItem("lamp");
    EXPECT_TRUE(stored("lamp")->found);
    // The revealed lamp's find clears the tool's traces.
    EXPECT_EQ(object("lamp_req_wrench")->visible, 0);
    EXPECT_TRUE(HiddenObjectReader::carries(*level()).empty());

    // The gem lies behind the closed door: the first click opens the door.
    click("gem");
    EXPECT_FALSE(stored("gem")->found);
    EXPECT_EQ(object("door_exposed")->visible, 1);
    findItem("gem");
    EXPECT_TRUE(stored("gem")->found);

    // The chest opens, its ring is found inside, and it closes again.
    clearRecords();
    openChest();
    EXPECT_EQ(sounds(), (QV::test::Lines{"ho_sfx data/audio/SFX/interactions/sfx_chest.ogg"}));
    EXPECT_EQ(chest()->timeline->currentFrame, 3u);
    ASSERT_TRUE(findPath(chest(), "ring"));
    EXPECT_FLOAT_EQ(findPath(chest(), "ring_full")->alpha, 0.0f);
    findItem("ring");
    EXPECT_TRUE(stored("ring")->found);
    click("background");
    wait(200);
    EXPECT_EQ(chest()->timeline->currentFrame, 0u);
    EXPECT_TRUE(chest()->hasEventListener(QV::EVENT_CLICK));
    EXPECT_FALSE(chest()->hasEventListener(QV::EVENT_ENTER_FRAME));
    // Opened again, the found ring stays faded and takes no click.
    openChest();
    ASSERT_TRUE(findPath(chest(), "ring"));
    EXPECT_FLOAT_EQ(findPath(chest(), "ring")->alpha, 0.0f);
    EXPECT_FALSE(findPath(chest(), "ring")->hasEventListener(QV::EVENT_CLICK));

    for (const char* name : {"key", "vase", "coin1", "coin3"}) findItem(name);
    EXPECT_EQ(level()->countRemaining(), 1);
    click("coin2");
    wait(1500);
    EXPECT_EQ(text(getVariable("LEVEL_DONE")), "true");
    EXPECT_EQ(text(hud()->mode), "inventory");
}

TEST_F(HiddenObjectLevelTest, AToolDroppedAwayFromItsMarkerGoesBackSilently) {
    startEveryKindScene();
    clearRecords();
    click("wrench_static");
    QV::DisplayObject* carried = find("wrench_full");
    clickAt(900, 200);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(HiddenObjectReader::activeCarry(*level()), nullptr);
    EXPECT_EQ(carried->getParent(), sceneArtRoot());
    EXPECT_FLOAT_EQ(carried->localMatrix.tx, 100.0f);
    EXPECT_FLOAT_EQ(carried->localMatrix.ty, 400.0f);
    EXPECT_EQ(carried->visible, 0);
    EXPECT_EQ(object("wrench_static")->visible, 1);
    EXPECT_FALSE(object("lamp")->mouseEnabled);
    EXPECT_FALSE(game->hasEventListener(QV::EVENT_MOUSE_MOVE));
    // Picked up again, the tool keeps its one record and still works.
    useWrenchOnLamp();
    EXPECT_EQ(HiddenObjectReader::carries(*level()).size(), 1u);
    findItem("lamp");
    EXPECT_TRUE(stored("lamp")->found);
}

TEST_F(HiddenObjectLevelTest, HintsPointWhereEachKindCanBeFound) {
    startEveryKindScene();
    setVariable("HINT_MIRROR_ACHIEVED", "true");
    // Only the named item left unfound, so the hint has one choice.
    auto only = [](const char* name) {
        for (const HOItemRef& i : getHOLevelState()) i->found = !(i->name.equals(name));
    };
    // Centred on the point as far as the clip's size is known when it is placed.
    auto hintAt = [this]() {
        QV::DisplayObject* clip = HiddenObjectReader::hintClip(*level());
        if (!clip) return std::string("none");
        auto near = [](float v) { return static_cast<int>(std::lround(std::ceil(v / 10.0f) * 10.0f)); };
        return std::to_string(near(clip->localMatrix.tx)) + "," + std::to_string(near(clip->localMatrix.ty));
    };
    // Inside the closed chest: the ring's place on the stage, the chest left closed.
    only("ring");
    askForHint();
    EXPECT_EQ(hintAt(), "700,400");
    EXPECT_EQ(chest()->timeline->currentFrame, 0u);
    // A tool's item: the tool while it lies, the revealed item once it is used.
    only("lamp");
    askForHint();
    EXPECT_EQ(hintAt(), "100,400");
    useWrenchOnLamp();
    askForHint();
    EXPECT_EQ(hintAt(), "400,300");
    // An item marked interactable in the open scene.
    only("vase");
    askForHint();
    EXPECT_EQ(hintAt(), "500,100");
}

TEST_F(HiddenObjectLevelTest, AProfileReloadedMidSceneKeepsEveryKindOfFind) {
    startEveryKindScene();
    useWrenchOnLamp();
    findItem("lamp");
    openChest();
    findItem("ring");
    findItem("coin2");
    findItem("vase");
    const std::string before = storedSummary();
    reloadProfile();
    comeBack();
    EXPECT_EQ(storedSummary(), before);
    EXPECT_EQ(level()->countRemaining(), 3);
    // The used tool and its marker stay out of the way; the chest no longer gives its ring.
    EXPECT_EQ(object("lamp_req_wrench")->visible, 0);
    EXPECT_EQ(object("wrench_static")->visible, 0);
    openChest();
    EXPECT_FLOAT_EQ(findPath(chest(), "ring")->alpha, 0.0f);
    // The store keeps only how many coins are left: the first two are armed again.
    for (const char* name : {"coin1", "coin2", "key"}) findItem(name);
    click("gem");
    findItem("gem");
    wait(1500);
    EXPECT_EQ(text(getVariable("LEVEL_DONE")), "true");
}

TEST_F(HiddenObjectLevelTest, TeardownWhileEverythingMovesLeavesNothingBehind) {
    writeLocation("hall", levelScript(10), everyKindArt());
    startGame("hall", "start");
    const int32_t hintListenersBefore = hud()->listenerCount(HUD_EVENT_HINT_CLICK);
    startLevel();
    click("chest");
    click("key");
    for (int i = 0; i < 4; ++i) click("backdrop");
    ASSERT_TRUE(HiddenObjectReader::overClickActive(*level()));
    wait(5100);
    click("wrench_static");
    QV::Handle<QV::DisplayObject> carried(find("wrench_full"));
    ASSERT_EQ(carried->getParent(), static_cast<QV::DisplayObjectContainer*>(game));
    game->showScreen("street");
    frame();
    wait(6000);
    // The tool in hand went with its location, and the Game stopped carrying.
    EXPECT_EQ(carried.get(), nullptr);
    EXPECT_FALSE(game->hasEventListener(QV::EVENT_MOUSE_MOVE));
    EXPECT_FALSE(game->hasEventListener(QV::EVENT_MOUSE_DOWN));
    EXPECT_EQ(hud()->listenerCount(HUD_EVENT_HINT_CLICK), hintListenersBefore);
    EXPECT_FALSE(hud()->hoBar->hasEventListener(QV::EVENT_ROLL_OVER));
    endGame();
    expectNothingLeft();
}

TEST_F(HiddenObjectLevelTest, TheDeveloperKeyFindsEverythingAtOnce) {
    const int32_t keyListenersBefore = main->listenerCount(QV::EVENT_KEY_DOWN);
    startEveryKindScene();
    // Only a developer build listens for it.
    EXPECT_EQ(main->listenerCount(QV::EVENT_KEY_DOWN) > keyListenersBefore, quickStartEnabled);
    if (!quickStartEnabled) level()->listenForDeveloperKey();
    ASSERT_GT(main->listenerCount(QV::EVENT_KEY_DOWN), keyListenersBefore);
    QV::KeyEvent key(QV::EVENT_KEY_DOWN, 'A', QV::String(""));
    main->dispatchEvent(&key);
    EXPECT_EQ(level()->countRemaining(), 0);
    EXPECT_EQ(text(getVariable("LEVEL_DONE")), "true");
    EXPECT_EQ(main->listenerCount(QV::EVENT_KEY_DOWN), keyListenersBefore);
}

TEST(HiddenObjectDeveloperKey, ListensInQuickStartOrForTheDeveloperProfile) {
    struct Case {
        bool quickStart, developerKeys, developerProfile, wanted;
    };
    for (const Case& c : {Case{false, false, false, false}, Case{false, false, true, false},
                          Case{false, true, false, false}, Case{false, true, true, true},
                          Case{true, false, false, true}, Case{true, true, false, true}})
        EXPECT_EQ(developerKeyWanted(c.quickStart, c.developerKeys, c.developerProfile), c.wanted)
            << c.quickStart << c.developerKeys << c.developerProfile;
}

TEST_F(HiddenObjectLevelTest, AChestClosedOverAFlyingFindStillLetsThePlayerLeave) {
    startEveryKindScene();
    LeaveCounter leaves(hud());
    openChest();
    click("ring");
    QV::Handle<QV::DisplayObject> flying(find("ring_full"));
    // Closed at once: the closing chest takes its inner objects, the flying one too.
    click("background");
    wait(3000);
    EXPECT_EQ(flying.get(), nullptr);
    clickListBar();
    EXPECT_EQ(leaves.count, 1);
}

TEST_F(HiddenObjectLevelTest, AReplayOverAStoredPickTakesNothingFromTheContainers) {
    startEveryKindScene();
    EXPECT_EQ(HiddenObjectReader::interactableNames(*level()).count(), 2);
    setVariable("BONUS_PLAY", "true");
    comeBack();
    // Picked anew, without the ring: the containers ask the store, not the replay.
    EXPECT_EQ(storedSummary(), "coin:grouped:3 gem:default:0 key:required:0 lamp:static:0 vase:interactable:0");
    EXPECT_TRUE(HiddenObjectReader::interactableNames(*level()).empty());
    // The chest still opens.
    openChest();
    EXPECT_EQ(chest()->timeline->currentFrame, 3u);
}
