/*
 * Checks the exact JSON text that survey items produce, then the string escaping and Base64
 * encoding. The recording functions stamp an item with the engine time and add it to one shared
 * list, whereas the write functions take the time as an argument and append straight to a string.
 * Both forms add their own separating comma, so output can be built by appending one item after
 * another. The list outlives a single test, which is why the fixture empties it before and after.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/media/Base64.h"
#include "engine/media/SurveyItems.h"
#include "engine/media/SurveyTracker.h"
#include "tests/support/FakeClock.h"
#include "tests/support/JsonCheck.h"

using namespace QV;
using namespace QV::SurveyTracker;

namespace {

class SurveyItemsTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    // The JSON of every recorded item, as the report's data array writes it.
    static std::string recordedJson() {
        std::string out;
        // No separator is added here because write() puts a comma in front when the string already
        // holds text.
        for (const auto& item : items()) item->write(out);
        return out;
    }

    // Stands in for engine time, which starts at 0 and moves only when a test advances it, so item
    // times are exact.
    test::FakeClock clock;
};

TEST_F(SurveyItemsTest, EachRecorderWritesItsKindWithTheEngineTime) {
    struct Case {
        // A plain function pointer is enough, since the lambdas capture nothing.
        void (*record)();
        const char* json;
    };
    const Case cases[] = {
        {[] { changeScreen("S1_hall"); }, R"({"i":"0","t":"1250","s":"S1_hall"})"},
        {[] { mouseClick(512, -3); }, R"({"i":"1","t":"1250","x":"512","y":"-3"})"},
        {[] { windowOpen("data//swf//windows//desk.qvf"); },
         R"({"i":"2","t":"1250","s":"data//swf//windows//desk.qvf"})"},
        {[] { windowClose("data//swf//windows//desk.qvf"); },
         R"({"i":"3","t":"1250","s":"data//swf//windows//desk.qvf"})"},
        {[] { minigameComplete("MG_clock"); }, R"({"i":"4","t":"1250","n":"MG_clock","s":"0"})"},
        {[] { itemUse(100, 200, "brass_key"); }, R"({"i":"5","t":"1250","n":"brass_key","x":"100","y":"200"})"},
    };
    // Advanced once for the whole table: reset() empties the list but does not rewind the clock,
    // so each case still reads 1250.
    clock.advance(1250);
    for (const Case& c : cases) {
        reset();
        c.record();
        ASSERT_EQ(itemCount(), 1);
        EXPECT_EQ(recordedJson(), c.json);
    }
}

TEST_F(SurveyItemsTest, WritersPutACommaBeforeAnObjectOnlyWhenTextPrecedesIt) {
    std::string out;
    writeFrameRate(out, 15100, 60);
    EXPECT_EQ(out, R"({"i":"6","t":"15100","f":"60"})");
    writeNamedItem(out, kWindowClose, 7, "w");
    writeMinigameComplete(out, 8, "p", true);
    writeMouseClick(out, 9, 0, 0);
    writeItemUse(out, 10, "k", 1, 2);
    EXPECT_EQ(out, R"({"i":"6","t":"15100","f":"60"},{"i":"3","t":"7","s":"w"},{"i":"4","t":"8","n":"p","s":"1"},)"
                   R"({"i":"1","t":"9","x":"0","y":"0"},{"i":"5","t":"10","n":"k","x":"1","y":"2"})");

    std::string nothing;
    // No item kind has the id 99, and an unknown kind writes nothing, not even a comma.
    SurveyTrackerItem(99, 1).write(nothing);
    EXPECT_EQ(nothing, "");
}

// The time is fixed when the item is created, not when it is written: 0, then 40, then 40 + 1000 =
// 1040.
TEST_F(SurveyItemsTest, ItemsKeepRecordingOrderAndTheTimeOfTheirCreation) {
    changeScreen("a");
    clock.advance(40);
    mouseClick(1, 2);
    clock.advance(1000);
    minigameComplete("b");
    ASSERT_EQ(itemCount(), 3);
    EXPECT_EQ(items()[0]->id, kChangeScreen);
    EXPECT_EQ(items()[1]->id, kMouseClick);
    EXPECT_EQ(items()[2]->id, kMinigameComplete);
    EXPECT_EQ(items()[0]->time, 0);
    EXPECT_EQ(items()[1]->time, 40);
    EXPECT_EQ(items()[2]->time, 1040);
}

TEST_F(SurveyItemsTest, NamesWithQuotesAndControlCharactersStayValidJson) {
    // A quote, a backslash, a line break, a tab, a raw 0x01 and 0x1f, valid
    // UTF-8 and two bytes that are not UTF-8 (a lone continuation byte and a
    // truncated three-byte sequence at the end).
    std::string hostile = std::string("a\"b\\c\nd\te\x01\x1f") + "\xc3\xa9" + "\x80" + "\xe2\x82";
    changeScreen(String(hostile.c_str()));
    itemUse(1, 2, String(hostile.c_str()));
    // The string already holds text, so the first item starts with a comma. The empty object gives
    // that comma something to follow; after a bare bracket the array would be invalid.
    std::string out = "[" + std::string("{}");
    for (const auto& item : items()) item->write(out);
    out += "]";

    // Bytes that are not UTF-8 become U+FFFD one for one: the lone 0x80 gives one and the cut-off
    // sequence of two bytes gives two, three in total. The UTF-8 parts sit in ordinary literals
    // because a raw literal would keep their escapes as text.
    const std::string escaped = R"("a\"b\\c\nd\te\u0001\u001f)"
                                "\xc3\xa9"
                                "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"
                                R"(")";
    EXPECT_EQ(out, R"([{},{"i":"0","t":"0","s":)" + escaped + R"(},{"i":"5","t":"0","n":)" + escaped +
                       R"(,"x":"1","y":"2"}])");
    EXPECT_TRUE(test::isValidJson(out)) << out;
    // The check itself refuses what an unescaped name would produce.
    for (const char* broken : {"[\"a\"b\"]", "[\"a\nb\"]", "[\"a\\qb\"]", "[{},]", "{\"s\":\"x\"", "[{}]x"})
        EXPECT_FALSE(test::isValidJson(broken)) << broken;
}

// A refused sequence is replaced byte by byte, not as a whole, so the overlong pair gives two
// replacement characters, the surrogate three and the value past the Unicode range four. DEL and
// the slash pass through unescaped.
TEST_F(SurveyItemsTest, JsonStringsRefuseOverlongAndSurrogateSequences) {
    struct Case {
        const char* bytes;
        const char* json;
    };
    const Case cases[] = {
        {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},                                  // overlong "/"
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},                  // a surrogate
        {"\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // past U+10FFFF
        {"\xf0\x9f\x8e\x83", "\"\xf0\x9f\x8e\x83\""},                                  // a four-byte character stays
        {"\x7f/", "\"\x7f/\""},
    };
    for (const Case& c : cases) {
        std::string out;
        appendJsonString(out, c.bytes);
        EXPECT_EQ(out, c.json) << c.bytes;
        EXPECT_TRUE(test::isValidJson(out));
    }
}

TEST(Base64, EncodesWithStandardAlphabetAndPadding) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    // Three bytes make four characters; one left over ends in two padding signs and two left over
    // in one. The bytes fb ff bf split into the values 62, 63, 62, 63 and so cover the last two
    // letters of the alphabet. The zero bytes need an explicit length, or the string would end at
    // the first.
    const Case cases[] = {
        {"abc", "YWJj"},
        {"ab", "YWI="},
        {"a", "YQ=="},
        {"", ""},
        {"Hello, survey!", "SGVsbG8sIHN1cnZleSE="},
        {std::string("\xfb\xff\xbf", 3), "+/+/"},
        {std::string("\0\0\0\0", 4), "AAAAAA=="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base64Encode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.text) << c.text;
    std::string longText(1000, 'x');
    std::string encoded = base64Encode(reinterpret_cast<const uint8_t*>(longText.data()), longText.size());
    // 1000 bytes are 333 groups of three and one byte over, so 334 groups of four characters make
    // 1336. The text stays on one line, without the breaks that MIME encoders insert.
    EXPECT_EQ(encoded.size(), 1336u);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
}

}  // namespace
