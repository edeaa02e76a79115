#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QV::test {

// The bytes as a raw deflate stream (no zlib header or checksum).
std::string rawDeflate(const std::vector<uint8_t>& bytes);

// A ".qvp" image from its parts, the two sizes as given (so a test can make
// them disagree): int32 compressed size, int32 raw size, the deflated alpha
// plane, the JPEG.
std::string assembleQvp(int32_t compressedSize, int32_t rawSize, const std::string& deflatedAlpha,
                        const std::string& jpeg);

// A well-formed ".qvp": the JPEG (width x height) with one alpha byte a pixel.
std::string encodeQvp(const std::string& jpeg, const std::vector<uint8_t>& alpha);

}  // namespace QV::test
