/*
 * Writes input events and game-state records as little-endian binary. Input records go through
 * appendInputRecord, which opens and closes the named file each time; goal records go to a stream
 * that stays open between calls. Both build the whole record in memory first and stamp it with the
 * engine clock. nameRecordingFile must run before input is recorded, since an empty name makes the
 * writers do nothing.
 */
#include "engine/core/InputRecording.h"

#include <climits>
#include <cstdio>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/core/FileManager.h"

namespace QV {

namespace {

String& recordingName() {
    static String name("");
    return name;
}

// Toward zero, held inside the int32 range (a cast outside it is undefined).
int32_t truncated(double value) {
    // Written as a negated test so that NaN lands here too and becomes 0.
    if (!(value > -2147483648.0)) return value < 0 ? INT32_MIN : 0;
    if (value >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(value);
}

void putInt(std::vector<unsigned char>& bytes, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    // Lowest byte first whatever the machine's byte order: 258 becomes 2, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(v >> shift));
}

struct GameStateStream {
    std::FILE* file = nullptr;
    bool recording = false;
};

GameStateStream& gameStateStream() {
    static GameStateStream stream;
    return stream;
}

void putLengthPrefixed(std::vector<unsigned char>& bytes, const String& text) {
    // The length counts bytes, not characters, so a reader knows exactly how far to go.
    putInt(bytes, text.byteLength());
    const char* data = text.c_str();
    bytes.insert(bytes.end(), data, data + text.byteLength());
}

}  // namespace

String recordingFileName(const std::tm& localTime) {
    char name[64];
    // tm counts years from 1900 and months from 0, hence the two additions.
    std::snprintf(name, sizeof name, "recording_%04d_%02d_%02d_%02d_%02d_%02d.rec", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    return String(name);
}

void nameRecordingFile() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    recordingName() = recordingFileName(local);
}

const String& recordingFile() { return recordingName(); }

bool appendInputRecord(const String& file, int32_t kind, std::initializer_list<int32_t> payload) {
    if (file.isEmpty()) return false;
    std::FILE* out = fileOpenStream(file, String::borrow("ab"));
    if (!out) return false;
    std::vector<unsigned char> bytes;
    putInt(bytes, truncated(EngineClock::now()));
    putInt(bytes, kind);
    for (int32_t value : payload) putInt(bytes, value);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose stands first so that it runs even after a short write. Its result matters because
    // buffered bytes may fail to reach the file only then.
    return std::fclose(out) == 0 && written;
}

void recordPress() { appendInputRecord(recordingFile(), kRecordPress); }
void recordRelease() { appendInputRecord(recordingFile(), kRecordRelease); }

void recordMove(float x, float y) { appendInputRecord(recordingFile(), kRecordMove, {truncated(x), truncated(y)}); }

void recordKey(int32_t keyCode) { appendInputRecord(recordingFile(), kRecordKey, {keyCode}); }

bool openGameStateStream(const String& path) {
    // Closes the previous stream first, so its handle is not lost. The recording switch is
    // separate and keeps its value.
    closeGameStateStream();
    gameStateStream().file = fileOpenStream(path, String::borrow("wb"));
    return gameStateStream().file != nullptr;
}

void closeGameStateStream() {
    GameStateStream& stream = gameStateStream();
    if (stream.file) std::fclose(stream.file);
    stream.file = nullptr;
}

void setGameStateRecording(bool on) { gameStateStream().recording = on; }

void recordGoalAdded(const String& value, const String& screen, const String& target) {
    GameStateStream& stream = gameStateStream();
    // Both conditions are needed: an open stream and recording switched on.
    if (!stream.file || !stream.recording) return;
    std::vector<unsigned char> bytes;
    putInt(bytes, truncated(EngineClock::now()));
    putInt(bytes, kRecordGoalAdded);
    for (const String* text : {&value, &screen, &target}) putLengthPrefixed(bytes, *text);
    std::fwrite(bytes.data(), 1, bytes.size(), stream.file);
    // The stream stays open, so flushing hands each record to the system before a later crash
    // could lose it.
    std::fflush(stream.file);
}

}  // namespace QV
