/*
 * Encodes generated sound into Ogg Vorbis, either as single pages or as the bytes of a file. A
 * tone is first turned into a sample function, so tones and other sounds share the one encoder
 * loop in writePcmVorbisPages. That loop passes samples to libvorbis, packets to the Ogg stream
 * and finished pages to the sink.
 */
#include "tests/support/OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace QV::test {

void appendOggPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

namespace {

PcmSpec toneSamples(const ToneSpec& spec) {
    PcmSpec pcm;
    pcm.channels = spec.channels;
    pcm.rate = spec.rate;
    // Rounds to the nearest frame: 0.5 seconds at 22050 Hz are 11025 frames.
    pcm.frames = std::lround(spec.seconds * spec.rate);
    // Captures spec by value because the function outlives this call's argument. The channel is
    // ignored, so all channels carry the same tone.
    pcm.sample = [spec](long frame, int) {
        double t = static_cast<double>(frame) / spec.rate;
        return spec.amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * spec.frequency * t));
    };
    return pcm;
}

}  // namespace

std::string makeOggVorbis(const ToneSpec& spec) { return encodeOggVorbis(toneSamples(spec)); }

bool writeVorbisPages(const ToneSpec& spec, int serial, const std::function<void(const ogg_page&)>& sink) {
    return writePcmVorbisPages(toneSamples(spec), serial, sink);
}

std::string encodeOggVorbis(const PcmSpec& spec) {
    std::string out;
    if (!writePcmVorbisPages(spec, 1234, [&out](const ogg_page& page) { appendOggPage(out, page); })) return {};
    return out;
}

bool writePcmVorbisPages(const PcmSpec& spec, int serial, const std::function<void(const ogg_page&)>& sink) {
    vorbis_info info;
    vorbis_info_init(&info);
    // A refusal comes before the first page, so the sink is not called at all; info needs clearing
    // even then.
    if (vorbis_encode_init_vbr(&info, spec.channels, spec.rate, spec.quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet header, headerComment, headerCode;
    // A decoder needs these three packets first, in this order. They are flushed before any audio,
    // since Vorbis wants audio to begin on a new page.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) sink(page);

    const long total = spec.frames;
    const long step = 1024;
    long written = 0;
    bool ended = false;
    bool flushed = false;
    while (!ended && !flushed) {
        // For 2500 frames the counts are 1024, 1024, 452 and then 0, which takes the other branch.
        long count = std::min(step, total - written);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i)
                for (int c = 0; c < spec.channels; ++c) buffer[c][i] = spec.sample(written + i, c);
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            written += count;
        } else {
            // Zero samples mark the end of the sound. The encoder then releases the blocks it
            // still holds, drained below, and marks the last packet as the end of the stream.
            vorbis_analysis_wrote(&dsp, 0);
            flushed = true;
        }
        // Blocks do not match the chunks written: one chunk may complete none or several.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                // A page per packet keeps pages small, as a damaged-file test wants.
                while (ogg_stream_flush(&stream, &page) != 0) {
                    sink(page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }

    while (ogg_stream_flush(&stream, &page) != 0) sink(page);

    // The block and the encoder state refer to info, so it is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

}  // namespace QV::test
