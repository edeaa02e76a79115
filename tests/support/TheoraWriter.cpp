/*
 * Encodes painted RGB frames with libtheora and muxes them, with an optional Vorbis tone, into one
 * Ogg byte string. Each track is first turned into a list of pages marked as header or data, with
 * a time for the data. makeOggTheora then writes the headers in the order Ogg needs and merges the
 * data pages by time.
 */
#include "tests/support/TheoraWriter.h"

#include <theora/theoraenc.h>

#include <algorithm>
#include <vector>

#include "host/videoclip/YCbCrToRgb.h"

namespace QV::test {

namespace {

// An Ogg page copied into its own bytes, since an ogg_page only points into the stream's buffers,
// which later calls reuse. Only data pages are sorted by time, in seconds.
struct Page {
    std::string bytes;
    double time = 0.0;
    bool header = false;
};

std::string pageBytes(const ogg_page& page) {
    std::string out;
    appendOggPage(out, page);
    return out;
}

// The encoder's input planes, filled from packed RGB; chroma from each 2 x 2
// block's mean colour. Pixels beyond the picture repeat its edge.
struct Planes {
    // Chroma is halved in both directions, so the frame sizes are expected to be even.
    int frameWidth, frameHeight;
    std::vector<uint8_t> y, cb, cr;
    Planes(int fw, int fh)
        : frameWidth(fw),
          frameHeight(fh),
          y(size_t(fw) * fh),
          cb(size_t(fw / 2) * (fh / 2)),
          cr(size_t(fw / 2) * (fh / 2)) {}

