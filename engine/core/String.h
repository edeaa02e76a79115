#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Array.h"

namespace QV {

// UTF-8 text value. A null string (no data) differs from an empty one only
// where the comparison operations say so. Copies are deep; every result is
// owned. Character positions count UTF-8 characters, the length field bytes.
class String {
public:
    String() noexcept = default;
    String(const char* text);  // NOLINT: implicit from text is the engine's idiom
    String(const String& other);
    String(String&& other) noexcept;
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    ~String();

    // A string that points at bytes it does not own and never frees.
    static String borrow(const char* text);
    static String fromCodePoint(uint32_t codePoint);

    void assign(const String& other);
    void assignChars(const char* text);

    void append(const char* text);
    void append(const String& text) { append(text.data); }
    void appendInt(int32_t value);
    void appendFloat(float value);
    void prependRepeated(uint32_t count, String text);

    String concat(const String& other) const;
    String concatInt(const int32_t& value) const;
    String substring(int32_t start, int32_t count) const;
    String toUpperCase() const;
    String toLowerCase() const;

    bool equals(const char* text) const;
    bool notEquals(const char* text) const;
    bool equals(const String& other) const { return equals(other.data); }
    int32_t indexOf(const char* pattern) const;
    int32_t lastIndexOf(const char* pattern) const;
    int32_t length() const;
    bool isNumeric() const;
    void toCodePoints(Array<int32_t>& out) const;

    bool isNull() const { return data == nullptr; }
    bool isEmpty() const { return byteCount == 0; }
    bool isBorrowed() const { return borrowed; }
    int32_t byteLength() const { return byteCount; }
    // The bytes, or null for the null string.
    const char* chars() const { return data; }
    // The bytes, never null: the null string reads as "".
    const char* c_str() const { return data ? data : ""; }
    std::string_view view() const { return {c_str(), static_cast<size_t>(byteCount)}; }

    // Plain unsigned byte order; null counts as empty.
    int compare(const String& other) const;
    friend bool operator==(const String& a, const String& b) { return a.compare(b) == 0; }
    friend bool operator<(const String& a, const String& b) { return a.compare(b) < 0; }

private:
    void release();
    void adopt(char* bytes, int32_t count);  // takes an owned buffer
    void replaceWith(const char* bytes, size_t count);
    int32_t find(const char* pattern, bool last) const;

    bool borrowed = false;
    char* data = nullptr;
    int32_t byteCount = 0;
};

// Number of bytes the character starting at `p` spans, within `end`.
int32_t utf8CharBytes(const char* p, const char* end);

}  // namespace QV
