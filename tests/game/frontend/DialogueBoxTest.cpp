/*
 * Shows a dialogue box on a stage, clicks it at fixed screen positions and checks what its owner
 * hears and when its parts disappear. Each test goes through open(), which sets button visibility
 * and listeners before show() or activate() makes the box live. A choice travels from the click to
 * the button's complete event, into Heard, and then the box fades out and drops its art. Time
 * moves only through frames(), so the fades can be checked part way. The box outlives its own
 * closing and is deleted in TearDown().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/TextField.h"
#include "game/app/StringTable.h"
#include "game/frontend/DialogueBox.h"
#include "tests/support/session/FrontendFixture.h"

namespace QV::test {
namespace {

// The popup art: a panel with "header", "message" and three 120 x 40 buttons,
// each with an "over" face and a text placeholder. With the art at (239, 235)
// the buttons cover x 339-459 (left), 449-569 (center), 559-679 (right), y 435-475.
QvfWriter popupArt() {
    QvfWriter art;
    QvfSprite& content = art.sprite("content");
    content.shape(0).rect(0, 0, 546, 300, {30, 30, 40, 255});
    // The text placeholder is drawn around its own origin, so x = 273, half of the panel's 546,
    // centres it.
    content.child("textClip", "header").place(273, 30);
    content.child("textClip", "message").place(273, 120);
    // Neighbouring buttons overlap by 10 pixels, for example x 449-459. The tests therefore click
    // at x 400, 510 and 620, each inside one button only, and at y 455, half way down.
    content.child("button", "left").place(100, 200);
    content.child("button", "center").place(210, 200);
    content.child("button", "right").place(320, 200);
    QvfSprite& button = art.sprite("button");
    button.shape(0).rect(0, 0, 120, 40, {90, 90, 90, 255});
    button.child("overFace", "over");
    art.sprite("overFace").shape(0).rect(0, 0, 120, 40, {150, 150, 150, 255});
    art.sprite("textClip").shape(0).rect(-100, -10, 200, 20, {0, 0, 0, 0});
    return art;
}

struct Heard {
    std::vector<std::string> choices;
    DialogueBox* box = nullptr;
    // The box is still fully shown when the owner hears the choice.
    std::vector<float> alphaAtChoice;
    void onLeft(Event*) { hear("left"); }
    void onRight(Event*) { hear("right"); }
    void onCenter(Event*) { hear("center"); }
    void hear(const char* which) {
        choices.emplace_back(which);
        // Read during the event itself: 1.0 means the fade-out had not begun, and -1 that the art
        // was already gone.
        alphaAtChoice.push_back(box && box->art ? box->art->alpha : -1.0f);
    }
};

class DialogueBoxTest : public FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        loadStringTable(
            "<strings><string id=\"GUI_CONFIRM_HEADER\">Are you sure?</string>"
            "<string id=\"QUIT\">Quit the game?</string><string id=\"YES\">Yes</string></strings>");
    }
    void TearDown() override {
        // The box sits on the driver's stage, so it is deleted before the base class takes the
        // fixture down.
        delete box;
        box = nullptr;
        FrontendFixture::TearDown();
    }

    // A box with the art, the buttons shown, listened for and reported as asked.
    DialogueBox* open(bool left, bool right, bool center, bool withArt = true) {
        // With withArt false no file is written, and the box has to build its plain panel instead.
        if (withArt) popupArt().save(folder, "data/swf/GUI_MessagePopup.qvf");
        box = new DialogueBox();
        heard.box = box;
        driver->stage->addChild(box);
        // Visibility has to be settled here, because only buttons visible at activation get a
        // click listener.
        if (box->leftButton) box->leftButton->visible = left;
        if (box->rightButton) box->rightButton->visible = right;
        if (box->centerButton) box->centerButton->visible = center;
        box->leftButton->addEventListener(EVENT_COMPLETE, &heard, &Heard::onLeft);
        box->rightButton->addEventListener(EVENT_COMPLETE, &heard, &Heard::onRight);
        box->centerButton->addEventListener(EVENT_COMPLETE, &heard, &Heard::onCenter);
        // Without its flag a button closes the box silently. All three are set here, and a test
        // clears the one it wants silent.
        box->reportLeft = box->reportRight = box->reportCenter = true;
        return box;
    }
    void frames(int count, uint32_t ms = 16) {
        for (int i = 0; i < count; ++i) driver->frame(ms);
    }

    DialogueBox* box = nullptr;
    Heard heard;
};

TEST_F(DialogueBoxTest, ItFadesInThenAChosenButtonReportsBeforeTheBoxFadesOutAndClears) {
    open(true, true, false);
    EXPECT_EQ(box->art->alpha, 0.0f) << "built invisible";
    EXPECT_EQ(box->leftButton->getChildByName("over", true)->visible, 0);
    box->show();
    frames(8);  // 128 ms: half way
    EXPECT_GT(box->art->alpha, 0.3f);
    EXPECT_LT(box->art->alpha, 0.7f);
    clickAt(400, 455);
    EXPECT_TRUE(heard.choices.empty()) << "no button listens while the box fades in";
    // Together with the first 8 frames this makes 288 ms, past the end of the fade-in, which was
    // half done at 128 ms.
    frames(10);
    EXPECT_EQ(box->art->alpha, 1.0f);
    EXPECT_EQ(box->dimLayer->alpha, 0.5f);

    clickAt(400, 455);
    EXPECT_EQ(heard.choices, (std::vector<std::string>{"left"}));
    EXPECT_EQ(heard.alphaAtChoice, (std::vector<float>{1.0f}));
    ASSERT_NE(box->art, nullptr) << "closing takes 0.15 s";
    // 12 frames of 16 ms are 192 ms, longer than the 150 ms fade-out.
    frames(12);
    EXPECT_EQ(box->art, nullptr);
    EXPECT_EQ(box->dimLayer, nullptr);
    EXPECT_FALSE(box->reportLeft || box->reportRight || box->reportCenter);
    // Removed parts wait in the deletion queue, so the child list is checked only after the queue
    // is flushed.
    flushDeletions();
    EXPECT_TRUE(box->children.empty()) << "the box stays, empty, until its owner deletes it";
}

TEST_F(DialogueBoxTest, WithTheClockPausedTheBoxAppearsAndGoesAtOnce) {
    open(false, false, true);
    // A fade cannot advance while the clock stands still, so show() and closing jump straight to
    // their end state; no frame is run in this test.
    EngineClock::pause();
    box->show();
    EXPECT_EQ(box->art->alpha, 1.0f);
    EXPECT_EQ(box->dimLayer->alpha, 0.5f);
    clickAt(510, 455);
    // The clock is shared by the whole program and must not stay paused for the tests that follow.
    EngineClock::resume();
    EXPECT_EQ(heard.choices, (std::vector<std::string>{"center"}));
    EXPECT_EQ(box->art, nullptr);
}

TEST_F(DialogueBoxTest, OnlyButtonsShownAtActivationListenAndAnUnreportedButtonOnlyCloses) {
    open(false, false, true);
    box->reportCenter = false;
    // Makes the box fully visible and clickable at once, without the fade that show() runs.
    box->activate();
    box->rightButton->visible = 1;  // shown too late
    clickAt(620, 455);
    EXPECT_TRUE(heard.choices.empty());
    ASSERT_NE(box->art, nullptr);
    EXPECT_EQ(box->art->alpha, 1.0f);
    clickAt(510, 455);
    EXPECT_TRUE(heard.choices.empty()) << "the centre button closes without an event";
    frames(12);
    EXPECT_EQ(box->art, nullptr);
}

TEST_F(DialogueBoxTest, ASecondClickDuringTheFadeOutFindsNoListener) {
    open(true, true, false);
    box->activate();
    clickAt(400, 455);
    // No frame is run between the clicks, so the box is still there; the first choice has already
    // removed the listeners of all buttons, the right one included.
    clickAt(620, 455);
    frames(12);
    EXPECT_EQ(heard.choices, (std::vector<std::string>{"left"}));
}

TEST_F(DialogueBoxTest, ThePointerOverAButtonShowsItsOverFace) {
    open(true, false, false);
    box->activate();
    DisplayObject* over = box->leftButton->getChildByName("over", true);
    driver->movePointer(400, 455);
    frames(2);
    EXPECT_EQ(over->visible, 1);
    // A point outside the panel, which starts at (239, 235), so the pointer is over no button.
    driver->movePointer(100, 100);
    frames(2);
    EXPECT_EQ(over->visible, 0);
}

TEST_F(DialogueBoxTest, WithoutItsArtTheBoxShowsAPlainPanelThatWorksTheSameWay) {
    open(true, false, false, false);
    EXPECT_TRUE(log.contains("Message popup art missing"));
    ASSERT_NE(box->art, nullptr);
    ASSERT_NE(box->message, nullptr);
    box->setMessage("QUIT", "Main", 0, 0, 1, 1, 1, 1, 1.0);
    box->setButtonText(DialogueBox::LEFT, "YES", "Main", 0, 0, 1, 1, 1, 1, 1.0);
    // 3 is not a valid button number: the call is logged and changes no text.
    box->setButtonText(3, "YES", "Main", 0, 0, 1, 1, 1, 1, 1.0);
    EXPECT_TRUE(log.contains("Dialogue box: no button 3"));
    // Reads the text field placed in a clip, or "none" when there is no such field, so a missing
    // text fails the comparison instead of crashing.
    auto text = [](DisplayObjectContainer* clip) {
        auto* field = dynamic_cast<TextField*>(clip->getChildByName("text_tag", true));
        return field ? std::string(field->text.c_str()) : std::string("none");
    };
    EXPECT_EQ(text(box->message), "Quit the game?");
    EXPECT_EQ(text(box->leftButton), "Yes");
    // The test never sets the header; the box fills it from the string table by itself.
    EXPECT_EQ(text(box->art->getChildByName("header", true)->asContainer()), "Are you sure?");
    EXPECT_GT(dynamic_cast<TextField*>(box->message->getChildByName("text_tag", true))->width, 0.0f);
    box->show();
    frames(20);
    // The plain panel has its own layout: y 485 would lie below the buttons of the normal art,
    // which end at 475.
    clickAt(369, 485);  // the plain panel's left button
    EXPECT_EQ(heard.choices, (std::vector<std::string>{"left"}));
}

}  // namespace
}  // namespace QV::test
