/*
 * Checks which texts count as web addresses, which command is built for them and what reaches the
 * launcher. The fixture replaces the launcher with one that records its arguments, so no program
 * is started. Recognition comes first: a refused text yields an empty address, an empty command
 * and no launch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/win/Shell.h"
#include "tests/support/TempFolder.h"

namespace QV::test {
namespace {

using namespace QV::host::win;
namespace fs = std::filesystem;

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = folder.path();
        file = dir / "readme.txt";
        std::ofstream(file) << "x";
        setShellLauncher([this](const std::vector<std::string>& arguments) {
            launched.push_back(arguments);
            return true;
        });
    }
    // The recording launcher holds a pointer to this fixture, so it must be taken out before the
    // fixture is destroyed.
    void TearDown() override { setShellLauncher({}); }

    TempFolder folder;
    fs::path dir, file;
    std::vector<std::vector<std::string>> launched;
};

TEST_F(ShellTest, WellFormedWebAddressesOpenAsOneArgument) {
    struct Case {
        std::string text;
        std::string argument;
    };
    const Case cases[] = {
        {"http://example.com/survey?id=1&x=2", "http://example.com/survey?id=1&x=2"},
        {"HTTPS://example.com/a;b", "HTTPS://example.com/a;b"},
        {"  https://example.com/\r\n", "https://example.com/"},  // as a text file holds it
        {"https://example.com", "https://example.com"},
        {"https://user:pw@shop.example:8080/a%20b/~c?q=(1)+[2]#top",
         "https://user:pw@shop.example:8080/a%20b/~c?q=(1)+[2]#top"},
        {"http://[::1]:80/", "http://[::1]:80/"},
        {"http://127.0.0.1?x", "http://127.0.0.1?x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(webAddressOf(c.text), c.argument);
        // The address is one element of the argument list, so characters such as & and ; stay part
        // of it. White space around the text is trimmed, and the scheme keeps its spelling.
        EXPECT_EQ(shellOpenCommand(c.text), (std::vector<std::string>{"xdg-open", c.argument}));
    }
}

TEST_F(ShellTest, EverythingElseIsRefusedAndNothingIsLaunched) {
    // A file of the address's spelling is there, as a hostile link would want.
    WorkingFolderOverride inFolder(dir.string());
    // The path is relative, so the working folder must be switched first. A doubled slash counts
    // as one in a path, so the refused address with a space in it names the file made here; an
    // existing file must not make it acceptable.
    fs::create_directories("https:/example.com");
    std::ofstream("https:/example.com/a b") << "x";
    // The entry with a zero byte gives its length, 20 + 1 + 1 = 22. Without it the string would
    // end at the zero and become a valid address.
    const std::string refused[] = {
        "",
        "   \n",
        "http://",
        "http:///etc/passwd",
        "https://:80/",
        "https://user@/",
        "http://example.com:8o/",
        "http://[::1/",
        "http://[]/",
        "https://example.com/a b",
        "https://example.com/a\tb",
        "https://example.com/\x01",
        "https://example.com/\x7f",
        "https://ex\xc3\xa4mple.com/",
        "https://example.com/\"quoted\"",
        "https://example.com/<b>",
        "https://example.com\\..\\x",
        "https://example.com/%zz",
        "https://example.com/%2",
        "https://example.com/{x}|^`",
        std::string("https://example.com/\0x", 22),
        "ftp://example.com/file",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "calc.exe",
        "$(reboot)",
        "http://x; rm -rf ~",
        "readme.txt",
        file.string(),
        dir.string(),
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        EXPECT_EQ(webAddressOf(text), "");
        EXPECT_TRUE(shellOpenCommand(text).empty());
        EXPECT_FALSE(shellOpenWebAddress(text));
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(ShellTest, OpenHandsTheCommandToTheLauncher) {
    EXPECT_TRUE(shellOpenWebAddress(" http://example.com/more-games\n"));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "http://example.com/more-games"}));
    // The launcher's own result is passed back, so a well formed address still answers false when
    // the launch fails.
    setShellLauncher([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(shellOpenWebAddress("https://example.com/"));
}

}  // namespace
}  // namespace QV::test
