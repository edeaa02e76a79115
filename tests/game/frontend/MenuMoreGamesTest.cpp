// The main menu's more-games panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/GameSession.h"
#include "game/app/Main.h"
#include "game/frontend/Menu.h"
#include "game/frontend/MenuMoreGames.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/QvpWriter.h"
#include "tests/support/session/BonusKit.h"

namespace QV::test {
namespace {

// A picture of 100 x 40 whose left half is opaque and right half transparent.
std::string halfOpaque() {
    // Alpha starts at zero everywhere and only columns 0 to 49 of each row are raised to 255. The
    // colour is one flat grey, so the two halves differ in alpha alone.
    std::vector<uint8_t> alpha(100 * 40, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) alpha[static_cast<size_t>(y * 100 + x)] = 255;
    return encodeQvp(encodeJpeg(100, 40, 3, std::vector<uint8_t>(100 * 40 * 3, 180)), alpha);
}

// Builds a main menu and a more-games panel from drawn art, opens the panel by clicking the menu's
// button and aims clicks at chosen pixels of its store buttons. The links come from environment
// overrides that live as long as the fixture.
class MenuMoreGamesTest : public BonusKit {
protected:
    // Both art files are written in the constructor, before a test can ask for the menu or the
    // panel.
    MenuMoreGamesTest() {
        QvfWriter menuArt;
        QvfSprite& content = menuArt.sprite("content");
        content.shape(0).rect(0, 0, 1024, 768, {10, 10, 20, 255});
        content.child("button", "moregames").place(40, 100);
        QvfSprite& button = menuArt.sprite("button");
        button.shape(0).rect(0, 0, 160, 50, {120, 120, 120, 255});
        button.child("overFace", "over");
        menuArt.sprite("overFace").shape(0).rect(0, 0, 160, 50, {200, 200, 200, 255});
        writeArt("data/swf/GUI_MainMenu.qvf", menuArt);

        // The panel, placed at (100, 30): four store buttons in a row at y 200, "close" at the top right.
        QvfWriter panel;
        QvfSprite& face = panel.sprite("content");
        face.shape(0).rect(0, 0, 800, 600, {30, 30, 50, 255});
        face.child("holder", "header").place(400, 40);
        // The invisible box gives the header clip an extent of 200 x 20 although nothing in it can
        // be seen.
        panel.sprite("holder").child("box", "header_marker");
        panel.sprite("box").shape(0).rect(-100, -10, 200, 20, {0, 0, 0, 0});
        face.child("closeButton", "close").place(720, 10);
        panel.sprite("closeButton").shape(0).rect(0, 0, 60, 30, {90, 90, 90, 255});
        panel.sprite("closeButton").child("closeOver", "over");
        panel.sprite("closeOver").shape(0).rect(0, 0, 60, 30, {150, 150, 150, 255});
        panel.bitmap("picture", panel.image(halfOpaque()));
        // Store n sits at x 50 + (n - 1) * 180, so the row starts at 50, 230, 410 and 590. Each
        // store gets its own symbol because its marker child carries the store's number in its
        // name.
        for (int n = 1; n <= MenuMoreGames::kStores; ++n) {
            std::string name = "store_" + std::to_string(n);
            face.child("symbol_" + name, name).place(50 + (n - 1) * 180, 200);
            QvfSprite& store = panel.sprite("symbol_" + name);
            store.child("picture", "face");
            store.child("storeOver", "over");
            store.child("box", name + "_marker").place(25, 20);
        }
        panel.sprite("storeOver").shape(0).rect(0, 0, 100, 40, {255, 255, 255, 80});
        writeArt("data/swf/GUI_moregames.qvf", panel);
    }
    // The tag lives in the session, not in the fixture. It is put back here because the link test
    // changes it and a later test would otherwise start as another distributor.
    ~MenuMoreGamesTest() override { gameSession().distributionTag = "Wrenfield"; }

    // Goes through the real button, so the menu's own click handling is tested as well. It returns
    // null if the panel did not open, which is why callers assert on the result before using it.
    MenuMoreGames* open() {
        main->showMainMenu();
        wait(300);
        click(findPath(menu(), "moregames"));
        wait(300);
        return menu()->moreGamesScreen;
    }
    // A point of a store button: its opaque left half or its transparent right half.
    void clickStore(int n, bool opaquePart) {
        // Adds the panel's place, the store's place and a point inside the 100 x 40 picture. For
        // store 2 the opaque point is x 355 and the transparent one x 405, both at y 250.
        clickAt(100 + 50 + (n - 1) * 180 + (opaquePart ? 25 : 75), 30 + 200 + 20);
        wait(250);
    }

