/*
 * Runs the menu's credits screen in a driven frontend with small drawn art and checks its rolling
 * text, its ways of closing and its behaviour when the art is absent. The fixture puts a menu on
 * the stage; each test opens the credits through that menu, moves time on in fixed frames and then
 * reads the screen's handles or sends clicks. The art has to be saved before the credits open, and
 * the screen pointer is dead once a click has closed it, so later checks go through the menu or a
 * handle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/display/DeletionQueue.h"
#include "engine/display/TextField.h"
#include "engine/display/Tween.h"
#include "game/app/StringTable.h"
#include "game/frontend/Menu.h"
#include "game/frontend/MenuCredits.h"
#include "tests/support/session/FrontendFixture.h"

namespace QV::test {
namespace {

// The credits panel: "header", the clipped "credits_text" with its rolling
// "names", and a 40 x 40 "close" button at (800, 20) of the panel, which
// sits at (80, 50): the button covers x 880-920, y 70-110.
QvfWriter creditsArt() {
    // The header and the names share one text clip, whose invisible box is 600 wide and centred on
    // its origin. Placed at x 430, half of the panel's 860, it spans x 130 to 730.
    QvfWriter art;
    QvfSprite& content = art.sprite("content");
    content.shape(0).rect(0, 0, 860, 660, {20, 20, 30, 255});
    content.child("textClip", "header").place(430, 30);
    content.child("window", "credits_text").place(0, 0);
    content.child("button", "close").place(800, 20);
    QvfSprite& window = art.sprite("window");
    window.child("textClip", "names").place(430, 0);
    art.sprite("textClip").child("box", "names_marker");
    art.sprite("box").shape(0).rect(-300, -10, 600, 20, {0, 0, 0, 0});
    QvfSprite& button = art.sprite("button");
    button.shape(0).rect(0, 0, 40, 40, {200, 200, 200, 255});
    button.child("overFace", "over");
    art.sprite("overFace").shape(0).rect(0, 0, 40, 40, {250, 250, 250, 255});
    return art;
}

class MenuCreditsTest : public FrontendFixture {
protected:
    // The base set-up comes first because the stage and the string table helper belong to it. The
    // menu's buttons are switched on here so that their going off in a test can only come from
    // opening the credits.
    void SetUp() override {
        FrontendFixture::SetUp();
        loadStringTable(
            "<strings><string id=\"GAME_CREDITS\">Made by us</string>"
            "<string id=\"GUI_CREDITS_LABEL\">Credits</string></strings>");
        menu = new Menu(nullptr);
        driver->stage->addChild(menu);
        menu->setButtonsActive(true);
    }
    // Saves the art first unless a test wants it absent, then returns the menu's own pointer,
    // which becomes null when the credits close.
    MenuCredits* open(bool withArt = true) {
        if (withArt) creditsArt().save(folder, "data/swf/GUI_credits.qvf");
        menu->openCredits();
        return menu->credits;
    }
    // Time moves in steps of 100 ms unless told otherwise, so ten frames make one second of the
    // roll.
    void frames(int count, uint32_t ms = 100) {
        for (int i = 0; i < count; ++i) driver->frame(ms);
    }
    float rollY(MenuCredits* credits) { return credits->names.get()->localMatrix.ty; }

    Menu* menu = nullptr;
};

TEST_F(MenuCreditsTest, TheRollPassesAt40PixelsASecondAndStartsAgain) {
    MenuCredits* credits = open();
    ASSERT_NE(credits, nullptr);
    EXPECT_FALSE(menu->buttonsActive) << "the menu's buttons wait while the credits are open";
    ASSERT_NE(credits->names.get(), nullptr);
    auto* text = dynamic_cast<TextField*>(credits->names.get()->getChildByName("text_tag", true));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->text.c_str(), "Made by us");
    ASSERT_NE(credits->creditsText.get()->clipRect, nullptr);
    const Rect& clip = *credits->creditsText.get()->clipRect;
    EXPECT_EQ((std::vector<float>{clip.x, clip.y, clip.width, clip.height}), (std::vector<float>{50, 90, 920, 575}));
    EXPECT_EQ(credits->closeButton.get()->getChildByName("over", true)->visible, 0);

    // The height is set by hand, so the roll has to be started again for its end and duration to
    // follow from it. A height of 1200 gives an end of -1600, and 1600 pixels at 40 a second take
    // 40 s.
    text->height = 1200.0f;  // a long roll
    credits->startScroll();
    EXPECT_EQ(credits->scrollEnd, -1600);
    EXPECT_EQ(credits->scrollSeconds, 40);
    EXPECT_EQ(rollY(credits), 50.0f);
    // The path from 50 to -1600 is 1650 long, so after 20 of 40 s the text stands near -775; the
    // tolerance of 5 allows for frame steps.
    frames(200);  // 20 s: half way
    EXPECT_NEAR(rollY(credits), 50.0f - 1650.0f / 2.0f, 5.0f);
    // Frame 401 ends at 40.1 s, 0.1 s into the next pass. The text has then moved about 4 pixels
    // from its start at 50.
    frames(201);  // past the end: the next pass has begun
    EXPECT_LT(rollY(credits), 50.0f);
    EXPECT_GT(rollY(credits), 0.0f);
}

TEST_F(MenuCreditsTest, TheCloseButtonAndAClickOutsideThePanelCloseAndStopTheRoll) {
    // Both ways out run on the same menu, so the second round also proves that the credits can be
    // opened again after closing.
    for (bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "outside" : "close button");
        menu->setButtonsActive(true);
        MenuCredits* credits = open();
        ASSERT_NE(credits, nullptr);
        frames(3);
        // The handle is taken while the roll is alive and turns null when that object is deleted,
        // which a raw pointer could not show.
        Handle<DisplayObjectContainer> roll(credits->names.get());
        ASSERT_TRUE(isTweening(roll.get()));
        if (outside) {
            // The panel covers x 80-940 and y 50-710, so this point misses it on both axes.
            clickAt(20, 740);
        } else {
            driver->movePointer(900, 90);
            frames(1);
            EXPECT_EQ(credits->closeButton.get()->getChildByName("over", true)->visible, 1);
            clickAt(900, 90);
        }
        EXPECT_EQ(menu->credits, nullptr);
        EXPECT_TRUE(menu->buttonsActive);
        // Gone with the screen; a roll tween left behind would call into the deleted screen.
        EXPECT_EQ(roll.get(), nullptr);
        frames(5);
    }
}

TEST_F(MenuCreditsTest, WithoutTheirArtTheCreditsStillCloseOnAClick) {
    MenuCredits* credits = open(false);
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(log.contains("Credits art missing"));
    frames(2);
    // This point would lie inside the panel if the art were there; with no close button to hit, a
    // click here has to close the screen too.
    clickAt(500, 400);
    EXPECT_EQ(menu->credits, nullptr);
}

}  // namespace
}  // namespace QV::test
