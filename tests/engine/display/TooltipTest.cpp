/*
 * Checks tooltips on a small stage with a fixed-height text layout, so that positions can be
 * compared as exact numbers. SetUp installs the renderer, builds a game layer with a user area
 * inside it, and hands the tooltip code functions that reach the texts and both layers. A test
 * then adds tooltips to sprites and moves the pointer or calls show directly. Boxes that are taken
 * away are deleted with a frame, which is why a frame runs before fields are counted. The tooltip
 * list, services and layer pointers live outside the fixture, so TearDown has to reset them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/EngineServices.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Graphics.h"
#include "engine/display/Manager_TextField.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/Tooltip.h"
#include "engine/display/Tween.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/TestPlatform.h"

using namespace QV;
using QV::test::DisplayFixture;
using QV::test::FrameDriver;
using Item = Tooltip::TooltipItem;

namespace {

// Lays every auto-sized, wrapped field out as one 20-pixel line.
struct LineRenderer : Manager_TextField {
    // The expected y values rest on this height: a box must start above 768 - 20 = 748 to fit on
    // the screen. A field without both flags keeps the height it had.
    void layout(TextField* field) override {
        if (field->autoSize && field->wordWrap) field->height = 20.0f;
    }
};

// Not const, because one test adds an entry of its own. The table is shared by the whole file, so
// such an entry has to be erased again.
std::map<std::string, std::string> strings = {
    {"TXT_CONTINUE", "Click to continue"}, {"TXT_DOOR", "Door"}, {"TXT_NEWS", "Something happened"}};

// An id that is not in the table comes back unchanged, which the last test relies on.
String localised(const String& id) {
    auto it = strings.find(id.c_str());
    return it == strings.end() ? id : String(it->second.c_str());
}

// The tooltip services take plain functions, which cannot reach into a fixture object, so the
// layers they return are kept at file scope.
DisplayObjectContainer* gameLayer = nullptr;
DisplayObjectContainer* userAreaLayer = nullptr;
DisplayObjectContainer* theGame() { return gameLayer; }
DisplayObjectContainer* theUserArea() { return userAreaLayer; }

class TooltipTest : public DisplayFixture {
protected:
    // The layers have to exist before a tooltip is shown, since the two layer functions return
    // whatever these pointers hold at the time of the call.
    void SetUp() override {
        services().textFieldManager = &renderer;
        gameLayer = make<DisplayObjectContainer>("Game");
        driver.stage->addChild(gameLayer);
        userAreaLayer = make<DisplayObjectContainer>("user area");
        gameLayer->addChild(userAreaLayer);
        setTooltipServices({&localised, &theGame, &theUserArea});
        driver.frame();
    }
    // The order matters: removeAll runs first, while targets, layers and services are still in
    // place. The base TearDown follows, and the pointers are cleared last. The renderer is a
    // member of the fixture, so the service pointer must not outlive it.
    void TearDown() override {
        Tooltip::removeAll();
        DisplayFixture::TearDown();
        setTooltipServices({});
        gameLayer = userAreaLayer = nullptr;
        services().textFieldManager = nullptr;
    }

    // The pointer moves there and a frame runs: roll-over and roll-out follow.
    void pointTo(float x, float y) {
        driver.movePointer(x, y);
        driver.frame();
    }
    // Gives null in two cases: the target has no tooltip, or it has one whose box is not showing.
    // Tests that must tell them apart ask itemOf as well.
    static TextField* box(DisplayObject* target) {
        Item* item = Tooltip::itemOf(target);
        return item ? item->textField.get() : nullptr;
    }
    // This is the translation inside the parent, so it compares with stage numbers only while the
    // parents sit at the origin.
    static std::pair<float, float> at(const DisplayObject* o) { return {o->localMatrix.tx, o->localMatrix.ty}; }
    // Text fields anywhere below the container.
    static int fieldsIn(DisplayObjectContainer* c) {
        int n = 0;
        for (const Handle<DisplayObject>& h : c->children) {
            DisplayObject* o = h.get();
            // A child handle whose object is gone gives null and is not counted.
            if (!o) continue;
            if (dynamic_cast<TextField*>(o)) ++n;
            if (DisplayObjectContainer* sub = o->asContainer()) n += fieldsIn(sub);
        }
        return n;
    }

    LineRenderer renderer;
    FrameDriver driver;
};

using Position = std::pair<float, float>;

TEST_F(TooltipTest, CursorTextFollowsThePointerAndStaysOnScreen) {
    // The door covers x 100 to 200 and y 100 to 160. The corner sprite ends at 1024 by 768, so the
    // pointer can reach both screen edges while still over it.
    Sprite* door = rectSprite(driver.stage, "door", 100, 100, 100, 60);
    Sprite* corner = rectSprite(driver.stage, "corner", 880, 660, 144, 108);
    Tooltip::add(door, String("TXT_CONTINUE"));
    Tooltip::add(corner, String("TXT_CONTINUE"), String("cursor_text"));
    ASSERT_EQ(Tooltip::items().count(), 2);
    EXPECT_EQ(box(door), nullptr);  // nothing until the pointer comes

    pointTo(120, 110);
    TextField* field = box(door);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getParent(), gameLayer);
    EXPECT_STREQ(field->text.c_str(), "Click to continue");
    // When first shown, the box is 60 right of and 30 below the pointer: 120 + 60 and 110 + 30.
    EXPECT_EQ(at(field), (Position{180, 140}));
    EXPECT_TRUE(field->background && !field->border && field->wordWrap && field->autoSize);
    EXPECT_EQ(field->width, 200.0f);
    EXPECT_EQ(field->backgroundColor[3], 0.8f);
    EXPECT_EQ(field->alignment, 1);
    // The scale does not enter the edge check below, which works with the plain width of 200 and
    // not with 180.
    EXPECT_NEAR(field->getScaleX(), 0.9f, 1e-6f);
    // A box that ignores the mouse cannot come between the pointer and the target and so end its
    // own roll-over.
    EXPECT_FALSE(field->mouseEnabled);
    EXPECT_STREQ(field->styles[0].fontName.c_str(), "Main");

    // A move uses another offset than the first showing, 50 both ways: 150 + 50 and 130 + 50.
    pointTo(150, 130);
    EXPECT_EQ(at(field), (Position{200, 180}));

    // Leaving hides it; its box goes at the end of the frame.
    pointTo(400, 400);
    EXPECT_EQ(box(door), nullptr);
    EXPECT_EQ(fieldsIn(driver.stage), 0);

    // At the edges: x stops at 1024 - 200, and the box jumps above the pointer.
    pointTo(900, 700);
    field = box(corner);
    ASSERT_NE(field, nullptr);
    pointTo(990, 720);
    // 990 + 50 is past 824, so x is held there. 720 + 50 = 770 is past 748, so y becomes 720 - 25
    // = 695.
    EXPECT_EQ(at(field), (Position{824, 695}));
    pointTo(960, 698);  // 768 - 20 <= 698 + 50: still above
    EXPECT_EQ(at(field), (Position{824, 673}));
    pointTo(960, 697);  // room below again
    // 748 <= 747 no longer holds, so the box is back at 697 + 50 = 747. Together with the step
    // before, this pins the comparison to the exact pixel.
    EXPECT_EQ(at(field), (Position{824, 747}));
}

TEST_F(TooltipTest, NavSitsBesideThePointerAndTypesItsTextOut) {
    // One sprite on each side of the middle, x 512, so that each shows its box on a different side
    // of the pointer.
    Sprite* left = rectSprite(driver.stage, "left", 400, 300, 112, 50);    // to x 512
    Sprite* right = rectSprite(driver.stage, "right", 513, 300, 100, 50);  // from x 513
    Tooltip::add(left, String("TXT_DOOR"), String("nav"));
    Tooltip::add(right, String("TXT_NEWS"), String("nav"));

    pointTo(511, 310);
    TextField* field = box(left);
    ASSERT_NE(field, nullptr);
    // This style hangs its box on the stage itself, not on the game layer as cursor text does.
    EXPECT_EQ(field->getParent(), driver.stage);
    EXPECT_EQ(at(field), (Position{571, 340}));
    EXPECT_STREQ(Tooltip::itemOf(left)->side.c_str(), "right");
    // The offset stays 60 and 30 while moving, unlike cursor text, which changes to 50 and 50: 505
    // + 60 and 320 + 30.
    pointTo(505, 320);
    EXPECT_EQ(at(field), (Position{565, 350}));

    pointTo(513, 310);
    EXPECT_EQ(box(left), nullptr);
    field = box(right);
    ASSERT_NE(field, nullptr);
    // In the right half, x is the pointer plus 10 less the box width, which gives 323. The y
    // offset is still 30.
    EXPECT_EQ(at(field), (Position{513 + 10 - 200, 340}));
    EXPECT_STREQ(Tooltip::itemOf(right)->side.c_str(), "left");

    // "Something happened": 18 characters typed in 0.3 s on the clock.
    EXPECT_EQ(field->visibleCharacters, 0);
    // Half of the 0.3 s gives about 9 of the 18 characters. The tolerance of one allows for the
    // cut to a whole number.
    driver.frame(150);
    EXPECT_NEAR(field->visibleCharacters, 9, 1);
    driver.frame(200);
    // 350 ms have passed, more than typing needs. The end is stored as -1 and not as 18.
    EXPECT_EQ(field->visibleCharacters, -1);  // all of it
}

TEST_F(TooltipTest, NavSplitsAtTheMiddleOfTheScreen) {
    Sprite* wide = rectSprite(driver.stage, "wide", 300, 300, 400, 50);
    Tooltip::add(wide, String("TXT_DOOR"), String("nav"));
    struct Case {
        float x;
        float boxX;
        const char* side;
    };
    // The two cases are one pixel apart: 511 is still left of the middle and gives 511 + 60 = 571,
    // while 512 already counts as right and gives 512 + 10 - 200 = 322. The side names where the
    // box lies, not which half the pointer is in.
    for (const Case& c : {Case{511, 571, "right"}, Case{512, 322, "left"}}) {
        pointTo(c.x, 320);
        ASSERT_NE(box(wide), nullptr);
        EXPECT_EQ(box(wide)->localMatrix.tx, c.boxX) << c.x;
        EXPECT_STREQ(Tooltip::itemOf(wide)->side.c_str(), c.side);
        pointTo(900, 700);  // off, so the next pass rolls over again
    }
}

TEST_F(TooltipTest, NavWithAnEmptyTextShowsAnEmptyBoxThatDoesNotType) {
    strings[""] = "";
    Sprite* spot = rectSprite(driver.stage, "spot", 100, 100, 50, 50);
    Tooltip::add(spot, String(""), String("nav"));
    pointTo(120, 120);
    TextField* field = box(spot);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->text.isEmpty());
    // Typing would have set this to 0 on showing, as in the test above; -1 means that no typing
    // was started.
    EXPECT_EQ(field->visibleCharacters, -1);
    strings.erase("");
}

TEST_F(TooltipTest, DropDownSlidesInAndLeavesAfterFiveSeconds) {
    Sprite* sign = rectSprite(driver.stage, "sign", 100, 100, 50, 50);
    Tooltip::add(sign, String("TXT_NEWS"), String("drop_down"));
    pointTo(120, 120);
    // The item belongs to the tooltip list and stays when its panel goes, so the pointer can still
    // be read at the end of the test.
    Item* item = Tooltip::itemOf(sign);
    Sprite* panel = item->panel.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), userAreaLayer);
    auto* backdrop = dynamic_cast<Sprite*>(panel->getChildByName(String("tooltip"), true));
    ASSERT_NE(backdrop, nullptr);
    // The see-through look comes from the alpha of the sprite; the shape drawn inside it is filled
    // opaque.
    EXPECT_NEAR(backdrop->alpha, 0.6f, 1e-6f);
    ASSERT_EQ(backdrop->graphics->paths.count(), 1);
    EXPECT_EQ(backdrop->graphics->paths[0]->fillColor[3], 1.0f);
    TextField* field = item->textField.get();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getParent(), panel);
    EXPECT_EQ(field->width, 600.0f);
    // x centres the box on the screen: (1024 - 600) / 2 = 212.
    EXPECT_EQ(at(field), (Position{212, 577}));  // 600 - 20 - 3
    EXPECT_STREQ(field->text.c_str(), "Something happened");

    // Slides from -600 to 3 - 577 in 0.2 s, on the clock.
    EXPECT_EQ(panel->localMatrix.ty, -600.0f);
    driver.frame(100);
    EXPECT_NEAR(panel->localMatrix.ty, -587.0f, 1e-3f);
    driver.frame(100);
    EXPECT_EQ(panel->localMatrix.ty, -574.0f);

    // The pointer stays; 5 s after it was shown it slides away by itself.
    Handle<Sprite> watched(panel);
    // 100 + 100 + 4700 = 4900 ms is just short of the five seconds; the next 150 ms carry the
    // clock past them.
    driver.frame(4700);
    EXPECT_FALSE(isTweening(panel));
    driver.frame(150);
    // When the time is up the panel must still exist, because it slides out first and is deleted
    // afterwards. The handle does not keep it alive, so it can show both states.
    ASSERT_TRUE(watched.get());
    EXPECT_TRUE(isTweening(panel));
    driver.frame(100);
    EXPECT_NEAR(panel->localMatrix.ty, -587.0f, 1e-3f);
    EXPECT_NEAR(panel->alpha, 0.5f, 1e-3f);
    driver.frame(100);
    // The extra frame leaves room for the deletion that follows the end of the slide.
    driver.frame();
    EXPECT_FALSE(watched.get());
    EXPECT_EQ(item->panel.get(), nullptr);
    EXPECT_EQ(fieldsIn(driver.stage), 0);
}

TEST_F(TooltipTest, AddingAgainReplacesTheTextAndShowsItAtOnce) {
    Sprite* door = rectSprite(driver.stage, "door", 100, 100, 50, 50);
    Tooltip::add(door, String("TXT_DOOR"), String("cursor_text"));
    pointTo(120, 120);
    // A second add for the same target keeps the one item and its listeners and swaps just the
    // text. The style given here is ignored, and the box appears without another pointer move.
    Tooltip::add(door, String("TXT_CONTINUE"), String("nav"));
    EXPECT_EQ(Tooltip::items().count(), 1);
    EXPECT_EQ(door->listenerCount(EVENT_REMOVED), 1);
    ASSERT_NE(box(door), nullptr);
    EXPECT_STREQ(box(door)->text.c_str(), "Click to continue");
    EXPECT_EQ(box(door)->getParent(), gameLayer);  // the style stays
    driver.frame();
    EXPECT_EQ(fieldsIn(driver.stage), 1);  // the old box went

    // Shown again while showing: still one box, and one panel for a drop-down.
    Item* item = Tooltip::itemOf(door);
    Tooltip::show(item);
    Tooltip::show(item);
    driver.frame();
    EXPECT_EQ(fieldsIn(driver.stage), 1);

    Sprite* sign = rectSprite(driver.stage, "sign", 300, 100, 50, 50);
    Tooltip::add(sign, String("TXT_NEWS"), String("drop_down"));
    // The pointer never goes to this sprite; show works on the item directly.
    Tooltip::show(Tooltip::itemOf(sign));
    Tooltip::show(Tooltip::itemOf(sign));
    driver.frame();
    EXPECT_EQ(userAreaLayer->children.count(), 1);
}

TEST_F(TooltipTest, TheTargetLeavingTheListTakesItsTooltip) {
    Sprite* door = rectSprite(driver.stage, "door", 100, 100, 50, 50);
    Sprite* key = rectSprite(driver.stage, "key", 300, 100, 50, 50);
    Tooltip::add(door, String("TXT_DOOR"));
    Tooltip::add(key, String("TXT_DOOR"));
    pointTo(120, 120);
    ASSERT_NE(box(door), nullptr);
    // Leaving the parent is enough to drop the item and its listeners at once. The box itself is
    // gone after the next frame.
    door->removeFromParent();
    EXPECT_EQ(Tooltip::itemOf(door), nullptr);
    EXPECT_EQ(Tooltip::items().count(), 1);
    // A listener count cannot be negative, so a sum of zero means that each of the four is zero.
    EXPECT_EQ(door->listenerCount(EVENT_ROLL_OVER) + door->listenerCount(EVENT_ROLL_OUT) +
                  door->listenerCount(EVENT_REMOVED) + door->listenerCount(EVENT_MOUSE_MOVE),
              0);
    driver.frame();
    EXPECT_EQ(fieldsIn(driver.stage), 0);

    // Deleted without a parent: the tooltip lets go of it.
    key->removeFromParent();
    // Removing key has already dropped its first tooltip, so this one is new and sits on a sprite
    // without a parent. No removal from a parent can announce the delete that follows, and
    // removeAll must cope with a target that is gone.
    Tooltip::add(key, String("TXT_DOOR"));
    delete key;
    driver.frame();
    Tooltip::removeAll();
    driver.frame();
    EXPECT_TRUE(Tooltip::items().empty());
}

TEST_F(TooltipTest, RemoveAndRemoveAllUnbindEverything) {
    Sprite* door = rectSprite(driver.stage, "door", 100, 100, 50, 50);
    Sprite* sign = rectSprite(driver.stage, "sign", 300, 100, 50, 50);
    Sprite* nav = rectSprite(driver.stage, "nav", 500, 100, 50, 50);
    Tooltip::add(door, String("TXT_DOOR"));
    Tooltip::add(sign, String("TXT_NEWS"), String("drop_down"));
    Tooltip::add(nav, String("TXT_NEWS"), String("nav"));
    // The three items are in different states when they are removed: door shows through the
    // pointer, sign through a direct call, and nav has not been shown.
    pointTo(120, 120);
    Tooltip::show(Tooltip::itemOf(sign));
    Tooltip::remove(door);
    EXPECT_EQ(Tooltip::items().count(), 2);
    EXPECT_EQ(door->listenerCount(EVENT_ROLL_OUT) + door->listenerCount(EVENT_MOUSE_MOVE), 0);
    Tooltip::removeAll();
    EXPECT_TRUE(Tooltip::items().empty());
    // The items are gone at once, but their boxes and panels need this frame to leave the stage.
    driver.frame();
    EXPECT_EQ(fieldsIn(driver.stage), 0);
    EXPECT_TRUE(userAreaLayer->children.empty());
    for (Sprite* s : {door, sign, nav}) EXPECT_EQ(s->listenerCount(EVENT_ROLL_OVER), 0);
    // Five seconds on, the cancelled drop-down timer does nothing.
    driver.frame(5000);
    driver.frame();

    // A text id missing from the table shows the id itself.
    Tooltip::add(door, String("TXT_MISSING"));
    Tooltip::show(Tooltip::itemOf(door));
    EXPECT_STREQ(box(door)->text.c_str(), "TXT_MISSING");
}

}  // namespace
