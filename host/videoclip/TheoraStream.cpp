/*
 * Plays the Theora track of an Ogg file picture by picture, converting each to RGB. Opening finds
 * the track, reads its headers, checks the sizes, sets up the decoder and scans the file's end for
 * the length. File bytes then pass through the sync state as pages, through the stream state as
 * packets and into the decoder. The file position and the one packet held back from the headers
 * link opening to decoding, so both must survive the scan of the end. A failure while opening
 * closes everything and keeps the reason.
 */
#include "host/videoclip/TheoraStream.h"

#include <cstring>
#include <vector>

#include "host/fs/PathLookup.h"
#include "host/videoclip/YCbCrToRgb.h"

namespace QV::host::videoclip {

namespace {

constexpr long CHUNK = 16384;
// The tail read for the last granule position starts with this and doubles.
constexpr long TAIL = 65536;

// An identification header starts with the type byte 0x80 and the six letters of the codec's name;
// the length is tested first so that the comparison stays inside the packet.
bool isTheoraHeader(const ogg_packet& packet) {
    return packet.bytes >= 7 && packet.packet[0] == 0x80 && std::memcmp(packet.packet + 1, "theora", 6) == 0;
}

// A granule of -1 means that no page giving a position was found.
struct Tail {
    ogg_int64_t lastGranule = -1;
    bool sawPage = false;
    bool lastPageEnds = false;
};

// Scans the pages of the track in the last `size` bytes of the file.
Tail readTail(std::FILE* file, long fileSize, long size, int serial) {
    Tail tail;
    if (size > fileSize) size = fileSize;
    if (std::fseek(file, fileSize - size, SEEK_SET) != 0) return tail;
    // A separate sync state keeps the pages waiting to be decoded untouched.
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    long left = size;
    while (left > 0) {
        const long want = left < CHUNK ? left : CHUNK;
        char* buffer = ogg_sync_buffer(&sync, want);
        const size_t got = std::fread(buffer, 1, static_cast<size_t>(want), file);
        if (got == 0) break;
        ogg_sync_wrote(&sync, static_cast<long>(got));
        left -= static_cast<long>(got);
        ogg_page page;
        int r;
        while ((r = ogg_sync_pageout(&sync, &page)) != 0) {
            // Reading usually starts in the middle of a page, which shows as a negative result
            // until the next page start is found. Pages of other tracks are passed over.
            if (r < 0 || ogg_page_serialno(&page) != serial) continue;
            tail.sawPage = true;
            // A page on which no packet ends carries position -1, so the last real position is
            // kept.
            if (ogg_page_granulepos(&page) >= 0) tail.lastGranule = ogg_page_granulepos(&page);
            // Overwritten by each page of the track, so the final one decides.
            tail.lastPageEnds = ogg_page_eos(&page) != 0;
        }
    }
    ogg_sync_clear(&sync);
    return tail;
}

}  // namespace

TheoraStream::~TheoraStream() { close(); }

double TheoraStream::framesPerSecond() const {
    return info.fps_denominator ? static_cast<double>(info.fps_numerator) / info.fps_denominator : 0.0;
}

bool TheoraStream::fail(const char* why) {
    reason = why;
    close();
    return false;
}

// Each part has its own pointer or flag, so this works from any stage of opening and may be called
// repeatedly. The path and the failure reason are left alone, because rewind and fail need them.
void TheoraStream::close() {
    if (decoder) th_decode_free(decoder);
    decoder = nullptr;
    if (setup) th_setup_free(setup);
    setup = nullptr;
    if (infoReady) {
        th_info_clear(&info);
        th_comment_clear(&comment);
    }
    infoReady = false;
    if (streamReady) ogg_stream_clear(&stream);
    streamReady = false;
    if (syncReady) ogg_sync_clear(&sync);
    syncReady = false;
    if (file) std::fclose(file);
    file = nullptr;
    pendingPacket = false;
    decodedFrames = 0;
    pictureWidth = pictureHeight = 0;
    length = 0.0;
}

bool TheoraStream::open(const std::string& path) {
    close();
    reason.clear();
    filePath = path;
    file = std::fopen(resolvePath(normalisePath(path.c_str())).c_str(), "rb");
    if (!file) return fail("the file cannot be opened");
    ogg_sync_init(&sync);
    syncReady = true;
    th_info_init(&info);
    th_comment_init(&comment);
    infoReady = true;
    if (!readHeaders()) return false;
    // Both are divisors: the denominator in framesPerSecond, the numerator in decodeFrame.
    if (info.fps_numerator == 0 || info.fps_denominator == 0) return fail("the frame rate is zero");
    // The decoder allocates whole frames: those are bounded too, not only the picture.
    if (info.pic_width == 0 || info.pic_height == 0 || info.pic_width > MAX_SIDE || info.pic_height > MAX_SIDE ||
        info.frame_width > MAX_SIDE + 16 || info.frame_height > MAX_SIDE + 16 ||
        info.pic_x + info.pic_width > info.frame_width || info.pic_y + info.pic_height > info.frame_height)
        return fail("the picture size is out of range");
    if (info.pixel_fmt == TH_PF_RSVD) return fail("the pixel format is unknown");
    pictureWidth = static_cast<int32_t>(info.pic_width);
    pictureHeight = static_cast<int32_t>(info.pic_height);
    decoder = th_decode_alloc(&info, setup);
    if (!decoder) return fail("the decoder cannot be set up");
    // Comes after the decoder's setup, since turning a granule position into a time needs the
    // decoder.
    return scanTail();
}

// Going back means opening again from the start, headers included, so the decoder holds nothing
// from earlier pictures. It can fail for the same reasons as open.
bool TheoraStream::rewind() {
    const std::string path = filePath;
    return open(path);
}

bool TheoraStream::readChunk() {
    char* buffer = ogg_sync_buffer(&sync, CHUNK);
    const size_t got = std::fread(buffer, 1, CHUNK, file);
    ogg_sync_wrote(&sync, static_cast<long>(got));
    return got > 0;
}

// Feeds the next page of the chosen track to the stream state, reading more of the file whenever
// no whole page is buffered. False means that the file has no more bytes to give.
bool TheoraStream::nextTheoraPage() {
    for (;;) {
        ogg_page page;
        const int r = ogg_sync_pageout(&sync, &page);
        if (r == 0) {
            if (!readChunk()) return false;
            continue;
        }
        if (r < 0 || ogg_page_serialno(&page) != serial) continue;
        ogg_stream_pagein(&stream, &page);
        return true;
    }
}

bool TheoraStream::readHeaders() {
    // The first page of each track comes before any other page; the Theora
    // track is the one whose first packet is a Theora identification header.
    while (!streamReady) {
        ogg_page page;
        const int r = ogg_sync_pageout(&sync, &page);
        if (r == 0) {
            if (!readChunk()) return fail("no Theora track");
            continue;
        }
        if (r < 0) continue;
        // Once a page that doesn't begin a track turns up, no further track can start, so the
        // search ends.
        if (!ogg_page_bos(&page)) return fail("no Theora track");
        // Each track is tried in a stream state of its own, because that state is tied to one
        // serial number.
        ogg_stream_state candidate;
        ogg_stream_init(&candidate, ogg_page_serialno(&page));
        ogg_stream_pagein(&candidate, &page);
        ogg_packet packet;
        if (ogg_stream_packetout(&candidate, &packet) == 1 && isTheoraHeader(packet) &&
            th_decode_headerin(&info, &comment, &setup, &packet) > 0) {
            // The plain copy takes over the candidate's buffers. For this reason only a rejected
            // candidate is cleared; clearing this one too would free memory still in use.
            stream = candidate;
            streamReady = true;
            serial = ogg_page_serialno(&page);
        } else {
            ogg_stream_clear(&candidate);
        }
    }
    for (;;) {
        ogg_packet packet;
        const int r = ogg_stream_packetout(&stream, &packet);
        // Zero means that the stream holds no complete packet, and a header may need several pages
        // before it is whole.
        if (r == 0) {
            if (!nextTheoraPage()) return fail("the Theora headers are incomplete");
            continue;
        }
        // A lost page: a missing header shows as the wrong packet next.
        if (r < 0) continue;
        const int h = th_decode_headerin(&info, &comment, &setup, &packet);
        if (h < 0) return fail("the Theora headers are damaged");
        // Zero means that the headers are complete and this packet is already picture data.
        if (h == 0) {
            // The first picture: decoded by the first decodeFrame.
            pending = packet;
            // Only the packet's description is copied; its bytes still belong to the stream state.
            // No page may be added to the stream before decodeFrame has used it.
            pendingPacket = true;
            return true;
        }
    }
}

bool TheoraStream::scanTail() {
    // Decoding goes on from where the headers were read.
    const long decodingAt = std::ftell(file);
    if (decodingAt < 0 || std::fseek(file, 0, SEEK_END) != 0) return fail("the file cannot be read");
    const long size = std::ftell(file);
    Tail tail;
    // The span doubles until a page of the track is found or the whole file is covered. For 200000
    // bytes the spans are 65536, 131072 and 262144, the last cut down to the file's size.
    for (long span = TAIL;; span *= 2) {
        tail = readTail(file, size, span, serial);
        if (tail.sawPage || span >= size) break;
    }
    // Bytes already buffered in the sync state came from before this position, so reading must
    // resume exactly here.
    if (std::fseek(file, decodingAt, SEEK_SET) != 0) return fail("the file cannot be read");
    // Only a last page marked as the end of the stream shows that the track is whole.
    if (!tail.lastPageEnds) return fail("the Theora track is cut short");
    // The position of the last picture gives its end time, so the length includes the time it is
    // shown. Without a position the length is zero.
    length = tail.lastGranule >= 0 ? th_granule_time(decoder, tail.lastGranule) : 0.0;
    if (length < 0.0) length = 0.0;
    return true;
}

// Loops until one picture decodes, so gaps and damaged packets cost pictures but don't stop
// playback. False means that the track has ended or nothing is open.
bool TheoraStream::decodeFrame(uint8_t* rgb, double& time) {
    if (!decoder) return false;
    for (;;) {
        ogg_packet packet;
        // The packet that ended the header reading goes first; skipping it would lose the opening
        // key picture.
        if (pendingPacket) {
            packet = pending;
            pendingPacket = false;
        } else {
            const int r = ogg_stream_packetout(&stream, &packet);
            if (r < 0) continue;  // a gap in the track: go on with the next packet
            if (r == 0) {
                if (!nextTheoraPage()) return false;
                continue;
            }
        }
        ogg_int64_t granule = -1;
        const int r = th_decode_packetin(decoder, &packet, &granule);
        // A duplicate frame is a success: the previous picture is delivered again with a new time.
        if (r != 0 && r != TH_DUPFRAME) continue;  // a damaged picture is skipped
        // The granule position gives the true frame number even after lost pictures; the running
        // count stands in when there is none.
        const ogg_int64_t frame = granule >= 0 ? th_granule_frame(decoder, granule) : decodedFrames;
        decodedFrames = frame + 1;
        // Multiplying first keeps fractional rates exact: frame 30 at 30000/1001 starts at 30 *
        // 1001 / 30000 = 1.001 seconds.
        time = static_cast<double>(frame) * info.fps_denominator / info.fps_numerator;
        convert(rgb);
        return true;
    }
}

void TheoraStream::convert(uint8_t* rgb) {
    th_ycbcr_buffer buffer;
    if (th_decode_ycbcr_out(decoder, buffer) != 0) return;
    const PlaneView planes[3] = {{buffer[0].data, buffer[0].stride},
                                 {buffer[1].data, buffer[1].stride},
                                 {buffer[2].data, buffer[2].stride}};
    // The colour planes are halved across in 4:2:2 and 4:2:0, and halved down only in 4:2:0. A 640
    // by 480 frame in 4:2:0 has colour planes of 320 by 240.
    const int32_t shiftX = info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int32_t shiftY = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    // The offsets select the visible picture inside the larger coded frame, so rgb needs room for
    // the picture's size, not the frame's.
    convertYCbCrToRgb(planes, static_cast<int32_t>(info.pic_x), static_cast<int32_t>(info.pic_y), pictureWidth,
                      pictureHeight, shiftX, shiftY, rgb);
}

}  // namespace QV::host::videoclip
