#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/EngineServices.h"
#include "engine/core/File.h"
#include "engine/display/BitmapFont.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/FontRegistry.h"
#include "engine/display/QvFontManager.h"
#include "engine/display/TextField.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/FontFileWriter.h"
#include "tests/support/TempFolder.h"

using namespace QV;
using QV::test::DisplayFixture;
using QV::test::FontContents;
using QV::test::TempFolder;

namespace {

class TextLayoutTest : public DisplayFixture {
protected:
    void SetUp() override {
        // The manager must be in the services before a field gets its text, since a field that
        // finds none there is not laid out.
        services().textFieldManager = &fonts;
        // A failed ASSERT in SetUp also keeps the test body from running, so no text is measured
        // without its font.
        ASSERT_TRUE(loadTestFont("Main", QV::test::testFont()));
    }
    void TearDown() override {
        // The base teardown runs while the manager is still published. deleteAllFonts then empties
        // the registry and clears the service pointer, so neither carries over into the next test.
        DisplayFixture::TearDown();
        fonts.deleteAllFonts();
    }

    // Writes the font to disk, reads it back and registers it under the given name, so the file
    // format is exercised too. Loading a name a second time replaces the font registered under it.
    // If the read yields no font, the result is false and the registry is untouched.
    bool loadTestFont(const char* name, const FontContents& contents) {
        const std::string path =
            folder.write(std::string("fonts/") + name + ".qvfnt", QV::test::fontFileBytes(contents));
        std::FILE* stream = std::fopen(path.c_str(), "rb");
        std::unique_ptr<BitmapFont> font = BitmapFont::read(stream, String(path.c_str()));
        // Closed before the result is checked, so a failed read leaves no handle open. The guard
        // is needed because fclose must not be given null.
        if (stream) std::fclose(stream);
        if (!font) return false;
        registerFont(String(name), std::move(font));
        return true;
    }

    // Each glyph's top-left corner as "left,top", or "-" for one that draws nothing.
    std::string glyphs(const TextField* field) const {
        const TextLayout* layout = fonts.layoutOf(field);
        if (!layout) return "(no layout)";
        std::string out;
        for (int32_t i = 0; i < layout->glyphCount; ++i) {
            // Twelve floats make six x,y corners, two triangles: left-top, right-top,
            // right-bottom, then right-bottom, left-bottom, left-top.
            const float* q = layout->positions.data() + i * TextLayout::FLOATS_PER_GLYPH;
            if (!out.empty()) out += " ";
            // q[0] and q[2] are the left and right edges, q[1] and q[5] the top and bottom. A
            // glyph with an empty box still gets an entry, so the output keeps one item per glyph
            // slot.
            if (q[0] == q[2] || q[1] == q[5]) {
                out += "-";
                continue;
            }
            char buffer[64];
            // %g prints whole numbers without decimals, so 10.0f becomes 10 as the tables spell
            // it.
            std::snprintf(buffer, sizeof buffer, "%g,%g", q[0], q[1]);
            out += buffer;
        }
        return out;
    }

