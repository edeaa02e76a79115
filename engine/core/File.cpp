/*
 * Reads and writes files through stdio and POSIX calls, and looks after folders, listings and
 * renames. One open stream carries the integer, float and string operations, whose numbers pass
 * through readWord and writeWord as four bytes, lowest first. The direction field remembers
 * whether the last transfer was a read or a write, so that turnTo can put in the seek stdio
 * demands between the two. Operations that take a path, apart from open, leave that stream alone.
 * Reading by path goes through openForReading and then isRegularOpenFile, which checks the
 * descriptor already opened.
 */
#include "engine/core/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "host/LittleEndian.h"
#include "host/fs/PathLookup.h"
#include "host/fs/UserFolders.h"

namespace QV {

namespace {

// The path as the file system knows it; empty for a null or empty path.
std::string hostPath(const String& path) { return host::resolvePath(host::normalisePath(path.chars())); }

void logWithPath(const char* message, const String& path) {
    std::string line = message;
    line += path.c_str();
    debugLog(line.c_str());
}

// Finds the length by seeking to the end, then goes back to where the stream stood. The seek also
// writes out buffered data, so bytes just written are counted. A failed ftell gives -1, answered
// as 0.
int32_t lengthOf(std::FILE* s) {
    long position = std::ftell(s);
    std::fseek(s, 0, SEEK_END);
    long length = std::ftell(s);
    std::fseek(s, position, SEEK_SET);
    return length < 0 ? 0 : static_cast<int32_t>(length);
}

// A descriptor for reading, or -1. Without O_NONBLOCK opening a FIFO waits
// for a writer, for good; a regular file reads the same with it. A path that
// opens as written is the one the case lookup would name, so that lookup
// (a stat a folder) is made only when it does not.
int openForReading(const String& path) {
    // O_CLOEXEC keeps the descriptor from leaking into a program this process may start.
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    const std::string written = host::normalisePath(path.chars());
    if (written.empty()) return -1;
    const int fd = ::open(written.c_str(), kFlags);
    if (fd >= 0) return fd;
    const std::string resolved = host::resolvePath(written);
    // An unchanged path has just failed to open, so it is not tried a second time.
    return resolved == written ? -1 : ::open(resolved.c_str(), kFlags);
}

// Only regular files are read: a folder quietly fails; a FIFO, a device or a
// socket is refused with a log line.
bool isRegularOpenFile(int fd, const String& path) {
    // Asks about the open descriptor, not the path, so the answer holds for the very file that
    // will be read even if the path is replaced meanwhile.
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    if (S_ISREG(st.st_mode)) return true;
    if (!S_ISDIR(st.st_mode)) logWithPath("File: not a regular file, refused: ", path);
    return false;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Name order of a Windows volume: ASCII case ignored, then bytes to keep it total.
bool listedBefore(const StringPair& a, const StringPair& b) {
    std::string_view x = a.first.view(), y = b.first.view();
    size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        char p = lowerAscii(x[i]), q = lowerAscii(y[i]);
        // Compared unsigned, so that UTF-8 bytes from 0x80 up sort after ASCII whether or not char
        // is signed.
        if (p != q) return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    }
    // One name begins with the other: the shorter goes first, "map" before "map2".
    if (x.size() != y.size()) return x.size() < y.size();
    // The names differ at most in case, and raw bytes decide: "A.txt" comes before "a.txt".
    return x < y;
}

}  // namespace

File::File() { services().fileManager = this; }

File::~File() {
    close();
    // A File constructed later may hold the slot by now; its pointer must stay.
    if (services().fileManager == this) services().fileManager = nullptr;
}

// Takes one of two routes. A plain read mode such as "rb" opens a descriptor first, so the file's
// type is checked before a stream exists. A mode that can write, "r+b" included, goes to fopen.
// The caller owns the stream and closes it.
std::FILE* File::openStream(String path, String mode) {
    if (mode.isNull()) return nullptr;
    const char* how = mode.c_str();
    const bool readOnly = how[0] == 'r' && !std::strchr(how, '+');
    std::FILE* s = nullptr;
    if (readOnly) {
        int fd = openForReading(path);
        if (fd < 0) return nullptr;
        // O_NONBLOCK was wanted only for the open and is cleared before the stream takes over.
        // Until fdopen succeeds the descriptor still belongs to this function, so each failure
        // here has to close it.
        if (!isRegularOpenFile(fd, path) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
            !(s = fdopen(fd, how))) {
            ::close(fd);
            return nullptr;
        }
        return s;
    }
    // Writing never waits (a save goes to a new file); only folders are refused.
    std::string p = hostPath(path);
    if (p.empty()) return nullptr;
    s = std::fopen(p.c_str(), how);
    struct stat st;
    if (s && (fstat(fileno(s), &st) != 0 || S_ISDIR(st.st_mode))) {
        std::fclose(s);
        return nullptr;
    }
    return s;
}

// Works on a descriptor of its own, so the open file and its position are untouched. -1 means the
// file did not open; a negative offset or a count of 0 gives 0.
int32_t File::readAt(String path, int64_t offset, uint8_t* out, int32_t bytes) {
    int fd = openForReading(path);
    if (fd < 0) return -1;
    if (!isRegularOpenFile(fd, path)) {
        ::close(fd);
        return -1;
    }
    int32_t got = 0;
    // pread may deliver less than asked. Asked for 100 bytes at offset 50 and given 60, the loop
    // next asks for 40 at offset 110.
    while (offset >= 0 && got < bytes) {
        const ssize_t n = ::pread(fd, out + got, static_cast<size_t>(bytes - got), offset + got);
        // A signal came before any byte was read; the same request is made again.
        if (n < 0 && errno == EINTR) continue;
        // Zero is the end of the file. After an error, the bytes already read are still reported.
        if (n <= 0) break;
        got += static_cast<int32_t>(n);
    }
    ::close(fd);
    return got;
}

bool File::open(String path, bool write) {
    // The old file is closed first, so if the new one fails to open, no file is open at all.
    close();
    // "wb+" empties an existing file and also lets the caller read back what it wrote.
    stream = openStream(path, String::borrow(write ? "wb+" : "rb"));
    direction = Direction::None;
    writeFailed = false;
    if (!stream) logWithPath("File: cannot open ", path);
    return stream != nullptr;
}

// With no stream this only resets the direction. writeFailed keeps its value until the next open.
void File::close() {
    if (stream) std::fclose(stream);
    stream = nullptr;
    direction = Direction::None;
}

// The zero-byte seek leaves the position alone but satisfies stdio. A read after a write seeks; a
// read after a read does not, nor does the first transfer while the direction is None. Callers
// must have checked stream.
void File::turnTo(Direction next) {
    if (direction != Direction::None && direction != next) std::fseek(stream, 0, SEEK_CUR);
    direction = next;
}

// Gets four bytes or nothing: with only 2 left, word is 0 and the position returns to where the
// read began.
bool File::readWord(uint32_t& word) {
    word = 0;
    if (!stream) return false;
    turnTo(Direction::Reading);
    long position = std::ftell(stream);
    unsigned char b[4];
    if (std::fread(b, 1, 4, stream) != 4) {
        std::fseek(stream, position, SEEK_SET);
        // The seek back already separates this read from what follows, so the next transfer needs
        // none of its own.
        direction = Direction::None;
        debugLog("File: read past the end of the file");
        return false;
    }
    word = host::ByteSpan{b, sizeof b}.u32(0);
    return true;
}

void File::writeWord(uint32_t word) {
    if (!stream) return;
    turnTo(Direction::Writing);
    // Shifts fix the byte order whatever the machine's own: 0x01020304 is stored as 04 03 02 01.
    unsigned char b[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                          static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
    // The failure is only noted here; flush is what reports it.
    if (std::fwrite(b, 1, 4, stream) != 4) writeFailed = true;
}

// 0 means either a stored zero or a failed read.
int32_t File::readInt() {
    uint32_t word;
    return readWord(word) ? static_cast<int32_t>(word) : 0;
}

void File::writeInt(int32_t value) { writeWord(static_cast<uint32_t>(value)); }

float File::readFloat() {
    uint32_t word;
    if (!readWord(word)) return 0.0f;
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// The bit pattern is copied, not converted: 1.0f is written as the word 0x3f800000.
void File::writeFloat(float value) {
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    writeWord(word);
}

void File::writeChecksum(int32_t value) { writeInt(value); }

int32_t File::readChecksum() { return readInt(); }

// A string is stored as a four-byte count followed by that many bytes, with no terminator. The
// count is checked against what is left in the file before memory is taken, so a damaged count
// cannot ask for gigabytes.
String File::readString() {
    if (!stream) return String();
    turnTo(Direction::Reading);
    long position = std::ftell(stream);
    int64_t remaining = int64_t(lengthOf(stream)) - position;
    if (position < 0 || remaining < 4) {
        debugLog("File: no string length before the end of the file");
        return String();
    }
    uint32_t count;
    readWord(count);
    // Taken unsigned, so a negative count is refused with the too-long ones.
    if (count > static_cast<uint64_t>(remaining - 4)) {
        // With 20 bytes left, 16 may be text: a count of 16 passes and 17 ends up here. The
        // position goes back to before the count, so a refused string moves nothing.
        std::fseek(stream, position, SEEK_SET);
        direction = Direction::None;
        // Shown as signed, so a count of 0xffffffff is logged as -1.
        std::string line = "File: string length " + std::to_string(static_cast<int32_t>(count)) +
                           " does not fit in the " + std::to_string(remaining - 4) + " bytes left";
        debugLog(line.c_str());
        return String();
    }
    std::string bytes(count, '\0');
    if (std::fread(bytes.data(), 1, count, stream) != count) {
        std::fseek(stream, position, SEEK_SET);
        direction = Direction::None;
        debugLog("File: read past the end of the file");
        return String();
    }
    return String(bytes.c_str());
}

void File::writeString(String text) {
    if (!stream) return;
    // Counts bytes, not characters, because readString compares the count with the bytes left. An
    // empty string is stored as the count 0 alone.
    uint32_t count = static_cast<uint32_t>(text.byteLength());
    writeWord(count);
    if (count && std::fwrite(text.chars(), 1, count, stream) != count) writeFailed = true;
}

int32_t File::tell() {
    if (!stream) return 0;
    long position = std::ftell(stream);
    return position < 0 ? 0 : static_cast<int32_t>(position);
}

void File::seek(int32_t position) {
    if (!stream) return;
    std::fseek(stream, position, SEEK_SET);
    // After a seek, stdio allows a read or a write alike.
    direction = Direction::None;
}

int32_t File::size() {
    if (!stream) return 0;
    // lengthOf ends with a seek, so either kind of transfer may follow.
    direction = Direction::None;
    return lengthOf(stream);
}

int32_t File::checksum() {
    if (!stream) return 0;
    turnTo(Direction::Reading);
    long position = std::ftell(stream);
    uint32_t sum = 0, k = 0;
    unsigned char buffer[4096];
    size_t n;
    // k runs on across buffers, so the result does not depend on the buffer size. The bytes 01 02
    // give (1+1) ^ (2+2) = 6; a first byte of 0xff counts as -1 and adds 0.
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        for (size_t i = 0; i < n; ++i)
            sum ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(buffer[i]))) + ++k;
    // The loop ran into the end of the file. Clearing that mark and seeking back lets the caller
    // read on from where it was.
    std::clearerr(stream);
    std::fseek(stream, position, SEEK_SET);
    direction = Direction::None;
    return static_cast<int32_t>(sum);
}

int32_t File::fileSize(String path) {
    std::FILE* s = openStream(path, String::borrow("rb"));
    if (!s) {
        logWithPath("File: cannot open ", path);
        return 0;
    }
    std::fseek(s, 0, SEEK_END);
    long length = std::ftell(s);
    std::fclose(s);
    return length < 0 ? 0 : static_cast<int32_t>(length);
}

// Opens the file for real, so one that may not be read counts as absent. Unlike open, it logs
// nothing for a missing file.
bool File::exists(String path) {
    std::FILE* s = openStream(std::move(path), String::borrow("r"));
    if (s) std::fclose(s);
    return s != nullptr;
}

String File::readTextFile(String path) {
    std::FILE* s = openStream(path, String::borrow("rb"));
    if (!s) {
        logWithPath("File: cannot read text file ", path);
        return String();
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, s)) > 0) text.append(buffer, n);
    std::fclose(s);
    // Text mode on the original platform reads a CR LF pair as one LF.
    size_t out = 0;
    // Compacts in place: out never passes i, so no unread character is overwritten. "a\r\nb"
    // shrinks from 4 to 3, and a lone CR stays. Working on the whole text also catches a pair
    // split between two buffers.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) text[out++] = text[i];
    text.resize(out);
    return String(text.c_str());
}

