#include "tools/Mp3Encoder.h"

#include <lame.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace QV::sample {

std::string encodeMp3(const test::PcmSpec& spec) {
    if (spec.channels < 1 || spec.channels > 2 || spec.rate <= 0 || spec.frames <= 0 || !spec.sample) return {};
    // LAME fills tables that all its encoders share as one starts: one encode at a time.
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> lock(oneAtATime);
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), &lame_close);
    if (!lame) return {};
    lame_set_num_channels(lame.get(), spec.channels);
    lame_set_in_samplerate(lame.get(), spec.rate);
    lame_set_out_samplerate(lame.get(), spec.rate);
    lame_set_mode(lame.get(), spec.channels == 2 ? JOINT_STEREO : MONO);
    lame_set_brate(lame.get(), 96);
    lame_set_quality(lame.get(), 5);
    // A constant bit rate needs no info frame written back at the start.
    lame_set_bWriteVbrTag(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) return {};

    constexpr int kBlock = 4096;
    // LAME's own bound on the output of a block: 1.25 times the samples and 7200.
    std::vector<unsigned char> buffer(kBlock * 5 / 4 + 7200);
    std::vector<float> left(kBlock), right(kBlock);
    std::string out;
    for (long start = 0; start < spec.frames; start += kBlock) {
        const int count = static_cast<int>(std::min<long>(kBlock, spec.frames - start));
        for (int i = 0; i < count; ++i) {
            left[i] = std::clamp(spec.sample(start + i, 0), -1.0f, 1.0f);
            right[i] = spec.channels == 2 ? std::clamp(spec.sample(start + i, 1), -1.0f, 1.0f) : left[i];
        }
        const int written = lame_encode_buffer_ieee_float(lame.get(), left.data(), right.data(), count, buffer.data(),
                                                          static_cast<int>(buffer.size()));
        if (written < 0) return {};
        out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written));
    }
    const int flushed = lame_encode_flush(lame.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (flushed < 0) return {};
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(flushed));
    return out;
}

}  // namespace QV::sample
