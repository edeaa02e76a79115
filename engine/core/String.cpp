/*
 * Holds UTF-8 text in a buffer that is either owned or borrowed. Each change builds a complete new
 * buffer and hands it to adopt, which releases the old one, so borrowed bytes are never written
 * to. Operations that count characters walk the bytes through forEachCharStart, which relies on
 * utf8CharBytes for the width of each character. Text that would exceed the int32_t byte count is
 * logged and not stored.
 */
#include "engine/core/String.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/DebugLog.h"

namespace QV {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Allocates one byte more than asked for the terminator; the buffer must end up in adopt, which
// makes the string its owner.
char* newBuffer(size_t bytes) {
    char* b = new char[bytes + 1];
    b[bytes] = '\0';
    return b;
}

// Byte offsets at which characters start, walking once.
template <class F>
void forEachCharStart(const char* text, int32_t bytes, F&& f) {
    // The callback returns false to stop. If it never does, it is called once more with the end
    // offset and the character count, which length and substring depend on.
    const char* end = text + bytes;
    int32_t index = 0;
    for (const char* p = text; p < end; p += utf8CharBytes(p, end), ++index)
        if (!f(static_cast<int32_t>(p - text), index)) return;
    f(bytes, index);
}

String convertCase(const char* data, int32_t bytes, char from, char to) {
    if (!data) return String();
    std::string out(data, static_cast<size_t>(bytes));
    const char* end = data + bytes;
    for (const char* p = data; p < end;) {
        int32_t n = utf8CharBytes(p, end);
        // Bit 0x20 is all that separates the ASCII cases: 'a' is 0x61 and 'A' 0x41. Multi-byte
        // characters are copied unchanged, so accented letters keep their case.
        if (n == 1 && *p >= from && *p <= to) out[static_cast<size_t>(p - data)] = static_cast<char>(*p ^ 0x20);
        p += n;
    }
    return String(out.c_str());
}

}  // namespace

// Counts the continuation bytes actually present instead of believing the lead byte, so a cut
// sequence stays within the text. The result is at least 1, so loops stepping by it advance; p
// must lie before end.
int32_t utf8CharBytes(const char* p, const char* end) {
    if (static_cast<unsigned char>(*p) < 0xC0) return 1;
    int32_t n = 1;
    while (p + n < end && isContinuation(static_cast<unsigned char>(p[n]))) ++n;
    return n;
}

String::String(const char* text) {
    if (text) replaceWith(text, std::strlen(text));
}

// Copying a borrowed string gives an owned one, and copying null gives null.
String::String(const String& other) {
    if (other.data) replaceWith(other.data, std::strlen(other.data));
}

// Takes over the buffer along with its borrowed flag, leaving the source a null string whose
// destructor frees nothing.
String::String(String&& other) noexcept
    : borrowed(other.borrowed), data(other.data), byteCount(other.byteCount) {
    other.borrowed = false;
    other.data = nullptr;
    other.byteCount = 0;
}

String& String::operator=(const String& other) {
    assign(other);
    return *this;
}

String& String::operator=(String&& other) noexcept {
    if (this != &other) {
        release();
        borrowed = other.borrowed;
        data = other.data;
        byteCount = other.byteCount;
        other.borrowed = false;
        other.data = nullptr;
        other.byteCount = 0;
    }
    return *this;
}

String::~String() { release(); }

// The caller must keep the text alive and unchanged for as long as the string, or one moved from
// it, points there.
String String::borrow(const char* text) {
    String s;
    if (text) {
        s.borrowed = true;
        s.data = const_cast<char*>(text);
        s.byteCount = static_cast<int32_t>(std::strlen(text));
    }
    return s;
}

void String::release() {
    if (!borrowed) delete[] data;
    borrowed = false;
    data = nullptr;
    byteCount = 0;
}

void String::adopt(char* bytes, int32_t count) {
    release();
    data = bytes;
    byteCount = count;
}

// The new buffer is filled before adopt frees the old one, so the bytes may come from this string
// itself. Text that is too long leaves an empty string, not a null one.
void String::replaceWith(const char* bytes, size_t count) {
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        debugLog("String: text too long");
        count = 0;
    }
    char* b = newBuffer(count);
    std::memcpy(b, bytes, count);
    adopt(b, static_cast<int32_t>(count));
}

