/*
 * Checks loading a bitmap font from a .qvfnt file and the .png atlas beside it, and registering it
 * under a name. The tests write both files into a temporary folder, call QvFontManager::loadFont
 * and then look the font up with findFont. Good files must give the expected metrics; damaged ones
 * must return false, log the reason and leave the registry as it was. The registry is shared by
 * all tests, so each one ends by emptying it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/display/Bitmap.h"
#include "engine/display/BitmapFont.h"
#include "engine/display/FontRegistry.h"
#include "engine/display/QvFontManager.h"
#include "tests/support/FontFileWriter.h"
#include "tests/support/ImageLoaderFixture.h"
#include "tests/support/LogCapture.h"

using namespace QV;
using QV::test::FontContents;
using QV::test::LogCapture;

namespace {

class FontFileTest : public QV::test::ImageLoaderFixture {
protected:
    // Registered fonts outlive a test and would upset the font counts of the next one. They also
    // hold their atlas bitmaps, so they go before the image loader's fixture is torn down.
    void TearDown() override {
        deleteRegisteredFonts();
        ImageLoaderFixture::TearDown();
    }

    // Gives the full path that loadFont takes, while folder.write takes one relative to the
    // folder.
    std::string fontPath(const std::string& base) const {
        return folder.makeFolder("data/fonts") + "/" + base + ".qvfnt";
    }
};

TEST_F(FontFileTest, LoadsTheFontAndRegistersItByName) {
    const std::string path = fontPath("font1");
    ASSERT_TRUE(QV::test::writeFontFiles(path, QV::test::testFont()));
    EXPECT_TRUE(QvFontManager::loadFont(String(path.c_str()), String("Main")));
    const BitmapFont* font = findFont(String("Main"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->lineHeight, 16);
    EXPECT_EQ(font->glyphs.size(), QV::test::testFont().glyphs.size());
    ASSERT_NE(font->glyph('W'), nullptr);
    EXPECT_FLOAT_EQ(font->glyph('W')->advance, 20.0f);
    // A character the font lacks gives null, not a substitute glyph, so callers have to check.
    EXPECT_EQ(font->glyph('~'), nullptr);
    // The atlas is the PNG of the same name beside the font.
    ASSERT_NE(font->atlas, nullptr);
    EXPECT_FLOAT_EQ(font->atlas->getWidth(), 1024.0f);
    // The texture is recorded under the full path, with .qvfnt replaced by .png.
    TextureRecord* record = recordOf(font->atlas.get());
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->name.c_str(), (folder / "data/fonts/font1.png").c_str());
}

TEST_F(FontFileTest, AFontWithoutItsAtlasIsRefused) {
    const std::string path = fontPath("lonely");
    // Only the font file is written. Its bytes are good, so the absent PNG is the sole reason for
    // the refusal.
    folder.write("data/fonts/lonely.qvfnt", QV::test::fontFileBytes(QV::test::testFont()));
    LogCapture log;
    EXPECT_FALSE(QvFontManager::loadFont(String(path.c_str()), String("Lonely")));
    EXPECT_EQ(findFont(String("Lonely")), nullptr);
    // The slash binds tighter than the plus, so the path is joined first; the closing quote of the
    // message is part of the file name's literal.
    EXPECT_TRUE(log.contains("Font atlas did not load as a bitmap: '" + folder / "data/fonts/lonely.png'"));

    // A font already registered under the name stays.
    ASSERT_TRUE(QV::test::writeFontFiles(fontPath("font1"), QV::test::testFont()));
    ASSERT_TRUE(QvFontManager::loadFont(String(fontPath("font1").c_str()), String("Main")));
    // The same failing load, now under a name in use: the old font may only be replaced once the
    // new one has loaded completely.
    EXPECT_FALSE(QvFontManager::loadFont(String(path.c_str()), String("Main")));
    EXPECT_EQ(findFont(String("Main"))->lineHeight, 16);
}

TEST_F(FontFileTest, ALaterLoadReplacesTheFontOfThatName) {
    const std::string first = fontPath("first");
    const std::string second = fontPath("second");
    FontContents other;
    other.lineHeight = 30;
    // The values after the character are x, y, width, height, advance, x offset and y offset.
    other.glyphs.push_back(BitmapGlyph{' ', 0, 0, 4, 4, 5.0f, 0, 0.0f});
    ASSERT_TRUE(QV::test::writeFontFiles(first, QV::test::testFont()));
    ASSERT_TRUE(QV::test::writeFontFiles(second, other));
    ASSERT_TRUE(QvFontManager::loadFont(String(first.c_str()), String("Main")));
    ASSERT_TRUE(QvFontManager::loadFont(String(second.c_str()), String("Main")));
    // The second font takes the place of the first; a count of 2 would mean that both were kept.
    EXPECT_EQ(registeredFontCount(), 1);
    EXPECT_EQ(findFont(String("Main"))->lineHeight, 30);
}

TEST_F(FontFileTest, GlyphFractionsAreCutTowardZero) {
    FontContents contents;
    contents.glyphs.push_back(BitmapGlyph{'a', 0, 0, 8, 12, 7.9f, 0, -2.7f});
    const std::string path = fontPath("fractions");
    ASSERT_TRUE(QV::test::writeFontFiles(path, contents));
    ASSERT_TRUE(QvFontManager::loadFont(String(path.c_str()), String("Fractions")));
    const BitmapGlyph* a = findFont(String("Fractions"))->glyph('a');
    ASSERT_NE(a, nullptr);
    // Rounding would give 8 here, and for the offset below both rounding and flooring would give
    // -3 instead of -2.
    EXPECT_FLOAT_EQ(a->advance, 7.0f);
    EXPECT_FLOAT_EQ(a->yOffset, -2.0f);
}

TEST_F(FontFileTest, DamagedOrMissingFilesAreRefused) {
    const std::string good = QV::test::fontFileBytes(QV::test::testFont());
    FontContents overCounted = QV::test::testFont();
    // One glyph more than the file holds, the smallest count that would read past its end.
    overCounted.declaredCount = static_cast<int32_t>(overCounted.glyphs.size()) + 1;
    FontContents negative = QV::test::testFont();
    negative.declaredCount = -3;
    FontContents huge = QV::test::testFont();
    // Times the size of a glyph record this no longer fits 32 bits, so a wrapped product must not
    // pass for a size that fits.
    huge.declaredCount = 0x7fffffff;
    // One glyph changed, or the padding, so that some quad would not sample the atlas.
    const auto withGlyph = [](int32_t padding, BitmapGlyph glyph) {
        FontContents font = QV::test::testFont();
        font.padding = padding;
        // The glyph is added after those of testFont(), so a check of the first entries alone
        // would miss it.
        font.glyphs.push_back(glyph);
        return QV::test::fontFileBytes(font);
    };
    // Comparisons with NaN are false, so a test that only asks whether an offset is too large
    // would let it through.
    const float notANumber = std::nanf("");
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    // The atlas is 1024 wide. Padding counts on both sides: 512 takes up all 1024 and still fits,
    // but a glyph 1 wide then needs 1025, while 513 is refused by itself. A glyph at x 1020 with
    // width 5 ends at 1025, one past the edge. Offsets of 1025 either way are too far. Doubling a
    // padding of 0x7fffffff overflows 32 bits, so that case also guards the sum.
    const Case cases[] = {
        {"padding", withGlyph(512, {'#', 0, 0, 1, 0, 1.0f, 0, 0.0f}), "a glyph does not lie in its atlas"},
        {"widePadding", withGlyph(513, {'#', 0, 0, 0, 0, 1.0f, 0, 0.0f}), "its padding does not fit its atlas"},
        {"negativePadding", withGlyph(-1, {'#', 0, 0, 1, 1, 1.0f, 0, 0.0f}), "its padding does not fit its atlas"},
        {"hugePadding", withGlyph(0x7fffffff, {'#', 0, 0, 1, 1, 1.0f, 0, 0.0f}), "its padding does not fit its atlas"},
        {"wide", withGlyph(0, {'#', 0, 0, 1025, 4, 1.0f, 0, 0.0f}), "a glyph does not lie in its atlas"},
        {"tall", withGlyph(0, {'#', 0, 0, 4, 0x7fffffff, 1.0f, 0, 0.0f}), "a glyph does not lie in its atlas"},
        {"negativeSize", withGlyph(0, {'#', 10, 10, -4, 4, 1.0f, 0, 0.0f}), "a glyph does not lie in its atlas"},
        {"rightEdge", withGlyph(2, {'#', 1020, 10, 5, 4, 1.0f, 0, 0.0f}), "a glyph does not lie in its atlas"},
        {"topEdge", withGlyph(2, {'#', 10, -1, 4, 4, 1.0f, 0, 0.0f}), "a glyph does not lie in its atlas"},
        {"leftEdge", withGlyph(0, {'#', -1, 10, 4, 4, 1.0f, 0, 0.0f}), "a glyph does not lie in its atlas"},
        {"xOffset", withGlyph(0, {'#', 10, 10, 4, 4, 1.0f, 1025, 0.0f}), "a glyph does not lie in its atlas"},
        {"yOffset", withGlyph(0, {'#', 10, 10, 4, 4, 1.0f, 0, -1025.0f}), "a glyph does not lie in its atlas"},
        {"nanOffset", withGlyph(0, {'#', 10, 10, 4, 4, 1.0f, 0, notANumber}), "a glyph does not lie in its atlas"},
        {"empty", "", "shorter than its header"},
        {"header", good.substr(0, 8), "shorter than its header"},
        {"cut", good.substr(0, good.size() - 1), "glyph count does not fit its size"},
        {"overcounted", QV::test::fontFileBytes(overCounted), "glyph count does not fit its size"},
        {"negative", QV::test::fontFileBytes(negative), "glyph count does not fit its size"},
        {"huge", QV::test::fontFileBytes(huge), "glyph count does not fit its size"},
    };
    for (const Case& c : cases) {
        const std::string path = fontPath(c.name);
        folder.write(std::string("data/fonts/") + c.name + ".qvfnt", c.bytes);
        // Each case gets a good atlas, so that a refusal can only come from the font file.
        ASSERT_TRUE(
            QV::test::writeFontAtlas(folder / (std::string("data/fonts/") + c.name + ".png"), QV::test::testFont()));
        // A new capture for each case, so that a message logged for an earlier one cannot satisfy
        // the checks.
        LogCapture log;
        EXPECT_FALSE(QvFontManager::loadFont(String(path.c_str()), String(c.name))) << c.name;
        EXPECT_EQ(findFont(String(c.name)), nullptr) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
        EXPECT_TRUE(log.contains(path)) << c.name;
    }

    LogCapture log;
    EXPECT_FALSE(QvFontManager::loadFont(String(fontPath("absent").c_str()), String("Absent")));
    EXPECT_TRUE(log.contains("Could not open font file"));
    // Three characters cannot hold the six of .qvfnt, so the length has to be checked before the
    // extension is cut off to name the atlas.
    EXPECT_FALSE(QvFontManager::loadFont(String("qvf"), String("Short")));
    EXPECT_TRUE(log.contains("Font path too short for its extension: 'qvf'"));
    // Counts the whole registry, so it would also show a refused font that had been stored under
    // some other name.
    EXPECT_EQ(registeredFontCount(), 0);
}

TEST_F(FontFileTest, GlyphsReachingTheAtlasEdgesAreKept) {
    FontContents edges;
    // With padding 2, a width of 1020 becomes 1024 and just fits. The second glyph ends at 1020 +
    // 4 and 1000 + 24, both 1024, and its padding reaches 1026. The third has no width but a
    // padded height of 1024. Offsets of exactly 1024 either way are still allowed.
    edges.padding = 2;
    // The padding may reach past the atlas' edge; the glyph and its padded size may not.
    edges.glyphs = {BitmapGlyph{'a', 0, 0, 1020, 4, 1.0f, -1024, 1024.0f},
                    BitmapGlyph{'b', 1020, 1000, 4, 24, 1.0f, 1024, -1024.0f},
                    BitmapGlyph{'c', 500, 2, 0, 1020, 1.0f, 0, 0.0f}};
    const std::string path = fontPath("edges");
    ASSERT_TRUE(QV::test::writeFontFiles(path, edges));
    EXPECT_TRUE(QvFontManager::loadFont(String(path.c_str()), String("Edges")));
}

TEST_F(FontFileTest, BytesAfterTheLastGlyphAreIgnored) {
    // The glyph count decides how much is read: surplus bytes are accepted, whereas a file one
    // byte short is refused.
    const std::string bytes = QV::test::fontFileBytes(QV::test::testFont()) + std::string(5, '\0');
    folder.write("data/fonts/padded.qvfnt", bytes);
    // The font's bytes were written by hand, so its atlas has to be written separately.
    ASSERT_TRUE(QV::test::writeFontAtlas(folder / "data/fonts/padded.png", QV::test::testFont()));
    EXPECT_TRUE(QvFontManager::loadFont(String(fontPath("padded").c_str()), String("Padded")));
}

}  // namespace
