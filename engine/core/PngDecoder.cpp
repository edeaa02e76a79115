/*
 * Decodes a PNG from an image source through libpng and registers it as a texture of 1 to 4
 * channels, 8 bits each. decodePng checks the signature itself, then PngDecode reads the header,
 * sets up the conversions and fills the rows. A libpng error jumps back to the setjmp of the
 * PngDecode method that is running, which answers false; the objects that own memory live in
 * decodePng and are released on its return.
 */
#include "engine/core/PngDecoder.h"

#include <png.h>

#include <csetjmp>

#include "engine/core/DebugLog.h"
#include "engine/core/ImageSize.h"
#include "engine/core/ImageSource.h"
#include "engine/core/TextureRegistry.h"

namespace QV {

namespace {

constexpr size_t SIGNATURE_BYTES = 8;

// libpng requires that an error handler does not return, hence the jump.
[[noreturn]] void pngErrorHandler(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void pngWarningHandler(png_structp, png_const_charp) {}

void readFromSource(png_structp png, png_bytep data, size_t length) {
    auto* source = static_cast<ImageSource*>(png_get_io_ptr(png));
    // A short read counts as an error, so libpng does not go on with a partly filled block.
    if (!source->read(data, length)) png_error(png, "Read Error");
}

// The libpng structures of one decode. The functions that may jump back out
// of libpng keep no object with a destructor in their own frame.
struct PngDecode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t channels = 0;

    ~PngDecode() {
        // info may still be null if its creation failed, and then only the read struct is
        // destroyed.
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }

    bool readHeader(ImageSource* source) {
        if (setjmp(png_jmpbuf(png))) return false;
        png_set_read_fn(png, source, &readFromSource);
        // decodePng has already consumed these bytes; without this call libpng would look for the
        // signature in what follows it.
        png_set_sig_bytes(png, SIGNATURE_BYTES);
        png_read_info(png, info);
        const png_byte colourType = png_get_color_type(png, info);
        const png_byte depth = png_get_bit_depth(png, info);
        if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        if (depth == 16) png_set_strip_16(png);
        // Scaled, so a 1-bit grey image reads 0 and 255.
        if (depth < 8 && (colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_expand_gray_1_2_4_to_8(png);
        if (depth < 8) png_set_packing(png);
        // Makes png_read_image run all the passes of an interlaced image.
        png_set_interlace_handling(png);
        // Applies the conversions to info; the channels and row size read below describe the
        // converted rows, not those in the file.
        png_read_update_info(png, info);
        width = png_get_image_width(png, info);
        height = png_get_image_height(png, info);
        channels = png_get_channels(png, info);
        // The caller lays out its buffer as width * channels bytes a row. A 10 pixel wide 16-bit
        // RGBA image has 80-byte rows in the file and passes with 40 after stripping.
        return png_get_bit_depth(png, info) == 8 && channels >= 1 && channels <= 4 &&
               png_get_rowbytes(png, info) == size_t{width} * static_cast<size_t>(channels);
    }

    bool readImage(png_bytepp rows) {
        if (setjmp(png_jmpbuf(png))) return false;
        png_read_image(png, rows);
        return true;
    }
};

}  // namespace

TextureRecord* decodePng(const char* path, int32_t offset, int32_t size) {
    if (TextureRecord* shared = findTextureSource(path, offset, size)) return shared;
    ImageSource source;
    const ImageSource::Status opened = source.open(path, offset, size);
    if (opened == ImageSource::Status::Missing) {
        debugLog("File does not exist");
        return nullptr;
    }
    png_byte signature[SIGNATURE_BYTES];
    if (opened != ImageSource::Status::Ok || !source.read(signature, sizeof signature) ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        return nullptr;

    PngDecode decode;
    decode.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &pngErrorHandler, &pngWarningHandler);
    if (!decode.png) return nullptr;
    decode.info = png_create_info_struct(decode.png);
    if (!decode.info || !decode.readHeader(&source)) return nullptr;
    if (!isAcceptableImageSize(decode.width, decode.height)) {
        debugLog("Image too large for a texture");
        return nullptr;
    }
    const size_t rowBytes = size_t{decode.width} * static_cast<size_t>(decode.channels);
    std::unique_ptr<uint8_t[]> pixels = allocateTextureBuffer(rowBytes * decode.height);
    std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[decode.height]);
    if (!pixels || !rows) return nullptr;
    // The rows point into one block without gaps, the layout that is handed to the upload.
    for (uint32_t y = 0; y < decode.height; ++y) rows[y] = pixels.get() + rowBytes * y;
    if (!decode.readImage(rows.get())) return nullptr;

    TextureRecord* record = addTextureRecord(path, offset, size, decode.width, decode.height);
    if (!uploadTexturePixels(record, std::move(pixels), decode.channels)) {
        removeTextureRecord(record);
        return nullptr;
    }
    // A missing device texture is only logged here; the record is still returned.
    if (record->deviceTexture == 0) debugLog("Error occured while lading glTexImage2D texture. ");
    return record;
}

}  // namespace QV
