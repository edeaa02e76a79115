/*
 * Reads little-endian integers and four-character tags from bytes it points to but doesn't own, so
 * the bytes must outlive the span and any sub-span.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace QV::host::win {

// Bounds-checked little-endian reads from a byte block; callers check fits() first.
struct ByteSpan {
    const uint8_t* data = nullptr;
    size_t size = 0;

    // Subtracting avoids the wrap that offset + length could suffer. With size 10 and offset 8,
    // length 2 fits and 3 doesn't.
    bool fits(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }
    uint16_t u16(size_t at) const { return static_cast<uint16_t>(data[at] | (data[at + 1] << 8)); }
    uint32_t u32(size_t at) const {
        return static_cast<uint32_t>(data[at]) | (static_cast<uint32_t>(data[at + 1]) << 8) |
               (static_cast<uint32_t>(data[at + 2]) << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
    }
    int32_t i32(size_t at) const { return static_cast<int32_t>(u32(at)); }
    // Checks its own bounds; the array of 5 is four characters plus the terminator, which isn't
    // compared.
    bool tagIs(size_t at, const char (&tag)[5]) const {
        return fits(at, 4) && data[at] == tag[0] && data[at + 1] == tag[1] && data[at + 2] == tag[2] &&
               data[at + 3] == tag[3];
    }
    ByteSpan sub(size_t offset, size_t length) const { return {data + offset, length}; }
};

}  // namespace QV::host::win
