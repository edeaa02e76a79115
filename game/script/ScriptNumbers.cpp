/*
 * Reads numbers out of script text one character at a time: blanks and a sign, then digits up to
 * the first character that does not fit. Both readers build the magnitude in a wider type than
 * they return and clamp it before narrowing.
 */
#include "game/script/ScriptNumbers.h"

#include <limits>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips the blanks and the sign; answers whether the number is negative.
bool readSign(const char*& p) {
    while (isBlank(*p)) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    return negative;
}

}  // namespace

int32_t scriptInt(const QV::String& text) {
    const char* p = text.c_str();
    bool negative = readSign(p);
    // One past the int32 range in magnitude is enough to saturate either way.
    constexpr int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    int64_t value = 0;
    for (; isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        // Clamping after each digit keeps the next multiplication by ten well inside int64,
        // however long the digit string is.
        if (value > limit) value = limit;
    }
    if (negative) value = -value;
    // The magnitude can be 2147483648, which fits only when negative: "-2147483648" is returned
    // exactly, "2147483648" becomes 2147483647.
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

float scriptFloat(const QV::String& text) {
    const char* p = text.c_str();
    bool negative = readSign(p);
    double value = 0.0;
    for (; isDigit(*p); ++p) value = value * 10.0 + (*p - '0');
    if (*p == '.') {
        double scale = 0.1;
        for (++p; isDigit(*p); ++p, scale *= 0.1) value += (*p - '0') * scale;
    }
    if (value > std::numeric_limits<float>::max()) value = std::numeric_limits<float>::max();
    return static_cast<float>(negative ? -value : value);
}
