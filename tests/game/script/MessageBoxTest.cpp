/*
 * Runs message boxes in a small scene and checks their life from opening to closing: the stretch,
 * the looked-up text, the click, timeout or newer box that ends them, and the close actions that
 * follow. The fixture supplies art, strings and a started block; a test then shows boxes through
 * script actions or directly, moves time on in steps of 33 ms and reads the result. Goals record
 * which close actions ran and in what order, while the pending-operation count tells whether a box
 * still holds the game back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/display/Graphics.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/StringTable.h"
#include "game/script/MessageEntity.h"
#include "game/session/Game.h"
#include "tests/game/script/SceneTestSupport.h"

using QV::test::SceneFixture;
using QV::test::text;

namespace {

// The close actions set goals so that a test can see them run. "film" and "second" have none,
// "other" names a key the string table lacks, and "first" shows "second" while closing, which
// nests one show inside another.
constexpr const char* kMessageBoxHall = R"(<screen><location>
  <block id="hall">
    <object name="door"><state id="s"><event type="click"><showMessage id="hello"/></event></state></object>
    <message id="hello" text="MSG_HELLO"><close><goal value="closedHello"/></close></message>
    <message id="film" text="MSG_FILM" type="cinematic"/>
    <message id="stay" text="MSG_STAY" type="overClick"><close><goal value="closedStay"/></close></message>
    <message id="other" text="NO_SUCH_KEY"><close><goal value="closedOther"/></close></message>
    <message id="first" text="MSG_HELLO"><close><showMessage id="second"/></close></message>
    <message id="second" text="MSG_STAY"/>
  </block>
</location></screen>)";

class MessageBoxTest : public SceneFixture {
protected:
    // Art and strings have to be in place before showScene, and the block is marked started first
    // so that its objects bind to the art.
    MessageBoxTest() {
        QV::test::QvfWriter hall;
        hall.sprite("content", 1).child("door", "door").place(100, 200);
        hall.sprite("door", 1).shape(0).rect(0, 0, 80, 160, {120, 60, 20, 255});
        writeArt("data/swf/screens/hall.qvf", hall);
        tables.folder.write("data/xml/language.xml", R"(<strings><string id="MSG_HELLO">Hello there</string>
            <string id="MSG_FILM">Meanwhile</string><string id="MSG_STAY">Wait</string></strings>)");
        loadStrings("data/xml/language.xml");
        markBlockStarted("hall");
        showScene("hall", kMessageBoxHall);
        // Start with no current message, so that a test's first box opens with its stretch and
        // does not count as a replacement.
        gameSession().currentMessage.release();
    }
    ~MessageBoxTest() override { clearStrings(); }

    // The cast gives null for an entity of another type, and callers use the result unchecked, so
    // the id must name a message of the hall.
    MessageEntity* message(const char* id) { return dynamic_cast<MessageEntity*>(entity("message", id)); }
    void show(const char* id) { run(entity("block", "hall"), std::string("<a><showMessage id=\"") + id + "\"/></a>"); }
    // A click where the art has nothing.
    void clickStage() {
        // The door covers x 100 to 180 and y 200 to 360, so this point misses it. Each change of
        // the pointer gets its own step.
        driver->movePointer(900, 700);
        step();
        driver->press();
        step();
        driver->release();
        step();
    }
    std::vector<std::string> goals() {
        std::vector<std::string> out;
        for (const Goal& g : getGoals()) out.push_back(text(g.value));
        return out;
    }
    // The message layers on the game.
    int boxesShown() {
        // Layers are recognised by shape: a direct child of the game whose own first child is a
        // sprite. The user area and the container with the hint button could look the same, so
        // they are ruled out. A change to how boxes are layered must be matched here.
        int n = 0;
        for (const QV::Handle<QV::DisplayObject>& h : game->children) {
            QV::DisplayObjectContainer* c = h.get() ? h->asContainer() : nullptr;
            if (c && c->children.count() > 0 && dynamic_cast<QV::Sprite*>(c->getChildAt(0)) &&
                c != gameSession().userArea && !c->getChildByName("hint_btn", true))
                ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(MessageBoxTest, ABoxStretchesOpenShowsItsTextAndClosesOnAClickAfterShrinking) {
    int32_t shows = gameSession().messageShowCount;
    int savesBefore = saves;
    // Makes an autosave due. The save count then stays put because of the box's pending operation,
    // and the one save after closing shows that it was merely held back.
    setVariable("SAVE_OWED", "true");
    show("hello");
    MessageEntity* hello = message("hello");
    EXPECT_EQ(gameSession().messageShowCount, shows + 1);
    EXPECT_EQ(gameSession().currentMessage.get(), hello);
    EXPECT_EQ(game->currentMessageBox, hello);
    EXPECT_EQ(game->pendingOperations, 1u);

    QV::TextField* field = hello->textField.get();
    QV::Sprite* band = hello->box.get();
    ASSERT_TRUE(field && band && hello->container.get());
    EXPECT_EQ(hello->container->getParent(), game);
    EXPECT_EQ(text(field->text), "Hello there");
    // The text spans x 100 to 920, so its middle, where the band is placed, is 100 + 820 / 2 =
    // 510.
    EXPECT_FLOAT_EQ(field->localMatrix.tx, 100.0f);
    EXPECT_FLOAT_EQ(field->localMatrix.ty, 20.0f);
    EXPECT_FLOAT_EQ(field->width, 820.0f);
    EXPECT_EQ(field->alignment, QV::TEXT_ALIGN_CENTER);
    EXPECT_TRUE(field->wordWrap && field->autoSize && !field->border && !field->background);
    ASSERT_EQ(field->styles.count(), 1);
    EXPECT_EQ(text(field->styles[0].fontName), "Text");
    EXPECT_FLOAT_EQ(field->styles[0].size, 12.0f);
    // The band: black at 0.7 across the screen, 5 above and below the text, centred on it.
    EXPECT_FLOAT_EQ(band->localMatrix.tx, 100.0f + 410.0f);
    QV::GraphicsPath* path = band->graphics->paths[band->graphics->paths.count() - 1];
    EXPECT_FLOAT_EQ(path->fillFactor, 0.7f);
    // The colour itself is opaque; the 0.7 comes from the fill factor alone.
    EXPECT_FLOAT_EQ(path->fillColor[3], 1.0f);
    // Points are relative to the band's centre, so -512 to 512 makes it 1024 wide. The top edge is
    // the text's 20 less the margin of 5.
    EXPECT_FLOAT_EQ(path->points[0].x, -512.0f);
    EXPECT_FLOAT_EQ(path->points[0].y, 15.0f);
    EXPECT_FLOAT_EQ(path->points[2].x, 512.0f);
    EXPECT_FLOAT_EQ(path->points[2].y, 20.0f + field->getHeight() + 5.0f);

    // The stretch: 0.1 to 1 in 0.3 s, then the text comes.
    EXPECT_FLOAT_EQ(band->getScaleX(), 0.1f);
    EXPECT_EQ(field->getParent(), nullptr);
    // Ten steps make 330 ms, just past the 0.3 s stretch.
    steps(10);
    EXPECT_FLOAT_EQ(band->getScaleX(), 1.0f);
    EXPECT_EQ(field->getParent(), hello->container.get());

    // No autosave while the box holds its pending operation, though it is due.
    steps(85);
    EXPECT_EQ(saves, savesBefore);

    // The handle reads null once the field is deleted, whereas the raw pointer would dangle.
    QV::Handle<QV::TextField> oldField(field);
    clickStage();
    EXPECT_FALSE(oldField.get());
    // The click removes the text at once, but the close actions wait for the shrink to end: 16
    // steps make 528 ms, past its 0.5 s.
    EXPECT_EQ(goals(), std::vector<std::string>{});
    steps(16);
    EXPECT_EQ(goals(), std::vector<std::string>{"closedHello"});
    EXPECT_FALSE(hello->container.get());
    EXPECT_EQ(boxesShown(), 0);
    EXPECT_FALSE(gameSession().currentMessage.get());
    EXPECT_EQ(game->pendingOperations, 0u);
    step();
    EXPECT_EQ(saves, savesBefore + 1);
}

TEST_F(MessageBoxTest, AnOverClickBoxIgnoresClicksAndClosesAfterSixSeconds) {
    show("stay");
    clickStage();
    // The click took 3 steps, so this makes 23, and the 158 below bring the total to 181, or 5973
    // ms. One more reaches 6006 ms.
    steps(20);
    EXPECT_TRUE(message("stay")->textField.get());
    // 181 steps of 33 ms fall short of 6 s; the next starts the 0.5 s shrink.
    steps(158);
    EXPECT_TRUE(message("stay")->textField.get());
    step();
    EXPECT_FALSE(message("stay")->textField.get());
    EXPECT_TRUE(message("stay")->box.get());
    steps(16);
    EXPECT_EQ(goals(), std::vector<std::string>{"closedStay"});
    EXPECT_EQ(game->pendingOperations, 0u);

    // The same for a plain box left alone.
    show("hello");
    steps(181);
    EXPECT_TRUE(message("hello")->textField.get());
    step();
    EXPECT_FALSE(message("hello")->textField.get());
    steps(16);
    // Goals pile up over the test, so the first box's goal is still listed ahead of the second's.
    EXPECT_EQ(goals(), (std::vector<std::string>{"closedStay", "closedHello"}));
}

TEST_F(MessageBoxTest, ACinematicBoxSitsHigherAndAMissingKeyShowsTheKey) {
    show("film");
    EXPECT_FLOAT_EQ(message("film")->textField->localMatrix.ty, 5.0f);
    EXPECT_EQ(text(message("film")->textField->text), "Meanwhile");
    show("other");
    EXPECT_EQ(text(message("other")->textField->text), "NO_SUCH_KEY");
}

TEST_F(MessageBoxTest, ShowingAnotherBoxClosesTheFirstAtOnceAndKeepsOnePendingOperation) {
    show("hello");
    show("other");
    // Being replaced skips the shrink: the first box's close actions have run by the time show
    // returns, without a single step.
    EXPECT_EQ(goals(), std::vector<std::string>{"closedHello"});
    EXPECT_FALSE(message("hello")->container.get());
    MessageEntity* other = message("other");
    EXPECT_EQ(gameSession().currentMessage.get(), other);
    // No stretch: the text is there at once.
    EXPECT_FLOAT_EQ(other->box->getScaleX(), 1.0f);
    EXPECT_EQ(other->textField->getParent(), other->container.get());
    EXPECT_EQ(game->pendingOperations, 1u);
    EXPECT_EQ(boxesShown(), 1);
    step();
    EXPECT_EQ(boxesShown(), 1);
}

TEST_F(MessageBoxTest, APuzzleWarningShownTwiceKeepsOneBoxAndOnePendingOperation) {
    // This message belongs to no scene and is shown directly with a string key, so the test owns
    // it and its destruction must take the box away.
    auto warning = std::make_unique<MessageEntity>();
    warning->setType("warning");
    int32_t shows = gameSession().messageShowCount;
    warning->show("MSG_STAY");
    warning->show("MSG_HELLO");
    // Both calls count as shows, although the second reuses the same message and must not take a
    // second operation.
    EXPECT_EQ(gameSession().messageShowCount, shows + 2);
    step();
    EXPECT_EQ(boxesShown(), 1);
    EXPECT_EQ(game->pendingOperations, 1u);
    EXPECT_EQ(text(warning->textField->text), "Hello there");
    warning.reset();
    step();
    EXPECT_EQ(boxesShown(), 0);
    EXPECT_EQ(game->pendingOperations, 0u);
}

TEST_F(MessageBoxTest, ABoxShownAgainByTheBoxItReplacesHoldsOneOperationAndGivesItBack) {
    show("first");
    steps(10);
    // The first box's close actions show the second again while it replaces the first.
    show("second");
    EXPECT_EQ(gameSession().currentMessage.get(), message("second"));
    EXPECT_EQ(game->pendingOperations, 1u);
    clickStage();
    steps(30);
    EXPECT_FALSE(gameSession().currentMessage.get());
    EXPECT_EQ(game->pendingOperations, 0u);
}

TEST_F(MessageBoxTest, OnlyABoxThatHoldsThePendingOperationGivesItBack) {
    // Someone else's operation: boxes never shown, or closed already, leave it alone.
    GameHold other = game->takeHold(HoldKind::pendingOperation);
    delete new MessageEntity();
    EXPECT_EQ(game->pendingOperations, 1u);
    auto closed = std::make_unique<MessageEntity>();
    closed->show("MSG_HELLO");
    EXPECT_EQ(game->pendingOperations, 2u);
    closed->close();
    EXPECT_EQ(game->pendingOperations, 1u);
    // Closing already gave the operation back, so destruction must not lower the count again.
    closed.reset();
    EXPECT_EQ(game->pendingOperations, 1u);

    // A box shown when the location changes goes with it, without its close
    // actions and without taking the new location's operation.
    show("hello");
    game->showScreen("hall");
    // Taken after the change but before the old box is gone. The count of 1 is this hold alone, so
    // a late release by the old box would show up as 0.
    GameHold arrival = game->takeHold(HoldKind::pendingOperation);
    step();
    EXPECT_EQ(game->pendingOperations, 1u);
    EXPECT_EQ(goals(), std::vector<std::string>{});
    EXPECT_EQ(boxesShown(), 0);
    EXPECT_FALSE(gameSession().currentMessage.get());
    EXPECT_EQ(game->currentMessageBox, nullptr);
}

TEST_F(MessageBoxTest, TheClickThatOpensABoxDoesNotCloseIt) {
    // The stage hears a click before the object under the pointer does, so
    // the listener the box adds waits for the next click.
    clickAt(clipNamed("door"));
    MessageEntity* hello = message("hello");
    ASSERT_EQ(gameSession().currentMessage.get(), hello);
    // Lets the stretch finish, since the text joins the layer only then; its presence shows that
    // the opening click did not start a close.
    steps(10);
    EXPECT_TRUE(hello->textField.get());
    EXPECT_EQ(hello->textField->getParent(), hello->container.get());
    clickStage();
    EXPECT_FALSE(hello->textField.get());
    steps(16);
    EXPECT_EQ(goals(), std::vector<std::string>{"closedHello"});
}

TEST_F(MessageBoxTest, ABoxWhoseLayerWasTakenAwayStillClosesAndGivesBackItsOperation) {
    show("hello");
    MessageEntity* hello = message("hello");
    QV::DisplayObjectContainer* layer = hello->container.get();
    layer->removeAndDeleteLater();
    // The handles into the layer read null straight away, before any step has passed.
    EXPECT_FALSE(hello->box.get());
    // The stretch that was under way does not call back into the box.
    steps(12);
    clickStage();
    // With the layer gone, a click no longer closes the box, so it keeps its operation until
    // another box replaces it and its close actions run.
    EXPECT_EQ(goals(), std::vector<std::string>{});
    EXPECT_EQ(game->pendingOperations, 1u);
    show("other");
    EXPECT_EQ(goals(), std::vector<std::string>{"closedHello"});
    // The total is unchanged, but the operation now belongs to "other".
    EXPECT_EQ(game->pendingOperations, 1u);
}
