// What the save folder may hold when the program starts: things that are
// not files must not stop it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "game/app/ProfileManagement.h"
#include "tests/platform/MainRunKit.h"

namespace QV::test {
namespace {

using SaveFolderStartTest = MainStartTest;

// Opening a FIFO for reading waits for a writer: before, start-up hung on it for good.
TEST_F(SaveFolderStartTest, FifosNamedLikeItsFilesAreRefusedAtOnceAndTheMenuComesUp) {
    const std::string profiles = folder.makeFolder("xdg/Tarn Studios/Hollow Lanterns - Gallantry LX");
    for (const char* name : {"restore_profile.txt", "Zed.txt", "backup.txt"})
        ASSERT_EQ(mkfifo((profiles + "/" + name).c_str(), 0600), 0) << name;
    ChildProcess child = start(Machine{}, nullptr, [](Driver& run) {
        run.frames(20);
        Main* main = Main::getInstance();
        say("menu", main && main->getMenu() != nullptr);
        say("profiles", listProfiles(true).count());
    });
    ASSERT_TRUE(child.finish()) << "start-up waited on a FIFO\n" << child.output();
    const std::string& out = child.output();
    EXPECT_EQ(child.exitCode(), 0) << out;
    auto v = said(out);
    EXPECT_EQ(v["menu"], "1") << out;
    EXPECT_EQ(v["profiles"], "0");
    EXPECT_NE(out.find("File: not a regular file, refused: " + profiles + "/restore_profile.txt"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("Zed.txt"), std::string::npos) << "a FIFO is never listed, so never opened";
}

}  // namespace
}  // namespace QV::test
