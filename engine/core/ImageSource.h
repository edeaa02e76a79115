#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace QV {

// The bytes of one image inside a file: from an offset to the end of the
// file, or to offset + size. Reads never pass that end, so an image stored
// inside a larger file cannot read into what follows it.
class ImageSource {
public:
    enum class Status { Ok, Missing, OutOfRange };

    ImageSource() = default;
    ~ImageSource();
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    // Opens the file through the file manager. size 0: up to the end of the
    // file. OutOfRange for a negative offset or size, or one past the file.
    Status open(const char* path, int32_t offset, int32_t size);
    // Closes the file early; nothing more can be read.
    void close();

    // Exactly n bytes, or false.
    bool read(void* destination, size_t n);
    // Up to n bytes; answers how many were read (0 at the end).
    size_t readSome(void* destination, size_t n);
    bool skip(int64_t n);
    // A little-endian int32.
    bool readInt32(int32_t* value);
    int64_t remaining() const { return left; }

private:
    std::FILE* file = nullptr;
    int64_t left = 0;
};

}  // namespace QV
