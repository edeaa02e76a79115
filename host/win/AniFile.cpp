/*
 * Decodes a RIFF animated cursor in two passes. The first walks the chunks and only notes where
 * the header, tables and icon images lie; the second checks the header's counts against them, then
 * builds the steps and decodes the images. Results are collected in locals and moved to the caller
 * at the end, so a refusal leaves the caller's frames and steps as they were and puts the reason
 * in why.
 */
#include "host/win/AniFile.h"

#include <algorithm>
#include <cmath>

#include "host/win/IconFile.h"

namespace QV::host::win {

namespace {

constexpr size_t kChunkHeader = 8;
constexpr size_t kAniHeaderSize = 36;
constexpr uint32_t kFlagIconFrames = 1;
constexpr uint32_t kFlagSequence = 2;

// Converts sixtieths of a second, rounded to the nearest millisecond: 3 gives 50 and 10 gives 167.
// The largest 32-bit inputs need the 64-bit result.
uint64_t jiffiesToMs(uint32_t jiffies) { return static_cast<uint64_t>(std::llround(jiffies * (1000.0 / 60.0))); }

// Calls visit(tag offset, body) for each chunk in [begin, end); false when a chunk overruns.
template <typename Visit>
bool forEachChunk(ByteSpan file, size_t begin, size_t end, Visit visit) {
    size_t at = begin;
    while (at + kChunkHeader <= end) {
        uint32_t length = file.u32(at + 4);
        // The loop condition guarantees room for the chunk header, so this subtraction cannot
        // wrap.
        if (length > end - at - kChunkHeader) return false;
        visit(at, file.sub(at + kChunkHeader, length));
        // Chunks are padded to an even length: a 5-byte body advances by 14. A tail shorter than a
        // chunk header ends the walk without an error.
        at += kChunkHeader + length + (length & 1);
    }
    return true;
}

}  // namespace

bool decodeAniFile(ByteSpan file, std::vector<CursorFrame>& frames, std::vector<CursorStep>& steps, std::string& why) {
    if (!file.tagIs(0, "RIFF") || !file.tagIs(8, "ACON")) {
        why = "not an animated cursor";
        return false;
    }
    // Some writers get the RIFF length wrong; never read past the file either way.
    size_t end = std::min<size_t>(file.size, static_cast<size_t>(file.u32(4)) + kChunkHeader);

    ByteSpan header, rates, sequence;
    bool haveHeader = false, haveRates = false, haveSequence = false;
    std::vector<ByteSpan> icons;
    // The walk starts after the RIFF tag, the length and the ACON tag. A repeated header or table
    // replaces the earlier one, while icons from several lists accumulate.
    bool whole = forEachChunk(file, 12, end, [&](size_t tag, ByteSpan body) {
        if (file.tagIs(tag, "anih")) {
            header = body;
            haveHeader = true;
        } else if (file.tagIs(tag, "rate")) {
            rates = body;
            haveRates = true;
        } else if (file.tagIs(tag, "seq ")) {
            sequence = body;
            haveSequence = true;
        } else if (file.tagIs(tag, "LIST") && body.tagIs(0, "fram")) {
            ByteSpan list = body;
            bool inner = forEachChunk(list, 4, list.size, [&](size_t innerTag, ByteSpan icon) {
                if (list.tagIs(innerTag, "icon")) icons.push_back(icon);
            });
            // A damaged list discards the icons gathered so far, so the count check below refuses
            // the file unless a later list supplies enough.
            if (!inner) icons.clear();
        }
    });
    if (!whole) {
        why = "chunk runs past the end of the file";
        return false;
    }
    if (!haveHeader || header.size < kAniHeaderSize) {
        why = "missing or short animation header";
        return false;
    }
    uint32_t frameCount = header.u32(4);
    uint32_t stepCount = header.u32(8);
    uint32_t defaultRate = header.u32(28);
    uint32_t flags = header.u32(32);
    if (!(flags & kFlagIconFrames)) {
        why = "frames are not cursor images";
        return false;
    }
    if (frameCount == 0 || stepCount == 0) {
        why = "no frames or no steps";
        return false;
    }
    // This also limits frameCount to images really found before it sizes a vector. Surplus images
    // are ignored.
    if (icons.size() < frameCount) {
        why = "fewer frames than the header announces";
        return false;
    }
    const bool useSequence = flags & kFlagSequence;
    // Dividing the size avoids the overflow that multiplying stepCount by 4 could cause.
    if (useSequence && (!haveSequence || sequence.size / 4 < stepCount)) {
        why = "sequence table missing or short";
        return false;
    }
    // Without a sequence, step i shows frame i, so steps may not outnumber frames.
    if (!useSequence && stepCount > frameCount) {
        why = "more steps than frames without a sequence";
        return false;
    }
    if (haveRates && rates.size / 4 < stepCount) {
        why = "rate table short";
        return false;
    }

    std::vector<CursorStep> decodedSteps(stepCount);
    for (uint32_t i = 0; i < stepCount; ++i) {
        uint32_t frame = useSequence ? sequence.u32(i * 4) : i;
        if (frame >= frameCount) {
            why = "sequence names a missing frame";
            return false;
        }
        decodedSteps[i].frame = frame;
        // Rates belong to steps, not frames, so a frame shown twice can have two durations.
        decodedSteps[i].durationMs = jiffiesToMs(haveRates ? rates.u32(i * 4) : defaultRate);
    }
    std::vector<CursorFrame> decodedFrames(frameCount);
    for (uint32_t i = 0; i < frameCount; ++i) {
        if (!decodeIconFile(icons[i], decodedFrames[i], why)) {
            why = "frame " + std::to_string(i) + ": " + why;
            return false;
        }
    }
    frames = std::move(decodedFrames);
    steps = std::move(decodedSteps);
    return true;
}

}  // namespace QV::host::win
