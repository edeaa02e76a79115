/*
 * Decodes JPEG data from an image source through libjpeg and turns it into a registered texture.
 * JpegReader gives libjpeg its own error and source callbacks: bytes arrive in blocks through
 * fillInputBuffer, and an error jumps back to the setjmp in readHeader or decodeRgba, which then
 * answers false. readHeader must succeed before the sizes are used or decodeRgba is called.
 * decodeJpeg runs the whole path, from the search for a shared record to the upload.
 */
#include "engine/core/JpegDecoder.h"

#include <jerror.h>

#include <cstring>

#include "engine/core/DebugLog.h"
#include "engine/core/DeviceTextures.h"
#include "engine/core/ImageSize.h"
#include "engine/core/ImageSource.h"
#include "engine/core/TextureRegistry.h"

namespace QV {

JpegReader::JpegReader(ImageSource* source) {
    // Zeroing also leaves bytes_in_buffer at 0, so libjpeg asks fillInputBuffer for data at its
    // first read and initSource has nothing to do.
    std::memset(&decompress, 0, sizeof decompress);
    std::memset(&trap, 0, sizeof trap);
    std::memset(&input, 0, sizeof input);
    decompress.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = &JpegReader::onError;
    trap.manager.output_message = &JpegReader::onMessage;
    input.source = source;
    input.manager.init_source = &JpegReader::initSource;
    input.manager.fill_input_buffer = &JpegReader::fillInputBuffer;
    input.manager.skip_input_data = &JpegReader::skipInputData;
    input.manager.resync_to_restart = &jpeg_resync_to_restart;
    input.manager.term_source = &JpegReader::termSource;
}

JpegReader::~JpegReader() {
    if (created) jpeg_destroy_decompress(&decompress);
}

// Back to the setjmp of the call that reached libjpeg.
void JpegReader::onError(j_common_ptr info) {
    // The cast holds only while manager is the first member of ErrorTrap; SourceManager relies on
    // the same layout.
    auto* errorTrap = reinterpret_cast<ErrorTrap*>(info->err);
    std::longjmp(errorTrap->jump, 1);
}

// Warnings and traces are not printed: debugLog is the one log channel.
void JpegReader::onMessage(j_common_ptr) {}

void JpegReader::initSource(j_decompress_ptr) {}

boolean JpegReader::fillInputBuffer(j_decompress_ptr info) {
    auto* in = reinterpret_cast<SourceManager*>(info->src);
    const size_t got = in->source->readSome(in->buffer, BUFFER_BYTES);
    if (got == 0) {
        // Running dry before the last scanline is an error; ERREXIT does not return. Afterwards a
        // made-up end marker lets jpeg_finish_decompress complete.
        if (!in->imageComplete) ERREXIT(info, JERR_INPUT_EOF);
        in->buffer[0] = 0xFF;
        in->buffer[1] = JPEG_EOI;
        in->manager.next_input_byte = in->buffer;
        in->manager.bytes_in_buffer = 2;
        return TRUE;
    }
    in->manager.next_input_byte = in->buffer;
    in->manager.bytes_in_buffer = got;
    return TRUE;
}

void JpegReader::skipInputData(j_decompress_ptr info, long count) {
    auto* in = reinterpret_cast<SourceManager*>(info->src);
    // Skips may span several blocks: with 1000 bytes buffered, a skip of 5000 drops those,
    // refills, and takes the other 4000 from the new block.
    while (count > 0) {
        if (static_cast<size_t>(count) <= in->manager.bytes_in_buffer) {
            in->manager.next_input_byte += count;
            in->manager.bytes_in_buffer -= static_cast<size_t>(count);
            return;
        }
        count -= static_cast<long>(in->manager.bytes_in_buffer);
        in->manager.bytes_in_buffer = 0;
        fillInputBuffer(info);
    }
}

void JpegReader::termSource(j_decompress_ptr) {}

bool JpegReader::readHeader() {
    if (setjmp(trap.jump)) return false;
    // Set before the create call, so that a jump out of it still leads to the destroy call; the
    // zeroed struct makes that possible.
    created = true;
    jpeg_create_decompress(&decompress);
    decompress.src = &input.manager;
    return jpeg_read_header(&decompress, TRUE) == JPEG_HEADER_OK;
}

bool JpegReader::decodeRgba(uint8_t* rgba, const uint8_t* alpha) {
    // The jump target set by readHeader died when that call returned, so this call needs its own.
    if (setjmp(trap.jump)) return false;
    jpeg_start_decompress(&decompress);
    const int components = decompress.output_components;
    // The caller sized its buffer from width() and height(), so an output of another size must not
    // be written.
    if ((components != 1 && components != 3) || decompress.output_width != decompress.image_width ||
        decompress.output_height != decompress.image_height)
        return false;
    const JDIMENSION width = decompress.output_width;
    // The row comes from libjpeg's image pool, which frees it; a jump out of the loop therefore
    // leaks nothing.
    JSAMPARRAY line = (*decompress.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&decompress), JPOOL_IMAGE,
                                                      width * static_cast<JDIMENSION>(components), 1);
    uint8_t* out = rgba;
    const uint8_t* a = alpha;
    while (decompress.output_scanline < decompress.output_height) {
        if (jpeg_read_scanlines(&decompress, line, 1) != 1) return false;
        const JSAMPLE* s = line[0];
        for (JDIMENSION x = 0; x < width; ++x, out += 4, s += components) {
            out[0] = s[0];
            out[1] = components == 3 ? s[1] : s[0];
            out[2] = components == 3 ? s[2] : s[0];
            out[3] = a ? *a++ : 255;
        }
    }
    input.imageComplete = true;
    jpeg_finish_decompress(&decompress);
    return true;
}

TextureRecord* decodeJpeg(const char* path, int32_t offset, int32_t size) {
    if (TextureRecord* shared = findTextureSource(path, offset, size)) return shared;
    ImageSource source;
    if (source.open(path, offset, size) != ImageSource::Status::Ok) return nullptr;
    JpegReader reader(&source);
    if (!reader.readHeader()) return nullptr;
    // Checked before the pixel buffer is allocated, since the header alone decides how large that
    // would be.
    if (!isAcceptableImageSize(reader.width(), reader.height())) {
        debugLog("Image too large for a texture");
        return nullptr;
    }
    std::unique_ptr<uint8_t[]> pixels = allocateTextureBuffer(size_t{reader.width()} * reader.height() * 4);
    if (!pixels || !reader.decodeRgba(pixels.get(), nullptr)) return nullptr;

    TextureRecord* record = addTextureRecord(path, offset, size, reader.width(), reader.height());
    // The record is registered before the upload, so a failed upload has to take it out again.
    if (!uploadTexturePixels(record, std::move(pixels), 4)) {
        removeTextureRecord(record);
        return nullptr;
    }
    clearStageTexture(0);
    return record;
}

}  // namespace QV
