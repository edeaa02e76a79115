#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace QV::test {

// The little-endian words of the engine's binary files.
inline void appendInt32(std::string& out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

inline void appendFloat32(std::string& out, float value) {
    int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    appendInt32(out, bits);
}

// Overwrites the four bytes at the offset.
inline void patchInt32(std::string& bytes, size_t at, int32_t value) {
    std::string word;
    appendInt32(word, value);
    bytes.replace(at, word.size(), word);
}

}  // namespace QV::test
