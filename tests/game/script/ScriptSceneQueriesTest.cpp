/*
 * Runs the script functions that act on the current location as a whole: a section picked by
 * number, and the open windows of the started blocks listed, hidden, shown and closed. Each test
 * begins with two of the three blocks marked as started, the location shown and the log emptied.
 * The tests then set window fields by hand, call the functions, let time pass with wait or frame,
 * and read effects(), the log and the layers' alpha and mouseEnabled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/DeletionQueue.h"
#include "engine/display/Sprite.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/ScriptSceneQueries.h"
#include "game/script/WindowEntity.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/game/script/ActionTestSupport.h"

using QV::String;
using QV::test::ScriptRunFixture;
using QV::test::text;

namespace {

class ScriptSceneQueriesTest : public ScriptRunFixture {
protected:
    void SetUp() override {
        markBlockStarted("open1");
        markBlockStarted("open2");
        showLocation("hall", kHall);
        log.clear();
    }
    void TearDown() override {
        // A test that lends one of these objects to a window has to null the window's field before
        // it ends, or the window keeps a pointer to an object deleted here.
        for (QV::DisplayObject* o : made) QV::deleteLater(o);
    }

    WindowEntity* window(const char* id) { return dynamic_cast<WindowEntity*>(entity("window", id)); }

    std::vector<std::string> ids(const QV::Array<WindowEntity*>& windows) {
        std::vector<std::string> out;
        for (WindowEntity* w : windows) out.push_back(text(w->id));
        return out;
    }

    template <class T>
    T* make() {
        T* object = new T();
        made.push_back(object);
        return object;
    }

    std::vector<QV::DisplayObject*> made;

    static constexpr const char* kHall = R"(<screen><location>
      <block id="closed">
        <section id="intro"><goal value="intro"/></section>
        <section id="Section 3"><goal value="named 3"/></section>
        <window id="shut"/>
      </block>
      <block id="open1">
        <section id="3"><goal value="number 3"/></section>
        <section id="7 dwarfs"><goal value="number 7"/></section>
        <window id="a"/><window id="b"/>
      </block>
      <block id="open2"><window id="c"/></block>
      <window id="shared"/>
    </location></screen>)";
};

}  // namespace

TEST_F(ScriptSceneQueriesTest, ANumberedSectionIsTheFirstInBlockOrderByNameOrNumber) {
    // "Section 3" wins over "3" because its block comes first in the document, although that block
    // was not started.
    runSectionByNumber(3);
    EXPECT_EQ(effects(), "save goal:named 3");
    // Leading digits are enough: "7 dwarfs" reads as 7.
    runSectionByNumber(7);
    EXPECT_EQ(effects(), "save goal:named 3 goal:number 7");
    // Ids that are no number read as 0.
    runSectionByNumber(0);
    EXPECT_EQ(effects(), "save goal:named 3 goal:number 7 goal:intro");
    runSectionByNumber(12);
    EXPECT_EQ(effects(), "save goal:named 3 goal:number 7 goal:intro");
}

TEST_F(ScriptSceneQueriesTest, TheActiveWindowsAreTheOpenOnesOfTheStartedBlocks) {
    EXPECT_TRUE(getActiveWindows().empty());
    // "shut" is opened too, but its block is not started, so it must stay out of the list.
    for (const char* id : {"shut", "b", "c", "shared"}) window(id)->isOpen = true;
    // A window in reach of both started blocks counts for each.
    EXPECT_EQ(ids(getActiveWindows()), (std::vector<std::string>{"b", "shared", "c", "shared"}));
}

TEST_F(ScriptSceneQueriesTest, HidingFadesTheWindowsThatHaveTheirLayers) {
    WindowEntity* a = window("a");
    a->root = make<QV::DisplayObjectContainer>();
    a->blocker = make<QV::Sprite>();
    // A value other than 1, so that the show further down has to bring back the earlier alpha and
    // not just full opacity.
    a->blocker->alpha = 0.6f;
    // This window has a dimming and no root, so the hide must cope with one layer missing.
    window("c")->blocker = make<QV::Sprite>();
    hideActiveWindows();
    EXPECT_EQ(a->root->mouseEnabled, 0);
    wait(100);
    EXPECT_FLOAT_EQ(a->root->alpha, 0.0f);
    EXPECT_FLOAT_EQ(a->blocker->alpha, 0.0f);
    EXPECT_FLOAT_EQ(window("c")->blocker->alpha, 0.0f);
    // The end of the fade goes to the window: hidden, it takes the mouse again.
    EXPECT_EQ(a->root->mouseEnabled, 1);

    showActiveWindows();
    EXPECT_EQ(a->root->mouseEnabled, 0);
    wait(200);
    EXPECT_FLOAT_EQ(a->root->alpha, 1.0f);
    EXPECT_EQ(a->root->mouseEnabled, 1);
    EXPECT_FLOAT_EQ(a->blocker->alpha, 0.6f);
    // None of them is open: asked to close at once, they only fade their dimming.
    gameSession().animatedWindows = false;
    closeActiveWindows();
    gameSession().animatedWindows = true;
    wait(200);
    EXPECT_FLOAT_EQ(a->blocker->alpha, 0.0f);
    // After the hide the root took the mouse again; after a close it does not.
    EXPECT_EQ(a->root->mouseEnabled, 0);
    // The layers are the test's own, not ones the windows opened.
    a->root = nullptr;
    a->blocker = nullptr;
    window("c")->blocker = nullptr;
}

TEST_F(ScriptSceneQueriesTest, ALocationTornDownWhileItsWindowsHideTakesTheirFadesWithIt) {
    WindowEntity* a = window("a");
    // The window's own layers: they go with it.
    auto* root = new QV::DisplayObjectContainer();
    // The handle reads null once the object is deleted, which the raw pointer could not tell.
    QV::Handle<QV::DisplayObjectContainer> rootHandle(root);
    a->root = root;
    a->blocker = new QV::Sprite();
    hideActiveWindows();
    frame(50);
    // The window goes with its location while the fade runs; the fade's end
    // must not call into it.
    game->removeScreen();
    wait(100);
    EXPECT_FALSE(rootHandle.get());
}

TEST_F(ScriptSceneQueriesTest, WithoutALocationNothingHappens) {
    game->removeScreen();
    // Emptied after the removal, so that the count below covers just the four calls that follow.
    log.clear();
    runSectionByNumber(3);
    EXPECT_TRUE(getActiveWindows().empty());
    hideActiveWindows();
    closeActiveWindows();
    EXPECT_EQ(log.count("ERROR: Screen inactive."), 4);
    EXPECT_EQ(effects(), "");
}
