/*
 * Checks text fields both as captions and as entries that are typed into. The installed renderer
 * only counts requests, which shows when a field asks for a layout without drawing anything. Keys
 * are dispatched on the driver's stage; a field listens there once enableInput() has been called,
 * and applies its filter, length limit and wrapping rule before its text changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/Event.h"
#include "engine/display/Manager_TextField.h"
#include "engine/display/TextField.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/TestPlatform.h"

using namespace QV;
using QV::test::DisplayFixture;
using QV::test::FrameDriver;

namespace {

// Counts what the fields ask of the text renderer.
struct CountingRenderer : Manager_TextField {
    int added = 0;
    int layouts = 0;
    int removed = 0;
    void addTextField(TextField*) override { ++added; }
    void layout(TextField*) override { ++layouts; }
    void removeLayout(TextField*) override { ++removed; }
};

class TextFieldTest : public DisplayFixture {
protected:
    void SetUp() override { services().textFieldManager = &renderer; }
    void TearDown() override {
        // A field destroyed during the base tear-down still reports to the renderer, so the
        // service is withdrawn only afterwards.
        DisplayFixture::TearDown();
        services().textFieldManager = nullptr;
    }

    // A character typed on the keyboard, as the platform dispatches it on the stage.
    void type(int32_t code, const char* text) {
        // The code and the text are given separately because a character may take several bytes,
        // and some tests need texts that are not one character.
        KeyEvent e(EVENT_TEXT_INPUT, code, String(text));
        driver.stage->dispatchEvent(&e);
    }
    void typeAll(const std::string& characters) {
        // Sends one event per byte, so it suits ASCII only; longer characters go through type().
        // The cast keeps a byte above 127 from becoming a negative code where char is signed.
        for (char c : characters) type(static_cast<unsigned char>(c), std::string(1, c).c_str());
    }

    // Limits are stored before input is turned on, so they hold from the first key. A maxLength of
    // 0 means no limit.
    TextField* editable(int32_t filter = TEXT_FILTER_ANY, int32_t maxLength = 0) {
        TextField* field = make<TextField>("entry");
        field->filter = filter;
        field->maxLength = maxLength;
        field->enableInput();
        return field;
    }

    CountingRenderer renderer;
    FrameDriver driver;
};

TEST_F(TextFieldTest, NewFieldDefaults) {
    TextField* field = make<TextField>("caption");
    EXPECT_EQ(renderer.added, 1);
    // Making a field registers it with the renderer but asks for no layout, as there is no text
    // yet.
    EXPECT_EQ(renderer.layouts, 0);
    EXPECT_FLOAT_EQ(field->getWidth(), 100.0f);
    EXPECT_FLOAT_EQ(field->getHeight(), 100.0f);
    EXPECT_EQ(field->alignment, TEXT_ALIGN_LEFT);
    EXPECT_FALSE(field->wordWrap);
    EXPECT_FALSE(field->autoSize);
    EXPECT_FALSE(field->border);
    EXPECT_FALSE(field->background);
    EXPECT_FALSE(field->isEditable());
    EXPECT_TRUE(field->getText().isEmpty());
    EXPECT_EQ(field->getVisibleCharacters(), -1);
    EXPECT_TRUE(field->isPointerTarget());
    ASSERT_EQ(field->styles.count(), 1);
    const TextStyle& style = field->styles[0];
    EXPECT_TRUE(style.fontName.equals("Main"));
    EXPECT_FLOAT_EQ(style.size, 1.0f);
    // One sum stands for four checks: full red, green, blue and alpha, each 1, make opaque white.
    EXPECT_FLOAT_EQ(style.red + style.green + style.blue + style.alpha, 4.0f);
    EXPECT_FLOAT_EQ(field->borderColor[3], 1.0f);
    EXPECT_FLOAT_EQ(field->borderColor[0], 0.0f);
    EXPECT_FLOAT_EQ(field->backgroundColor[0], 1.0f);
}

TEST_F(TextFieldTest, GlyphChangesAskForALayoutColoursAndCountsDoNot) {
    TextField* field = make<TextField>("caption");
    field->setText("hello");
    EXPECT_EQ(renderer.layouts, 1);
    field->setTextFormat(TextStyle("Text", 0.5f, 0.5f, 0.5f, 1.0f, 12.0f));
    EXPECT_EQ(renderer.layouts, 2);
    ASSERT_EQ(field->styles.count(), 1);
    EXPECT_TRUE(field->styles[0].fontName.equals("Text"));
    EXPECT_FLOAT_EQ(field->styles[0].size, 12.0f);

    field->setColor(1, 0, 0, 1);
    field->setVisibleCharacters(2);
    // "hello" goes from five characters to three, and the layout count still stays at 2.
    field->setMaxLength(3);
    EXPECT_EQ(renderer.layouts, 2);
    EXPECT_EQ(field->getVisibleCharacters(), 2);
    EXPECT_EQ(field->getCharacterCount(), 3);

    // Turning input on asks for a layout although the text has not changed.
    field->enableInput();
    EXPECT_EQ(renderer.layouts, 3);
}

TEST_F(TextFieldTest, WithoutARendererFieldsKeepTheirText) {
    // Withdrawn before the field is made, since making one already calls the renderer. The setter
    // and the typing below have to manage without it too.
    services().textFieldManager = nullptr;
    TextField* field = make<TextField>("caption");
    field->setText("kept");
    field->enableInput();
    typeAll("!");
    EXPECT_STREQ(field->getText().c_str(), "kept!");
    // The fixture's renderer still exists but is no longer installed, so any count above 0 would
    // mean that it was reached some other way.
    EXPECT_EQ(renderer.added + renderer.layouts, 0);
}

TEST_F(TextFieldTest, SetColorColoursEveryStyle) {
    TextField* field = make<TextField>("caption");
    // The second style starts with all four channels at 0, so a loop that stopped after the first
    // style, or missed a channel, would fail.
    field->styles.push(TextStyle("Text", 0, 0, 0, 0, 1));
    field->setColor(0.25f, 0.5f, 0.75f, 0.5f);
    for (const TextStyle& style : field->styles) {
        EXPECT_FLOAT_EQ(style.red, 0.25f);
        EXPECT_FLOAT_EQ(style.green, 0.5f);
        EXPECT_FLOAT_EQ(style.blue, 0.75f);
        EXPECT_FLOAT_EQ(style.alpha, 0.5f);
    }
}

TEST_F(TextFieldTest, MaxLengthCutsByCharacters) {
    struct Case {
        const char* text;
        int32_t max;
        const char* expected;
    };
    const Case cases[] = {
        {"abcdefghijk", 9, "abcdefghi"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9"},  // two characters, four bytes
        {"short", 9, "short"},
        {"no limit", 0, "no limit"},
    };
    for (const Case& c : cases) {
        TextField* field = make<TextField>("name");
        field->setText(c.text);
        // The text is already in place, so this tests cutting what is there, not refusing new
        // keys. Counting bytes instead of characters would leave one accented letter of the second
        // case, not two.
        field->setMaxLength(c.max);
        EXPECT_STREQ(field->getText().c_str(), c.expected) << c.text << " " << c.max;
        EXPECT_EQ(field->maxLength, c.max);
    }
}

TEST_F(TextFieldTest, FiltersAndMaximumLength) {
    struct Case {
        int32_t filter;
        int32_t max;
        const char* typed;
        const char* expected;
    };
    // A refused key uses up no length, and once the limit is reached later keys are dropped while
    // the earlier text stays: twelve letters with a limit of 9 keep the first nine. The letters
    // filter refuses the underscore as well as digits.
    const Case cases[] = {
        {TEXT_FILTER_LETTERS_DIGITS, 9, "ab1!", "ab1"}, {TEXT_FILTER_LETTERS_DIGITS, 9, "abcdefghijkl", "abcdefghi"},
        {TEXT_FILTER_DIGITS, 0, "a1b2 3", "123"},       {TEXT_FILTER_LETTERS, 0, "a1B2_c", "aBc"},
        {TEXT_FILTER_ANY, 0, "a 1!", "a 1!"},           {TEXT_FILTER_ANY, 2, "abc", "ab"},
    };
    for (const Case& c : cases) {
        TextField* field = editable(c.filter, c.max);
        typeAll(c.typed);
        EXPECT_STREQ(field->getText().c_str(), c.expected) << c.typed;
        // Each editable field listens on the same stage, so one left over would also receive the
        // next case's keys.
        deleteLater(field);
        flushDeletions();
    }
}

TEST_F(TextFieldTest, OnlyOneCharacterTextsAreTyped) {
    TextField* any = editable();
    type(0xe9, "\xc3\xa9");  // one character of two bytes
    type('x', "xy");         // two characters
    type(0, "");             // none
    EXPECT_STREQ(any->getText().c_str(), "\xc3\xa9");
    deleteLater(any);
    flushDeletions();

    TextField* letters = editable(TEXT_FILTER_LETTERS);
    type(0xe9, "\xc3\xa9");  // a letter, but not an ASCII one
    // The unfiltered field took this same key above, so it is the filter that refuses it here, not
    // the length of its text.
    EXPECT_TRUE(letters->getText().isEmpty());
}

TEST_F(TextFieldTest, BackspaceRemovesOneUtf8Character) {
    TextField* field = editable();
    field->setText("a\xc3\xa9");
    // Read after enableInput() and setText(), which both ask for layouts of their own.
    const int before = renderer.layouts;
    type(8, "\b");
    // Removing a single byte would leave half of the two-byte letter behind.
    EXPECT_STREQ(field->getText().c_str(), "a");
    type(8, "\b");
    type(8, "\b");
    // The third backspace finds nothing to remove and leaves the text empty.
    EXPECT_TRUE(field->getText().isEmpty());
    // Each one still lays the field out, so the caret stays.
    EXPECT_EQ(renderer.layouts, before + 3);
}

TEST_F(TextFieldTest, EnterOnlyInWrappedFields) {
    TextField* single = editable();
    type(13, "\r");
    EXPECT_TRUE(single->getText().isEmpty());
    deleteLater(single);
    flushDeletions();

    TextField* wrapped = editable();
    // Set after input was turned on, so the field must look at wordWrap when the key arrives.
    // Enter is stored as a carriage return, just as typed.
    wrapped->wordWrap = true;
    typeAll("a");
    type(13, "\r");
    EXPECT_STREQ(wrapped->getText().c_str(), "a\r");
}

TEST_F(TextFieldTest, FieldListenersSeeEveryKey) {
    TextField* field = editable(TEXT_FILTER_DIGITS, 1);
    events.watch(field, "entry", {EVENT_TEXT_INPUT});
    typeAll("a1");
    type(13, "\r");
    type(2, "2");
    // All four keys reach the field's own listeners, but only "1" enters the text: "a" is no
    // digit, Enter needs wrapping, and "2" exceeds the limit of one character.
    EXPECT_EQ(events.lines.size(), 4u);
    EXPECT_STREQ(field->getText().c_str(), "1");
}

TEST_F(TextFieldTest, InputListenerIsAddedOnceAndGoesWithTheField) {
    TextField* field = editable();
    // editable() has already turned input on. If this added a second listener, one key would type
    // "aa".
    field->enableInput();
    EXPECT_EQ(driver.stage->listenerCount(EVENT_TEXT_INPUT), 1);
    typeAll("a");
    EXPECT_STREQ(field->getText().c_str(), "a");

    const int removedBefore = renderer.removed;
    deleteLater(field);
    flushDeletions();
    EXPECT_EQ(renderer.removed, removedBefore + 1);
    // The stage outlives the field, so a listener left on it would be called for a field that is
    // gone.
    EXPECT_EQ(driver.stage->listenerCount(EVENT_TEXT_INPUT), 0);
    typeAll("b");  // reaches no dead field
}

}  // namespace
