/*
 * Checks which names may serve as a file name inside one folder, and how a saved copy gets its
 * name from a text key. The name rule is tried on its own first; the second test then loads a
 * small string table and follows the choice from the localised text to the key and finally to an
 * empty name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/File.h"
#include "game/app/StringTable.h"
#include "game/frontend/SavedCopy.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(SavedCopyTest, OnlyNamesThatStayOneFileInTheFolderAreSafe) {
    struct Case {
        std::string name;
        bool safe;
    };
    // Accented letters and a leading dot pass, while separators, control characters including
    // 0x7f, and two dots in a row anywhere in the name do not.
    const Case cases[] = {
        {"Lanterns 1024", true},   {"Théâtre (night)", true}, {".hidden", true},   {"", false},
        {"a/b", false},            {"a\\b", false},           {"..", false},       {"x..y", false},
        {"tab\there", false},      {std::string("nul\x7f"), false},               {"c:drive", false},
        {"what?", false},          {"star*", false},          {"pipe|", false},    {"quote\"", false},
        {"<angle>", false},        {"line\nbreak", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isSafeFileName(c.name.c_str()), c.safe) << c.name;
}

TEST(SavedCopyTest, TheLocalisedNameIsUsedWhenSafeTheKeyOtherwiseAndAnUnsafeKeyNamesNothing) {
    QV::test::TempFolder folder;
    QV::test::LogCapture log;
    QV::File files;
    std::string file = folder.write("strings.xml",
                                    "<strings><string id=\"good\">Nice name</string>"
                                    "<string id=\"bad\">../../outside</string>"
                                    "<string id=\"a/b\">Fine text</string></strings>");
    // This has to stop the test on failure: without a table, the keys that fall back to themselves
    // would still give the expected names.
    ASSERT_TRUE(loadStrings(file.c_str()));
    EXPECT_STREQ(savedFileName("good").c_str(), "Nice name");
    EXPECT_STREQ(savedFileName("bad").c_str(), "bad");
    EXPECT_TRUE(log.contains("Unsafe file name in the texts of bad"));
    EXPECT_STREQ(savedFileName("untranslated").c_str(), "untranslated");
    // The key names the source file too: a safe text does not make it safe.
    EXPECT_STREQ(savedFileName("a/b").c_str(), "");
    EXPECT_STREQ(savedFileName("").c_str(), "");
    // The string table is shared by the whole program, so it is emptied to keep these texts out of
    // later tests.
    clearStrings();
}

}  // namespace
