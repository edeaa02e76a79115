/*
 * Reads and writes a profile as a run of values at the file manager's current position, so readers
 * must take values in the order the writers put them down. Reading starts with openForReading,
 * goes through readHeader and the typed readers, and ends with close. Writing goes through
 * writeReplacing, which opens and closes the file around a callback that uses the typed writers.
 * Both directions share the one open file, so they cannot overlap.
 */
#include "game/app/ProfileIO.h"

#include <algorithm>
#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/FileManager.h"

using QV::services;
using QV::String;

namespace profile_io {

namespace {

const char* const kUnfinishedSuffix = ".tmp";

void logWithPath(const char* message, const String& path) {
    std::string line = message;
    line += path.c_str();
    QV::debugLog(line.c_str());
}

}  // namespace

void logLine(const std::string& line) { QV::debugLog(line.c_str()); }

bool openForReading(const String& path) { return QV::fileOpen(path, false); }

void close() {
    if (services().fileManager) services().fileManager->close();
}

int32_t readInt() { return services().fileManager ? services().fileManager->readInt() : 0; }

bool readBool() { return readInt() != 0; }

float readFloat() { return services().fileManager ? services().fileManager->readFloat() : 0.0f; }

int32_t readChecksum() { return services().fileManager ? services().fileManager->readChecksum() : 0; }

String readString() { return QV::fileReadString(); }

bool readCount(int32_t& count) {
    count = readInt();
    int64_t remaining =
        services().fileManager ? int64_t(services().fileManager->size()) - services().fileManager->tell() : 0;
    if (remaining < 0) remaining = 0;
    // The room is measured after the count itself was read. With 40 bytes left, 10 entries fit and
    // 11 do not; -1 becomes 4294967295 as unsigned and fails the same test.
    if (static_cast<uint32_t>(count) <= static_cast<uint64_t>(remaining) / 4) return true;
    std::string line = "Profile: a count of " + std::to_string(count) + " does not fit in the " +
                       std::to_string(remaining) + " bytes left";
    QV::debugLog(line.c_str());
    // A caller that loops on the count regardless of the result then does nothing.
    count = 0;
    return false;
}

bool atEnd() { return !services().fileManager || services().fileManager->tell() >= services().fileManager->size(); }

void writeInt(int32_t value) {
    if (services().fileManager) services().fileManager->writeInt(value);
}

void writeBool(bool value) { writeInt(value ? 1 : 0); }

void writeFloat(float value) {
    if (services().fileManager) services().fileManager->writeFloat(value);
}

void writeChecksum(int32_t value) {
    if (services().fileManager) services().fileManager->writeChecksum(value);
}

void writeString(const String& text) { QV::fileWriteString(text); }

void seek(int32_t position) {
    if (services().fileManager) services().fileManager->seek(position);
}

int32_t checksum() { return services().fileManager ? services().fileManager->checksum() : 0; }

ProfileHeader readHeader(bool computeChecksum) {
    ProfileHeader header;
    seek(0);
    header.storedChecksum = readChecksum();
    header.version = readString();
    // Has to come between version and magic: the sum starts at the current position. When skipped,
    // the field stays 0 and must not be compared.
    if (computeChecksum) header.computedChecksum = checksum();
    header.magic = readInt();
    header.name = readString();
    return header;
}

bool writeReplacing(const String& path, const std::function<void()>& writeContent) {
    if (!services().fileManager || path.isEmpty()) return false;
    String temporary = path.concat(String::borrow(kUnfinishedSuffix));
    // The folder may have gone since start-up (deleted by the player): make it again.
    int32_t slash = std::max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
    // The separator is kept: "a/b.txt" gives "a/". A path without a folder part skips this.
    if (slash > 0) services().fileManager->createDirectories(path.substring(0, slash + 1));
    if (!services().fileManager->open(temporary, true)) {
        logWithPath("Profile: cannot write, kept as it was: ", path);
        return false;
    }
    // The callback writes into the temporary file just opened, so it must not open or close a file
    // itself.
    writeContent();
    // Taken before closing, because this result decides whether the old file may be replaced.
    bool written = services().fileManager->flush();
    services().fileManager->close();
    if (written && services().fileManager->renameFile(temporary, path)) return true;
    services().fileManager->removeFile(temporary);
    logWithPath("Profile: writing failed, kept as it was: ", path);
    return false;
}

bool isUnfinishedWrite(const String& fileName) {
    // Ignoring case: the file layer may have found a leftover spelt otherwise.
    std::string_view name = fileName.view(), suffix = kUnfinishedSuffix;
    if (name.size() < suffix.size()) return false;
    // Leaves the last four characters: "Anna.txt.TMP" becomes ".TMP", which the loop lowers letter
    // by letter, A to Z only, and matches.
    name.remove_prefix(name.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace profile_io
