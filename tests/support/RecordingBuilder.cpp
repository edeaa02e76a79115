/*
 * Appends input records to one byte string and reads such bytes back as integers. Calls chain
 * because each returns the builder, and cut() works on whatever has been appended so far.
 */
#include "tests/support/RecordingBuilder.h"

namespace QV::test {

void RecordingBuilder::putInt(int32_t value) {
    // Shifting the unsigned form gives the two's complement bytes: -2 becomes FE FF FF FF.
    uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<char>((v >> shift) & 0xFF));
}

RecordingBuilder& RecordingBuilder::record(int32_t timeMs, int32_t kind, std::initializer_list<int32_t> payload) {
    putInt(timeMs);
    putInt(kind);
    for (int32_t value : payload) putInt(value);
    return *this;
}

RecordingBuilder& RecordingBuilder::goalAdded(int32_t timeMs, const std::string& value, const std::string& screen,
                                              const std::string& target) {
    record(timeMs, 13);
    for (const std::string* text : {&value, &screen, &target}) {
        putInt(static_cast<int32_t>(text->size()));
        data += *text;
    }
    return *this;
}

RecordingBuilder& RecordingBuilder::cut(size_t byteCount) {
    // Cutting more bytes than there are leaves an empty string instead of wrapping the unsigned
    // size.
    data.resize(byteCount < data.size() ? data.size() - byteCount : 0);
    return *this;
}

std::vector<int32_t> littleEndianInts(const std::string& bytes) {
    std::vector<int32_t> values;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        uint32_t v = 0;
        // Going through unsigned char keeps bytes from 0x80 up from being sign-extended into the
        // higher bits.
        for (size_t b = 0; b < 4; ++b) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + b])) << (8 * b);
        values.push_back(static_cast<int32_t>(v));
    }
    return values;
}

}  // namespace QV::test
