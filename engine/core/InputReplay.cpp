#include "engine/core/InputReplay.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineClock.h"
#include "engine/core/FileManager.h"
#include "engine/core/InputRecording.h"
#include "engine/core/System.h"
#include "engine/display/PointerPosition.h"
#include "host/LittleEndian.h"

namespace QV {

namespace {

// Closes the file on every way out of a step.
class ReplayFile {
public:
    explicit ReplayFile(const String& path) : stream(fileOpenStream(path, String::borrow("rb"))) {}
    ~ReplayFile() {
        if (stream) std::fclose(stream);
    }
    ReplayFile(const ReplayFile&) = delete;
    ReplayFile& operator=(const ReplayFile&) = delete;

    bool isOpen() const { return stream != nullptr; }
    bool seek(int32_t offset) { return std::fseek(stream, offset, SEEK_SET) == 0; }
    bool readInt(int32_t& value) {
        unsigned char b[4];
        if (std::fread(b, 1, 4, stream) != 4) return false;
        value = host::ByteSpan{b, sizeof b}.i32(0);
        return true;
    }

private:
    std::FILE* stream;
};

// A recorded position came from a window message, whose coordinates are
// 16-bit; a damaged file's beyond that range are held at its ends.
float clientCoordinate(int32_t value) {
    return static_cast<float>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

void logPerformed(const char* what, int32_t recordedMs) {
    Point p = getPointerPosition();
    String line("Replayed ");
    line.append(what);
    line.append(" at ");
    line.appendInt(static_cast<int32_t>(p.x));
    line.append(",");
    line.appendInt(static_cast<int32_t>(p.y));
    line.append(": recorded at ");
    line.appendInt(recordedMs);
    line.append(" ms, engine at ");
    line.appendInt(static_cast<int32_t>(EngineClock::now()));
    line.append(" ms");
    debugLog(line.c_str());
}

}  // namespace

void InputReplay::setFile(String file) {
    path = std::move(file);
    nextOffset = 0;
    last = Outcome::NoFile;
}

InputReplay::Outcome InputReplay::step(System& runtime) {
    Outcome previous = last;
    last = perform(runtime);
    // Said once, when the replay comes to a stop, not on every later frame.
    if (last != previous && last == Outcome::Ended) debugLog("Replay: end of the recording");
    if (last != previous && last == Outcome::Stalled) debugLog("Replay: stopped at a record it does not replay");
    return last;
}

InputReplay::Outcome InputReplay::perform(System& runtime) {
    if (path.isNull()) return Outcome::NoFile;
    ReplayFile in(path);
    if (!in.isOpen()) return Outcome::Unreadable;
    int32_t time = 0, kind = 0;
    if (!in.seek(nextOffset) || !in.readInt(time)) return Outcome::Ended;
    if (static_cast<double>(time) > EngineClock::now()) return Outcome::NotDue;
    if (!in.readInt(kind)) return Outcome::Ended;
    // A whole record never lies past the int32 offsets the file is read with.
    auto advance = [this](int32_t size) {
        if (nextOffset > INT32_MAX - size) return false;
        nextOffset += size;
        return true;
    };
    switch (kind) {
        case kRecordPress:
            if (!advance(8)) return Outcome::Ended;
            runtime.onMouseDown(true);
            logPerformed("press", time);
            return Outcome::Performed;
        case kRecordMove: {
            int32_t x = 0, y = 0;
            if (!in.readInt(x) || !in.readInt(y) || !advance(16)) return Outcome::Ended;
            setPointerPosition(clientCoordinate(x), clientCoordinate(y));
            runtime.onMouseMove();
            return Outcome::Performed;
        }
        case kRecordRelease:
            if (!advance(8)) return Outcome::Ended;
            runtime.onMouseUp();
            logPerformed("release", time);
            return Outcome::Performed;
        case kRecordKey: {
            int32_t key = 0;
            if (!in.readInt(key) || !advance(12)) return Outcome::Ended;
            return Outcome::KeySkipped;
        }
        default:
            return Outcome::Stalled;
    }
}

}  // namespace QV
