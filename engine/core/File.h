#pragma once

#include "engine/core/FileManager.h"
#include "engine/core/Handle.h"

namespace QV {

// The real file manager, over stdio streams. Constructing it makes it the
// one `fileManager`; the platform holds it through a Handle.
class File : public FileManager, public HandleSupported {
public:
    File();
    // Closes a file still open (so nothing written is lost) and stops being the manager.
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes a file that is still open first.
    bool open(String path, bool write) override;
    void close() override;
    int32_t readInt() override;
    void writeInt(int32_t value) override;
    String readString() override;
    void writeString(String text) override;
    // True for a readable file; a folder is not one.
    bool exists(String path) override;
    // The user data folder + "Tarn Studios/", created when missing.
    String getSaveFolder() override;
    // Regular files only (no folders, FIFOs or devices), matched ignoring case,
    // in name order ignoring case.
    Array<StringPair> listDirectory(String pattern) override;
    // The whole file, CR LF read as LF.
    String readTextFile(String path) override;
    // Creates every missing folder before a separator; a last part without one is not created.
    void createDirectories(String path) override;
    int32_t tell() override;
    void seek(int32_t position) override;
    int32_t size() override;
    float readFloat() override;
    void writeFloat(float value) override;
    void writeChecksum(int32_t value) override;
    int32_t readChecksum() override;
    // XOR over the rest of the file of (signed byte + its 1-based index); position kept.
    int32_t checksum() override;
    int32_t fileSize(String path) override;
    // The program's folder, ending with "/".
    String getExeFolder() override;
    // Safe from any thread: keeps no state. Only regular files open for reading:
    // a FIFO or a device is refused at once (logged); a folder never opens.
    std::FILE* openStream(String path, String mode) override;
    // The same files as openStream, read without a stream.
    int32_t readAt(String path, int64_t offset, uint8_t* out, int32_t bytes) override;
    // The XDG music or documents folder (else ~/Music, ~/Documents), created when missing.
    String getSpecialFolder(int32_t kind) override;
    // Through to the disk (fsync), so a rename after it never exposes a short file.
    bool flush() override;
    bool renameFile(String from, String to) override;
    // A missing file answers false without a log line.
    bool removeFile(String path) override;

private:
    enum class Direction { None, Reading, Writing };

    void turnTo(Direction next);
    bool readWord(uint32_t& word);
    void writeWord(uint32_t word);

    std::FILE* stream = nullptr;
    // stdio needs a seek between a write and a read on one stream.
    Direction direction = Direction::None;
    // Set by a short write; cleared by open.
    bool writeFailed = false;
};

}  // namespace QV
