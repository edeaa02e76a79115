/*
 * Pins down the behaviour of a UTF-8 string that stores a byte length but counts, searches and
 * cuts in characters. Null and empty are separate states, and many cases check which of the two an
 * operation returns. Results are compared as raw bytes through a helper, and a second helper
 * checks the stored length against a fresh scan after operations that rebuild the text.
 */
#include "engine/core/String.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using QV::String;

namespace {

std::string bytes(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.byteLength())); }

// The invariant every operation keeps: the length field is the scanned byte count.
void expectConsistent(const String& s) {
    if (s.isNull()) {
        EXPECT_EQ(s.byteLength(), 0);
    } else {
        // Building a std::string from the pointer scans up to the terminating zero, which gives a
        // count independent of the stored length.
        EXPECT_EQ(s.byteLength(), static_cast<int32_t>(std::string(s.chars()).size()));
    }
}

// The literal is split because a hex escape takes in every hex digit that follows, and b and c are
// hex digits. The text has four characters in five bytes.
const char* const kAEBC = "a\xC3\xA9" "bc";  // «aébc»

}  // namespace

TEST(StringTest, NullAndEmptyDifferOnlyWhereSaid) {
    String null;
    String nullFromPointer(static_cast<const char*>(nullptr));
    String empty("");
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(nullFromPointer.isNull());
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(null.length(), 0);
    EXPECT_EQ(empty.length(), 0);

    // equals and notEquals disagree for null against empty text.
    EXPECT_TRUE(null.equals(""));
    // One comparison cannot be replaced by the negation of the other. They are not symmetric
    // either: null text equals "", but empty text does not equal a null pointer.
    EXPECT_TRUE(null.notEquals(""));
    EXPECT_TRUE(null.equals(nullptr));
    EXPECT_FALSE(null.notEquals(nullptr));
    EXPECT_FALSE(empty.equals(nullptr));
    EXPECT_TRUE(empty.notEquals(nullptr));
    EXPECT_TRUE(empty.equals(""));
    EXPECT_FALSE(String("ab").equals("abc"));
    EXPECT_TRUE(String("ab").notEquals("abc"));
}

TEST(StringTest, CopiesAreDeepAndOwned) {
    const char text[] = "lantern";
    String borrowed = String::borrow(text);
    EXPECT_TRUE(borrowed.isBorrowed());
    String copy(borrowed);
    EXPECT_FALSE(copy.isBorrowed());
    // A copy of a borrowed string gets its own storage, so it no longer depends on the lifetime of
    // the original characters.
    EXPECT_NE(copy.chars(), text);
    EXPECT_TRUE(copy.equals("lantern"));

    String assigned("x");
    assigned = copy;
    assigned.append("s");
    EXPECT_TRUE(copy.equals("lantern"));
    EXPECT_TRUE(assigned.equals("lanterns"));

    String& same = assigned;
    assigned = same;  // self-assignment keeps the text
    EXPECT_TRUE(assigned.equals("lanterns"));

    assigned.assign(String());
    EXPECT_TRUE(assigned.isNull());
    assigned.assignChars("abc");
    EXPECT_TRUE(assigned.equals("abc"));
    assigned.assignChars(nullptr);
    EXPECT_TRUE(assigned.isNull());

    String moved(std::move(copy));
    EXPECT_TRUE(moved.equals("lantern"));
    EXPECT_TRUE(copy.isNull());  // NOLINT: moved-from is null by design
}

TEST(StringTest, AssignFromOwnTextIsSafe) {
    String s("abcdef");
    // The source points into the string's own buffer, so the new text must be copied before the
    // old buffer is freed or overwritten.
    s.assignChars(s.chars() + 2);
    EXPECT_TRUE(s.equals("cdef"));
    expectConsistent(s);
}

TEST(StringTest, LengthCountsCharacters) {
    struct Case {
        const char* text;
        int32_t chars;
        int32_t bytes;
    } cases[] = {
        {"", 0, 0},
        {"a\xC3\xA9", 2, 3},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", 2, 7},
        {"\x80\x80", 2, 2},  // stray continuation bytes count one each
        {"\xC3", 1, 1},       // a lead byte cut short is still one character
    };
    for (const Case& c : cases) {
        String s(c.text);
        EXPECT_EQ(s.length(), c.chars) << c.text;
        EXPECT_EQ(s.byteLength(), c.bytes) << c.text;
    }
}

