/*
 * Decodes a single picture from a cursor or icon file into top-down ARGB pixels with a hot spot.
 * decodeIconFile checks the directory, picks an entry, and passes its bytes to decodePng or
 * decodeBitmap according to their first eight bytes. The decoder sets the size and pixels, and the
 * hot spot is set afterwards because it depends on the decoded size. Offsets and lengths read from
 * the file are checked against the span before use. A failure returns false with a reason in why,
 * and out may already be partly filled by then.
 */
#include "host/win/IconFile.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace QV::host::win {

namespace {

constexpr size_t kDirHeaderSize = 6;
constexpr size_t kDirEntrySize = 16;
constexpr uint16_t kTypeIcon = 1;
constexpr uint16_t kTypeCursor = 2;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool decodePng(ByteSpan image, CursorFrame& out, std::string& why) {
    png_image png;
    // libpng's simplified interface requires the structure zeroed and the version set before the
    // first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, image.data, image.size)) {
        why = "unreadable PNG image";
        return false;
    }
    // Beginning the read parses just the header, so an oversized picture is refused before memory
    // is allocated for its pixels.
    if (png.width == 0 || png.height == 0 || png.width > kMaxCursorSide || png.height > kMaxCursorSide) {
        png_image_free(&png);
        why = "PNG image of unsupported size";
        return false;
    }
    // Blue, green, red, alpha bytes are 0xAARRGGBB words on this little-endian layout.
    png.format = PNG_FORMAT_BGRA;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    // A row stride of 0 means rows packed without gaps, which matches the layout of pixels.
    if (!png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        why = "damaged PNG image";
        return false;
    }
    return true;
}

