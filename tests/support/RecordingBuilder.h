#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace QV::test {

// The bytes of a ".rec" input recording: records {int32 time, int32 kind,
// payload}, little-endian, no header.
class RecordingBuilder {
public:
    RecordingBuilder& move(int32_t timeMs, int32_t x, int32_t y) { return record(timeMs, 2, {x, y}); }
    RecordingBuilder& press(int32_t timeMs) { return record(timeMs, 1); }
    RecordingBuilder& release(int32_t timeMs) { return record(timeMs, 3); }
    RecordingBuilder& key(int32_t timeMs, int32_t keyCode) { return record(timeMs, 4, {keyCode}); }
    // A goal-added record: three length-prefixed strings.
    RecordingBuilder& goalAdded(int32_t timeMs, const std::string& value, const std::string& screen,
                                const std::string& target);
    RecordingBuilder& record(int32_t timeMs, int32_t kind, std::initializer_list<int32_t> payload = {});
    // Drops the last bytes, to cut a record short.
    RecordingBuilder& cut(size_t byteCount);

    const std::string& bytes() const { return data; }

private:
    void putInt(int32_t value);

    std::string data;
};

// A file's bytes read as little-endian int32 values (a partial last word is dropped).
std::vector<int32_t> littleEndianInts(const std::string& bytes);

}  // namespace QV::test