// Positions count characters, not bytes: in the first text b is at byte 3 but at index 2. An empty
// pattern is found first at 0 and last at the length, and matches may overlap, so "aa" is last
// found in "aaa" at 1.
TEST(StringTest, IndexOfAndLastIndexOf) {
    struct Case {
        const char* text;
        const char* pattern;
        int32_t first;
        int32_t last;
    } cases[] = {
        {"a\xC3\xA9" "b", "\xC3\xA9", 1, 1},
        {"a\xC3\xA9" "b", "b", 2, 2},
        {"abc", "", 0, 3},
        {"a\xC3\xA9", "", 0, 2},
        {"ab", "abc", -1, -1},
        {"abca", "a", 0, 3},
        {"abc", "x", -1, -1},
        {"", "", 0, 0},
        {"\xC3\xA9", "\xA9", -1, -1},  // never matches inside a character
        {"aaa", "aa", 0, 1},
    };
    for (const Case& c : cases) {
        String s(c.text);
        EXPECT_EQ(s.indexOf(c.pattern), c.first) << c.text << " / " << c.pattern;
        EXPECT_EQ(s.lastIndexOf(c.pattern), c.last) << c.text << " / " << c.pattern;
    }
    EXPECT_EQ(String().indexOf(""), 0);
    EXPECT_EQ(String().indexOf("a"), -1);
    EXPECT_EQ(String("a").indexOf(nullptr), -1);
}

TEST(StringTest, Substring) {
    struct Case {
        int32_t start;
        int32_t count;
        const char* expected;
    } cases[] = {
        {1, 2, "\xC3\xA9" "b"}, {2, 0, "bc"}, {0, 0, ""}, {4, 1, ""},  {9, 1, ""},
        {0, 9, kAEBC},           {3, 1, "c"},  {0, 1, "a"}, {-1, 2, ""}, {1, -1, ""},
    };
    String s(kAEBC);
    for (const Case& c : cases) {
        String sub = s.substring(c.start, c.count);
        EXPECT_FALSE(sub.isNull());
        EXPECT_EQ(bytes(sub), c.expected) << c.start << "," << c.count;
        expectConsistent(sub);
    }
    EXPECT_FALSE(String().substring(0, 3).isNull());
    EXPECT_EQ(String().substring(0, 3).byteLength(), 0);
}

TEST(StringTest, AppendingAndConcatenation) {
    String s("x=");
    s.appendFloat(1.234f);
    EXPECT_EQ(bytes(s), "x=1.23");
    String n("x=");
    n.appendFloat(-2.0f);
    EXPECT_EQ(bytes(n), "x=-2.00");

    // Large magnitudes still format completely.
    String big;
    big.appendFloat(-123456789.0f);
    // A float cannot hold 123456789 exactly; the nearest one is 123456792, so that is what gets
    // printed.
    EXPECT_EQ(bytes(big), "-123456792.00");
    expectConsistent(big);

    String i("n");
    // Written as a subtraction because 2147483648 does not fit an int before the minus is applied.
    i.appendInt(-2147483647 - 1);
    EXPECT_EQ(bytes(i), "n-2147483648");

    String nullStart;
    nullStart.append(nullptr);
    // Appending a null pointer keeps null text null, whereas joining two null strings further down
    // gives empty text.
    EXPECT_TRUE(nullStart.isNull());
    nullStart.append("a");
    EXPECT_EQ(bytes(nullStart), "a");

    String c = String("a").concat(String("\xC3\xA9"));
    EXPECT_EQ(bytes(c), "a\xC3\xA9");
    EXPECT_EQ(c.byteLength(), 3);
    EXPECT_EQ(bytes(String().concat(String())), "");
    EXPECT_FALSE(String().concat(String()).isNull());
    EXPECT_EQ(bytes(String("id").concatInt(42)), "id42");
}

