/*
 * Draws text fields through QvFontManager::render into the software device and reads single pixels
 * back. SetUp opens a frame, starts the engine clock and loads the Main font from files it has
 * just written. The field helper places a field by setting the matrix of the shared render state,
 * so the last call decides where the next draw lands. Pixels stay until the next beginFrame, so a
 * test that expects something to vanish begins a new frame first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/PrimitiveDrawing.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/RenderState.h"
#include "engine/display/QvFontManager.h"
#include "engine/display/TextField.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FontFileWriter.h"
#include "tests/support/ImageLoaderFixture.h"
#include "tests/support/PngWriter.h"

using namespace QV;
using QV::test::FakeClock;

namespace {

// Pixel values hold alpha in the top byte, then red, green and blue.
constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kGreen = 0xff00ff00u;
constexpr uint32_t kBlue = 0xff0000ffu;

// Draws text fields with the test font and its atlas into the software
// device. Glyph boxes are 8 x 12 and start 2 pixels below the field's top.
class TextRenderTest : public QV::test::ImageLoaderFixture {
protected:
    void SetUp() override {
        ImageLoaderFixture::SetUp();
        ASSERT_TRUE(beginFrame());
        // Engine time counts from this start, so tests begin at 0 whatever the fake clock's own
        // value of 5000.
        EngineClock::start();
        services().textFieldManager = &fonts;
        const std::string path = fontFolder() + "/font1.qvfnt";
        ASSERT_TRUE(QV::test::writeFontFiles(path, QV::test::testFont()));
        ASSERT_TRUE(QvFontManager::loadFont(String(path.c_str()), String("Main")));
    }
    void TearDown() override {
        // Takes the manager out of the services, since it is a member of this fixture and is
        // destroyed with it.
        fonts.deleteAllFonts();
        ImageLoaderFixture::TearDown();
        // The device pointer can be null, so the scene is ended only if there is a device.
        if (host::d3d9::Device* device = renderDevice()) device->endScene();
    }

    std::string fontFolder() { return folder.makeFolder("data/fonts"); }

    // The matrix is a plain translation, so a layout position of (10, 2) lands at (x + 10, y + 2).
    TextField* field(const char* text, float x, float y) {
        TextField* f = make<TextField>("text");
        f->setColor(1, 0, 0, 1);
        f->setText(text);
        state.matrix = Matrix(1, 0, 0, 1, x, y);
        return f;
    }
    void draw(TextField* f) { fonts.render(f, &state, state.color); }
    static uint32_t pixel(int x, int y) { return renderDevice()->pixel(x, y); }
    // The middle of glyph i of line 0 of a field drawn at (x, y).
    static uint32_t glyphPixel(int x, int y, int i) { return pixel(x + 10 * i + 4, y + 8); }

    FakeClock clock{5000};
    QvFontManager fonts;
    RenderState state;
};

TEST_F(TextRenderTest, GlyphsDrawInTheTextColourAtTheFieldsPlace) {
    TextField* f = field("ab", 100, 50);
    draw(f);
    // The sample point is 4 pixels into the 8-pixel box and 2 + 6 = 8 below the field's top. The
    // helper steps 10 pixels per glyph, so it fits letters with that advance, not i or W.
    EXPECT_EQ(glyphPixel(100, 50, 0), kRed);
    EXPECT_EQ(glyphPixel(100, 50, 1), kRed);
    EXPECT_EQ(pixel(109, 58), kBlack);  // between the glyphs
    EXPECT_EQ(pixel(104, 51), kBlack);  // above them
    EXPECT_EQ(glyphPixel(100, 50, 2), kBlack);
}

TEST_F(TextRenderTest, GlyphPixelsComeFromTheAtlas) {
    // Glyph "a" at (40, 60) of the atlas, its left half opaque, its right half clear.
    QV::test::FontContents contents;
    contents.glyphs.push_back(BitmapGlyph{'a', 40, 60, 8, 12, 10.0f, 0, 0.0f});
    // Starts fully clear, so whatever the loop below does not fill draws nothing.
    std::vector<uint32_t> atlas(1024 * 1024, 0u);
    for (int y = 60; y < 72; ++y)
        for (int x = 40; x < 44; ++x) atlas[y * 1024 + x] = 0xffffffffu;
    const std::string path = fontFolder() + "/halves.qvfnt";
    ASSERT_TRUE(QV::test::writeFontFiles(path, contents));
    // Replaces the atlas that writeFontFiles put beside the font, so it has to come after that
    // call and before loadFont.
    ASSERT_TRUE(QV::test::writeArgbPng(fontFolder() + "/halves.png", atlas.data(), 1024, 1024));
    ASSERT_TRUE(QvFontManager::loadFont(String(path.c_str()), String("Halves")));

    TextField* f = field("a", 100, 50);
    // Lays the text out again with the new font, as field() had used Main.
    f->setTextFormat(TextStyle("Halves", 0, 0, 1, 1, 1));
    draw(f);
    // The box starts at x 100, so atlas columns 40 to 43 land on 100 to 103: 101 and 102 are
    // opaque, 106 falls in the clear half.
    EXPECT_EQ(pixel(101, 58), kBlue);
    EXPECT_EQ(pixel(102, 53), kBlue);
    EXPECT_EQ(pixel(106, 58), kBlack);
    // Drawing leaves no texture bound.
    EXPECT_EQ(renderDevice()->texture(0), nullptr);
}

TEST_F(TextRenderTest, ColourMultipliersApplyToTheText) {
    TextField* f = field("a", 10, 10);
    f->setColor(1, 1, 1, 1);
    // White text times (0, 1, 0, 1) leaves green; the other two multipliers keep their initial 1.
    state.color[0] = 0;
    state.color[2] = 0;
    draw(f);
    EXPECT_EQ(glyphPixel(10, 10, 0), kGreen);
}

TEST_F(TextRenderTest, BackgroundAndBorder) {
    TextField* f = field("a", 200, 100);
    f->width = 60;
    f->height = 30;
    f->background = true;
    // The blue component keeps its default of 1, so clearing red and green gives blue. The border
    // starts black and needs just its green raised.
    f->backgroundColor[0] = 0;
    f->backgroundColor[1] = 0;
    f->border = true;
    f->borderColor[1] = 1;
    draw(f);
    EXPECT_EQ(pixel(230, 115), kBlue);
    EXPECT_EQ(glyphPixel(200, 100, 0), kRed);  // text on top
    // The field covers x 200 to 260 and y 100 to 130, so these two points lie on its top and left
    // edges.
    EXPECT_EQ(pixel(230, 100), kGreen);
    EXPECT_EQ(pixel(200, 115), kGreen);
    EXPECT_EQ(pixel(230, 140), kBlack);  // below the field
}

TEST_F(TextRenderTest, VisibleCharactersLimitTheGlyphsDrawn) {
    struct Case {
        int32_t visible;
        int drawn;
    };
    // A count of -1 means no limit, and 50 is cut down to the three glyphs there are.
    const Case cases[] = {{-1, 3}, {0, 0}, {2, 2}, {3, 3}, {50, 3}};
    for (const Case& c : cases) {
        // Wipes the row before; without it the three glyphs of the first row would still show in
        // the row that draws none.
        ASSERT_TRUE(beginFrame());
        TextField* f = field("abc", 100, 50);
        f->setVisibleCharacters(c.visible);
        draw(f);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(glyphPixel(100, 50, i), i < c.drawn ? kRed : kBlack) << "visible " << c.visible << " glyph " << i;
    }
}

// The caret is the glyph after the text, here glyph 1. The steps fit a cycle of 1000 ms in which
// it shows up to and including 600 and is hidden for the rest.
TEST_F(TextRenderTest, CaretBlinksWithTheEngineClock) {
    TextField* f = field("a", 100, 50);
    f->enableInput();
    struct Step {
        uint32_t advance;
        bool shown;
    };
    // Engine ms 0, 600, 601, 999, 1000, then paused at 1100 while real time moves on.
    const Step steps[] = {{0, true}, {600, true}, {1, false}, {398, false}, {1, true}, {100, true}};
    for (const Step& s : steps) {
        clock.advance(s.advance);
        ASSERT_TRUE(beginFrame());
        draw(f);
        EXPECT_EQ(glyphPixel(100, 50, 0), kRed);
        EXPECT_EQ(glyphPixel(100, 50, 1), s.shown ? kRed : kBlack) << EngineClock::now();
    }
    EngineClock::pause();
    clock.advance(500);
    ASSERT_TRUE(beginFrame());
    draw(f);
    EXPECT_EQ(glyphPixel(100, 50, 1), kRed) << EngineClock::now();
    EngineClock::resume();

    // A count beyond the text still blinks the caret.
    clock.advance(650);
    f->setVisibleCharacters(50);
    ASSERT_TRUE(beginFrame());
    draw(f);
    EXPECT_EQ(glyphPixel(100, 50, 0), kRed);
    // Engine time is 1100 + 650 = 1750, which is 750 into the cycle, so the caret is hidden. Had
    // the 500 ms of the pause counted, 2250 would be 250 into the cycle and the caret would show.
    EXPECT_EQ(glyphPixel(100, 50, 1), kBlack) << EngineClock::now();
}

TEST_F(TextRenderTest, TextLongerThanOneDrawIsDrawnWhole) {
    TextField* f = field(std::string(1400, 'a').c_str(), 0, 0);
    f->width = 1000;
    f->wordWrap = true;
    // Set again because field() laid the text out before the width and wrapping were changed. A
    // line of 1000 pixels holds 100 letters, so 1400 make 14 lines, and glyph 1399 sits in column
    // 99 at 990 + 4 = 994.
    f->setText(f->getText());
    draw(f);
    // Glyph 1399 is the last of line 13.
    EXPECT_EQ(pixel(994, 13 * 16 + 8), kRed);
    EXPECT_EQ(pixel(4, 8), kRed);
}

TEST_F(TextRenderTest, NothingWithoutALayoutOrFont) {
    TextField* f = field("a", 100, 50);
    f->background = true;
    // Without a layout even the background is left out; the point (150, 100) lies inside the
    // default 100 by 100 field.
    fonts.removeLayout(f);
    draw(f);
    EXPECT_EQ(pixel(150, 100), kBlack);

    f->setText("b");
    // Written straight into the style, so the layout made for b stays and the missing font alone
    // stops the drawing.
    f->styles[0].fontName = "Gone";
    draw(f);
    EXPECT_EQ(pixel(150, 100), kBlack);
    EXPECT_EQ(glyphPixel(100, 50, 0), kBlack);
}

}  // namespace
