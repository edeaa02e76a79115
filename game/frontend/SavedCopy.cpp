/*
 * Copies a bonus file into a user's folder without overwriting. saveUserCopy() settles the name
 * first through savedFileName(), which prefers the localised text and falls back to the key, and
 * only then checks for an existing file and copies.
 */
#include "game/frontend/SavedCopy.h"

#include <cstring>

#include "engine/core/DebugLog.h"
#include "engine/core/FileManager.h"
#include "engine/core/System.h"
#include "game/app/StringTable.h"

bool isSafeFileName(const QV::String& name) {
    if (name.isEmpty() || name.indexOf("..") >= 0) return false;
    // Bytes are read unsigned so that UTF-8 text, 0x80 and above, passes; as signed values these
    // would be negative and count as control characters. The test below 0x20 also stops a zero
    // byte before strchr, which would match it against the terminator.
    for (unsigned char c : name.view())
        if (c < 0x20 || c == 0x7F || std::strchr("/\\<>:\"|?*", c)) return false;
    return true;
}

QV::String savedFileName(const QV::String& key) {
    if (!isSafeFileName(key)) return QV::String("");
    QV::String localised = getString(key);
    if (isSafeFileName(localised)) return localised;
    debugLog(QV::String("Unsafe file name in the texts of ").concat(key).concat("; the key is used").c_str());
    return key;
}

CopyResult saveUserCopy(const QV::String& source, const QV::String& folder, const QV::String& key,
                        const char* extension) {
    QV::String name = savedFileName(key);
    if (name.isEmpty() || folder.isEmpty()) {
        debugLog(QV::String("Not saved: no safe name or folder for ").concat(key).c_str());
        return CopyResult::failed;
    }
    QV::String destination = folder.concat("/").concat(name).concat(extension);
    if (QV::fileExists(destination)) {
        debugLog(QV::String("Not saved: the file exists: ").concat(destination).c_str());
        return CopyResult::exists;
    }
    if (!QV::copyFile(source, destination, true)) {
        debugLog(QV::String("Not saved: copying ").concat(source).concat(" failed").c_str());
        return CopyResult::failed;
    }
    return CopyResult::saved;
}
