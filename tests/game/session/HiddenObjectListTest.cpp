/*
 * These tests cover the list of object names shown during a hidden-object scene. A test stores a
 * level of items, has the HUD build its list from that level, and then reads the entries' texts,
 * positions and colours. A find goes through markHOFound, which changes the saved level at once
 * and the visible text later, after a fade. That gap is why several tests wait between steps, and
 * why a rebuild in between has to drop the pending change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/TextField.h"
#include "game/app/GameState.h"
#include "game/app/StringTable.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HiddenObjectList.h"
#include "game/session/HiddenObjectListPanel.h"
#include "tests/support/session/HudArt.h"
#include "tests/support/session/SessionKit.h"
#include "tests/support/DisplayFixture.h"

using QV::test::SessionKit;
using QV::test::text;

namespace {

class HiddenObjectListTest : public SessionKit {
protected:
    HiddenObjectListTest() {
        // The HUD art has to be in place before startGame, since the HUD with its bar is there as
        // soon as the game runs.
        writeArt("data/swf/GUI_HUD.qvf", QV::test::gameHudArt());
        writeLocation("hall", R"(<screen><location><block id="start"/></location></screen>)");
        startGame("hall", "start");
    }
    // Loaded strings are global and would otherwise reach the tests that run afterwards.
    ~HiddenObjectListTest() override { clearStrings(); }

    // A level of n objects "obj1"... of the kind, the ones listed found.
    HOItemList level(int n, const std::vector<int>& found = {}, const char* kind = "required") {
        HOItemList items;
        for (int i = 1; i <= n; ++i) {
            auto item = std::make_shared<HOItemState>();
            item->name = ("obj" + std::to_string(i)).c_str();
            item->kind = kind;
            // The numbers in found count from 1 like the names, so {3} marks "obj3", which is
            // items[2].
            for (int f : found) item->found = item->found || f == i;
            items.push(item);
        }
        // buildHOList takes its objects from this stored level, so level() has to come before it.
        storeHOLevelItems(items);
        return items;
    }
    // Looked up afresh on each call, because a rebuild may put another list in its place.
    HiddenObjectList& list() { return *game->hud->hoListPanel->list; }
    // The names the list shows, in order.
    std::string names() {
        std::string out;
        for (const auto& e : list().entries) out += (out.empty() ? "" : " ") + text(e->text->getText());
        return out;
    }
    QV::TextField* entryText(size_t i) { return list().entries[i]->text.get(); }
    static std::string colour(QV::TextField* f) {
        const QV::TextStyle& s = f->styles[0];
        // A channel at full strength reads 1 and a weaker one 0, so "100" is red, "110" yellow and
        // "111" white.
        return std::to_string(static_cast<int>(s.red)) + std::to_string(static_cast<int>(s.green)) +
               std::to_string(static_cast<int>(s.blue));
    }
};

}  // namespace

TEST_F(HiddenObjectListTest, TheFirstTwelveObjectsAreListedFourToARow) {
    level(13);
    game->hud->buildHOList();
    ASSERT_TRUE(game->hud->hoListPanel->box());
    EXPECT_EQ(game->hud->hoListPanel->box()->getParent(), game->hud->hoBar);
    EXPECT_FLOAT_EQ(game->hud->hoListPanel->box()->localMatrix.tx, 175.0f);
    EXPECT_FLOAT_EQ(game->hud->hoListPanel->box()->localMatrix.ty, 690.0f);
    // The thirteenth object waits unseen until a find frees a place.
    EXPECT_EQ(names(), "obj1 obj2 obj3 obj4 obj5 obj6 obj7 obj8 obj9 obj10 obj11 obj12");
    // Entry 5 sits at the start of the second row; entry 12 ends the third.
    EXPECT_FLOAT_EQ(list().entries[4]->targetX, 0.0f);
    EXPECT_NEAR(list().entries[4]->targetY, 25.666666f, 1e-4);
    EXPECT_FLOAT_EQ(list().entries[11]->targetX, 193.75f * 3);
    EXPECT_NEAR(list().entries[11]->targetY, 25.666666f * 2, 1e-4);
    // Each entry drifts in along an arc within a second.
    wait(1100);
    for (const auto& e : list().entries) {
        EXPECT_NEAR(e->text->localMatrix.tx, e->targetX, 1e-3);
        EXPECT_NEAR(e->text->localMatrix.ty, e->targetY, 1e-3);
    }
    // A build again leaves one box in the bar.
    game->hud->buildHOList();
    // Gives the replaced box a frame to leave the bar before the boxes are counted.
    frame();
    int boxes = 0;
    for (int32_t i = 0; i < game->hud->hoBar->children.count(); ++i)
        boxes += game->hud->hoBar->getChildAt(i)->name.equals("ho list");
    EXPECT_EQ(boxes, 1);
}

TEST_F(HiddenObjectListTest, FoundObjectsAreLeftOutOfALongLevelAndShownRedInAShortOne) {
    level(13, {1});
    game->hud->buildHOList();
    // One of 13 is found, which leaves exactly twelve to fill the list. With 12 in the level there
    // is nothing to fill a gap, so the found object keeps its place, dimmed.
    EXPECT_EQ(names(), "obj2 obj3 obj4 obj5 obj6 obj7 obj8 obj9 obj10 obj11 obj12 obj13");

    level(12, {3});
    game->hud->buildHOList();
    EXPECT_EQ(list().entries.size(), 12u);
    EXPECT_EQ(colour(entryText(2)), "100");
    EXPECT_FLOAT_EQ(entryText(2)->alpha, 0.2f);
    EXPECT_EQ(colour(entryText(1)), "111");
    EXPECT_FLOAT_EQ(entryText(1)->alpha, 1.0f);
}

TEST_F(HiddenObjectListTest, EntriesAreColouredByKind) {
    struct Case {
        const char* kind;
        const char* colour;
    };
    // The last kind has no colour of its own and comes out white like "required".
    for (const Case& c : {Case{"required", "111"}, Case{"static", "010"}, Case{"grouped", "001"},
                          Case{"interactable", "110"}, Case{"default", "111"}}) {
        level(2, {}, c.kind);
        game->hud->buildHOList();
        EXPECT_EQ(colour(entryText(0)), c.colour) << c.kind;
    }
}

TEST_F(HiddenObjectListTest, AFindFadesTheNameOutAndTheNextObjectTakesItsPlace) {
    HOItemList items = level(13);
    game->hud->buildHOList();
    wait(1100);
    items[2]->found = true;
    // The point starts at a value the list would not give, so an untouched result can be told from
    // a written one.
    QV::Point out{-1.0f, -1.0f};
    game->hud->getHOEntryPosition(out, "obj3");
    QV::TextField* third = entryText(2);
    const QV::Point expected = game->hud->hoListPanel->box()->localToGlobal(QV::Point{third->localMatrix.tx, third->localMatrix.ty});
    // The position is in global coordinates: the middle of the name across, and 8 below its top.
    EXPECT_FLOAT_EQ(out.x, expected.x + third->getWidth() / 2.0f);
    EXPECT_FLOAT_EQ(out.y, expected.y + 8.0f);

    game->hud->markHOFound("obj3", items[12]);
    // The old name is still there at 600 ms, almost faded out. By 800 ms the text has changed, and
    // by 1600 ms the new name is fully visible. The field itself stays the same throughout.
    wait(600);
    EXPECT_EQ(names(), "obj1 obj2 obj3 obj4 obj5 obj6 obj7 obj8 obj9 obj10 obj11 obj12");
    EXPECT_LT(third->alpha, 0.2f);
    wait(200);
    EXPECT_EQ(text(third->getText()), "obj13");
    wait(800);
    EXPECT_FLOAT_EQ(third->alpha, 1.0f);

    // A name not listed changes nothing.
    QV::Point untouched{-1.0f, -1.0f};
    game->hud->getHOEntryPosition(untouched, "obj99");
    EXPECT_FLOAT_EQ(untouched.x, -1.0f);
    game->hud->markHOFound("obj99", items[0]);
}

TEST_F(HiddenObjectListTest, TheSavedLevelKeepsTheReplacementWhereTheListShowsIt) {
    HOItemList items = level(14);
    game->hud->buildHOList();
    items[2]->found = true;
    game->hud->markHOFound("obj3", items[12]);
    wait(1000);
    const std::string shown = names();
    EXPECT_EQ(shown, "obj1 obj2 obj13 obj4 obj5 obj6 obj7 obj8 obj9 obj10 obj11 obj12");
    std::string saved;
    for (const HOItemRef& item : getHOLevelState()) saved += (saved.empty() ? "" : " ") + text(item->name);
    // The two objects trade places: obj13 moves to the third slot and obj3 goes to the thirteenth,
    // where obj13 was, while obj14 stays last.
    EXPECT_EQ(saved, "obj1 obj2 obj13 obj4 obj5 obj6 obj7 obj8 obj9 obj10 obj11 obj12 obj3 obj14");
    // A rebuild (a bar switch, a return to the location) lists what was shown.
    game->hud->buildHOList();
    EXPECT_EQ(names(), shown);
}

TEST_F(HiddenObjectListTest, ARebuildOrABarSwitchDropsTheRelayoutStillToCome) {
    HOItemList items = level(13);
    game->hud->buildHOList();
    // The rebuild follows at once, while the text change is still pending.
    game->hud->markHOFound("obj1", items[12]);
    game->hud->buildHOList();
    wait(1000);
    // The rebuilt list reads the saved level, where obj13 took obj1's place.
    EXPECT_EQ(text(entryText(0)->getText()), "obj13");

    game->hud->markHOFound("obj2", items[12]);
    game->hud->showHOListBar();
    wait(1000);
    // Left alone, the name would have changed within 800 ms. It still stands after a second, so
    // the bar switch dropped the change.
    EXPECT_EQ(text(entryText(1)->getText()), "obj2");
}

TEST_F(HiddenObjectListTest, AGroupShowsItsCountedTextOrItsTextWithTheCount) {
    const std::string path = folder.write("strings.xml", R"(<strings>
        <string id="GROUP_coin_3">Three coins</string><string id="GROUP_coin">XX coins</string>
        <string id="GROUP_key">Find XX keys, XX left</string><string id="vase">A vase</string></strings>)");
    ASSERT_TRUE(loadStrings(path.c_str()));
    struct Case {
        const char* name;
        const char* kind;
        int count;
        const char* label;
    };
    // A group first tries its id with the count, as in GROUP_coin_3. Without one, as for 2 coins,
    // it takes GROUP_coin and puts the count in place of the first XX; a later XX stays. If
    // neither exists the id is shown. Other kinds use their name as the id and ignore the count.
    for (const Case& c : {Case{"coin", "grouped", 3, "Three coins"}, Case{"coin", "grouped", 2, "2 coins"},
                          Case{"key", "grouped", 4, "Find 4 keys, XX left"}, Case{"bell", "grouped", 2, "GROUP_bell"},
                          Case{"vase", "required", 3, "A vase"}}) {
        HOItemState item;
        item.name = c.name;
        item.kind = c.kind;
        item.count = c.count;
        EXPECT_EQ(text(hoEntryLabel(item)), c.label) << c.name << " " << c.count;
    }
}