    TempFolder folder;
    File files;
    QvFontManager fonts;
};

TEST_F(TextLayoutTest, TableOfTexts) {
    struct Case {
        const char* text;
        float width;
        bool wrap;
        int32_t alignment;
        bool autoSize;
        float spacing;
        const char* expected;
    };
    // Three letters are 30 wide, so in 100 pixels they start at (100 - 30) / 2 = 35 when centred
    // and at 70 on the right. Fractions are cut: (25 - 20) / 2 = 2.5 starts at 2. The space that
    // stands in for a newline counts towards the new line, so the line with cde is 40 wide and
    // starts at 60. A trailing space counts as well: "ab " is 30 wide and is centred in 50 at 10.
    // With spacing 4 the second line's top is 2 + 16 + 4 = 22.
    const Case cases[] = {
        {"abc", 100, false, TEXT_ALIGN_LEFT, false, 0, "0,2 10,2 20,2"},
        {"iWa", 100, false, TEXT_ALIGN_LEFT, false, 0, "0,2 4,2 24,2"},
        // No glyph: the space glyph stands in and advances the pen.
        {"a~b", 100, false, TEXT_ALIGN_LEFT, false, 0, "0,2 10,2 20,2"},
        {"a\u00e9b", 100, false, TEXT_ALIGN_LEFT, false, 0, "0,2 10,2 20,2"},
        // A newline starts the next line and is laid out there.
        {"ab\ncd", 100, false, TEXT_ALIGN_LEFT, false, 0, "0,2 10,2 0,18 10,18 20,18"},
        {"\nab", 100, false, TEXT_ALIGN_LEFT, false, 0, "0,18 10,18 20,18"},
        // Backslash and n break the line and draw nothing.
        {"ab\\ncd", 100, false, TEXT_ALIGN_LEFT, false, 0, "0,2 10,2 - - 0,18 10,18"},
        {"ab\\n", 100, false, TEXT_ALIGN_LEFT, false, 0, "0,2 10,2 - -"},
        // A final backslash is a character like any other.
        {"ab\\", 100, false, TEXT_ALIGN_LEFT, false, 0, "0,2 10,2 20,2"},
        {"abc", 100, false, TEXT_ALIGN_CENTER, false, 0, "35,2 45,2 55,2"},
        {"ab", 25, false, TEXT_ALIGN_CENTER, false, 0, "2,2 12,2"},
        {"abc", 100, false, TEXT_ALIGN_RIGHT, false, 0, "70,2 80,2 90,2"},
        {"ab\ncde", 100, false, TEXT_ALIGN_RIGHT, false, 0, "80,2 90,2 60,18 70,18 80,18 90,18"},
        // Auto size without wrapping keeps every line at the left.
        {"abc", 100, false, TEXT_ALIGN_RIGHT, true, 0, "0,2 10,2 20,2"},
        // A word that does not fit the rest of the line moves down whole.
        {"ab cde", 50, true, TEXT_ALIGN_LEFT, false, 0, "0,2 10,2 20,2 0,18 10,18 20,18"},
        // A word wider than the field breaks at the character that overflows.
        {"abcdefgh", 50, true, TEXT_ALIGN_LEFT, false, 0, "0,2 10,2 20,2 30,2 40,2 0,18 10,18 20,18"},
        {"ab cd ef", 50, true, TEXT_ALIGN_LEFT, false, 0, "0,2 10,2 20,2 30,2 40,2 0,18 10,18 20,18"},
        {"ab cde", 50, true, TEXT_ALIGN_CENTER, false, 4, "10,2 20,2 30,2 10,22 20,22 30,22"},
        {"ab cde", 50, true, TEXT_ALIGN_RIGHT, true, 4, "20,2 30,2 40,2 20,22 30,22 40,22"},
        {"", 100, false, TEXT_ALIGN_LEFT, false, 0, ""},
    };
    for (const Case& c : cases) {
        // A new field for each row, so no setting or earlier layout carries over from the row
        // before.
        TextField* field = make<TextField>("text");
        field->width = c.width;
        field->wordWrap = c.wrap;
        field->alignment = c.alignment;
        field->autoSize = c.autoSize;
        field->lineSpacing = c.spacing;
        // Comes last because this call does the layout with the settings above.
        field->setText(c.text);
        EXPECT_EQ(glyphs(field), c.expected) << '"' << c.text << "\" width " << c.width;
    }
}

TEST_F(TextLayoutTest, AutoSizeSetsTheSizeFromTheText) {
    TextField* line = make<TextField>("line");
    line->autoSize = true;
    line->setText("iWa");
    // The advances of i, W and a: 4 + 20 + 10.
    EXPECT_FLOAT_EQ(line->width, 34.0f);
    EXPECT_FLOAT_EQ(line->height, 16.0f);

    // Two wrapped lines: twice line height and spacing; the width stays.
    TextField* wrapped = make<TextField>("wrapped");
    wrapped->autoSize = true;
    wrapped->wordWrap = true;
    wrapped->width = 50;
    wrapped->lineSpacing = 4;
    wrapped->setText("ab cde");
    EXPECT_FLOAT_EQ(wrapped->width, 50.0f);
    // 2 * (16 + 4): the spacing is counted after the last line too.
    EXPECT_FLOAT_EQ(wrapped->height, 40.0f);

    // An empty text leaves the size alone.
    TextField* empty = make<TextField>("empty");
    empty->autoSize = true;
    empty->setText("");
    EXPECT_FLOAT_EQ(empty->width, 100.0f);
    EXPECT_FLOAT_EQ(empty->height, 100.0f);
}

TEST_F(TextLayoutTest, EditableFieldsEndWithTheCaret) {
    TextField* field = make<TextField>("entry");
    field->enableInput();
    // There is no text yet, so this single glyph is the caret at the start of the line.
    EXPECT_EQ(glyphs(field), "0,2");
    field->setText("ab");
    EXPECT_EQ(glyphs(field), "0,2 10,2 20,2");
    // The caret is no character of the text.
    EXPECT_EQ(field->getCharacterCount(), 2);
}

TEST_F(TextLayoutTest, GlyphQuadAndAtlasCoordinates) {
    FontContents contents;
    contents.padding = 2;
    contents.lineHeight = 16;
    // With padding 2 the quad grows by 4 in each direction: left is 1 - 2 = -1, right is -1 + 8 +
    // 4 = 11 and bottom is -3 + 12 + 4 = 13.
    contents.glyphs.push_back(BitmapGlyph{'a', 100, 200, 8, 12, 7.9f, 1, -3.6f});
    contents.glyphs.push_back(BitmapGlyph{' ', 0, 0, 4, 4, 5.0f, 0, 0.0f});
    ASSERT_TRUE(loadTestFont("Padded", contents));
    TextField* field = make<TextField>("text");
    field->setTextFormat(TextStyle("Padded", 1, 1, 1, 1, 1));
    field->setText("aa");
    const TextLayout* layout = fonts.layoutOf(field);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->glyphCount, 2);
    // left, top, right, bottom of the first glyph; the fractions are cut toward zero (7.9 -> 7, -3.6 -> -3).
    const float expected[12] = {-1, -3, 11, -3, 11, 13, 11, 13, -1, 13, -1, -3};
    for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(layout->positions[k], expected[k]) << k;
    EXPECT_FLOAT_EQ(layout->positions[12], 6.0f);  // the second starts at 7 - padding + x offset
    // Atlas pixels divided by 1024: u runs from 100 to 100 + 8 + 4, v from 200 - 2 to 200 + 12 +
    // 4.
    const float u0 = 100 / 1024.0f, u1 = 112 / 1024.0f, v0 = 198 / 1024.0f, v1 = 216 / 1024.0f;
    const float uv[12] = {u0, v0, u1, v0, u1, v1, u1, v1, u0, v1, u0, v0};
    for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(layout->texCoords[k], uv[k]) << k;
}

