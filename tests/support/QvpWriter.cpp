/*
 * Builds ".qvp" image bytes in memory. encodeQvp deflates the alpha plane first, because the
 * compressed size must be known before assembleQvp can write the two sizes in front of the data.
 * assembleQvp joins its parts unchecked, so sizes that don't match the data pass through as given.
 */
#include "tests/support/QvpWriter.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

#include "tests/support/LittleEndian.h"

namespace QV::test {

std::string rawDeflate(const std::vector<uint8_t>& bytes) {
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // Negative window bits ask zlib for a raw stream with a 32 KB window.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // The bound depends on the settings made by deflateInit2, so it is asked for afterwards. With
    // that much room a single Z_FINISH call can complete the stream.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

std::string assembleQvp(int32_t compressedSize, int32_t rawSize, const std::string& deflatedAlpha,
                        const std::string& jpeg) {
    std::string out;
    appendInt32(out, compressedSize);
    appendInt32(out, rawSize);
    return out + deflatedAlpha + jpeg;
}

std::string encodeQvp(const std::string& jpeg, const std::vector<uint8_t>& alpha) {
    const std::string deflated = rawDeflate(alpha);
    return assembleQvp(static_cast<int32_t>(deflated.size()), static_cast<int32_t>(alpha.size()), deflated, jpeg);
}

}  // namespace QV::test
