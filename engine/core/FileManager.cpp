/*
 * Provides a do-nothing base for file managers and the free functions that call the current one.
 * Most base methods return a neutral value, so a subclass overrides just what it supports; readAt
 * does real work on top of the virtual openStream. Each free function looks up
 * services().fileManager when called and forwards to it, or gives a neutral result when there is
 * none. Nothing is cached here, so a manager set or cleared takes effect at the next call.
 */
#include "engine/core/FileManager.h"

#include <climits>

#include "engine/core/EngineServices.h"

namespace QV {

bool FileManager::open(String, bool) { return false; }
void FileManager::close() {}
int32_t FileManager::readInt() { return 0; }
void FileManager::writeInt(int32_t) {}
String FileManager::readString() { return String(); }
void FileManager::writeString(String) {}
bool FileManager::exists(String) { return false; }
String FileManager::getSaveFolder() { return String(); }
Array<StringPair> FileManager::listDirectory(String) { return {}; }
String FileManager::readTextFile(String) { return String(); }
void FileManager::createDirectories(String) {}
int32_t FileManager::tell() { return 0; }
void FileManager::seek(int32_t) {}
int32_t FileManager::size() { return 0; }
float FileManager::readFloat() { return 0.0f; }
void FileManager::writeFloat(float) {}
void FileManager::writeChecksum(int32_t) {}
int32_t FileManager::readChecksum() { return 0; }
int32_t FileManager::checksum() { return 0; }
int32_t FileManager::fileSize(String) { return 0; }
String FileManager::getExeFolder() { return String(); }
std::FILE* FileManager::openStream(String, String) { return nullptr; }

// A subclass that overrides only openStream gets a working readAt from this. -1 is kept for a file
// that does not open; a negative offset, or a count that is not above 0, reads nothing and gives
// 0.
int32_t FileManager::readAt(String path, int64_t offset, uint8_t* out, int32_t bytes) {
    std::FILE* stream = openStream(std::move(path), String::borrow("rb"));
    if (!stream) return -1;
    size_t got = 0;
    // fseek takes a long, so where long has 32 bits a larger offset would be cut by the cast; the
    // LONG_MAX test stops it first. Seeking beyond the end succeeds, and fread then returns 0.
    if (offset >= 0 && offset <= LONG_MAX && bytes > 0 && std::fseek(stream, static_cast<long>(offset), SEEK_SET) == 0)
        got = std::fread(out, 1, static_cast<size_t>(bytes), stream);
    std::fclose(stream);
    return static_cast<int32_t>(got);
}
String FileManager::getSpecialFolder(int32_t) { return String(); }
bool FileManager::flush() { return false; }
bool FileManager::renameFile(String, String) { return false; }
bool FileManager::removeFile(String) { return false; }

bool fileOpen(String path, bool write) {
    return services().fileManager ? services().fileManager->open(std::move(path), write) : false;
}

std::FILE* fileOpenStream(String path, String mode) {
    return services().fileManager ? services().fileManager->openStream(std::move(path), std::move(mode)) : nullptr;
}

int32_t fileReadAt(String path, int64_t offset, uint8_t* out, int32_t bytes) {
    // With no manager the answer is -1, as for a file that does not open, because 0 is a valid
    // count.
    return services().fileManager ? services().fileManager->readAt(std::move(path), offset, out, bytes) : -1;
}

String fileReadString() { return services().fileManager ? services().fileManager->readString() : String(); }

void fileWriteString(String text) {
    if (services().fileManager) services().fileManager->writeString(std::move(text));
}

bool fileExists(String path) {
    return services().fileManager ? services().fileManager->exists(std::move(path)) : false;
}

String getSaveFolder() { return services().fileManager ? services().fileManager->getSaveFolder() : String(); }

void createDirectories(String path) {
    if (services().fileManager) services().fileManager->createDirectories(std::move(path));
}

Array<StringPair> listDirectory(String pattern) {
    return services().fileManager ? services().fileManager->listDirectory(std::move(pattern)) : Array<StringPair>();
}

String readTextFile(String path) {
    return services().fileManager ? services().fileManager->readTextFile(std::move(path)) : String();
}

String getExeFolder() { return services().fileManager ? services().fileManager->getExeFolder() : String(); }

String getDocumentsFolder() {
    return services().fileManager ? services().fileManager->getSpecialFolder(kDocumentsFolder) : String();
}

String getMusicFolder() {
    return services().fileManager ? services().fileManager->getSpecialFolder(kMusicFolder) : String();
}

}  // namespace QV
