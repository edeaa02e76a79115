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
    void TearDown() override { setShellLauncher({}); }

    TempFolder folder;
    fs::path dir, file;
    std::vector<std::vector<std::string>> launched;
};

TEST_F(ShellTest, WebAddressesAndExistingFilesOpenAsOneArgument) {
    struct Case {
        std::string text;
        std::string argument;
    };
    const Case cases[] = {
        {"http://example.com/survey?id=1&x=2", "http://example.com/survey?id=1&x=2"},
        {"HTTPS://example.com/a;b", "HTTPS://example.com/a;b"},
        {"  https://example.com/\r\n", "https://example.com/"},  // as a text file holds it
        {file.string(), file.string()},
        {(dir / "." / "readme.txt").string(), file.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shellOpenCommand(c.text), (std::vector<std::string>{"xdg-open", c.argument}));
    }
}

TEST_F(ShellTest, RelativeFileIsOpenedByItsAbsolutePathSoItCannotPassForAnOption) {
    fs::path old = fs::current_path();
    fs::current_path(dir);
    std::ofstream("--help") << "x";
    std::vector<std::string> command = shellOpenCommand("--help");
    fs::current_path(old);
    ASSERT_EQ(command.size(), 2u);
    EXPECT_EQ(command[1], (dir / "--help").string());
}

TEST_F(ShellTest, EverythingElseIsRefusedAndNothingIsLaunched) {
    const std::string refused[] = {
        "",
        "   \n",
        "http://",
        "https://example.com/a b",
        "https://example.com/\x01",
        "ftp://example.com/file",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "calc.exe",
        "$(reboot)",
        "http://x; rm -rf ~",
        (dir / "missing.txt").string(),
        dir.string(),  // a folder is not a file
        std::string("readme.txt\0x", 12),
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(shellOpenCommand(text).empty());
        EXPECT_FALSE(shellOpen(text));
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(ShellTest, OpenHandsTheCommandToTheLauncher) {
    EXPECT_TRUE(shellOpen("https://example.com/more-games\n"));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.com/more-games"}));
    setShellLauncher([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(shellOpen("https://example.com/"));
}

TEST_F(ShellTest, AWebAddressOnlyOpenRefusesFiles) {
    EXPECT_TRUE(shellOpenWebAddress(" http://example.com/survey\n"));
    EXPECT_FALSE(shellOpenWebAddress(file.string()));
    EXPECT_FALSE(shellOpenWebAddress("http://"));
    EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", "http://example.com/survey"}}));
}

}  // namespace
}  // namespace QV::test