// Example: 0x20AC takes the three-byte branch and becomes E2 82 AC. Surrogates, values above
// 0x10FFFF and zero all give an empty string.
String String::fromCodePoint(uint32_t v) {
    char b[5] = {};
    if (v < 0x80) {
        b[0] = static_cast<char>(v);
    } else if (v < 0x800) {
        b[0] = static_cast<char>(0xC0 | (v >> 6));
        b[1] = static_cast<char>(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        if (v >= 0xD800 && v <= 0xDFFF) return String("");
        b[0] = static_cast<char>(0xE0 | (v >> 12));
        b[1] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        b[2] = static_cast<char>(0x80 | (v & 0x3F));
    } else if (v <= 0x10FFFF) {
        b[0] = static_cast<char>(0xF0 | (v >> 18));
        b[1] = static_cast<char>(0x80 | ((v >> 12) & 0x3F));
        b[2] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        b[3] = static_cast<char>(0x80 | (v & 0x3F));
    }
    return String(b);
}

void String::assign(const String& other) {
    if (this == &other) return;
    if (!other.data) {
        release();
        return;
    }
    replaceWith(other.data, std::strlen(other.data));
}

void String::assignChars(const char* text) {
    if (!text) {
        release();
        return;
    }
    replaceWith(text, std::strlen(text));
}

void String::append(const char* text) {
    if (!text) return;
    size_t add = std::strlen(text);
    // Added up as size_t, so the sum can't overflow before the check; on failure the old text
    // stays.
    size_t total = static_cast<size_t>(byteCount) + add;
    if (total > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        debugLog("String: text too long");
        return;
    }
    char* b = newBuffer(total);
    if (data) std::memcpy(b, data, static_cast<size_t>(byteCount));
    std::memcpy(b + byteCount, text, add);
    adopt(b, static_cast<int32_t>(total));
}

void String::appendInt(int32_t value) {
    // The longest value, -2147483648, needs 11 characters and the terminator.
    char b[16];
    std::snprintf(b, sizeof b, "%d", value);
    append(b);
}

void String::appendFloat(float value) {
    // Sized from the value itself: large magnitudes need more than a few bytes.
    int n = std::snprintf(nullptr, 0, "%.2f", static_cast<double>(value));
    if (n < 0) return;
    std::string b(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(b.data(), b.size(), "%.2f", static_cast<double>(value));
    append(b.c_str());
}

void String::prependRepeated(uint32_t count, String text) {
    if (count == 0) return;
    size_t piece = static_cast<size_t>(text.byteCount);
    size_t limit = static_cast<size_t>(std::numeric_limits<int32_t>::max()) - static_cast<size_t>(byteCount);
    // Dividing the remaining room avoids overflowing piece * count; an empty piece is exempt
    // because it would divide by zero.
    if (piece != 0 && count > limit / piece) {
        debugLog("String: text too long");
        return;
    }
    // Example: three times "ab" before "c" makes 2 * 3 + 1 = 7 bytes, "abababc".
    size_t total = piece * count + static_cast<size_t>(byteCount);
    char* b = newBuffer(total);
    for (uint32_t i = 0; i < count; ++i) std::memcpy(b + piece * i, text.c_str(), piece);
    if (data) std::memcpy(b + piece * count, data, static_cast<size_t>(byteCount));
    adopt(b, static_cast<int32_t>(total));
}

String String::concat(const String& other) const {
    String s(c_str());
    s.append(other.c_str());
    return s;
}

String String::concatInt(const int32_t& value) const {
    String s(c_str());
    s.appendInt(value);
    return s;
}

// A count of 0 means up to the end, except that start 0 with count 0 gives an empty string.
// Example: in "héllo", start 1 and count 2 find byte offsets 1 and 4, since é takes two bytes, and
// yield "él".
String String::substring(int32_t start, int32_t count) const {
    if (!data || start < 0 || count < 0 || (start == 0 && count == 0)) return String("");
    int32_t from = -1, to = byteCount;
    forEachCharStart(data, byteCount, [&](int32_t offset, int32_t index) {
        if (index == start) from = offset;
        // Summed in 64 bits, so a large start plus a large count can't overflow.
        if (count != 0 && index == static_cast<int64_t>(start) + count) {
            to = offset;
            return false;
        }
        return true;
    });
    if (from < 0 || from >= byteCount) return String("");
    String s;
    s.replaceWith(data + from, static_cast<size_t>(to - from));
    return s;
}

String String::toUpperCase() const { return convertCase(data, byteCount, 'a', 'z'); }
String String::toLowerCase() const { return convertCase(data, byteCount, 'A', 'Z'); }

bool String::equals(const char* text) const {
    if (!data) return !text || *text == '\0';
    return text && std::strcmp(data, text) == 0;
}

// Not the plain negation of equals: a null string differs from "" here, while equals takes the two
// as the same.
bool String::notEquals(const char* text) const {
    if (!data && !text) return false;
    if (!data || !text) return true;
    return std::strcmp(data, text) != 0;
}

// Character index of the first (or last) occurrence of the pattern, or -1.
// Candidates are character starts, so a match never begins inside a character.
int32_t String::find(const char* pattern, bool last) const {
    if (!pattern) return -1;
    const char* text = c_str();
    int32_t patternBytes = static_cast<int32_t>(std::strlen(pattern));
    if (byteCount < patternBytes) return -1;
    int32_t found = -1;
    forEachCharStart(text, byteCount, [&](int32_t offset, int32_t index) {
        // No later start leaves room for the pattern. An empty pattern matches everywhere, so the
        // first match is 0 and the last is the character count.
        if (offset > byteCount - patternBytes) return false;
        if (std::memcmp(text + offset, pattern, static_cast<size_t>(patternBytes)) == 0) {
            found = index;
            // Searching for the last occurrence keeps walking and overwrites found with each later
            // match.
            return last;
        }
        return true;
    });
    return found;
}

int32_t String::indexOf(const char* pattern) const { return find(pattern, false); }
int32_t String::lastIndexOf(const char* pattern) const { return find(pattern, true); }

int32_t String::length() const {
    int32_t n = 0;
    forEachCharStart(c_str(), byteCount, [&](int32_t, int32_t index) {
        n = index;
        return true;
    });
    return n;
}

// Accepts ASCII digits only, so a sign or decimal point fails; an empty string passes and a null
// one doesn't.
bool String::isNumeric() const {
    if (!data) return false;
    for (int32_t i = 0; i < byteCount; ++i)
        if (data[i] < '0' || data[i] > '9') return false;
    return true;
}

// Appends to out without clearing it. Here the lead byte alone decides how many bytes follow,
// unlike in utf8CharBytes. Example: C3 A9 starts with 3, then (3 << 6) | 0x29 gives 233. A byte
// that can't lead a sequence yields 0.
void String::toCodePoints(Array<int32_t>& out) const {
    if (!data) return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + byteCount;
    while (p < end) {
        unsigned char lead = *p;
        int more;
        uint32_t cp;
        if (lead < 0x80) { more = 0; cp = lead; }
        else if ((lead & 0xE0) == 0xC0) { more = 1; cp = lead & 0x1F; }
        else if ((lead & 0xF0) == 0xE0) { more = 2; cp = lead & 0x0F; }
        else if ((lead & 0xF8) == 0xF0) { more = 3; cp = lead & 0x07; }
        else if ((lead & 0xFC) == 0xF8) { more = 4; cp = lead & 0x03; }
        else if ((lead & 0xFE) == 0xFC) { more = 5; cp = lead & 0x01; }
        else { more = 0; cp = 0; }
        ++p;
        // A sequence cut short by the end of the text stops at the end.
        for (int i = 0; i < more && p < end; ++i, ++p) cp = (cp << 6) | (*p & 0x3F);
        out.push(static_cast<int32_t>(cp));
    }
}

int String::compare(const String& other) const {
    return std::strcmp(c_str(), other.c_str());  // strcmp compares bytes as unsigned
}

}  // namespace QV
