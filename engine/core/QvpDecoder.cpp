/*
 * Loads images made of two sizes, a raw deflate alpha plane and a JPEG that supplies the colour.
 * The work is split in two: decodeQvp only checks the sizes and the JPEG header and registers a
 * record without pixels, with decodeQvpPixels as its lazyLoader. That function later opens the
 * file again from the record's name, offset and size, inflates the alpha, and decodes the JPEG
 * with it into RGBA for the upload.
 */
#include "engine/core/QvpDecoder.h"

#include <zlib.h>

#include <cstring>
#include <new>

#include "engine/core/DebugLog.h"
#include "engine/core/ImageSize.h"
#include "engine/core/ImageSource.h"
#include "engine/core/JpegDecoder.h"
#include "engine/core/TextureRegistry.h"

namespace QV {

namespace {

// Reads the two sizes and leaves the source at the JPEG. False when the
// compressed plane does not fit the image's bytes.
bool readAlphaSizes(ImageSource& source, int32_t* compressed, int32_t* raw) {
    return source.readInt32(compressed) && source.readInt32(raw) && *compressed >= 0 && *raw >= 0 &&
           *compressed <= source.remaining();
}

bool rawSizeMatches(int32_t raw, uint32_t width, uint32_t height) {
    // One alpha byte a pixel. The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32
    // and match an empty plane.
    return int64_t{raw} == int64_t{width} * int64_t{height};
}

// Exactly `rawSize` bytes from a complete raw deflate stream.
bool inflateAlpha(const uint8_t* compressed, int32_t compressedSize, uint8_t* alpha, int32_t rawSize) {
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // Negative window bits tell zlib to expect no header or checksum around the data.
    if (inflateInit2(&stream, -15) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(compressed);
    stream.avail_in = static_cast<uInt>(compressedSize);
    stream.next_out = alpha;
    stream.avail_out = static_cast<uInt>(rawSize);
    int result = Z_OK;
    do {
        result = inflate(&stream, Z_FINISH);
    } while (result == Z_OK);
    // Both tests are needed: a plane that is too short ends the stream with fewer bytes, one that
    // is too long fills the output before the stream ends.
    const bool complete = result == Z_STREAM_END && stream.total_out == static_cast<uLong>(rawSize);
    inflateEnd(&stream);
    return complete;
}

bool decodeQvpImage(TextureRecord* record) {
    ImageSource source;
    if (source.open(record->name.c_str(), record->sourceOffset, record->sourceSize) != ImageSource::Status::Ok)
        return false;
    int32_t compressedSize = 0;
    int32_t rawSize = 0;
    // Checked again against the record, because the file is read afresh and the record's size was
    // fixed earlier.
    if (!readAlphaSizes(source, &compressedSize, &rawSize) || !rawSizeMatches(rawSize, record->width, record->height))
        return false;
    std::unique_ptr<uint8_t[]> compressed(new (std::nothrow) uint8_t[static_cast<size_t>(compressedSize)]);
    std::unique_ptr<uint8_t[]> alpha = allocateTextureBuffer(static_cast<size_t>(rawSize));
    if (!compressed || !alpha || !source.read(compressed.get(), static_cast<size_t>(compressedSize)) ||
        !inflateAlpha(compressed.get(), compressedSize, alpha.get(), rawSize))
        return false;
    // No longer needed, so it is freed before the larger pixel buffer is allocated.
    compressed.reset();

    // The source now stands just past the alpha plane, where the JPEG starts.
    JpegReader reader(&source);
    if (!reader.readHeader() || reader.width() != record->width || reader.height() != record->height) return false;
    std::unique_ptr<uint8_t[]> pixels = allocateTextureBuffer(size_t{record->width} * record->height * 4);
    if (!pixels || !reader.decodeRgba(pixels.get(), alpha.get())) return false;
    return uploadTexturePixels(record, std::move(pixels), 4);
}

}  // namespace

TextureRecord* decodeQvp(const char* path, int32_t offset, int32_t size) {
    if (TextureRecord* shared = findTextureSource(path, offset, size)) return shared;
    ImageSource source;
    if (source.open(path, offset, size) != ImageSource::Status::Ok) return nullptr;
    int32_t compressedSize = 0;
    int32_t rawSize = 0;
    // The compressed plane is skipped, not inflated, so damage inside it shows only when the
    // pixels are decoded.
    if (!readAlphaSizes(source, &compressedSize, &rawSize) || !source.skip(compressedSize)) {
        debugLog(String("Image sizes disagree with the file: ").concat(path).c_str());
        return nullptr;
    }
    JpegReader reader(&source);
    if (!reader.readHeader()) return nullptr;
    if (!rawSizeMatches(rawSize, reader.width(), reader.height())) {
        debugLog(String("Image sizes disagree with the image: ").concat(path).c_str());
        return nullptr;
    }
    if (!isAcceptableImageSize(reader.width(), reader.height())) {
        debugLog("Image too large for a texture");
        return nullptr;
    }
    TextureRecord* record = addTextureRecord(path, offset, size, reader.width(), reader.height());
    // Set last, once all the checks have passed; the record has its size but no pixels yet.
    record->lazyLoader.store(&decodeQvpPixels);
    return record;
}

bool decodeQvpPixels(TextureRecord* record) {
    if (!record) return false;
    if (decodeQvpImage(record)) return true;
    // The record is kept on failure; only the log and the false answer tell of it.
    debugLog(String("Failed to decode image '").concat(record->name).concat("'").c_str());
    return false;
}

}  // namespace QV
