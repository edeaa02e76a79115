/*
 * Copies a prepared file under varying conditions and checks both the returned error number and
 * what is left on disk. The fixture makes a new source file for each test and names a target that
 * does not exist yet, so a test that needs an old target writes it first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/win/FileCopy.h"
#include "tests/support/TempFolder.h"

namespace QV::test {
namespace {

using namespace QV::host::win;
namespace fs = std::filesystem;

// Reads in binary, so the comparison is byte for byte. A file that cannot be opened reads as an
// empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FileCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = folder.path();
        source = dir / "profile.dat";
        // The file holds 200003 bytes, and its different tail shows whether a copy reached the
        // end. The unnamed stream closes at the end of the statement, so the data is written out
        // before a test copies it.
        std::ofstream(source, std::ios::binary) << std::string(200000, 'p') << "end";
        target = dir / "backup.dat";
    }
    TempFolder folder;
    fs::path dir, source, target;
};

TEST_F(FileCopyTest, CopiesBytesAndPermissions) {
    fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(copyFile(source.string(), target.string(), false), kCopyOk);
    EXPECT_EQ(readAll(target), readAll(source));
    EXPECT_EQ(fs::status(target).permissions(), fs::status(source).permissions());
}

TEST_F(FileCopyTest, WithoutOverwriteAnExistingDestinationIsRefusedAndKept) {
    std::ofstream(target) << "old";
    EXPECT_EQ(copyFile(source.string(), target.string(), false), kCopyFileExists);
    // Pins the number itself, not just the name, for callers that compare against 80.
    EXPECT_EQ(kCopyFileExists, 80u);
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(copyFile(source.string(), target.string(), true), kCopyOk);
    EXPECT_EQ(readAll(target), readAll(source));
}

TEST_F(FileCopyTest, FailuresAnswerTheirErrorNumbers) {
    fs::create_directories(dir / "folder");
    struct Case {
        const char* name;
        fs::path from, to;
        bool overwrite;
        uint32_t error;
    };
    // A missing file and a missing folder on the way to it give different errors. For a folder as
    // destination the overwrite flag decides: without it the answer is that the destination
    // exists, with it access is denied.
    const Case cases[] = {
        {"missing source", dir / "none.dat", target, true, kCopyFileNotFound},
        {"source in a missing folder", dir / "nowhere" / "none.dat", target, true, kCopyPathNotFound},
        {"destination in a missing folder", source, dir / "nowhere" / "b.dat", true, kCopyPathNotFound},
        {"source is a folder", dir / "folder", target, true, kCopyAccessDenied},
        {"destination is a folder", source, dir / "folder", true, kCopyAccessDenied},
        {"destination folder exists, no overwrite", source, dir / "folder", false, kCopyFileExists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(copyFile(c.from.string(), c.to.string(), c.overwrite), c.error);
    }
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(FileCopyTest, AFullDiskAnswersDiskFull) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no full device here";
    EXPECT_EQ(copyFile(source.string(), "/dev/full", true), kCopyDiskFull);
    // The failed copy must not remove the destination it was writing to.
    EXPECT_TRUE(fs::exists("/dev/full"));
}

// Copying a file onto itself with overwrite would first empty it.
TEST_F(FileCopyTest, CopyOntoItselfIsRefusedAndLosesNothing) {
    std::string before = readAll(source);
    EXPECT_EQ(copyFile(source.string(), source.string(), true), kCopySharingViolation);
    // The hard link is a second name for the same file, so comparing path strings would not notice
    // it.
    fs::create_hard_link(source, dir / "alias.dat");
    EXPECT_EQ(copyFile(source.string(), (dir / "alias.dat").string(), true), kCopySharingViolation);
    // Without overwrite, the existing destination is reported before the two files are found to be
    // the same.
    EXPECT_EQ(copyFile(source.string(), source.string(), false), kCopyFileExists);
    EXPECT_EQ(readAll(source), before);
}

}  // namespace
}  // namespace QV::test