TEST(StringTest, PrependRepeated) {
    String name("name");
    name.prependRepeated(3, String("|---"));
    EXPECT_EQ(bytes(name), "|---|---|---name");

    String empty("");
    empty.prependRepeated(3, String("|---"));
    EXPECT_EQ(bytes(empty), "|---|---|---");

    String unchanged("x");
    unchanged.prependRepeated(0, String("ab"));
    EXPECT_EQ(bytes(unchanged), "x");

    // A count whose result cannot be held leaves the text unchanged.
    String huge("x");
    // The result would need 4294967295 * 4 + 1 bytes, far more than the 32-bit byte length can
    // express. The size has to be worked out without wrapping.
    huge.prependRepeated(0xFFFFFFFFu, String("abcd"));
    EXPECT_EQ(bytes(huge), "x");
}

TEST(StringTest, CaseConversionTouchesAsciiOnly) {
    EXPECT_EQ(bytes(String("stra\xC3\x9F" "e").toUpperCase()), "STRA\xC3\x9F" "E");
    EXPECT_EQ(bytes(String("MiXeD 12 \xC3\x89t\xC3\xA9").toLowerCase()), "mixed 12 \xC3\x89t\xC3\xA9");
    EXPECT_TRUE(String().toUpperCase().isNull());
    EXPECT_TRUE(String().toLowerCase().isNull());
}

TEST(StringTest, IsNumeric) {
    // Empty text counts as numeric because it holds no character that is not a digit, but null
    // text does not. A sign is not a digit.
    EXPECT_TRUE(String("").isNumeric());
    EXPECT_TRUE(String("0123").isNumeric());
    EXPECT_FALSE(String("12a").isNumeric());
    EXPECT_FALSE(String("-1").isNumeric());
    EXPECT_FALSE(String().isNumeric());
}

// Zero, the surrogates from 0xD800 to 0xDFFF and values above 0x10FFFF have no usable encoding and
// give empty text, not null. Encoded lengths run from one to four bytes.
TEST(StringTest, FromCodePoint) {
    struct Case {
        uint32_t codePoint;
        const char* expected;
    } cases[] = {
        {0x41, "A"},
        {0, ""},
        {0xE9, "\xC3\xA9"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xD800, ""},
        {0xDFFF, ""},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x110000, ""},
    };
    for (const Case& c : cases) {
        String s = String::fromCodePoint(c.codePoint);
        EXPECT_FALSE(s.isNull());
        EXPECT_EQ(bytes(s), c.expected) << std::hex << c.codePoint;
    }
}

TEST(StringTest, ToCodePointsAppends) {
    QV::Array<int32_t> out;
    out.push(7);
    String("a\xC3\xA9").toCodePoints(out);
    ASSERT_EQ(out.count(), 3);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 0x61);
    EXPECT_EQ(out[2], 0xE9);

    QV::Array<int32_t> more;
    String("\xF0\x9F\x98\x80\xFF").toCodePoints(more);
    ASSERT_EQ(more.count(), 2);
    EXPECT_EQ(more[0], 0x1F600);
    // The byte 0xFF cannot start a character, yet it still adds an entry, with value 0.
    EXPECT_EQ(more[1], 0);

    QV::Array<int32_t> none;
    String().toCodePoints(none);
    String("").toCodePoints(none);
    EXPECT_EQ(none.count(), 0);
}

TEST(StringTest, ToCodePointsStopsAtTruncatedEnd) {
    // A lead byte announcing more bytes than remain must not read past the text.
    QV::Array<int32_t> out;
    String("a\xF0\x9F").toCodePoints(out);
    ASSERT_EQ(out.count(), 2);
    EXPECT_EQ(out[0], 'a');
    // 0xF0 contributes its low three bits, 0, and 0x9F its low six, 0x1F. Decoding ends there
    // instead of taking the two missing bytes from beyond the text.
    EXPECT_EQ(out[1], 0x1F);  // the low bits of what was there
}

TEST(StringTest, MapOrderIsUnsignedBytes) {
    std::map<String, int> m;
    m[String("b")] = 1;
    // Compared as signed characters, 0xC3 would be negative and sort before the letters. Where one
    // text begins another, the shorter comes first, so "b" precedes "ba".
    m[String("\xC3\xA9")] = 2;  // 0xC3 sorts after ASCII
    m[String("B")] = 3;
    m[String("ba")] = 4;
    std::vector<std::string> order;
    for (auto& [k, v] : m) order.push_back(bytes(k));
    EXPECT_EQ(order, (std::vector<std::string>{"B", "b", "ba", "\xC3\xA9"}));
}