void File::createDirectories(String path) {
    std::string p = host::normalisePath(path.chars());
    // Starts at 1 so that a leading "/" does not yield an empty folder name. "a/b/c.txt" makes
    // "a", then "a/b".
    for (size_t i = 1; i < p.size(); ++i) {
        if (p[i] != '/') continue;
        // Each prefix is looked up afresh, after its parent was made, so an existing folder
        // spelled in another case is used again.
        std::string folder = host::resolvePath(p.substr(0, i));
        if (host::pathExists(folder)) continue;
        if (mkdir(folder.c_str(), 0777) != 0) logWithPath("File: cannot create folder ", String(folder.c_str()));
    }
}

Array<StringPair> File::listDirectory(String pattern) {
    Array<StringPair> list;
    std::string p = host::normalisePath(pattern.chars());
    size_t slash = p.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    std::string wildcard = slash == std::string::npos ? p : p.substr(slash + 1);
    if (wildcard.empty()) return list;
    if (wildcard == "*.*") wildcard = "*";  // every name, with or without a dot
    folder = host::resolvePath(folder);
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        logWithPath("File: cannot list folder ", String(folder.c_str()));
        return list;
    }
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        // Without FNM_PERIOD, "*" also matches names that begin with a dot.
        if (fnmatch(wildcard.c_str(), name, FNM_CASEFOLD | FNM_NOESCAPE) != 0) continue;
        // Files only: no folders, FIFOs or devices, which no reader could take.
        if (!host::isRegularFile(folder + "/" + name)) continue;
        list.push(StringPair(String(name), String("")));
    }
    closedir(dir);
    // readdir promises no order, so the list is sorted here.
    std::sort(list.begin(), list.end(), listedBefore);
    return list;
}

