#include <ogg/ogg.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/videoclip/TheoraStream.h"
#include "tests/fuzz/FuzzHarnesses.h"
#include "tests/support/TempFolder.h"

namespace QV::fuzz {

namespace {

using host::videoclip::TheoraStream;

// A hostile clip may hold thousands of empty packets, each a repeat of a large
// picture: one pass stops after this many decoded pixels.
constexpr uint64_t PIXELS_PER_PASS = 40'000'000;

struct TheoraSetup {
    test::TempFolder folder;
    const std::string path = folder / "fuzz.ogv";
};

bool writeInput(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Every whole page of the input given its right checksum, so that mutations
// of the pages reach the decoder instead of only dropping the page; answers
// whether any checksum changed.
bool fixPageChecksums(std::string& bytes) {
    bool changed = false;
    size_t at = 0;
    while ((at = bytes.find("OggS", at)) != std::string::npos) {
        const size_t segments = at + 27 <= bytes.size() ? static_cast<uint8_t>(bytes[at + 26]) : 0;
        const size_t headerBytes = 27 + segments;
        if (at + 27 > bytes.size() || at + headerBytes > bytes.size()) break;
        size_t bodyBytes = 0;
        for (size_t s = 0; s < segments; ++s) bodyBytes += static_cast<uint8_t>(bytes[at + 27 + s]);
        if (at + headerBytes + bodyBytes > bytes.size()) {
            ++at;
            continue;
        }
        auto* header = reinterpret_cast<unsigned char*>(bytes.data() + at);
        unsigned char stored[4];
        std::memcpy(stored, header + 22, 4);
        ogg_page page{header, static_cast<long>(headerBytes), header + headerBytes, static_cast<long>(bodyBytes)};
        ogg_page_checksum_set(&page);
        changed = changed || std::memcmp(stored, header + 22, 4) != 0;
        at += headerBytes + bodyBytes;
    }
    return changed;
}

struct Pass {
    int64_t frames = 0;
    uint64_t sum = 0;
};

// Decodes from where the stream stands to its end (or the pixel budget).
Pass decodeToTheEnd(TheoraStream& stream) {
    Pass pass;
    const size_t pixels = static_cast<size_t>(stream.width()) * static_cast<size_t>(stream.height());
    std::vector<uint8_t> rgb(pixels * 3);
    double time = 0.0;
    for (uint64_t spent = 0; spent < PIXELS_PER_PASS && stream.decodeFrame(rgb.data(), time); spent += pixels) {
        ++pass.frames;
        uint64_t timeBits = 0;
        std::memcpy(&timeBits, &time, sizeof timeBits);
        pass.sum = pass.sum * 31 + timeBits + rgb[0] + rgb[rgb.size() / 2] + rgb.back();
    }
    return pass;
}

bool play(const std::string& path) {
    TheoraStream stream;
    if (!stream.open(path)) return false;
    if (stream.width() <= 0 || stream.height() <= 0 || stream.width() > TheoraStream::MAX_SIDE ||
        stream.height() > TheoraStream::MAX_SIDE)
        __builtin_trap();
    const Pass first = decodeToTheEnd(stream);
    if (!stream.rewind()) __builtin_trap();  // it opened a moment ago
    const Pass second = decodeToTheEnd(stream);
    // The same file plays the same way from its start.
    if (first.frames != second.frames || first.sum != second.sum) __builtin_trap();
    return true;
}

}  // namespace

bool runTheoraInput(const uint8_t* data, size_t size) {
    static TheoraSetup once;
    std::string input(reinterpret_cast<const char*>(data), size);
    if (!writeInput(once.path, input)) return false;
    if (play(once.path)) return true;
    return fixPageChecksums(input) && writeInput(once.path, input) && play(once.path);
}

const MutationDictionary& theoraDictionary() {
    // Page and packet marks, granule and size fields, frame rates.
    static const MutationDictionary dictionary{
        {0, 1, 2, -1, 0x5367674f /* OggS */, 0x65687480 /* 0x80 "the" */, 0x61726f /* "ora" */, 0x100, 0x1000, 0x1010,
         0x7fffffff, static_cast<int32_t>(0x80000000), 0x00020000, 0x04000000},
        {"OggS", "\x80theora", "\x81theora", "\x82theora", "\x01vorbis", std::string("\0\0\0\0", 4)}};
    return dictionary;
}

}  // namespace QV::fuzz
