#pragma once

#include "engine/core/String.h"

// Copies of bonus files (wallpapers, music tracks) saved into one of the
// user's folders under a name from the string table.

// A name that stays one file inside the folder: not empty, no folder
// separators, no "..", no control characters and none of the characters
// that other systems refuse in file names.
bool isSafeFileName(const QV::String& name);

// The localised text of the key; the key itself when that text is not a
// safe name. Empty when the key is not safe: it names the source file too.
QV::String savedFileName(const QV::String& key);

enum class CopyResult { saved, exists, failed };

// Copies source into folder + "/" + savedFileName(key) + extension, never
// over a file that is there, and creates no folder.
CopyResult saveUserCopy(const QV::String& source, const QV::String& folder, const QV::String& key,
                        const char* extension);