    // The four links cover an https address, an http address with a query, a file address and no
    // value at all. Being members, they are in force before the constructor's body runs and
    // through the whole test.
    EnvOverride link1{"QV_STORE_LINK_1", "https://store.example/first"};
    EnvOverride link2{"QV_STORE_LINK_2", "http://store.example/second?ref=menu"};
    // Not a web address: the browser is never handed a file or a command.
    EnvOverride link3{"QV_STORE_LINK_3", "file:///etc/passwd"};
    EnvOverride link4{"QV_STORE_LINK_4", std::nullopt};
};

TEST_F(MenuMoreGamesTest, EachStoreButtonOpensItsOwnWebLinkOnlyForTheDistributor) {
    MenuMoreGames* panel = open();
    ASSERT_TRUE(panel && panel->art);
    EXPECT_EQ(panel->localMatrix.tx, 100.0f);
    EXPECT_EQ(panel->localMatrix.ty, 30.0f);
    EXPECT_EQ(textOf(findPath(panel, "header")), "GUI_MORE_GAMES_LABEL");
    EXPECT_EQ(textOf(findPath(panel, "store_2")), "GUI_MORE_GAMES_store_2");
    // Five clicks give three addresses: stores 3 and 4 add nothing, and the second click on store
    // 1 shows that a link can be opened more than once.
    for (int n = 1; n <= 4; ++n) clickStore(n, true);
    clickStore(1, true);
    EXPECT_EQ(driver->platform.urls,
              (Lines{"https://store.example/first", "http://store.example/second?ref=menu", "https://store.example/first"}));

    // The record is emptied first, so that anything found in it afterwards comes from the click on
    // the transparent half.
    driver->platform.urls.clear();
    clickStore(2, false);  // the transparent half is not the button
    EXPECT_TRUE(driver->platform.urls.empty());

    // The tag changes while the panel is already open, so the refusal shows that it counts at the
    // click and not just when the panel is built.
    gameSession().distributionTag = "OtherShop";
    clickStore(1, true);
    EXPECT_TRUE(driver->platform.urls.empty());
    // The pointer still rests on store 1 after the click, so its highlight must be showing even
    // though the link was refused.
    DisplayObject* store = findPath(panel, "store_1");
    EXPECT_TRUE(findPath(store, "over")->visible) << "the buttons still highlight";
}

TEST_F(MenuMoreGamesTest, ALinkThatIsNotAWellFormedWebAddressOpensNothingAndIsLogged) {
    // A space or a tab once let the opener take the link for a file of that spelling.
    EnvOverride spaced{"QV_STORE_LINK_1", "https://store.example/a b"};
    EnvOverride tabbed{"QV_STORE_LINK_2", "https://store.example/a\tb"};
    // Blanks around an address are trimmed, unlike those inside it, so this link opens without its
    // leading space and line break.
    EnvOverride padded{"QV_STORE_LINK_4", " https://store.example/fourth\n"};
    ASSERT_TRUE(open());
    // Cleared after opening, so the count below covers the clicks alone. Stores 1 and 2 are
    // refused for the blank inside, store 3 for its file address.
    log.clear();
    for (int n = 1; n <= 4; ++n) clickStore(n, true);
    EXPECT_EQ(driver->platform.urls, (Lines{"https://store.example/fourth"}));
    EXPECT_EQ(log.count("Open refused: not an http(s) address"), 3);
}

TEST_F(MenuMoreGamesTest, TheMenuWaitsWhileThePanelIsOpenAndListensAgainOnceItCloses) {
    MenuMoreGames* panel = open();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(menu()->buttonsActive);
    // The menu forgets the panel at the click, but the object itself is deleted later. The handle
    // follows it through the wait and shows that it really went.
    Handle<DisplayObject> opened(panel);
    click(findPath(panel, "close"));
    EXPECT_EQ(menu()->moreGamesScreen, nullptr);
    wait(300);
    EXPECT_EQ(opened.get(), nullptr);
    EXPECT_TRUE(menu()->buttonsActive);
    // While a panel is open the menu's own button is deaf.
    MenuMoreGames* again = open();
    ASSERT_TRUE(again);
    click(findPath(menu(), "moregames"));
    // Comparing with the earlier pointer rules out a second panel having replaced the first, which
    // a check for non-null would let through.
    EXPECT_EQ(menu()->moreGamesScreen, again);
}

}  // namespace
}  // namespace QV::test
