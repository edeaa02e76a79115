#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/app/ProfileFile.h"
#include "game/app/ProfileManagement.h"
#include "tests/game/app/ProfileFolderFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProfileBuilder.h"

using QV::String;
using QV::test::EnvOverride;
using QV::test::LogCapture;
using QV::test::ProfileBuilder;
using QV::test::ProfileContent;
using QV::test::profileFile;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

ProfileContent named(const std::string& name, const std::string& version = "62") {
    ProfileContent c;
    c.name = name;
    c.version = version;
    return c;
}

std::string withBadChecksum(const std::string& name) {
    std::string bytes = profileFile(named(name));
    bytes[0] = static_cast<char>(bytes[0] ^ 1);
    return bytes;
}

std::string oneString(const std::string& text) { return ProfileBuilder().string(text).bytes(); }

class ProfileManagementTest : public QV::test::ProfileFolderTest {
protected:
    // {file name, stored name} of each listed profile.
    Entries listed(bool includeTemporary) {
        Entries out;
        const std::string folder = pathOf("");
        for (const ProfileEntry& e : listProfiles(includeTemporary)) {
            std::string path = text(e.first);
            EXPECT_EQ(path.rfind(folder, 0), 0u) << path;
            out.emplace_back(path.substr(folder.size()), text(e.second));
        }
        return out;
    }

    // A folder with one file of every kind.
    void putMixedFolder() {
        put("Anna.txt", profileFile(named("Anna")));
        put("Bad sum.txt", withBadChecksum("Bad sum"));
        put("Old.txt", profileFile(named("Old", "61")));
        ProfileContent magic = named("Magic");
        magic.magic = 877769;
        put("Magic.txt", profileFile(magic));
        put("notes.txt", "not a profile");
        put("_tempSave.txt", profileFile(named("_tempSave")));
        put("Twin.txt", profileFile(named("Anna")));
        put("my backup.txt profile.txt", withBadChecksum("mine"));
        put("restore_profile.txt", oneString("Anna"));
        put("backup.txt", oneString("Anna"));
    }
};

}  // namespace

TEST_F(ProfileManagementTest, TheFolderLiesUnderTheSaveFolder) {
    EXPECT_EQ(text(profileFolder()), tmp / "data/Tarn Studios/Hollow Lanterns - Gallantry LX/");
    EXPECT_EQ(text(getSaveFormatVersion()), "62");
}

TEST_F(ProfileManagementTest, TheListingTakesTheRightVersionAndMagicWithoutLookingAtTheChecksum) {
    putMixedFolder();
    EXPECT_EQ(listed(false), (Entries{{"Anna.txt", "Anna"},
                                      {"Bad sum.txt", "Bad sum"},
                                      {"my backup.txt profile.txt", "mine"},
                                      {"Twin.txt", "Anna"}}));
    EXPECT_EQ(listed(true), (Entries{{"_tempSave.txt", "_tempSave"},
                                     {"Anna.txt", "Anna"},
                                     {"Bad sum.txt", "Bad sum"},
                                     {"my backup.txt profile.txt", "mine"},
                                     {"Twin.txt", "Anna"}}));
}

TEST_F(ProfileManagementTest, AFolderThatCannotBeListedHoldsNothing) {
    EnvOverride elsewhere("XDG_DATA_HOME", tmp / "empty");
    EXPECT_EQ(listProfiles(true).count(), 0);
    EXPECT_TRUE(validateProfiles());
    deleteAllProfiles();
    EXPECT_TRUE(currentProfileName().isEmpty());
}

TEST_F(ProfileManagementTest, TheRestoreFileBringsBackAProfileThatIsStillThere) {
    put("Anna.txt", profileFile(named("Anna")));
    setCurrentProfile("Anna");
    EXPECT_EQ(bytesOf("restore_profile.txt"), oneString("Anna"));
    EXPECT_FALSE(has("restore_profile.txt.tmp"));

    currentProfile = String();  // a new run
    EXPECT_EQ(text(currentProfileName()), "Anna");

    currentProfile = String();
    deleteProfile("Anna", false);
    EXPECT_FALSE(has("Anna.txt"));
    EXPECT_TRUE(currentProfileName().isEmpty());

    setCurrentProfile("Bob");  // set in this run: answered whether listed or not
    EXPECT_EQ(text(currentProfileName()), "Bob");
}