String File::getSaveFolder() {
    std::string base = host::userDataFolder();
    if (base.empty()) {
        debugLog("File: no user data folder (HOME is not set)");
        return String();
    }
    // The final "/" matters: createDirectories makes only the folders that stand before a
    // separator.
    String folder((base + "/Tarn Studios/").c_str());
    createDirectories(folder);
    return folder;
}

String File::getExeFolder() {
    std::string exe = host::executablePath();
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) {
        debugLog("File: cannot find the program's folder");
        return String();
    }
    // The + 1 keeps the separator: "/opt/game/run" gives "/opt/game/".
    return String(exe.substr(0, slash + 1).c_str());
}

String File::getSpecialFolder(int32_t kind) {
    // Any other kind leaves key null and ends in an empty String.
    const char* key = kind == kMusicFolder ? "MUSIC" : kind == kDocumentsFolder ? "DOCUMENTS" : nullptr;
    std::string folder = key ? host::userSpecialFolder(key) : std::string();
    if (folder.empty()) return String();
    // Made when missing, so a file copied there is where the message says.
    createDirectories(String((folder + "/").c_str()));
    return String(folder.c_str());
}

bool File::flush() {
    if (!stream) return false;
    // The order matters: fflush hands stdio's buffer to the system, and only then can fsync put
    // those bytes on the disk. A short write noted earlier fails at once.
    bool ok = !writeFailed && std::fflush(stream) == 0 && !std::ferror(stream) && fsync(fileno(stream)) == 0;
    if (!ok) debugLog("File: writing the open file failed");
    return ok;
}

bool File::renameFile(String from, String to) {
    std::string source = hostPath(from), target = hostPath(to);
    // rename works only within one file system, so a temporary file belongs beside its target.
    if (source.empty() || target.empty() || std::rename(source.c_str(), target.c_str()) != 0) {
        logWithPath("File: cannot rename ", from);
        return false;
    }
    return true;
}

bool File::removeFile(String path) {
    std::string p = hostPath(path);
    if (p.empty()) return false;
    if (unlink(p.c_str()) == 0) return true;
    if (errno != ENOENT) logWithPath("File: cannot remove ", path);
    return false;
}

}  // namespace QV
