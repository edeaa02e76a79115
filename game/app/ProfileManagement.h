#pragma once

#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "engine/core/StringPair.h"

// The profile folder and its files: one file per profile, the restore file
// naming the current profile, and the backup name.

// {full path of the file, profile name stored inside it}.
using ProfileEntry = QV::StringPair;

// The save folder + "Hollow Lanterns - Gallantry LX/"; built afresh each time.
QV::String profileFolder();

// The file of a profile in the profile folder; empty (and logged) for a name
// that is not safe to save under: one that would reach another folder, or
// take the restore or backup file's place or be skipped as one of them.
QV::String profilePath(const QV::String& name);

// Whether a player may create a profile of this name: a safe one that also
// does not take the temporary save's place.
bool isValidProfileName(const QV::String& name);

// Every profile of the right version, in listing order, one entry a player:
// a profile is listed from the file it is saved to, its name + ".txt". Other
// files storing that name (a file manager's "Anna (copy).txt") are copies: left
// on disk untouched and never listed. Neither is a file whose stored name could
// not be saved, nor the restore and backup files. The temporary save
// "_tempSave.txt" is listed only when asked for; an unfinished save or a
// damaged file set aside never is.
QV::Array<ProfileEntry> listProfiles(bool includeTemporary);

// Makes the profile current and writes it with the current state and both
// volumes at 0.5. False (and nothing changed) for a refused name, or when the
// file could not be written.
bool createProfile(const QV::String& name);

// The current profile's name; when none is set yet, the one the restore file
// names, if that profile is still listed.
QV::String currentProfileName();

// Makes `name` current and remembers it in the restore file.
void setCurrentProfile(const QV::String& name);

// Sets every damaged profile file (wrong version, magic or checksum) aside,
// renamed to end in ".damaged" ("Anna.txt.damaged", then "Anna.txt.2.damaged",
// ...) so that no listing takes it and its name can be used again, and
// answers true when there was none. After damage, the current profile (or the
// one the restore file names) stays current when its file is sound; else the
// last sound profile becomes current. Files that cannot be opened are left
// alone, and so are sound copies and unsavable names (each logged, not listed).
bool validateProfiles();

// Removes `name` itself when fullPath is set, else the profile file of that name.
void deleteProfile(const QV::String& name, bool fullPath);

// Removes every file of the folder but the restore and backup files.
void deleteAllProfiles();

// "backup.txt" remembers the current profile name.
void writeProfileBackup();
// Makes the backed-up profile current again, when it is still listed.
void restoreProfileFromBackup();

QV::String getSaveFormatVersion();

// The current profile is the developer profile, "QADEV".
bool isDeveloperProfile();
