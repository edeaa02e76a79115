/*
 * Loads small XML files from a temporary folder and checks what a string table returns for their
 * ids and attributes. Most tests use a table of their own, filled through load() and read through
 * get() and attribute(), which turn results into std::string for comparing. The last test goes
 * through the free functions, which share one table for the whole program and so need clearing at
 * the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/core/File.h"
#include "game/app/StringTable.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

using QV::String;
using QV::test::TempFolder;

namespace {

using QV::test::text;

// Each entry is there for one rule of the lookup: a repeated id, text behind a child element, kept
// white space, attributes in both cases, another element name, a string nested too deep and an id
// outside ASCII.
const char* const kLanguage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<strings>\n"
    "  <string id=\"OK\">Fine</string>\n"
    "  <string id=\"TWICE\">first</string>\n"
    "  <string id=\"TWICE\">second</string>\n"
    "  <string id=\"INNER\"><b>bold</b> after</string>\n"
    "  <string id=\"EMPTY\"></string>\n"
    "  <string id=\"SPACED\">  two  words\n</string>\n"
    "  <string id=\"STYLED\" align=\"right\" ALIGN=\"left\" font=\"Main\">styled</string>\n"
    "  <string id=\"UPPER\" align=\"\" ALIGN=\"left\" SCALE=\"1.5\">upper</string>\n"
    "  <string>no id</string>\n"
    "  <string>another without id</string>\n"
    "  <text id=\"OTHER\">not a string</text>\n"
    "  <group><string id=\"NESTED\">too deep</string></group>\n"
    "  <string id=\"caf\xC3\xA9\">\xC3\xA9t\xC3\xA9</string>\n"
    "</strings>\n";

class StringTableTest : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& xml) { return tmp.write(name, xml); }
    bool load(const std::string& path) { return table.load(String(path.c_str())); }
    std::string get(const char* id) { return text(table.get(id)); }
    std::string attribute(const char* id, const char* name) { return text(table.getAttribute(id, name)); }

    TempFolder tmp;
    QV::File files;
    StringTable table;
};

}  // namespace

TEST_F(StringTableTest, EntriesAreLookedUpExactlyAndMissingIdsReadAsThemselves) {
    ASSERT_TRUE(load(write("language_en.xml", kLanguage)));
    EXPECT_EQ(get("OK"), "Fine");
    // The lookup respects case, and an unknown id comes back as its own text, so has() is the way
    // to tell the two apart.
    EXPECT_EQ(get("ok"), "ok");
    EXPECT_FALSE(table.has("ok"));
    // With a repeated id the first entry wins and the second is ignored.
    EXPECT_EQ(get("TWICE"), "first");
    EXPECT_EQ(get("INNER"), "");
    // The entry exists although its text reads as empty: text that follows a child element is not
    // taken.
    EXPECT_TRUE(table.has("INNER"));
    EXPECT_EQ(get("EMPTY"), "");
    EXPECT_EQ(get("SPACED"), "  two  words\n");
    EXPECT_EQ(get("caf\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(get(""), "no id");
    EXPECT_FALSE(table.has("OTHER"));
    EXPECT_FALSE(table.has("NESTED"));
    EXPECT_EQ(get("NESTED"), "NESTED");
}

TEST_F(StringTableTest, AttributesTryLowerThenUpperCaseAndEmptyCountsAsMissing) {
    ASSERT_TRUE(load(write("language_en.xml", kLanguage)));
    EXPECT_EQ(attribute("STYLED", "align"), "right");
    // The mixed-case name is not looked for as written; its lower-case form finds "right" before
    // the upper-case form could find "left".
    EXPECT_EQ(attribute("STYLED", "Align"), "right");
    EXPECT_EQ(attribute("STYLED", "FONT"), "Main");
    EXPECT_EQ(attribute("UPPER", "align"), "left");
    EXPECT_EQ(attribute("UPPER", "scale"), "1.5");
    EXPECT_EQ(attribute("UPPER", "font"), "");
    EXPECT_EQ(attribute("MISSING", "align"), "");
}

TEST_F(StringTableTest, ClearingEmptiesTheTable) {
    ASSERT_TRUE(load(write("language_en.xml", kLanguage)));
    // A string taken out earlier has to stay readable after the table has dropped its entries.
    String kept = table.get("OK");
    table.clear();
    EXPECT_FALSE(table.has("OK"));
    EXPECT_FALSE(table.has(""));
    EXPECT_EQ(get("OK"), "OK");
    EXPECT_EQ(attribute("STYLED", "align"), "");
    EXPECT_EQ(text(kept), "Fine");
}

TEST_F(StringTableTest, AFileThatCannotBeReadOrParsedLoadsNothing) {
    EXPECT_FALSE(load(tmp / "language_xx.xml"));
    // The inner element is never closed, so parsing fails, and the entry before the error must not
    // be kept either.
    EXPECT_FALSE(load(write("broken.xml", "<strings><string id=\"OK\">Fine</strings>")));
    EXPECT_FALSE(load(write("blank.xml", "")));
    EXPECT_FALSE(table.has("OK"));
    EXPECT_EQ(get("ERROR_SCREEN_RESOLUTION_NOT_SUPPORTED"), "ERROR_SCREEN_RESOLUTION_NOT_SUPPORTED");
}

TEST_F(StringTableTest, LoadingAgainAddsToTheTableAndEarlierEntriesStayReadable) {
    ASSERT_TRUE(load(write("a.xml", "<a><string id=\"OK\" align=\"left\">Fine</string></a>")));
    ASSERT_TRUE(load(write("b.xml", "<b><string id=\"OK\">Good</string><string id=\"NEW\">New</string></b>")));
    EXPECT_EQ(get("OK"), "Fine");
    // The second file's OK has no attributes, so "left" shows that the first entry was neither
    // replaced nor merged.
    EXPECT_EQ(attribute("OK", "align"), "left");
    EXPECT_EQ(get("NEW"), "New");
    // A failed load leaves the entries of earlier loads in place.
    EXPECT_FALSE(load(tmp / "missing.xml"));
    EXPECT_EQ(get("NEW"), "New");
}

TEST_F(StringTableTest, TheProgramWideTableReadsTheLanguageFileOfTheDataFolder) {
    EXPECT_EQ(text(languageFilePath("en")), "data\\xml\\language_en.xml");
    write("data/xml/language_de.xml", "<strings><string id=\"OK\">Gut</string></strings>");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The path is relative to the working folder, so the test moves there for the load. It is
    // written with backslashes, and the loader still has to find data/xml/language_de.xml.
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    bool loaded = loadStrings(languageFilePath("de"));
    // Moved back before the result is checked, because a failing ASSERT leaves the test at once
    // and later tests would run in the wrong folder.
    ASSERT_EQ(chdir(previous), 0);

    ASSERT_TRUE(loaded);
    EXPECT_TRUE(hasString("OK"));
    EXPECT_EQ(text(getString("OK")), "Gut");
    EXPECT_EQ(text(getStringAttribute("OK", "align")), "");
    clearStrings();
    EXPECT_FALSE(hasString("OK"));
    EXPECT_EQ(text(getString("OK")), "OK");
}
