#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace QV::host {

// The one little-endian reader of every binary format, the engine's and the
// host layers' alike. Reads are bounded by the block: one that does not fit
// answers 0 and reads nothing, so a reader that checks fits() first (to tell
// a short file from a zero) can never read past the end either.
struct ByteSpan {
    const uint8_t* data = nullptr;
    size_t size = 0;

    bool fits(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }
    uint16_t u16(size_t at) const {
        if (!fits(at, 2)) return 0;
        return static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
    }
    uint32_t u32(size_t at) const {
        if (!fits(at, 4)) return 0;
        return static_cast<uint32_t>(data[at]) | (static_cast<uint32_t>(data[at + 1]) << 8) |
               (static_cast<uint32_t>(data[at + 2]) << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
    }
    int32_t i32(size_t at) const { return static_cast<int32_t>(u32(at)); }
    // The four bytes as an IEEE float.
    float f32(size_t at) const {
        const uint32_t bits = u32(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    bool tagIs(size_t at, const char (&tag)[5]) const {
        return fits(at, 4) && data[at] == tag[0] && data[at + 1] == tag[1] && data[at + 2] == tag[2] &&
               data[at + 3] == tag[3];
    }
    // The part from offset, cut to the block: empty when offset lies past its end.
    ByteSpan sub(size_t offset, size_t length) const {
        if (offset > size) return {};
        return {data + offset, length <= size - offset ? length : size - offset};
    }
};

// Front-to-back reads over a block; a read that does not fit answers false
// and leaves the value and the position as they were.
class ByteCursor {
public:
    explicit ByteCursor(ByteSpan bytes) : bytes(bytes) {}

    bool u32(uint32_t& value) {
        if (!bytes.fits(at, 4)) return false;
        value = bytes.u32(at);
        at += 4;
        return true;
    }
    bool i32(int32_t& value) {
        uint32_t word = 0;
        if (!u32(word)) return false;
        value = static_cast<int32_t>(word);
        return true;
    }
    bool f32(float& value) {
        if (!bytes.fits(at, 4)) return false;
        value = bytes.f32(at);
        at += 4;
        return true;
    }
    bool fits(size_t length) const { return bytes.fits(at, length); }
    bool atEnd() const { return at == bytes.size; }
    size_t position() const { return at; }

private:
    ByteSpan bytes;
    size_t at = 0;
};

}  // namespace QV::host
