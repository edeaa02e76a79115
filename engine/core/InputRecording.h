#pragma once

#include <cstdint>
#include <ctime>
#include <initializer_list>

#include "engine/core/String.h"

namespace QV {

// Build setting (CMake option QV_INPUT_RECORDING, off by default): while on,
// the runtime's input operations append a record for every press, release,
// pointer move and key to the recording file.
#ifdef QV_INPUT_RECORDING
inline constexpr bool inputRecordingEnabled = true;
#else
inline constexpr bool inputRecordingEnabled = false;
#endif

// A ".rec" file is a run of records {int32 time, int32 kind, payload},
// little-endian, without header or end marker. The time is the engine time in
// whole milliseconds when the record was written.
enum InputRecordKind : int32_t {
    kRecordPress = 1,    // no payload
    kRecordMove = 2,     // int32 x, int32 y in client pixels
    kRecordRelease = 3,  // no payload
    kRecordKey = 4,      // int32 key code
    kRecordGoalAdded = 13,
};

// "recording_YYYY_MM_DD_hh_mm_ss.rec" for that local time.
String recordingFileName(const std::tm& localTime);
// Names the recording file after the local time now; the file lies in the working folder.
void nameRecordingFile();
// Empty until nameRecordingFile has run.
const String& recordingFile();

// Appends one record stamped with the engine time now. The file is opened for
// appending and closed again around each record, so a recording survives a
// crash up to its last record. False (nothing written) when it cannot be opened.
bool appendInputRecord(const String& file, int32_t kind, std::initializer_list<int32_t> payload = {});

// The writers the input operations call when recording is built in.
void recordPress();
void recordRelease();
// The pointer position, each coordinate truncated toward zero.
void recordMove(float x, float y);
void recordKey(int32_t keyCode);

// The game-state stream takes records of kind 13 while it is open and
// game-state recording is on. Nothing in the program opens it or turns the
// recording on; a tool or a test may. Opening replaces an open stream.
bool openGameStateStream(const String& path);
void closeGameStateStream();
void setGameStateRecording(bool on);
// {time, 13}, then each text as its int32 byte length and its bytes.
void recordGoalAdded(const String& value, const String& screen, const String& target);

}  // namespace QV