    void fill(const uint8_t* rgb, int width, int height) {
        // Clamps to the last column and row: with a picture 30 wide in a frame 32 wide, columns 30
        // and 31 read column 29.
        auto at = [&](int x, int yy) {
            return rgb + (size_t(std::min(yy, height - 1)) * width + std::min(x, width - 1)) * 3;
        };
        for (int row = 0; row < frameHeight; ++row)
            for (int col = 0; col < frameWidth; ++col) {
                // Only the luma is kept here; the chroma comes from the block means below.
                const uint8_t* p = at(col, row);
                uint8_t l, u, v;
                host::videoclip::rgbToYCbCr(p[0], p[1], p[2], l, u, v);
                y[size_t(row) * frameWidth + col] = l;
            }
        for (int row = 0; row < frameHeight / 2; ++row)
            for (int col = 0; col < frameWidth / 2; ++col) {
                int sum[3] = {0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    // k walks the 2 x 2 block: bit 0 is the column and bit 1 the row.
                    const uint8_t* p = at(col * 2 + (k & 1), row * 2 + (k >> 1));
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
                uint8_t l, u, v;
                // Adding 2 before dividing by 4 rounds to nearest: a sum of 10 gives 3, not 2.
                host::videoclip::rgbToYCbCr(uint8_t((sum[0] + 2) / 4), uint8_t((sum[1] + 2) / 4),
                                            uint8_t((sum[2] + 2) / 4), l, u, v);
                cb[size_t(row) * (frameWidth / 2) + col] = u;
                cr[size_t(row) * (frameWidth / 2) + col] = v;
            }
    }

    // Hands out pointers into the planes without copying, so this object must live as long as the
    // buffer is used. Rows have no padding, so the stride equals the width.
    void describe(th_ycbcr_buffer buffer) {
        buffer[0] = {frameWidth, frameHeight, frameWidth, y.data()};
        buffer[1] = {frameWidth / 2, frameHeight / 2, frameWidth / 2, cb.data()};
        buffer[2] = {frameWidth / 2, frameHeight / 2, frameWidth / 2, cr.data()};
    }
};

std::vector<Page> theoraPages(const TheoraClipSpec& spec, const FramePainter& paint) {
    th_info info;
    th_info_init(&info);
    // Rounds up to a multiple of 16: 32 stays 32 and 33 becomes 48. A frameWidth that is given is
    // used unrounded.
    info.frame_width = static_cast<ogg_uint32_t>(spec.frameWidth > 0 ? spec.frameWidth : (spec.width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((spec.height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(spec.width);
    info.pic_height = static_cast<ogg_uint32_t>(spec.height);
    info.pic_x = info.pic_y = 0;
    info.fps_numerator = static_cast<ogg_uint32_t>(spec.fpsNumerator);
    info.fps_denominator = static_cast<ogg_uint32_t>(spec.fpsDenominator);
    info.aspect_numerator = info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.target_bitrate = 0;
    info.quality = spec.quality;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    std::vector<Page> pages;
    // libtheora returns null for settings it refuses. The empty list then leaves makeOggTheora
    // with the sound pages, if there are any.
    if (!encoder) {
        th_info_clear(&info);
        return pages;
    }
    ogg_stream_state stream;
    // 5678 is the stream's serial number. Tracks sharing an Ogg file need different ones, or a
    // reader can't tell their pages apart.
    ogg_stream_init(&stream, 5678);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    ogg_page page;
    // The headers must be drained before the first picture goes in; a positive result means
    // another packet was produced.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        // The identification header alone on the first page.
        if (packet.b_o_s)
            while (ogg_stream_flush(&stream, &page) != 0) pages.push_back({pageBytes(page), 0.0, true});
    }
    while (ogg_stream_flush(&stream, &page) != 0) pages.push_back({pageBytes(page), 0.0, true});

    Planes planes(static_cast<int>(info.frame_width), static_cast<int>(info.frame_height));
    std::vector<uint8_t> rgb(size_t(spec.width) * spec.height * 3);
    for (int i = 0; i < spec.frames; ++i) {
        paint(i, rgb.data());
        planes.fill(rgb.data(), spec.width, spec.height);
        th_ycbcr_buffer buffer;
        planes.describe(buffer);
        th_encode_ycbcr_in(encoder, buffer);
        // The flag is true for the last picture only, and marks its packet as the end of the
        // stream.
        while (th_encode_packetout(encoder, i == spec.frames - 1, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            // Flushing after every packet keeps two pictures from sharing a page, so sound can be
            // placed between them.
            while (ogg_stream_flush(&stream, &page) != 0) {
                const double time = th_granule_time(encoder, ogg_page_granulepos(&page));
                pages.push_back({pageBytes(page), time, false});
            }
        }
    }
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    return pages;
}

std::vector<Page> vorbisPages(const ToneSpec& tone) {
    std::vector<Page> pages;
    bool data = false;
    writeVorbisPages(tone, 1234, [&](const ogg_page& page) {
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        // Header pages have granule position 0. The first other value switches to data for good,
        // and the time is then the sample position over the rate: 22050 at 44100 Hz is 0.5 s.
        if (granule != 0) data = true;
        pages.push_back({pageBytes(page), data ? double(granule) / tone.rate : 0.0, !data});
    });
    return pages;
}

}  // namespace

std::string makeOggTheora(const TheoraClipSpec& spec, const FramePainter& paint) {
    std::vector<Page> video = theoraPages(spec, paint);
    std::vector<Page> sound = spec.sound ? vorbisPages(*spec.sound) : std::vector<Page>{};
    std::string out;
    // Both tracks' first pages, then the rest of both headers, then data by time.
    if (!video.empty()) out += video.front().bytes;
    // Ogg wants the first page of every track before any other page, so these two are written
    // ahead of the loop.
    if (!sound.empty()) out += sound.front().bytes;
    std::vector<Page> data;
    for (auto* track : {&video, &sound})
        for (size_t i = 1; i < track->size(); ++i) {
            if ((*track)[i].header) {
                out += (*track)[i].bytes;
            } else {
                data.push_back((*track)[i]);
            }
        }
    // A stable sort keeps pages with equal times in the order collected: a track's own pages stay
    // in sequence, and pictures come before sound.
    std::stable_sort(data.begin(), data.end(), [](const Page& a, const Page& b) { return a.time < b.time; });
    for (const Page& p : data) out += p.bytes;
    return out;
}

uint32_t solidFrameColour(int index) {
    // Steps of 3/8 of the range on each channel at different rates.
    const uint32_t r = uint32_t(40 + (index * 96) % 176);
    const uint32_t g = uint32_t(40 + (index * 56 + 60) % 176);
    const uint32_t b = uint32_t(40 + (index * 136 + 120) % 176);
    // Channels stay between 40 and 215. Frame 0 is (40, 100, 160) and frame 1 is (136, 156, 120),
    // or 0x889C78.
    return r << 16 | g << 8 | b;
}

FramePainter solidFrames(const TheoraClipSpec& spec) {
    // The painter captures just the pixel count, so it may outlive the spec. It must be used with
    // a buffer of that same picture size.
    const size_t pixels = size_t(spec.width) * spec.height;
    return [pixels](int index, uint8_t* rgb) {
        const uint32_t c = solidFrameColour(index);
        for (size_t i = 0; i < pixels; ++i) {
            rgb[3 * i] = uint8_t(c >> 16);
            rgb[3 * i + 1] = uint8_t(c >> 8);
            rgb[3 * i + 2] = uint8_t(c);
        }
    };
}

}  // namespace QV::test