// A bitmap with its colour rows followed by a one-bit mask, both bottom-up, twice the picture's height in the header.
bool decodeBitmap(ByteSpan image, CursorFrame& out, std::string& why) {
    if (!image.fits(0, kInfoHeaderSize)) {
        why = "image header truncated";
        return false;
    }
    uint32_t headerSize = image.u32(0);
    int32_t width = image.i32(4);
    int32_t doubleHeight = image.i32(8);
    uint16_t planes = image.u16(12);
    uint16_t bits = image.u16(14);
    uint32_t compression = image.u32(16);
    uint32_t coloursUsed = image.u32(32);
    if (headerSize < kInfoHeaderSize || headerSize > image.size) {
        why = "bad image header size";
        return false;
    }
    // These limits also keep the size sums below small. A double height of 1 would halve to no
    // rows, so 2 is the least accepted.
    if (width <= 0 || width > kMaxCursorSide || doubleHeight <= 1 || doubleHeight > 2 * kMaxCursorSide) {
        why = "image of unsupported size";
        return false;
    }
    if (planes != 1 || compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
        why = "unsupported image format";
        return false;
    }
    const size_t w = static_cast<size_t>(width);
    // The stored height counts the colour rows and the mask rows: 64 means a picture 32 high.
    const size_t h = static_cast<size_t>(doubleHeight / 2);
    size_t paletteCount = 0;
    if (bits <= 8) {
        size_t full = size_t{1} << bits;
        if (coloursUsed > full) {
            why = "palette larger than the bit depth allows";
            return false;
        }
        // Zero colours used means a full palette, such as 16 entries at 4 bits.
        paletteCount = coloursUsed ? coloursUsed : full;
    }
    // The palette, colour rows and mask follow the header in that order, and rows are padded to 4
    // bytes. For 32 x 32 at 4 bits with a 40-byte header and full palette, colours start at 40 +
    // 64 = 104, colour rows take 16 bytes, the mask starts at 104 + 512 = 616, and its 4-byte rows
    // end at 744.
    const size_t paletteAt = headerSize;
    const size_t colourAt = paletteAt + paletteCount * 4;
    const size_t colourStride = (w * bits + 31) / 32 * 4;
    const size_t maskStride = (w + 31) / 32 * 4;
    const size_t maskAt = colourAt + colourStride * h;
    if (!image.fits(paletteAt, paletteCount * 4) || !image.fits(colourAt, colourStride * h)) {
        why = "image data truncated";
        return false;
    }
    // Pictures with an alpha channel may leave the mask out; others need it.
    const bool hasMask = image.fits(maskAt, maskStride * h);
    if (!hasMask && bits != 32) {
        why = "image mask truncated";
        return false;
    }

    out.width = width;
    out.height = static_cast<int>(h);
    out.pixels.assign(w * h, 0);
    bool anyAlpha = false;
    for (size_t y = 0; y < h; ++y) {
        // Rows are stored bottom-up, so the top row y = 0 is read from stored row h - 1.
        const uint8_t* row = image.data + colourAt + (h - 1 - y) * colourStride;
        uint32_t* dst = out.pixels.data() + y * w;
        for (size_t x = 0; x < w; ++x) {
            uint32_t argb = 0;
            if (bits == 32) {
                const uint8_t* p = row + x * 4;
                argb = (static_cast<uint32_t>(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
                // One pixel with non-zero alpha is enough to treat the whole picture as having an
                // alpha channel.
                anyAlpha = anyAlpha || p[3] != 0;
            } else if (bits == 24) {
                const uint8_t* p = row + x * 3;
                argb = (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
            } else {
                size_t bitPos = x * bits;
                // Pixels fill each byte from its high bits down. At 4 bits, x = 0 is shifted by 4
                // and x = 1 by 0; at 1 bit, x = 10 is in byte 1, shifted by 5.
                uint32_t index = (row[bitPos / 8] >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
                // A short palette can leave indexes with no entry; those pixels stay black.
                if (index < paletteCount) {
                    const uint8_t* p = image.data + paletteAt + index * 4;
                    argb = (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
                }
            }
            dst[x] = argb;
        }
    }
    // The alpha values are used as they are and the mask is ignored. A 32-bit picture whose alpha
    // is zero throughout goes on to the mask instead.
    if (anyAlpha) return true;
    // No alpha channel: the mask decides. A set mask bit over a non-black colour
    // inverts the screen, which a colour cursor cannot do; it is drawn black.
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* mask = hasMask ? image.data + maskAt + (h - 1 - y) * maskStride : nullptr;
        uint32_t* dst = out.pixels.data() + y * w;
        for (size_t x = 0; x < w; ++x) {
            // Without a mask every pixel becomes opaque. Mask bits also run from the high bit, so
            // x = 10 tests bit 5 of byte 1.
            bool transparent = mask && ((mask[x / 8] >> (7 - x % 8)) & 1);
            uint32_t rgb = dst[x] & 0x00FFFFFF;
            if (!transparent)
                dst[x] = 0xFF000000 | rgb;
            else
                dst[x] = rgb ? 0xFF000000 : 0;
        }
    }
    return true;
}

}  // namespace

bool decodeIconFile(ByteSpan file, CursorFrame& out, std::string& why) {
    if (!file.fits(0, kDirHeaderSize) || file.u16(0) != 0) {
        why = "not a cursor or icon file";
        return false;
    }
    uint16_t type = file.u16(2);
    uint16_t count = file.u16(4);
    if ((type != kTypeIcon && type != kTypeCursor) || count == 0) {
        why = "not a cursor or icon file";
        return false;
    }
    if (!file.fits(kDirHeaderSize, count * kDirEntrySize)) {
        why = "image directory truncated";
        return false;
    }
    size_t best = 0;
    int bestDistance = -1;
    for (size_t i = 0; i < count; ++i) {
        size_t at = kDirHeaderSize + i * kDirEntrySize;
        // The directory holds each side in one byte, where 0 stands for 256.
        int w = file.data[at] ? file.data[at] : 256;
        int h = file.data[at + 1] ? file.data[at + 1] : 256;
        int distance = std::abs(w - 32) + std::abs(h - 32);
        // Only a strictly smaller distance replaces the choice, so the earlier entry wins a tie:
        // 16 x 16 and 48 x 48 are both 32 away. The initial -1 makes the first entry be taken
        // whatever its size.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = at;
        }
    }
    uint32_t length = file.u32(best + 8);
    uint32_t offset = file.u32(best + 12);
    if (length == 0 || !file.fits(offset, length)) {
        why = "image data outside the file";
        return false;
    }
    ByteSpan image = file.sub(offset, length);
    // The directory doesn't say which encoding an entry uses, so the image's own leading bytes
    // decide.
    bool isPng =
        image.fits(0, sizeof kPngSignature) && std::memcmp(image.data, kPngSignature, sizeof kPngSignature) == 0;
    if (!(isPng ? decodePng(image, out, why) : decodeBitmap(image, out, why))) return false;
    if (type == kTypeCursor) {
        // Clamped to keep the hot spot inside the picture: 40 in a picture 32 wide becomes 31.
        // These two directory fields hold a hot spot in cursor files only, hence the type check.
        out.hotX = std::min<int>(file.u16(best + 4), out.width - 1);
        out.hotY = std::min<int>(file.u16(best + 6), out.height - 1);
    } else {
        out.hotX = out.width / 2;
        out.hotY = out.height / 2;
    }
    return true;
}

}  // namespace QV::host::win
