#include "game/app/ProfileManagement.h"

#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/FileManager.h"
#include "game/app/GameSession.h"
#include "game/app/ProfileFile.h"
#include "game/app/ProfileIO.h"

using QV::String;
using namespace profile_io;

bool isDeveloperProfile() { return gameSession().currentProfile.equals("QADEV"); }

namespace {

// A build for the usage survey keeps its profiles in a folder of their own.
constexpr bool surveyProfileFolder = false;

const char* const kTemporarySave = "_tempSave.txt";
const char* const kRestoreFile = "restore_profile.txt";
const char* const kBackupFile = "backup.txt";
const char* const kProfileSuffix = ".txt";
// A damaged file is renamed to end in this, so no listing takes it.
const char* const kSetAsideSuffix = ".damaged";
// Set-aside copies of one file name: "Anna.txt.damaged", "Anna.txt.2.damaged", ...
constexpr int32_t kSetAsideCopies = 99;

// Whether a file of the listing is one of the two bookkeeping files, or
// a profile whose name contains theirs; those are never examined or removed.
bool isBookkeeping(const String& fileName) {
    return fileName.indexOf("restore_profile") >= 0 || fileName.indexOf(kBackupFile) >= 0;
}

bool isSetAside(const String& fileName) { return fileName.toLowerCase().view().ends_with(kSetAsideSuffix); }

// Renames a damaged profile file out of the way, keeping every byte of it for
// the player (or support) to look at; its own name is free again. A file that
// cannot be renamed stays where it is.
void setAside(const String& path) {
    for (int32_t copy = 1; copy <= kSetAsideCopies; ++copy) {
        String target = copy == 1 ? path : path.concat(String(".")).concatInt(copy);
        target.append(kSetAsideSuffix);
        if (QV::fileExists(target)) continue;
        if (QV::services().fileManager && QV::services().fileManager->renameFile(path, target))
            logLine(std::string("Profile: damaged, set aside as ") + target.c_str());
        else
            logLine(std::string("Profile: damaged, cannot be set aside: ") + path.c_str());
        return;
    }
    logLine(std::string("Profile: damaged, too many set aside already: ") + path.c_str());
}

String inProfileFolder(const char* fileName) { return profileFolder().concat(String::borrow(fileName)); }

// The file layer finds names ignoring case, so "BACKUP" would open "backup.txt".
bool namesFile(const String& name, const char* base) { return name.toLowerCase().equals(base); }

// The one string of the restore or backup file; false when it cannot be opened.
bool readNameFile(const char* fileName, String& name) {
    if (!openForReading(inProfileFolder(fileName))) return false;
    name = readString();
    close();
    return true;
}

void writeNameFile(const char* fileName, const String& name) {
    writeReplacing(inProfileFolder(fileName), [&name] { writeString(name); });
}

// Names the writer refuses: they would reach another folder, or take (or be
// skipped as) a bookkeeping file. The file layer finds names ignoring case.
bool isRefusedName(const String& name) {
    return name.indexOf("/") >= 0 || name.indexOf("\\") >= 0 || namesFile(name, "backup") ||
           namesFile(name, "restore_profile") || isBookkeeping(name.concat(String::borrow(kProfileSuffix)));
}

// What a file of the listing is to the profile it stores.
enum class Ownership { own, copy, refusedName };

// A profile is read from the file it is written to, NAME.txt (found ignoring
// case when no file is spelt exactly so, as the file layer finds it); any
// other file storing that name is a copy, not that player's save.
Ownership ownershipOf(const String& fileName, const String& storedName, const QV::Array<QV::StringPair>& listing) {
    if (isRefusedName(storedName)) return Ownership::refusedName;
    String own = storedName.concat(String::borrow(kProfileSuffix));
    if (fileName == own) return Ownership::own;
    if (!(fileName.toLowerCase() == own.toLowerCase())) return Ownership::copy;
    for (const QV::StringPair& other : listing)
        if (other.first == own) return Ownership::copy;
    return Ownership::own;
}

// Files a listing or validation never reads as profiles.
bool isNeverAProfile(const String& fileName) {
    return isBookkeeping(fileName) || isUnfinishedWrite(fileName) || isSetAside(fileName);
}

bool isListed(const String& name) {
    for (const ProfileEntry& entry : listProfiles(true))
        if (entry.second == name) return true;
    return false;
}

}  // namespace

String profileFolder() {
    String folder = QV::getSaveFolder();
    folder.append("Hollow Lanterns - Gallantry");
    folder.append(" LX");
    if (surveyProfileFolder) folder.append(" survey");
    folder.append("/");
    return folder;
}

