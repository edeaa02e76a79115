/*
 * Reads a bounded stretch of a file in order. open positions the file and sets left, and each read
 * or skip lowers left by what it consumed, which is what keeps callers inside the image. An object
 * is meant for one open.
 */
#include "engine/core/ImageSource.h"

#include <sys/types.h>

#include "engine/core/FileManager.h"
#include "host/LittleEndian.h"

namespace QV {

ImageSource::~ImageSource() {
    if (file) std::fclose(file);
}

ImageSource::Status ImageSource::open(const char* path, int32_t offset, int32_t size) {
    if (!path) return Status::Missing;
    file = fileOpenStream(String(path), String("rb"));
    if (!file) return Status::Missing;
    // On these failures the file stays open until close or the destructor, but left is still 0, so
    // reads yield nothing.
    if (offset < 0 || size < 0 || fseeko(file, 0, SEEK_END) != 0) return Status::OutOfRange;
    const int64_t length = ftello(file);
    if (length < offset) return Status::OutOfRange;
    // Subtracting avoids adding offset and size, whose int32 sum could overflow.
    const int64_t available = length - offset;
    if (size > available) return Status::OutOfRange;
    if (fseeko(file, offset, SEEK_SET) != 0) return Status::OutOfRange;
    left = size != 0 ? size : available;
    return Status::Ok;
}

void ImageSource::close() {
    if (file) std::fclose(file);
    file = nullptr;
    left = 0;
}

size_t ImageSource::readSome(void* destination, size_t n) {
    if (!file || left <= 0) return 0;
    if (static_cast<int64_t>(n) > left) n = static_cast<size_t>(left);
    const size_t got = std::fread(destination, 1, n, file);
    left -= static_cast<int64_t>(got);
    return got;
}

bool ImageSource::read(void* destination, size_t n) {
    // Refused before reading, so a request that is too long consumes nothing.
    if (static_cast<int64_t>(n) > left) return false;
    return readSome(destination, n) == n;
}

bool ImageSource::skip(int64_t n) {
    if (!file || n < 0 || n > left) return false;
    if (fseeko(file, n, SEEK_CUR) != 0) return false;
    left -= n;
    return true;
}

bool ImageSource::readInt32(int32_t* value) {
    uint8_t b[4];
    if (!read(b, sizeof b)) return false;
    *value = host::ByteSpan{b, sizeof b}.i32(0);
    return true;
}

}  // namespace QV
