/*
 * Builds Windows cursor files in memory, low byte first, so tests have pictures whose pixels they
 * know. A picture is first encoded as a bitmap or a PNG, then wrapped by the one-picture writer;
 * the animated writer takes such finished files as frames and nests them in RIFF chunks. Inner
 * parts are built before the headers around them, because those headers state their sizes.
 */
#include "tests/support/CursorFileWriter.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace QV::test {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The size field leaves out the padding byte that keeps the next chunk on an even offset: a 5-byte
// body is stored with size 5 but takes 4 + 4 + 5 + 1 = 14 bytes.
void putChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body) {
    putTag(out, tag);
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) out.push_back(0);
}

// Rows bottom-up: colours, then the mask with a set bit where alpha is 0.
std::vector<uint8_t> bitmapImage(const CursorPicture& p, CursorEncoding encoding) {
    // Colours go in by first appearance with alpha ignored, so pixels that differ only in alpha
    // share an entry. The picture must have at most 256 distinct colours, as an index is one byte.
    std::vector<uint32_t> palette;
    if (encoding == CursorEncoding::kPalette8) {
        for (uint32_t c : p.pixels)
            if (std::find(palette.begin(), palette.end(), c & 0xFFFFFF) == palette.end())
                palette.push_back(c & 0xFFFFFF);
    }
    const int bits = encoding == CursorEncoding::kPalette8 ? 8 : 32;
    std::vector<uint8_t> out;
    put32(out, 40);
    put32(out, static_cast<uint32_t>(p.width));
    // The height counts colour rows and mask rows together, so a 32-row picture says 64.
    put32(out, static_cast<uint32_t>(p.height * 2));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    for (int i = 0; i < 4; ++i) put32(out, 0);  // compression, image size, resolution
    put32(out, static_cast<uint32_t>(palette.size()));
    put32(out, 0);
    for (uint32_t c : palette) put32(out, c);
    // Both strides round up to whole 4-byte units: 5 pixels at 8 bits are 40 bits, and (40 + 31) /
    // 32 * 4 = 8 bytes.
    const size_t colourStride = (static_cast<size_t>(p.width) * bits + 31) / 32 * 4;
    const size_t maskStride = (static_cast<size_t>(p.width) + 31) / 32 * 4;
    for (int y = p.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(colourStride, 0);
        for (int x = 0; x < p.width; ++x) {
            uint32_t c = p.pixels[static_cast<size_t>(y) * p.width + x];
            if (bits == 32) {
                // Low byte first gives blue, green, red, alpha: 0x80112233 becomes 33 22 11 80.
                for (int b = 0; b < 4; ++b) row[x * 4 + b] = static_cast<uint8_t>(c >> (8 * b));
            } else {
                row[x] =
                    static_cast<uint8_t>(std::find(palette.begin(), palette.end(), c & 0xFFFFFF) - palette.begin());
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = p.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride, 0);
        // The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1. Partly transparent
        // pixels leave their bit clear.
        for (int x = 0; x < p.width; ++x)
            if ((p.pixels[static_cast<size_t>(y) * p.width + x] >> 24) == 0) row[x / 8] |= 0x80 >> (x % 8);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<uint8_t> pngImage(const CursorPicture& p) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.width);
    image.height = static_cast<png_uint_32>(p.height);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the size needed; the second one writes the image and
    // sets the size really used.
    png_image_write_to_memory(&image, nullptr, &size, 0, p.pixels.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, p.pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

}  // namespace

CursorPicture solidCursorPicture(int width, int height, uint32_t argb, int hotX, int hotY) {
    CursorPicture p{width, height, hotX, hotY, std::vector<uint32_t>(static_cast<size_t>(width) * height, argb)};
    for (int y = 0; y < height; ++y) p.pixels[static_cast<size_t>(y) * width] = 0;
    return p;
}

std::vector<uint8_t> writeCurFile(const CursorPicture& picture, CursorEncoding encoding) {
    std::vector<uint8_t> image = encoding == CursorEncoding::kPng ? pngImage(picture) : bitmapImage(picture, encoding);
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 2);  // cursor
    put16(out, 1);
    // One byte holds each side, so 256 becomes 0, which the format reads as 256.
    out.push_back(static_cast<uint8_t>(picture.width & 0xFF));
    out.push_back(static_cast<uint8_t>(picture.height & 0xFF));
    out.push_back(0);
    out.push_back(0);
    put16(out, static_cast<uint32_t>(picture.hotX));
    put16(out, static_cast<uint32_t>(picture.hotY));
    put32(out, static_cast<uint32_t>(image.size()));
    put32(out, 6 + 16);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

std::vector<uint8_t> writeAniFile(const AniSpec& spec) {
    // The sequence decides the step count when there is one: 2 frames played as 0, 1, 0 make 3
    // steps.
    const uint32_t steps = static_cast<uint32_t>(!spec.sequence.empty() ? spec.sequence.size()
                                                 : !spec.rates.empty()  ? spec.rates.size()
                                                                        : spec.frames.size());
    std::vector<uint8_t> body;
    putTag(body, "ACON");
    std::vector<uint8_t> header;
    // Nine 4-byte fields, this size included, make the 36.
    put32(header, 36);
    put32(header, static_cast<uint32_t>(spec.frames.size()));
    put32(header, steps);
    for (int i = 0; i < 4; ++i) put32(header, 0);  // width, height, bit count, planes
    put32(header, spec.defaultRate);
    // The 2 is added only when a "seq " chunk follows, so the header and the chunks agree.
    put32(header, 1u | (spec.sequence.empty() ? 0u : 2u));
    putChunk(body, "anih", header);
    if (!spec.rates.empty()) {
        std::vector<uint8_t> rates;
        for (uint32_t r : spec.rates) put32(rates, r);
        putChunk(body, "rate", rates);
    }
    if (!spec.sequence.empty()) {
        std::vector<uint8_t> seq;
        for (uint32_t s : spec.sequence) put32(seq, s);
        putChunk(body, "seq ", seq);
    }
    std::vector<uint8_t> list;
    putTag(list, "fram");
    for (const std::vector<uint8_t>& frame : spec.frames) putChunk(list, "icon", frame);
    putChunk(body, "LIST", list);
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    // The size includes the "ACON" tag, which already stands at the start of the body.
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void writeBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace QV::test
