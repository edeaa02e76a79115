#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/String.h"

// What the profile code does with the file manager's one open file. Each call
// tests for a manager first; without one reads answer 0 or empty and writes do
// nothing.
namespace profile_io {

// One line into the debug log.
void logLine(const std::string& line);

bool openForReading(const QV::String& path);
void close();

int32_t readInt();
bool readBool();  // any non-zero word
float readFloat();
int32_t readChecksum();
QV::String readString();
// A list or map count. False (logged) when that many entries cannot fit in
// the rest of the file, each taking at least 4 bytes; a negative count never fits.
bool readCount(int32_t& count);
// Whether nothing is left to read (also without an open file).
bool atEnd();

void writeInt(int32_t value);
void writeBool(bool value);
void writeFloat(float value);
void writeChecksum(int32_t value);
void writeString(const QV::String& text);

void seek(int32_t position);
// Of the rest of the file from the current position; the position is kept.
int32_t checksum();

// Items 1 to 4 of a profile file, read from the start of the open file.
struct ProfileHeader {
    int32_t storedChecksum = 0;
    QV::String version;
    // Of everything after the version; only when asked for.
    int32_t computedChecksum = 0;
    int32_t magic = 0;
    QV::String name;
};
ProfileHeader readHeader(bool computeChecksum);

// Writes `path` without ever leaving it half written: `writeContent` writes
// into a temporary file beside it, which replaces `path` only once every write
// is on disk. Missing folders of `path` are made first. On failure the
// temporary file goes and `path` stays as it was.
bool writeReplacing(const QV::String& path, const std::function<void()>& writeContent);

// The temporary files of writeReplacing: never a profile.
bool isUnfinishedWrite(const QV::String& fileName);

}  // namespace profile_io
