/*
 * Drives the profile folder functions against real files in a temporary folder and checks their
 * answers, the bytes left on disk and the log lines. A test puts hand-built files in place, runs a
 * listing, a validation or a deletion, and looks at the folder again. The current player lives in
 * two places, the session and restore_profile.txt, so tests that stand for a new run empty the
 * session's name first; otherwise it would be answered without the file. Failures are switched on
 * through the fixture's file manager after the good files have been written.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/app/GameSession.h"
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

// The default version equals what getSaveFormatVersion answers, so such a file is taken unless a
// test asks for another one, such as "61".
ProfileContent named(const std::string& name, const std::string& version = "62") {
    ProfileContent c;
    c.name = name;
    c.version = version;
    return c;
}

// Flipping the lowest bit changes the first byte whatever its value and leaves the length and the
// other bytes alone. The name, version and magic stay readable: the listing still takes the file,
// while validation counts it as damaged.
std::string withBadChecksum(const std::string& name) {
    std::string bytes = profileFile(named(name));
    bytes[0] = static_cast<char>(bytes[0] ^ 1);
    return bytes;
}

// The whole content of a restore or backup file: one string in the encoding profiles use, with
// nothing after it.
std::string oneString(const std::string& text) { return ProfileBuilder().string(text).bytes(); }

class ProfileManagementTest : public QV::test::ProfileFolderTest {
protected:
    // {file name, stored name} of each listed profile.
    Entries listed(bool includeTemporary) {
        // The order of listProfiles is kept, so comparing the result checks the sorting too.
        // "_tempSave" is expected before "Anna" although '_' (95) is above 'A' (65), so the order
        // is not that of plain bytes.
        Entries out;
        const std::string folder = pathOf("");
        for (const ProfileEntry& e : listProfiles(includeTemporary)) {
            std::string path = text(e.first);
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. The cut below relies on it to leave just the file name.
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
        // A magic the listing refuses; the rest of the file is built like a good profile, so
        // nothing else can be the reason.
        magic.magic = 877769;
        put("Magic.txt", profileFile(magic));
        put("notes.txt", "not a profile");
        put("_tempSave.txt", profileFile(named("_tempSave")));
        put("Twin.txt", profileFile(named("Anna")));
        // The name only contains that of the backup file, and the checksum is bad. If names were
        // compared for equality, validation would set this file aside and deleting all would
        // remove it.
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
    // Bad sum is a row although validation would reject it: being listed does not mean that a file
    // is sound.
    putMixedFolder();
    // "Twin.txt" stores Anna, whose save is "Anna.txt": a copy, not a second row.
    EXPECT_EQ(listed(false), (Entries{{"Anna.txt", "Anna"}, {"Bad sum.txt", "Bad sum"}}));
    EXPECT_EQ(listed(true), (Entries{{"_tempSave.txt", "_tempSave"}, {"Anna.txt", "Anna"}, {"Bad sum.txt", "Bad sum"}}));
}

// The restore and backup files hold one string each: read as profiles they
// logged a length that does not fit at every listing.
TEST_F(ProfileManagementTest, TheListingNeverReadsTheBookkeepingFiles) {
    put("Anna.txt", profileFile(named("Anna")));
    // This call and the next create restore_profile.txt and backup.txt, so both lie in the folder
    // when it is listed.
    setCurrentProfile("Anna");
    writeProfileBackup();
    put("old backup.txt", profileFile(named("old backup")));  // named like one: skipped as validation skips it
    LogCapture log;
    EXPECT_EQ(listed(true), (Entries{{"Anna.txt", "Anna"}}));
    EXPECT_TRUE(validateProfiles());
    EXPECT_EQ(text(currentProfileName()), "Anna");
    EXPECT_EQ(log.lines(), std::vector<std::string>{}) << "nothing read that is not a profile";
}

// One row a player: copies and files whose name the writer refuses are left
// on disk, unlisted, and validation says so once.
TEST_F(ProfileManagementTest, CopiesAndUnsavableNamesAreNotListedAndStayAsTheyAre) {
    // A file is a row only if its name is the stored name plus ".txt". This one stores Mira and
    // would have to be "Mira.txt", so it counts as a copy.
    put("Mira (copy).txt", profileFile(named("Mira")));
    put("Mira.txt", profileFile(named("Mira")));
    put("Copy of Ben.txt", profileFile(named("Ben")));  // no "Ben.txt": still a copy
    // Hand-made: names no save could be written under.
    const std::string slashed = profileFile(named("a\\b"));
    put("Slash.txt", slashed);
    // Joined to the profile folder, this name would lead to a file outside it.
    put("Out.txt", profileFile(named("../Out")));
    EXPECT_EQ(listed(false), (Entries{{"Mira.txt", "Mira"}}));
    EXPECT_FALSE(loadProfile("Ben", false));
    EXPECT_FALSE(loadProfile("a\\b", false));
    EXPECT_FALSE(loadProfile("../Out", false));

    LogCapture log;
    // Copies and unsavable names are reported but are not damage, so the answer is still true.
    EXPECT_TRUE(validateProfiles());
    EXPECT_TRUE(log.contains("Profile: not listed, a copy of the profile Mira: Mira (copy).txt"));
    EXPECT_TRUE(log.contains("Profile: not listed, a copy of the profile Ben: Copy of Ben.txt"));
    EXPECT_TRUE(log.contains("Profile: not listed, its name cannot be saved: Slash.txt"));
    EXPECT_TRUE(log.contains("Profile: not listed, its name cannot be saved: Out.txt"));
    EXPECT_EQ(bytesOf("Slash.txt"), slashed);
    EXPECT_TRUE(has("Mira (copy).txt"));
    EXPECT_TRUE(has("Copy of Ben.txt"));

    // Remembered from an earlier run, a player the game cannot save is not played.
    put("restore_profile.txt", oneString("a\\b"));
    gameSession().currentProfile = String();
    EXPECT_TRUE(currentProfileName().isEmpty());
    // The session's name is still empty here, so the file is asked again. Ben exists only in "Copy
    // of Ben.txt", which is not listed, so he is not taken.
    put("restore_profile.txt", oneString("Ben"));
    EXPECT_TRUE(currentProfileName().isEmpty());
}

TEST_F(ProfileManagementTest, AFolderThatCannotBeListedHoldsNothing) {
    // Nothing creates a profile folder below this path. A missing folder is treated as an empty
    // one: no rows, no damage, nothing to delete.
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

    gameSession().currentProfile = String();  // a new run
    EXPECT_EQ(text(currentProfileName()), "Anna");

    // Emptied again so that the session cannot answer. A remembered name counts only while its
    // profile is listed, and Anna's file goes in the next line.
    gameSession().currentProfile = String();
    deleteProfile("Anna", false);
    EXPECT_FALSE(has("Anna.txt"));
    EXPECT_TRUE(currentProfileName().isEmpty());

    setCurrentProfile("Bob");  // set in this run: answered whether listed or not
    EXPECT_EQ(text(currentProfileName()), "Bob");
}

TEST_F(ProfileManagementTest, TheBackupNameIsRestoredOnlyForAListedProfile) {
    put("Anna.txt", profileFile(named("Anna")));
    restoreProfileFromBackup();  // no backup file: nothing happens
    EXPECT_TRUE(gameSession().currentProfile.isEmpty());

    setCurrentProfile("Anna");
    writeProfileBackup();
    EXPECT_EQ(bytesOf("backup.txt"), oneString("Anna"));
    // Bob makes the session and the restore file differ from the backup, so the change back to
    // Anna shows in both.
    setCurrentProfile("Bob");
    restoreProfileFromBackup();
    EXPECT_EQ(text(gameSession().currentProfile), "Anna");
    EXPECT_EQ(bytesOf("restore_profile.txt"), oneString("Anna"));

    // No profile called Gone is listed, so the restore is ignored and Anna stays current.
    put("backup.txt", oneString("Gone"));
    restoreProfileFromBackup();
    EXPECT_EQ(text(gameSession().currentProfile), "Anna");
}

TEST_F(ProfileManagementTest, FailedWritesOfTheNameFilesKeepThemButTheNameChanges) {
    setCurrentProfile("Anna");
    writeProfileBackup();
    // Switched on only after both files hold Anna, so there is earlier content to keep. From here
    // the session says Bob while the files still say Anna.
    files.failFlush = true;
    setCurrentProfile("Bob");
    writeProfileBackup();
    EXPECT_EQ(text(gameSession().currentProfile), "Bob");
    EXPECT_EQ(bytesOf("restore_profile.txt"), oneString("Anna"));
    EXPECT_EQ(bytesOf("backup.txt"), oneString("Anna"));
    EXPECT_FALSE(has("restore_profile.txt.tmp"));
    EXPECT_FALSE(has("backup.txt.tmp"));
}

TEST_F(ProfileManagementTest, ValidationSetsDamagedFilesAsideAndKeepsTheSoundCurrentProfile) {
    putMixedFolder();
    put("_tempSave.txt", withBadChecksum("_tempSave"));  // examined like any profile
    put("Zed.txt", profileFile(named("Zed")));
    // Its checksum is bad as well, but the open is refused, so validation cannot judge it and has
    // to leave it in place.
    put("Locked.txt", withBadChecksum("Locked"));
    files.refuseOpen = [](const std::string& path, bool) { return path.ends_with("/Locked.txt"); };
    // One file for each way to fail: checksum, version, magic, no profile structure at all, and a
    // temporary save with a bad checksum.
    const char* const damaged[] = {"Bad sum.txt", "Old.txt", "Magic.txt", "notes.txt", "_tempSave.txt"};
    // Read before validation, because afterwards these bytes can be found only under the new
    // names.
    std::vector<std::string> before;
    for (const char* file : damaged) before.push_back(bytesOf(file));
    setCurrentProfile("Anna");

    LogCapture log;
    EXPECT_FALSE(validateProfiles());
    for (size_t i = 0; i < std::size(damaged); ++i) {
        const std::string file = damaged[i];
        EXPECT_FALSE(has(file)) << file;
        EXPECT_EQ(bytesOf(file + ".damaged"), before[i]) << file << ": every byte kept";
        EXPECT_EQ(log.count("Profile: damaged, set aside as " + pathOf(file + ".damaged")), 1) << file;
    }
    for (const char* kept : {"Anna.txt", "Twin.txt", "Zed.txt", "restore_profile.txt", "backup.txt",
                             "my backup.txt profile.txt", "Locked.txt"})
        EXPECT_TRUE(has(kept)) << kept;
    for (const char* name : {"Bad sum", "Old", "Magic", "notes", "_tempSave"}) EXPECT_EQ(log.count(name), 1) << name;
    // The current profile is sound, so it stays current: no save goes to another player's file.
    EXPECT_EQ(text(gameSession().currentProfile), "Anna");
    EXPECT_EQ(bytesOf("restore_profile.txt"), oneString("Anna"));

    // No listing takes what was set aside, and validation does not look at it again.
    for (const auto& entry : listed(true)) EXPECT_FALSE(entry.first.ends_with(".damaged")) << entry.first;
    // True although Locked.txt still cannot be opened: an unreadable file does not count as
    // damage.
    EXPECT_TRUE(validateProfiles());

    // The same name can be made again, and damaged again: the earlier copy stays.
    EXPECT_TRUE(createProfile("Bad sum"));
    EXPECT_TRUE(validateProfiles());
    put("Bad sum.txt", withBadChecksum("Bad sum"));
    EXPECT_FALSE(validateProfiles());
    EXPECT_EQ(bytesOf("Bad sum.txt.damaged"), before[0]);
    // "Bad sum.txt.damaged" is taken by the first copy, so the second gets a number, starting at
    // 2, instead of overwriting it.
    EXPECT_EQ(bytesOf("Bad sum.txt.2.damaged"), withBadChecksum("Bad sum"));
    EXPECT_FALSE(has("Bad sum.txt"));
    EXPECT_EQ(text(gameSession().currentProfile), "Zed")
        << "its own file was damaged, so the last sound one is current";

    files.refuseOpen = nullptr;
    put("Locked.txt", profileFile(named("Locked")));
    // Zed was current and is still the last sound profile. Without damage validation chooses
    // nobody, so Anna has to stay.
    gameSession().currentProfile = "Anna";
    EXPECT_TRUE(validateProfiles());
    EXPECT_EQ(text(gameSession().currentProfile), "Anna");
}

TEST_F(ProfileManagementTest, AfterDamageTheLastSoundProfileIsCurrentUnlessTheRememberedOneIsSound) {
    struct Case {
        const char* label;
        std::string current;
        std::string restoreFile;
        std::string expectedCurrent;
        std::string expectedRestoreFile;
    };
    // Anna and Zed are sound in each case, so Zed shows that the last one is taken. In the third
    // case the session stays empty and the file keeps Anna, ready for currentProfileName to pick
    // up; in the fourth the file names Bad, so both change to Zed.
    const Case cases[] = {
        {"the current one damaged", "Bad", "Bad", "Zed", "Zed"},
        {"the current one missing", "Gone", "Gone", "Zed", "Zed"},
        {"none current, the restore file naming a sound one", "", "Anna", "", "Anna"},
        {"none current, the restore file naming the damaged one", "", "Bad", "Zed", "Zed"},
        {"none current and none remembered", "", "", "Zed", "Zed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        put("Anna.txt", profileFile(named("Anna")));
        put("Bad.txt", withBadChecksum("Bad"));
        put("Zed.txt", profileFile(named("Zed")));
        // Written directly, since setCurrentProfile would give the session the same name and the
        // two could not differ.
        put("restore_profile.txt", oneString(c.restoreFile));
        gameSession().currentProfile = String(c.current.c_str());
        EXPECT_FALSE(validateProfiles());
        EXPECT_EQ(text(gameSession().currentProfile), c.expectedCurrent);
        EXPECT_EQ(bytesOf("restore_profile.txt"), oneString(c.expectedRestoreFile));
        EXPECT_TRUE(has("Bad.txt.damaged"));
        deleteAllProfiles();
    }
}

TEST_F(ProfileManagementTest, ValidationWithOnlyDamagedFilesLeavesNoProfileCurrent) {
    put("Bad.txt", withBadChecksum("Bad"));
    setCurrentProfile("Bad");
    EXPECT_FALSE(validateProfiles());
    EXPECT_TRUE(gameSession().currentProfile.isEmpty());
    // The file is rewritten with an empty name, not removed, so a later run does not find Bad in
    // it.
    EXPECT_EQ(bytesOf("restore_profile.txt"), oneString(""));
    EXPECT_EQ(bytesOf("Bad.txt.damaged"), withBadChecksum("Bad"));
}

TEST_F(ProfileManagementTest, ADamagedFileThatCannotBeRenamedStaysWhereItIs) {
    put("Bad.txt", withBadChecksum("Bad"));
    files.failRename = true;
    LogCapture log;
    // The answer reports that damage was found, whether or not the file could be moved.
    EXPECT_FALSE(validateProfiles());
    files.failRename = false;
    EXPECT_EQ(bytesOf("Bad.txt"), withBadChecksum("Bad"));
    EXPECT_FALSE(has("Bad.txt.damaged"));
    EXPECT_EQ(log.count("Profile: damaged, cannot be set aside: " + pathOf("Bad.txt")), 1);
}

TEST_F(ProfileManagementTest, DeletingAllKeepsOnlyTheNameFiles) {
    putMixedFolder();
    // A temporary file of an unfinished write belongs to no listed profile but has to go too.
    put("Anna.txt.tmp", "leftover");
    deleteAllProfiles();
    EXPECT_EQ(listed(true), Entries{});  // what is left is named like a bookkeeping file: never listed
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
    // With true the first argument is a full path; with false it is a profile name looked up in
    // the folder.
    deleteProfile(String(pathOf("Bob.txt").c_str()), true);
    deleteProfile("Missing", false);  // not an error
    EXPECT_FALSE(has("Anna.txt"));
    EXPECT_FALSE(has("Bob.txt"));
    EXPECT_TRUE(log.lines().empty());
}
