#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "engine/core/StringPair.h"

namespace QV {

// All file and folder access goes through one file manager. The defaults do
// nothing and answer 0, false, null or empty; `File` is the real one. The
// integer, float and string operations act on the manager's one open file.
// Paths are UTF-8 and may use "\" or doubled "/" as separators.
class FileManager {
public:
    virtual ~FileManager() = default;

    virtual bool open(String path, bool write);
    virtual void close();
    virtual int32_t readInt();
    virtual void writeInt(int32_t value);
    virtual String readString();
    virtual void writeString(String text);
    virtual bool exists(String path);
    virtual String getSaveFolder();
    virtual Array<StringPair> listDirectory(String pattern);
    virtual String readTextFile(String path);
    virtual void createDirectories(String path);
    virtual int32_t tell();
    virtual void seek(int32_t position);
    virtual int32_t size();
    virtual float readFloat();
    // Same four bytes as writeInt and readInt; separate so callers say what the word is.
    virtual void writeFloat(float value);
    virtual void writeChecksum(int32_t value);
    virtual int32_t readChecksum();
    virtual int32_t checksum();
    virtual int32_t fileSize(String path);
    virtual String getExeFolder();
    virtual std::FILE* openStream(String path, String mode);
    // Up to `bytes` bytes of the file from `offset` on, as openStream would
    // read them: the number read (fewer at the end of the file), or -1 when
    // the file cannot be opened for reading. The default goes through openStream.
    virtual int32_t readAt(String path, int64_t offset, uint8_t* out, int32_t bytes);
    virtual String getSpecialFolder(int32_t kind);
    // For saves that never leave a file half written: write a temporary file,
    // flush it, then rename it over the old one.
    // Pushes what was written to the open file out to the disk; false when that
    // or any write since the file was opened failed.
    virtual bool flush();
    // Gives a file another name, replacing any file of that name in one step.
    virtual bool renameFile(String from, String to);
    // Removes a file; false when it could not be removed (a missing file included).
    virtual bool removeFile(String path);
};

// Kinds for getSpecialFolder.
constexpr int32_t kMusicFolder = 2;
constexpr int32_t kDocumentsFolder = 4;

// Facade over `fileManager`: the neutral result when there is none.
bool fileOpen(String path, bool write);
std::FILE* fileOpenStream(String path, String mode);
int32_t fileReadAt(String path, int64_t offset, uint8_t* out, int32_t bytes);
String fileReadString();
void fileWriteString(String text);
bool fileExists(String path);
String getSaveFolder();
void createDirectories(String path);
Array<StringPair> listDirectory(String pattern);
String readTextFile(String path);
String getExeFolder();
String getDocumentsFolder();
String getMusicFolder();

}  // namespace QV
