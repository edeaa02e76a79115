#pragma once

// The session kit with the HUD's art written: a game in the location "hall"
// whose HUD is built from real art files, and helpers for what the HUD puts
// on the stage (the found-item popup, its dim layer, flying pictures).
//
//   class BagTest : public QV::test::HudKit {};
//
//   TEST_F(BagTest, AKeyIsFound) {
//       startHall();
//       run(R"(<a><item id="key"/></a>)");
//       clickOn(onStage("inventory popup/button1"));
//       wait(2000);
//       EXPECT_TRUE(hud()->hasItem("key"));
//   }

#include <string>

#include "engine/display/DisplayObjectContainer.h"
#include "game/app/Main.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/session/HudArt.h"
#include "tests/support/session/SessionKit.h"

namespace QV::test {

class HudKit : public SessionKit {
protected:
    HudKit() {
        writeArt("data/swf/GUI_HUD.qvf", gameHudArt());
        writeArt("data/swf/GUI_InventoryPopUp.qvf", foundPopupArt());
        writeArt("data/swf/guide_button.qvf", guideButtonArt());
        writeArt("data/swf/GUI_HelpInfo.qvf", helpScreenArt());
        writeArt("data/swf/GUI_illusion_tab.qvf", illusionTabArt());
        writeLocation("hall", R"(<screen><location><block id="start"/></location></screen>)",
                      {{"floor", 0, 0, 1024, 600}});
        writeLocation("yard", R"(<screen><location><block id="start"/></location></screen>)",
                      {{"grass", 0, 0, 1024, 600}});
    }

    // A game in the hall, its HUD placed (the 80 ms placement has run).
    CustomInventory* startHall() {
        startGame("hall", "start");
        wait(100);
        return hud();
    }
    CustomInventory* hud() const { return game ? game->hud : nullptr; }

    // The large picture of an item ("data/images/items/INV_<id>_Large.png").
    void writeItemPicture(const std::string& id, uint32_t argb = 0xff3080c0) {
        folder.write("data/images/items/INV_" + id + "_Large.png", solidPng(180, 180, argb));
    }

    // Like `find`, from the application object: what lies on the stage outside the game.
    DisplayObject* onStage(const std::string& path) const { return findPath(main, path); }

    // A click at the centre of the object as last drawn.
    void clickOn(DisplayObject* object) {
        ASSERT_TRUE(object);
        const Rect& r = object->screenRect;
        driver->movePointer(r.x + r.width / 2, r.y + r.height / 2);
        frame();
        driver->press();
        driver->release();
        frame();
    }
    void clickAt(float x, float y) {
        driver->movePointer(x, y);
        frame();
        driver->press();
        driver->release();
        frame();
    }
    void hoverOn(DisplayObject* object) {
        ASSERT_TRUE(object);
        const Rect& r = object->screenRect;
        driver->movePointer(r.x + r.width / 2, r.y + r.height / 2);
        frame();
    }

    // Quits through the pause menu and its confirmation, then reads back
    // what that quit saved; the game is gone.
    void quitFromThePauseMenu() {
        click("menu_btn");
        wait(300);
        click("Quit");
        click("GUI_MessagePopup/left");
        EXPECT_EQ(currentGame(), nullptr);
        // Quit through the application: the game is gone after the frame.
        game = nullptr;
        frame();
        readSavedProfile();
    }

    EventLog events;
};

}  // namespace QV::test