TEST_F(TextLayoutTest, LaterGlyphRecordReplacesTheEarlier) {
    FontContents contents = QV::test::testFont();
    // A second record for a, behind the one with advance 10. That b lands at 30 shows the later
    // record is the one in use.
    contents.glyphs.push_back(BitmapGlyph{'a', 0, 0, 8, 12, 30.0f, 0, 0.0f});
    ASSERT_TRUE(loadTestFont("Main", contents));
    TextField* field = make<TextField>("text");
    field->setText("ab");
    EXPECT_EQ(glyphs(field), "0,2 30,2");
}

TEST_F(TextLayoutTest, FontWithoutASpaceSkipsCharactersItLacks) {
    FontContents contents;
    contents.glyphs.push_back(BitmapGlyph{'a', 0, 0, 8, 12, 10.0f, 0, 0.0f});
    ASSERT_TRUE(loadTestFont("Sparse", contents));
    TextField* field = make<TextField>("text");
    field->setTextFormat(TextStyle("Sparse", 1, 1, 1, 1, 1));
    field->wordWrap = true;
    field->alignment = TEXT_ALIGN_CENTER;
    field->setText("a a\na");
    // With no space glyph to stand in, the space and the newline keep a slot but add no width.
    // Line one is 20 wide and starts at (100 - 20) / 2 = 40; line two is 10 wide and starts at 45.
    EXPECT_EQ(glyphs(field), "40,2 - 50,2 - 45,18");
}

// A font name that is not registered changes nothing: a field without a layout stays without one,
// and a field that had one keeps its two glyphs although its text now has three characters.
TEST_F(TextLayoutTest, UnregisteredFontKeepsTheEarlierLayout) {
    TextField* field = make<TextField>("text");
    field->setTextFormat(TextStyle("Nowhere", 1, 1, 1, 1, 1));
    field->setText("ab");
    EXPECT_EQ(fonts.layoutOf(field), nullptr);

    field->setTextFormat(TextStyle("Main", 1, 1, 1, 1, 1));
    // The new format alone lays out the text set earlier; no second setText is needed.
    EXPECT_EQ(glyphs(field), "0,2 10,2");
    field->setTextFormat(TextStyle("Nowhere", 1, 1, 1, 1, 1));
    field->setText("abc");
    EXPECT_EQ(glyphs(field), "0,2 10,2");
}

TEST_F(TextLayoutTest, LayoutsGoWithTheirFieldsAndFontsAtShutdown) {
    TextField* field = make<TextField>("text");
    field->setText("ab");
    ASSERT_NE(fonts.layoutOf(field), nullptr);
    fonts.removeLayout(field);
    EXPECT_EQ(fonts.layoutOf(field), nullptr);

    field->setText("abc");
    deleteLater(field);
    // Deletion is deferred to this call, and the layout goes with the field. From here on the
    // pointer serves as a lookup value and must not be dereferenced.
    flushDeletions();
    EXPECT_EQ(fonts.layoutOf(field), nullptr);

    TextField* survivor = make<TextField>("survivor");
    survivor->setText("ab");
    fonts.deleteAllFonts();
    EXPECT_EQ(services().textFieldManager, nullptr);
    EXPECT_EQ(registeredFontCount(), 0);
    survivor->setText("later");  // no renderer: nothing is laid out
    EXPECT_STREQ(survivor->getText().c_str(), "later");
}

}  // namespace