TEST_F(ProfileManagementTest, TheBackupNameIsRestoredOnlyForAListedProfile) {
    put("Anna.txt", profileFile(named("Anna")));
    restoreProfileFromBackup();  // no backup file: nothing happens
    EXPECT_TRUE(currentProfile.isEmpty());

    setCurrentProfile("Anna");
    writeProfileBackup();
    EXPECT_EQ(bytesOf("backup.txt"), oneString("Anna"));
    setCurrentProfile("Bob");
    restoreProfileFromBackup();
    EXPECT_EQ(text(currentProfile), "Anna");
    EXPECT_EQ(bytesOf("restore_profile.txt"), oneString("Anna"));

    put("backup.txt", oneString("Gone"));
    restoreProfileFromBackup();
    EXPECT_EQ(text(currentProfile), "Anna");
}

TEST_F(ProfileManagementTest, FailedWritesOfTheNameFilesKeepThemButTheNameChanges) {
    setCurrentProfile("Anna");
    writeProfileBackup();
    files.failFlush = true;
    setCurrentProfile("Bob");
    writeProfileBackup();
    EXPECT_EQ(text(currentProfile), "Bob");
    EXPECT_EQ(bytesOf("restore_profile.txt"), oneString("Anna"));
    EXPECT_EQ(bytesOf("backup.txt"), oneString("Anna"));
    EXPECT_FALSE(has("restore_profile.txt.tmp"));
    EXPECT_FALSE(has("backup.txt.tmp"));
}

TEST_F(ProfileManagementTest, ValidationDeletesDamagedFilesAndMakesTheLastSoundOneCurrent) {
    putMixedFolder();
    put("_tempSave.txt", withBadChecksum("_tempSave"));  // examined like any profile
    put("Zed.txt", profileFile(named("Zed")));
    put("Locked.txt", withBadChecksum("Locked"));
    files.refuseOpen = [](const std::string& path, bool) { return path.ends_with("/Locked.txt"); };
    setCurrentProfile("Anna");

    LogCapture log;
    EXPECT_FALSE(validateProfiles());
    for (const char* gone : {"Bad sum.txt", "Old.txt", "Magic.txt", "notes.txt", "_tempSave.txt"})
        EXPECT_FALSE(has(gone)) << gone;
    for (const char* kept : {"Anna.txt", "Twin.txt", "Zed.txt", "restore_profile.txt", "backup.txt",
                             "my backup.txt profile.txt", "Locked.txt"})
        EXPECT_TRUE(has(kept)) << kept;
    for (const char* name : {"Bad sum", "Old", "Magic", "notes", "_tempSave"}) EXPECT_EQ(log.count(name), 1) << name;
    EXPECT_EQ(text(currentProfile), "Zed");  // the later of the sound ones
    EXPECT_EQ(bytesOf("restore_profile.txt"), oneString("Zed"));

    files.refuseOpen = nullptr;
    put("Locked.txt", profileFile(named("Locked")));
    currentProfile = "Anna";
    EXPECT_TRUE(validateProfiles());
    EXPECT_EQ(text(currentProfile), "Anna");
}

TEST_F(ProfileManagementTest, ValidationWithOnlyDamagedFilesLeavesNoProfileCurrent) {
    put("Bad.txt", withBadChecksum("Bad"));
    setCurrentProfile("Bad");
    EXPECT_FALSE(validateProfiles());
    EXPECT_TRUE(currentProfile.isEmpty());
    EXPECT_EQ(bytesOf("restore_profile.txt"), oneString(""));
}

TEST_F(ProfileManagementTest, DeletingAllKeepsOnlyTheNameFiles) {
    putMixedFolder();
    put("Anna.txt.tmp", "leftover");
    deleteAllProfiles();
    EXPECT_EQ(listed(true), (Entries{{"my backup.txt profile.txt", "mine"}}));
    for (const char* kept : {"restore_profile.txt", "backup.txt", "my backup.txt profile.txt"})
        EXPECT_TRUE(has(kept)) << kept;
    for (const char* gone : {"Anna.txt", "notes.txt", "_tempSave.txt", "Twin.txt", "Anna.txt.tmp"})
        EXPECT_FALSE(has(gone)) << gone;
}

TEST_F(ProfileManagementTest, DeletingOneRemovesItsFileOrTheGivenPath) {
    put("Anna.txt", profileFile(named("Anna")));
    put("Bob.txt", profileFile(named("Bob")));
    LogCapture log;
    deleteProfile("Anna", false);
    deleteProfile(String(pathOf("Bob.txt").c_str()), true);
    deleteProfile("Missing", false);  // not an error
    EXPECT_FALSE(has("Anna.txt"));
    EXPECT_FALSE(has("Bob.txt"));
    EXPECT_TRUE(log.lines().empty());
}
