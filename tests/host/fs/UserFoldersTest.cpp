#include <gtest/gtest.h>

#include <string>

#include "host/fs/UserFolders.h"
#include "tests/support/TempFolder.h"

using QV::test::EnvOverride;
using QV::test::TempFolder;

TEST(UserFoldersTest, DataFolderFollowsXdgThenHome) {
    TempFolder tmp;
    EnvOverride home("HOME", tmp.path());
    {
        EnvOverride data("XDG_DATA_HOME", tmp / "xdg/");
        EXPECT_EQ(QV::host::userDataFolder(), tmp / "xdg");
    }
    {
        EnvOverride data("XDG_DATA_HOME", std::string("relative/ignored"));
        EXPECT_EQ(QV::host::userDataFolder(), tmp / ".local/share");
    }
    EnvOverride data("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(QV::host::userDataFolder(), tmp / ".local/share");
    EnvOverride noHome("HOME", std::nullopt);
    EXPECT_EQ(QV::host::userDataFolder(), "");
}

TEST(UserFoldersTest, SpecialFoldersComeFromUserDirs) {
    TempFolder tmp;
    EnvOverride home("HOME", tmp.path());
    EnvOverride config("XDG_CONFIG_HOME", tmp / "conf");
    tmp.write("conf/user-dirs.dirs",
              "# written by xdg-user-dirs-update\n"
              "XDG_DOCUMENTS_DIR=\"$HOME/My Docs/\"\n"
              "XDG_MUSIC_DIR=\"/srv/m\\\"usic\"\n"
              "XDG_VIDEOS_DIR=\"relative\"\n");
    EXPECT_EQ(QV::host::userSpecialFolder("DOCUMENTS"), tmp / "My Docs");
    EXPECT_EQ(QV::host::userSpecialFolder("MUSIC"), "/srv/m\"usic");
    EXPECT_EQ(QV::host::userSpecialFolder("VIDEOS"), tmp.path());    // unusable entry: home
    EXPECT_EQ(QV::host::userSpecialFolder("PICTURES"), tmp.path());  // no entry: home

    // Without an entry, the documents and music folders are the ones the messages name.
    EnvOverride otherConfig("XDG_CONFIG_HOME", tmp / "nowhere");
    EXPECT_EQ(QV::host::userSpecialFolder("DOCUMENTS"), tmp / "Documents");
    EXPECT_EQ(QV::host::userSpecialFolder("MUSIC"), tmp / "Music");
    EXPECT_EQ(QV::host::userSpecialFolder("PICTURES"), tmp.path());
    EnvOverride noHome("HOME", std::nullopt);
    EXPECT_EQ(QV::host::userSpecialFolder("DOCUMENTS"), "");
}

TEST(UserFoldersTest, ExecutablePathIsThisProgram) {
    std::string exe = QV::host::executablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.front(), '/');
    EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "host_tests");
}