String profilePath(const String& name) {
    if (isRefusedName(name)) {
        logLine(std::string("Profile: refused the name ") + name.c_str());
        return String();
    }
    String path = profileFolder().concat(name);
    path.append(kProfileSuffix);
    return path;
}

bool isValidProfileName(const String& name) {
    if (namesFile(name, "_tempsave")) {
        logLine(std::string("Profile: refused the name ") + name.c_str());
        return false;
    }
    return !profilePath(name).isEmpty();
}

QV::Array<ProfileEntry> listProfiles(bool includeTemporary) {
    QV::Array<ProfileEntry> profiles;
    String folder = profileFolder();
    QV::Array<QV::StringPair> listing = QV::listDirectory(folder.concat(String::borrow("*.*")));
    for (const QV::StringPair& file : listing) {
        if (!includeTemporary && file.first.equals(kTemporarySave)) continue;
        if (isNeverAProfile(file.first)) continue;
        String path = folder.concat(file.first);
        if (!openForReading(path)) continue;
        ProfileHeader header = readHeader(false);
        close();
        if (header.version.equals(saveFormatVersion) && header.magic == profileMagic &&
            ownershipOf(file.first, header.name, listing) == Ownership::own)
            profiles.push(ProfileEntry(path, header.name));
    }
    return profiles;
}

bool createProfile(const String& name) {
    if (!isValidProfileName(name)) return false;
    setCurrentProfile(name);
    gameSession().soundVolumeOption = 0.5f;
    gameSession().musicVolumeOption = 0.5f;
    return writeProfile();
}

String currentProfileName() {
    if (gameSession().currentProfile.isEmpty()) {
        String remembered;
        readNameFile(kRestoreFile, remembered);
        if (isListed(remembered)) gameSession().currentProfile = remembered;
    }
    return gameSession().currentProfile;
}

void setCurrentProfile(const String& name) {
    gameSession().currentProfile = name;
    writeNameFile(kRestoreFile, name);
}

bool validateProfiles() {
    // The current profile, or the one an earlier run left current.
    String remembered = gameSession().currentProfile;
    if (remembered.isEmpty()) readNameFile(kRestoreFile, remembered);
    String folder = profileFolder();
    bool allSound = true;
    bool rememberedIsSound = false;
    String lastSound;
    QV::Array<QV::StringPair> listing = QV::listDirectory(folder.concat(String::borrow("*.*")));
    for (const QV::StringPair& file : listing) {
        if (isNeverAProfile(file.first)) continue;
        String path = folder.concat(file.first);
        // Unreadable now is not damaged: the file may be locked for a moment.
        if (!openForReading(path)) continue;
        ProfileHeader header = readHeader(true);
        close();
        bool sound = header.magic == profileMagic && header.computedChecksum == header.storedChecksum &&
                     header.version.equals(saveFormatVersion);
        if (sound) {
            // A copy or a name that cannot be saved stays on disk untouched, unlisted.
            Ownership ownership = ownershipOf(file.first, header.name, listing);
            if (ownership == Ownership::copy)
                logLine(std::string("Profile: not listed, a copy of the profile ") + header.name.c_str() + ": " +
                        file.first.c_str());
            if (ownership == Ownership::refusedName)
                logLine(std::string("Profile: not listed, its name cannot be saved: ") + file.first.c_str());
            if (ownership != Ownership::own) continue;
            lastSound = header.name;
            rememberedIsSound = rememberedIsSound || (!remembered.isEmpty() && header.name == remembered);
            continue;
        }
        allSound = false;
        int32_t length = file.first.length();
        QV::debugLog(file.first.substring(0, length > 4 ? length - 4 : 0).c_str());
        setAside(path);
    }
    // A sound current profile stays current, so the next save does not go to another player's.
    if (!allSound && !rememberedIsSound) setCurrentProfile(lastSound);
    return allSound;
}

void deleteProfile(const String& name, bool fullPath) {
    String path = fullPath ? name : profilePath(name);
    if (!path.isEmpty() && QV::services().fileManager) QV::services().fileManager->removeFile(path);
}

void deleteAllProfiles() {
    String folder = profileFolder();
    for (const QV::StringPair& file : QV::listDirectory(folder.concat(String::borrow("*.*"))))
        if (!isBookkeeping(file.first)) deleteProfile(folder.concat(file.first), true);
}

void writeProfileBackup() { writeNameFile(kBackupFile, gameSession().currentProfile); }

void restoreProfileFromBackup() {
    String name;
    if (!readNameFile(kBackupFile, name)) return;
    if (isListed(name)) setCurrentProfile(name);
}

String getSaveFormatVersion() { return String(saveFormatVersion); }
