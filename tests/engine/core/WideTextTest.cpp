/*
 * Checks conversion between UTF-8 and UTF-16 in both directions, with malformed and null input,
 * and that the debug log writes one line per call. A successful conversion allocates its result
 * with new[], and the caller must free it with delete[].
 */
#include "engine/core/WideText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/DebugLog.h"
#include "tests/support/LogCapture.h"

using namespace QV;

TEST(WideTextTest, RoundTripsEveryPlane) {
    // Covers sequences of one to four bytes as well as empty text.
    const char* texts[] = {"", "plain", "a\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80 smile"};
    for (const char* text : texts) {
        char16_t* wide = nullptr;
        ASSERT_TRUE(utf8ToWide(text, &wide));
        char* back = nullptr;
        ASSERT_TRUE(wideToUtf8(wide, &back));
        EXPECT_STREQ(back, text);
        delete[] wide;
        delete[] back;
    }
}

TEST(WideTextTest, SurrogatePairsAndMalformedInput) {
    char16_t* wide = nullptr;
    ASSERT_TRUE(utf8ToWide("\xF0\x9F\x98\x80", &wide));
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00.
    EXPECT_EQ(wide[0], 0xD83D);
    EXPECT_EQ(wide[1], 0xDE00);
    EXPECT_EQ(wide[2], 0);
    delete[] wide;

    // A truncated sequence and a stray byte become replacement characters.
    ASSERT_TRUE(utf8ToWide("\xE2\x82", &wide));
    EXPECT_EQ(std::u16string(wide), u"\uFFFD");
    delete[] wide;
    // The literal is split because the hex escape would otherwise take in the b.
    ASSERT_TRUE(utf8ToWide("a\xFF" "b", &wide));
    EXPECT_EQ(std::u16string(wide), u"a\uFFFDb");
    delete[] wide;

    const char16_t lone[] = {0xD800, u'x', 0};
    char* utf8 = nullptr;
    ASSERT_TRUE(wideToUtf8(lone, &utf8));
    EXPECT_STREQ(utf8, "\xEF\xBF\xBDx");
    delete[] utf8;
}

TEST(WideTextTest, NullInputAllocatesNothing) {
    char16_t* wide = nullptr;
    EXPECT_FALSE(utf8ToWide(nullptr, &wide));
    EXPECT_EQ(wide, nullptr);
    char* utf8 = nullptr;
    EXPECT_FALSE(wideToUtf8(nullptr, &utf8));
    EXPECT_EQ(utf8, nullptr);
}

TEST(DebugLogTest, OneLinePerCall) {
    test::LogCapture log;
    debugLog("first");
    debugLog("");
    debugLog(nullptr);
    // The empty text makes a line of its own, while null makes none.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "first");
    EXPECT_EQ(log.lines()[1], "");
}
