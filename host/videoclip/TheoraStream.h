#pragma once

#include <theora/theoradec.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace QV::host::videoclip {

// The Theora track of an Ogg file, decoded frame by frame into packed RGB on
// the caller's thread. Pages of other tracks (a Vorbis sound track) are read
// past. A file that is missing, is not Ogg Theora, has an oversized picture
// or lacks the end of its Theora track (cut short) does not open.
class TheoraStream {
public:
    // Pictures beyond this on either side are refused.
    static constexpr int32_t MAX_SIDE = 4096;

    TheoraStream() = default;
    ~TheoraStream();
    TheoraStream(const TheoraStream&) = delete;
    TheoraStream& operator=(const TheoraStream&) = delete;

    // False, with the reason in error(), when the file cannot be played.
    bool open(const std::string& path);
    void close();
    // Back to the first frame.
    bool rewind();

    // Decodes the next frame into rgb (width() * height() * 3 bytes) and
    // gives the time it is due, in seconds from the start. False at the end.
    bool decodeFrame(uint8_t* rgb, double& time);

    int32_t width() const { return pictureWidth; }
    int32_t height() const { return pictureHeight; }
    // Seconds, up to the end of the last frame.
    double duration() const { return length; }
    double framesPerSecond() const;
    const std::string& error() const { return reason; }

private:
    bool fail(const char* why);
    // Reads one more chunk of the file into the sync layer; false at the end of the file.
    bool readChunk();
    // Hands the next page to the Theora stream; false at the end of the file.
    bool nextTheoraPage();
    bool readHeaders();
    // Reads the end of the file: the last granule position and the end-of-track flag.
    bool scanTail();
    void convert(uint8_t* rgb);

    std::string filePath;
    std::string reason;
    std::FILE* file = nullptr;
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    bool syncReady = false;
    bool streamReady = false;
    int serial = 0;
    th_info info{};
    th_comment comment{};
    bool infoReady = false;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    // A data packet read while looking for the last header.
    bool pendingPacket = false;
    ogg_packet pending{};
    // Frames decoded since the start, for packets without a granule position.
    int64_t decodedFrames = 0;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    double length = 0.0;
};

}  // namespace QV::host::videoclip
