#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/fs/PathLookup.h"
#include "tests/support/TempFolder.h"

using QV::host::normalisePath;
using QV::host::resolvePath;
using QV::test::TempFolder;

TEST(PathLookupTest, NormalisesSeparators) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"data\\xml\\language_en.xml", "data/xml/language_en.xml"},
        {"data//images//glide.png", "data/images/glide.png"},
        {"C:\\\\saves\\/x\\", "C:/saves/x/"},
        {"/abs///path", "/abs/path"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(normalisePath(c.in), c.out) << c.in;
    EXPECT_EQ(normalisePath(nullptr), "");
}

TEST(PathLookupTest, FindsPathsIgnoringCaseFolderByFolder) {
    TempFolder tmp;
    tmp.write("Data/Images/Glide.PNG", "x");
    tmp.write("\xC3\x89t\xC3\xA9/Notes.txt", "x");  // «Été/Notes.txt»
    tmp.write("Twice/a.txt", "x");
    tmp.write("Twice/A.TXT", "x");
    const std::string r = tmp.path();
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {r + "/Data/Images/Glide.PNG", r + "/Data/Images/Glide.PNG"},  // as written
        {r + "/data/images/glide.png", r + "/Data/Images/Glide.PNG"},
        {r + "/DATA/images/", r + "/Data/Images/"},
        {r + "/data/images/new.png", r + "/Data/Images/new.png"},  // a new file keeps its name
        {r + "/data/none/Glide.png", r + "/Data/none/Glide.png"},  // rest kept from the first missing part
        {r + "/\xC3\x89t\xC3\xA9/notes.TXT", r + "/\xC3\x89t\xC3\xA9/Notes.txt"},
        {r + "/twice/a.Txt", r + "/Twice/A.TXT"},  // several matches: smallest in byte order
        {r + "/data/../data/images", r + "/Data/../Data/Images"},
    };
    for (const Case& c : cases) EXPECT_EQ(resolvePath(c.in), c.out) << c.in;
}

TEST(PathLookupTest, RelativePathsResolveAgainstTheWorkingFolder) {
    TempFolder tmp;
    tmp.write("Data/XML/Start.xml", "x");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    std::string resolved = resolvePath(normalisePath("data\\xml\\start.xml"));
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(resolved, "Data/XML/Start.xml");
}
