/*
 * Checks how texts are put into menu clips in place of their placeholders, using a small menu
 * built as an art file, loaded and put on a stage. The fixture loads a string table first, so a
 * text id leads to an entry whose attributes decide colour, font, scale, alignment and position.
 * Tests then call the marker functions on the "play" and "quit" clips and look up the resulting
 * field by its name, "text_tag". Replaced fields go through the deletion queue, so a test that
 * counts or watches fields runs a frame first.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "game/app/MarkerText.h"
#include "game/app/StringTable.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPlatform.h"

using namespace QV;
using QV::test::QvfSprite;
using QV::test::QvfWriter;

namespace {

// The ODD entry holds values that must change nothing: "middle" leaves the text centred, "no"
// leaves wrapping off and "abc" moves nothing. BLACK, BORDERED and TITLE write their values in
// mixed or upper case, which must still be understood, while the colour "red" must be ignored.
const char* const kMarkerTextLanguage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<strings>\n"
    "  <string id=\"PLAIN\">Play</string>\n"
    "  <string id=\"AGAIN\">Play again</string>\n"
    "  <string id=\"BLACK\" color=\"Black\">Dark</string>\n"
    "  <string id=\"RED\" color=\"red\">Red</string>\n"
    "  <string id=\"BORDERED\" border=\"TRUE\">Framed</string>\n"
    "  <string id=\"MOVED\" x=\"10\" y=\"-5.5px\">Moved</string>\n"
    "  <string id=\"TITLE\" font=\"Title\" scale=\"1.5\" wrap=\"true\" align=\"Right\">Big</string>\n"
    "  <string id=\"LEFT\" align=\"left\">Left</string>\n"
    "  <string id=\"ODD\" align=\"middle\" wrap=\"no\" x=\"abc\">Odd</string>\n"
    "</strings>\n";

// A menu of two buttons with placeholders and one clip without, written as
// an art file and loaded: "play" and "quit" at (100, 50) and (100, 150),
// each with its 120 x 40 face and a placeholder at (60, 20) whose first
// child is a 100 x 20 rectangle centred on it.
QvfWriter menuArt() {
    QvfWriter art;
    QvfSprite& content = art.sprite("content");
    content.child("playButton", "play").place(100, 50);
    content.child("quitButton", "quit").place(100, 150);
    content.child("face", "plain").place(300, 300);
    for (const char* button : {"play", "quit"}) {
        QvfSprite& b = art.sprite(std::string(button) + "Button");
        b.shape(0).rect(0, 0, 120, 40, {40, 40, 90, 255});
        b.child("marker", std::string(button) + "_marker").place(60, 20);
    }
    art.sprite("face").shape(0).rect(0, 0, 50, 50, {200, 0, 0, 255});
    // The rectangle runs from (-50, -10) to (50, 10) around the marker's origin. With the marker
    // placed at (60, 20), its top left corner is at (60 - 50, 20 - 10) = (10, 10) in the button,
    // the position the tests expect for a text without offsets.
    art.sprite("marker").shape(0).rect(-50, -10, 100, 20, {255, 255, 255, 255});
    return art;
}

// Gives each test a freshly loaded menu on a stage and a string table. The stage belongs to the
// frame driver, and the raw clip pointers are valid just as long as the menu is, so nothing may
// use them once the driver has been reset.
class MarkerTextTest : public test::LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        ASSERT_TRUE(loadStrings(String(write("data/xml/language_en.xml", kMarkerTextLanguage).c_str())));
        driver = std::make_unique<test::FrameDriver>();
        menu = loadSprite(menuArt(), "data/swf/menu.qvf");
        ASSERT_NE(menu, nullptr);
        driver->stage->addChild(menu);
        driver->frame();  // on screen, as a menu is when its texts change
        play = menu->getChildByName(String("play"), true);
        quit = menu->getChildByName(String("quit"), true);
        ASSERT_NE(play, nullptr);
    }
    // Undoes SetUp in reverse: the stage with its clips goes first, then the strings, and the
    // library fixture last, since the clips were loaded through it.
    void TearDown() override {
        driver.reset();
        clearStrings();
        LibraryFixture::TearDown();
    }

    // Gives null both when the clip has no child of that name and when the child is not a text
    // field. The clip itself must be a container.
    static TextField* tagOf(DisplayObject* clip) {
        return dynamic_cast<TextField*>(clip->asContainer()->getChildByName(String("text_tag"), true));
    }
    // Counts direct children instead of stopping at the first match, so an old field left beside
    // its replacement shows up as 2. Emptied handles in the child list are skipped.
    static int tagsOf(DisplayObject* clip) {
        int n = 0;
        for (const Handle<DisplayObject>& h : clip->asContainer()->children)
            if (h.get() && h.get()->name.equals("text_tag")) ++n;
        return n;
    }
    static DisplayObject* markerOf(DisplayObject* clip, const char* name) {
        return clip->asContainer()->getChildByName(String(name), true);
    }
    // Reads the translation of the local matrix, so positions are in the space of the clip that
    // holds the object and do not depend on the menu's scale.
    static std::pair<float, float> at(const DisplayObject* o) { return {o->localMatrix.tx, o->localMatrix.ty}; }
    static std::vector<float> colourOf(const TextField* f) {
        return {f->styles[0].red, f->styles[0].green, f->styles[0].blue, f->styles[0].alpha};
    }

    std::unique_ptr<test::FrameDriver> driver;
    Sprite* menu = nullptr;
    DisplayObject* play = nullptr;
    DisplayObject* quit = nullptr;
    test::LogCapture log;
};

using Position = std::pair<float, float>;
using Colour = std::vector<float>;
const Colour kWhite{1, 1, 1, 1};
const Colour kBlack{0, 0, 0, 1};

TEST_F(MarkerTextTest, TheTextFillsThePlaceholderBoxOfItsClip) {
    setMarkerText(play, String("PLAIN"), nullptr);
    TextField* field = tagOf(play);
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->text.c_str(), "Play");
    // The field takes the placeholder's box: top left (10, 10), 100 wide and 20 high.
    EXPECT_EQ(at(field), (Position{10, 10}));
    EXPECT_EQ(field->width, 100.0f);
    EXPECT_EQ(field->height, 20.0f);
    EXPECT_EQ(field->alignment, TEXT_ALIGN_CENTER);
    EXPECT_STREQ(field->styles[0].fontName.c_str(), "Main");
    EXPECT_EQ(field->styles[0].size, 12.0f);
    EXPECT_EQ(colourOf(field), kWhite);
    EXPECT_FALSE(field->border || field->background || field->mouseEnabled);
    // The placeholder stays in the clip but becomes invisible and stops taking the mouse, so it
    // cannot catch clicks meant for the button.
    DisplayObject* marker = markerOf(play, "play_marker");
    EXPECT_EQ(marker->alpha, 0.0f);
    EXPECT_FALSE(marker->mouseEnabled);
    EXPECT_TRUE(log.contains("play_marker"));

    // A second text replaces the first.
    setMarkerText(play, String("AGAIN"), nullptr);
    // Lets the deletion queue run, so that the count shows what is left once the replaced field is
    // gone.
    driver->frame();
    EXPECT_EQ(tagsOf(play), 1);
    EXPECT_STREQ(tagOf(play)->text.c_str(), "Play again");
}

TEST_F(MarkerTextTest, TheBoxIsTheArtsOwnWhetherOrNotItWasDrawn) {
    // The text lives in the clip's space: neither a clip that has not been
    // drawn yet nor one drawn at another scale changes the box.
    struct Case {
        const char* what;
        float menuScale;
        bool drawn;
    } cases[] = {{"just loaded", 1.0f, false}, {"drawn", 1.0f, true}, {"drawn at half size", 0.5f, true}};
    const float black[4] = {0, 0, 0, 1};
    for (const Case& c : cases) {
        Sprite* fresh = loadSprite(menuArt(), "data/swf/menu.qvf");
        ASSERT_NE(fresh, nullptr);
        // At half scale a box measured in stage units would come out 50 x 10 instead of 100 x 20,
        // which is how this case would catch a measurement in the wrong space.
        fresh->localMatrix.setScale(c.menuScale);
        driver->stage->addChild(fresh);
        if (c.drawn) driver->frame();
        DisplayObject* button = fresh->getChildByName(String("quit"), true);
        TextField* created = createMarkerText(button, String("PLAIN"), String("Main"), 0, 0, false, String("center"),
                                              1.0f, black);
        ASSERT_NE(created, nullptr) << c.what;
        EXPECT_EQ(at(created), (Position{10, 10})) << c.what;
        EXPECT_EQ(created->width, 100.0f) << c.what;
        EXPECT_EQ(created->height, 20.0f) << c.what;
        TextField* label = setMarkerLabel(fresh->getChildByName(String("play"), true), String("x"));
        ASSERT_NE(label, nullptr) << c.what;
        EXPECT_EQ(label->width, 100.0f) << c.what;
        EXPECT_EQ(label->height, 20.0f) << c.what;
        // Taken off the stage before being queued, and deleted by the frame that follows, so the
        // next case starts without this menu.
        fresh->removeFromParent();
        deleteLater(fresh);
        driver->frame();
    }
}

TEST_F(MarkerTextTest, EntryAttributesStyleTheText) {
    struct Case {
        const char* id;
        Colour colour;
        int32_t alignment;
        Position position;
        const char* font;
        float scale;
        bool border, wrap;
    };
    // The rows run one after another on the same clip, so a style that leaked from one text to the
    // next would fail the following row, such as the border of BORDERED turning up in MOVED. MOVED
    // adds its own offsets to the box corner: 10 + 10 = 20 and 10 - 5.5 = 4.5, with the "px"
    // ignored.
    const Case cases[] = {
        {"BLACK", kBlack, TEXT_ALIGN_CENTER, {10, 10}, "Main", 1, false, false},
        {"RED", kWhite, TEXT_ALIGN_CENTER, {10, 10}, "Main", 1, false, false},
        {"BORDERED", kWhite, TEXT_ALIGN_CENTER, {10, 10}, "Main", 1, true, false},
        {"MOVED", kWhite, TEXT_ALIGN_CENTER, {20, 4.5f}, "Main", 1, false, false},
        {"TITLE", kWhite, TEXT_ALIGN_RIGHT, {10, 10}, "Title", 1.5f, false, true},
        {"LEFT", kWhite, TEXT_ALIGN_LEFT, {10, 10}, "Main", 1, false, false},
        {"ODD", kWhite, TEXT_ALIGN_CENTER, {10, 10}, "Main", 1, false, false},
        {"NOT_IN_TABLE", kWhite, TEXT_ALIGN_CENTER, {10, 10}, "Main", 1, false, false},
    };
    for (const Case& c : cases) {
        setMarkerText(play, String(c.id), nullptr);
        TextField* f = tagOf(play);
        ASSERT_NE(f, nullptr) << c.id;
        EXPECT_EQ(colourOf(f), c.colour) << c.id;
        EXPECT_EQ(f->alignment, c.alignment) << c.id;
        EXPECT_EQ(at(f), c.position) << c.id;
        EXPECT_STREQ(f->styles[0].fontName.c_str(), c.font) << c.id;
        EXPECT_NEAR(f->getScaleX(), c.scale, 1e-5f) << c.id;
        EXPECT_EQ(f->border, c.border) << c.id;
        EXPECT_EQ(f->wordWrap, c.wrap) << c.id;
    }
    // The last row's id has no entry, so the id itself is shown, in the default style.
    EXPECT_STREQ(tagOf(play)->text.c_str(), "NOT_IN_TABLE");
}

// The caller passes offsets (3, 2), a font, an alignment and a colour, and each gives way where
// the entry has a usable value of its own. The plain position is (10 + 3, 10 + 2) = (13, 12).
TEST_F(MarkerTextTest, CallerStyleYieldsToTheEntry) {
    const float black[4] = {0, 0, 0, 1};
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    struct Case {
        const char* id;
        const char* alignment;
        const float* colour;
        Colour expectedColour;
        int32_t expectedAlignment;
        Position position;
        const char* font;
        float scale;
        bool border, wrap;
    };
    // MOVED's offsets replace the caller's instead of adding to them, so x is 10 + 10 = 20 and not
    // 23. RED has a colour that is not understood, so the caller's grey stays. TITLE's "Right"
    // wins over the caller's "left", and "justify" is no known alignment, so that field keeps
    // left.
    const Case cases[] = {
        {"PLAIN", "center", black, kBlack, TEXT_ALIGN_CENTER, {13, 12}, "Main", 1, false, false},
        {"PLAIN", "left", black, kBlack, TEXT_ALIGN_LEFT, {13, 12}, "Main", 1, false, false},
        {"PLAIN", "justify", black, kBlack, TEXT_ALIGN_LEFT, {13, 12}, "Main", 1, false, false},  // unchanged
        {"BLACK", "right", grey, kBlack, TEXT_ALIGN_RIGHT, {13, 12}, "Main", 1, false, false},
        {"RED", "center", grey, Colour{0.5f, 0.5f, 0.5f, 1}, TEXT_ALIGN_CENTER, {13, 12}, "Main", 1, false, false},
        {"BORDERED", "center", black, kBlack, TEXT_ALIGN_CENTER, {13, 12}, "Main", 1, true, false},
        {"MOVED", "center", black, kBlack, TEXT_ALIGN_CENTER, {20, 4.5f}, "Main", 1, false, false},
        {"TITLE", "left", black, kBlack, TEXT_ALIGN_RIGHT, {13, 12}, "Title", 1.5f, false, true},
    };
    for (const Case& c : cases) {
        TextField* f =
            createMarkerText(play, String(c.id), String("Main"), 3, 2, false, String(c.alignment), 1.0f, c.colour);
        ASSERT_NE(f, nullptr) << c.id;
        // Checked before any frame has run: the lookup must find the new field at once, although
        // the one it replaced may still be waiting for deletion.
        EXPECT_EQ(f, tagOf(play));
        EXPECT_EQ(colourOf(f), c.expectedColour) << c.id;
        EXPECT_EQ(f->alignment, c.expectedAlignment) << c.id << " " << c.alignment;
        EXPECT_EQ(at(f), c.position) << c.id;
        EXPECT_STREQ(f->styles[0].fontName.c_str(), c.font) << c.id;
        EXPECT_NEAR(f->getScaleX(), c.scale, 1e-5f) << c.id;
        EXPECT_EQ(f->border, c.border) << c.id;
        EXPECT_EQ(f->wordWrap, c.wrap) << c.id;
        EXPECT_EQ(f->width, 100.0f);
    }
    // Eight texts were made in a row without a frame between them, and a single frame must clear
    // all but the last.
    driver->frame();
    EXPECT_EQ(tagsOf(play), 1);
}

TEST_F(MarkerTextTest, LabelsAreLiteralTexts) {
    // "PLAIN" is also an id in the table, where it stands for "Play". Getting "PLAIN" back proves
    // that a label is shown as given and not looked up.
    TextField* f = setMarkerLabel(play, String("PLAIN"));
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->text.c_str(), "PLAIN");
    EXPECT_EQ(at(f), (Position{10, 10}));
    EXPECT_EQ(f->width, 100.0f);
    EXPECT_EQ(colourOf(f), kWhite);
    EXPECT_EQ(f->alignment, TEXT_ALIGN_CENTER);
    EXPECT_FALSE(f->mouseEnabled);
}

// The "plain" clip holds just a red face. Creating a text or label there gives null and adds no
// field, and a null clip is accepted in the same way.
TEST_F(MarkerTextTest, AClipWithoutAPlaceholderGetsNoText) {
    DisplayObject* plain = menu->getChildByName(String("plain"), true);
    // The temporary array lives until the end of the full expression, so the colour pointer is
    // valid for the whole call.
    EXPECT_EQ(createMarkerText(plain, String("PLAIN"), String("Main"), 0, 0, false, String("center"), 1.0f,
                               std::array<float, 4>{0, 0, 0, 1}.data()),
              nullptr);
    EXPECT_EQ(setMarkerLabel(plain, String("x")), nullptr);
    setMarkerText(plain, String("PLAIN"), nullptr);
    EXPECT_EQ(tagsOf(plain), 0);
    EXPECT_EQ(setMarkerLabel(nullptr, String("x")), nullptr);
    setMarkerText(nullptr, String("PLAIN"), nullptr);

    // An old text goes even when there is no placeholder to put a new one in.
    auto* old = new TextField();
    old->name = "text_tag";
    plain->asContainer()->addChild(old);
    // The handle does not keep the field alive; it turns empty when the field is deleted, which
    // makes the deletion visible without touching a dangling pointer.
    Handle<DisplayObject> watched(old);
    setMarkerText(plain, String("PLAIN"), nullptr);
    driver->frame();
    EXPECT_FALSE(watched.get());
}

TEST_F(MarkerTextTest, AReusedFieldSurvivesEvenWhenItIsTheClipsOwnText) {
    setMarkerText(play, String("PLAIN"), nullptr);
    TextField* field = tagOf(play);
    Handle<DisplayObject> watched(field);
    // Here the field to reuse is also the old text to be cleared away. If the clearing queued it
    // for deletion, the next frame would destroy the field that now shows "Play again".
    setMarkerText(play, String("AGAIN"), field);
    driver->frame();
    ASSERT_TRUE(watched.get());
    EXPECT_EQ(tagOf(play), field);
    EXPECT_EQ(tagsOf(play), 1);
    EXPECT_STREQ(field->text.c_str(), "Play again");

    // A field of another clip moves over, keeping nothing of its old place.
    setMarkerText(quit, String("PLAIN"), field);
    driver->frame();
    EXPECT_EQ(tagOf(quit), field);
    EXPECT_EQ(tagsOf(play), 0);

    // One already queued for deletion is not taken: a new field shows the text.
    auto* doomed = new TextField();
    deleteLater(doomed);
    setMarkerText(play, String("BLACK"), doomed);
    driver->frame();
    ASSERT_NE(tagOf(play), nullptr);
    EXPECT_STREQ(tagOf(play)->text.c_str(), "Dark");
}

// Unlike setting a text, hiding leaves the placeholder's mouse setting as it was. The call is made
// on the whole menu, so it has to reach the markers inside both buttons while leaving the buttons
// themselves visible.
TEST_F(MarkerTextTest, HideMarkersHidesOnlyThePlaceholders) {
    hideMarkers(menu);
    for (DisplayObject* clip : {play, quit}) {
        EXPECT_EQ(clip->alpha, 1.0f);
        DisplayObject* marker = markerOf(clip, clip == play ? "play_marker" : "quit_marker");
        EXPECT_EQ(marker->alpha, 0.0f);
        EXPECT_TRUE(marker->mouseEnabled);
    }
    hideMarkers(nullptr);
}

}  // namespace
