#include "engine/core/InputReplay.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineClock.h"
#include "engine/core/FileManager.h"
#include "engine/core/InputRecording.h"
#include "engine/core/System.h"
#include "engine/display/PointerPosition.h"
#include "host/LittleEndian.h"

namespace QV {

namespace {

// The most a record takes: time, kind and two coordinates.
constexpr int32_t kLongestRecord = 16;

// The fields of the record at the replay offset that the file holds.
class RecordBytes {
public:
    // False when the file cannot be opened.
    bool read(const String& path, int32_t offset) {
        length = fileReadAt(String::borrow(path.c_str()), offset, bytes, kLongestRecord);
        return length >= 0;
    }
    // Field `index` (0: time, 1: kind, then the payload); false past the end of the file.
    bool field(int32_t index, int32_t& value) const {
        if (length < 4 * (index + 1)) return false;
        value = host::ByteSpan{bytes, sizeof bytes}.i32(static_cast<size_t>(4 * index));
        return true;
    }

private:
    uint8_t bytes[kLongestRecord] = {};
    int32_t length = 0;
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
    // The file is opened, read at the offset and closed again every frame.
    RecordBytes in;
    if (!in.read(path, nextOffset)) return Outcome::Unreadable;
    int32_t time = 0, kind = 0;
    if (!in.field(0, time)) return Outcome::Ended;
    if (static_cast<double>(time) > EngineClock::now()) return Outcome::NotDue;
    if (!in.field(1, kind)) return Outcome::Ended;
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
            if (!in.field(2, x) || !in.field(3, y) || !advance(16)) return Outcome::Ended;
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
            if (!in.field(2, key) || !advance(12)) return Outcome::Ended;
            return Outcome::KeySkipped;
        }
        default:
            return Outcome::Stalled;
    }
}

}  // namespace QV
