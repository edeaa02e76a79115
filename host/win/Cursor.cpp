/*
 * Loads cursors from files or bytes and tells which animation step is showing at a given time.
 * File loading reads the whole file and passes it to fromFileBytes, which picks the animated or
 * the single-image decoder. Failures are logged with the cursor's name and answered with null,
 * which loadFromFileOrArrow turns into the shared arrow.
 */
#include "host/win/Cursor.h"

#include <atomic>
#include <fstream>

#include "host/HostLog.h"
#include "host/win/AniFile.h"
#include "host/win/IconFile.h"

namespace QV::host::win {

namespace {

// Real cursor files are a few kilobytes; anything this large is not one.
constexpr std::streamoff kMaxFileSize = 16 * 1024 * 1024;

// Atomic, so cursors made on different threads still get different ids.
std::atomic<uint64_t> nextId{1};

void logRefusal(const std::string& name, const std::string& why) {
    hostLog(("Cursor not loaded: " + name + ": " + why).c_str());
}

}  // namespace

Cursor::Cursor(std::vector<CursorFrame> frames, std::vector<CursorStep> steps)
    : frames_(std::move(frames)), steps_(std::move(steps)), id_(nextId.fetch_add(1)) {
    for (const CursorStep& step : steps_) cycleMs_ += step.durationMs;
}

std::shared_ptr<const Cursor> Cursor::systemArrow() {
    // The arrow has no frames or steps of its own; all callers share this one object and its id.
    static const std::shared_ptr<const Cursor> arrow =
        std::make_shared<Cursor>(std::vector<CursorFrame>{}, std::vector<CursorStep>{});
    return arrow;
}

std::shared_ptr<const Cursor> Cursor::loadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        logRefusal(path, "cannot open the file");
        return nullptr;
    }
    std::streamoff size = in.tellg();
    // A negative size means tellg failed. The limit is checked before the buffer is allocated.
    if (size < 0 || size > kMaxFileSize) {
        logRefusal(path, "file too large");
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // The file was opened at its end to learn the size, so reading must first go back.
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        logRefusal(path, "cannot read the file");
        return nullptr;
    }
    return fromFileBytes(bytes, path);
}

std::shared_ptr<const Cursor> Cursor::loadFromFileOrArrow(const std::string& path) {
    std::shared_ptr<const Cursor> loaded = loadFromFile(path);
    return loaded ? loaded : systemArrow();
}

std::shared_ptr<const Cursor> Cursor::fromFileBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
    ByteSpan file{bytes.data(), bytes.size()};
    std::vector<CursorFrame> frames;
    std::vector<CursorStep> steps;
    std::string why;
    // The leading tag decides the format; the file name plays no part.
    if (file.tagIs(0, "RIFF")) {
        if (!decodeAniFile(file, frames, steps, why)) {
            logRefusal(name, why);
            return nullptr;
        }
    } else {
        frames.emplace_back();
        if (!decodeIconFile(file, frames.back(), why)) {
            logRefusal(name, why);
            return nullptr;
        }
        steps.push_back({0, 0});
    }
    return std::make_shared<Cursor>(std::move(frames), std::move(steps));
}

size_t Cursor::stepAt(uint64_t elapsedMs) const {
    if (!isAnimated()) return 0;
    // The remainder needs a nonzero cycleMs_, so isAnimated must be false when all steps last 0
    // ms. With steps of 100, 50 and 200 ms, 470 becomes 120, then 20 after the first step, which
    // falls in step 1.
    uint64_t t = elapsedMs % cycleMs_;
    for (size_t i = 0; i < steps_.size(); ++i) {
        if (t < steps_[i].durationMs) return i;
        t -= steps_[i].durationMs;
    }
    return steps_.size() - 1;
}

}  // namespace QV::host::win
