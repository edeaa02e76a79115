/*
 * Checks endsWith as a plain comparison of trailing bytes, including the cases where the text, the
 * suffix or both are empty or null.
 */
#include <gtest/gtest.h>

#include "engine/core/StringSuffix.h"

using QV::endsWith;
using QV::String;

TEST(StringSuffixTest, MatchesOnlyTheLastBytes) {
    struct Case {
        const char* text;
        const char* suffix;
        bool ends;
    };
    // Case matters, a suffix longer than the text never matches, and an empty suffix matches any
    // text.
    const Case cases[] = {
        {"intro.qvf", "qvf", true},
        {"intro.qvf", "ogg", false},
        {"qvf", "qvf", true},
        {"vf", "qvf", false},
        {"qvf.intro", "qvf", false},
        {"lid_closed", "_closed", true},
        {"anything", "", true},
        {"", "", true},
        {"", "x", false},
        {"caf\xc3\xa9", "\xc3\xa9", true},
        {"CLOSED", "closed", false},
    };
    for (const Case& c : cases) EXPECT_EQ(endsWith(String(c.text), c.suffix), c.ends) << c.text << " / " << c.suffix;
}

// Null text still ends with an empty suffix, and a null suffix behaves like an empty one.
TEST(StringSuffixTest, NullTextAndNullSuffixCountAsEmpty) {
    const String nothing;
    EXPECT_TRUE(nothing.isNull());
    EXPECT_TRUE(endsWith(nothing, ""));
    EXPECT_FALSE(endsWith(nothing, "qvf"));
    EXPECT_TRUE(endsWith(String("qvf"), nullptr));
}
