/*
 * Converts zero-terminated text between UTF-8 and UTF-16 one code point at a time. Each direction
 * collects its result in a growing string, then copies it into a buffer of exactly that length
 * plus the terminator, so empty text still yields a buffer.
 */
#include "engine/core/WideText.h"

#include <cstring>
#include <string>

namespace QV {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        // Leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, giving 0xD83D and
        // 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one strict UTF-8 sequence at p; advances p past what it consumed.
char32_t decodeUtf8(const unsigned char*& p) {
    // The lead byte is consumed even when it is refused, so every call makes progress and the
    // caller's loop ends.
    unsigned char lead = *p++;
    if (lead < 0x80) return lead;
    int more;
    char32_t cp, min;
    // min is the smallest code point that needs this length; C0 80 decodes to 0, below 0x80, and
    // is refused as overlong.
    if ((lead & 0xE0) == 0xC0) { more = 1; cp = lead & 0x1F; min = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { more = 2; cp = lead & 0x0F; min = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { more = 3; cp = lead & 0x07; min = 0x10000; }
    else return kReplacement;
    for (int i = 0; i < more; ++i) {
        // The offending byte is left unread and starts the next sequence: E2 41 gives U+FFFD, then
        // A.
        if ((*p & 0xC0) != 0x80) return kReplacement;  // the terminator stops here too
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

}  // namespace

bool utf8ToWide(const char* text, char16_t** out) {
    if (!text || !out) return false;
    std::u16string wide;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) appendUtf16(wide, decodeUtf8(p));
    *out = new char16_t[wide.size() + 1];
    std::memcpy(*out, wide.data(), wide.size() * sizeof(char16_t));
    (*out)[wide.size()] = 0;
    return true;
}

bool wideToUtf8(const char16_t* text, char** out) {
    if (!text || !out) return false;
    std::string utf8;
    for (const char16_t* p = text; *p; ++p) {
        char32_t c = *p;
        // Reading p[1] stays in the text: *p is not zero, so at worst it is the terminator, which
        // fails the range test.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(utf8, c);
    }
    *out = new char[utf8.size() + 1];
    // The extra byte copies the terminator.
    std::memcpy(*out, utf8.c_str(), utf8.size() + 1);
    return true;
}

}  // namespace QV
