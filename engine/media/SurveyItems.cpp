/*
 * Turns usage events into compact JSON text appended to a caller's string. Each writer opens its
 * object through beginItem, adds its own members and closes the brace; numbers become quoted
 * strings just as names do. Every value ends up in appendJsonString, which walks the text from the
 * front and decides what is escaped, copied or replaced.
 */
#include "engine/media/SurveyItems.h"

#include <utility>

namespace QV {

namespace {

// Length of the well-formed UTF-8 sequence at the start of text, or 0.
size_t utf8SequenceLength(std::string_view text) {
    // The text must hold at least one byte, because the lead is read before the size is checked.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    // Leads below 0xc2 are continuation bytes or could only start an overlong form. The size test
    // must come before the reads of the later bytes.
    if (lead < 0xc2 || lead > 0xf4 || text.size() < length) return 0;
    unsigned char low = 0x80, high = 0xbf;  // allowed range of the second byte
    if (lead == 0xe0) low = 0xa0;           // overlong
    if (lead == 0xed) high = 0x9f;          // surrogates
    if (lead == 0xf0) low = 0x90;           // overlong
    if (lead == 0xf4) high = 0x8f;          // past U+10FFFF
    // For example ed a0 80, the surrogate U+D800, fails here because a0 is above 9f.
    if (byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xc0) != 0x80) return 0;
    return length;
}

void appendEscaped(std::string& out, unsigned char c) {
    static constexpr std::pair<char, const char*> kShortEscapes[] = {
        {'"', "\\\""}, {'\\', "\\\\"}, {'\b', "\\b"}, {'\f', "\\f"}, {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"},
    };
    for (const auto& [raw, escaped] : kShortEscapes) {
        if (c == static_cast<unsigned char>(raw)) {
            out += escaped;
            return;
        }
    }
    if (c < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
        return;
    }
    out += static_cast<char>(c);
}

void appendMember(std::string& out, const char* key, int32_t value) {
    appendJsonMember(out, key, std::to_string(value));
}

// Opens an item's object with its "i" and "t" members.
void beginItem(std::string& out, int32_t id, int32_t time) {
    // The test looks at the whole string, not at a count of items, so the first item also gets a
    // comma when the caller has already put text there.
    if (!out.empty()) out += ',';
    out += '{';
    appendMember(out, "i", id);
    out += ',';
    appendMember(out, "t", time);
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    while (!text.empty()) {
        auto c = static_cast<unsigned char>(text[0]);
        if (c < 0x80) {
            appendEscaped(out, c);
            text.remove_prefix(1);
        } else if (size_t length = utf8SequenceLength(text)) {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        } else {
            // Only one byte is dropped, so valid text after a bad byte survives; a cut-off e2 82
            // becomes two replacement characters.
            out += "\xef\xbf\xbd";
            text.remove_prefix(1);
        }
    }
    out += '"';
}

// The key is copied without escaping, so it must hold no quote, backslash or control character.
void appendJsonMember(std::string& out, const char* key, std::string_view value) {
    out += '"';
    out += key;
    out += "\":";
    appendJsonString(out, value);
}

namespace SurveyTracker {

void writeNamedItem(std::string& out, int32_t id, int32_t time, std::string_view name) {
    beginItem(out, id, time);
    out += ',';
    appendJsonMember(out, "s", name);
    out += '}';
}

void writeMouseClick(std::string& out, int32_t time, int32_t x, int32_t y) {
    beginItem(out, kMouseClick, time);
    out += ',';
    appendMember(out, "x", x);
    out += ',';
    appendMember(out, "y", y);
    out += '}';
}

void writeMinigameComplete(std::string& out, int32_t time, std::string_view name, bool flag) {
    beginItem(out, kMinigameComplete, time);
    out += ',';
    appendJsonMember(out, "n", name);
    out += ',';
    // Here "s" is "1" or "0", while in the named items it holds the name.
    appendMember(out, "s", flag ? 1 : 0);
    out += '}';
}

void writeItemUse(std::string& out, int32_t time, std::string_view itemName, int32_t x, int32_t y) {
    beginItem(out, kItemUse, time);
    out += ',';
    appendJsonMember(out, "n", itemName);
    out += ',';
    appendMember(out, "x", x);
    out += ',';
    appendMember(out, "y", y);
    out += '}';
}

void writeFrameRate(std::string& out, int32_t time, int32_t framesPerSecond) {
    beginItem(out, kFrameRate, time);
    out += ',';
    appendMember(out, "f", framesPerSecond);
    out += '}';
}

}  // namespace SurveyTracker
}  // namespace QV
