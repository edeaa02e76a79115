#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// jpeglib.h needs FILE and size_t declared first.
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace QV {

class ImageSource;
struct TextureRecord;

// libjpeg over an image source, with its errors turned into false answers.
// The image data must be complete: a stream that ends before its last
// scanline is refused (a missing end marker after it is tolerated).
class JpegReader {
public:
    explicit JpegReader(ImageSource* source);
    ~JpegReader();
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // False when libjpeg refuses the stream.
    bool readHeader();
    uint32_t width() const { return decompress.image_width; }
    uint32_t height() const { return decompress.image_height; }
    // Decodes the whole image into width x height RGBA pixels: grey g gives
    // (g, g, g), colour (r, g, b); alpha from `alpha` (one byte a pixel, row
    // after row) or 255. False for a stream libjpeg refuses or one that
    // decodes to other than 1 or 3 components.
    bool decodeRgba(uint8_t* rgba, const uint8_t* alpha);

private:
    static constexpr size_t BUFFER_BYTES = 4096;

    struct ErrorTrap {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };
    struct SourceManager {
        jpeg_source_mgr manager;
        ImageSource* source;
        // Set once every scanline is in: the end marker alone may be missing.
        bool imageComplete;
        JOCTET buffer[BUFFER_BYTES];
    };

    static void onError(j_common_ptr info);
    static void onMessage(j_common_ptr info);
    static void initSource(j_decompress_ptr info);
    static boolean fillInputBuffer(j_decompress_ptr info);
    static void skipInputData(j_decompress_ptr info, long count);
    static void termSource(j_decompress_ptr info);

    jpeg_decompress_struct decompress;
    ErrorTrap trap;
    SourceManager input;
    bool created = false;
};

// The JPEG loader: the texture of the image at (offset, size) of the file (the
// one already decoded from there, if any), or null.
TextureRecord* decodeJpeg(const char* path, int32_t offset, int32_t size);

}  // namespace QV
