/*
 * Checks JSON text by recursive descent without building any values. The reader's methods share
 * one cursor, which only moves forward: each method consumes what it recognises and answers false
 * at the first mismatch, which fails the whole check. value picks the method from the first
 * character, and object and array call back into it one level deeper.
 */
#include "tests/support/JsonCheck.h"

#include <cctype>
#include <cstring>

namespace QV::test {

namespace {

class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text(text) {}

    bool document() { return value(0) && (skipBlanks(), at == text.size()); }

private:
    // strchr also finds the terminating zero, so the extra test keeps a zero byte from counting as
    // a blank.
    void skipBlanks() {
        while (at < text.size() && std::strchr(" \t\r\n", text[at]) && text[at]) ++at;
    }
    bool take(char c) {
        skipBlanks();
        if (at < text.size() && text[at] == c) return ++at, true;
        return false;
    }
    bool literal(std::string_view word) {
        if (text.substr(at, word.size()) != word) return false;
        at += word.size();
        return true;
    }
    bool value(int depth) {
        // The outermost value has depth 0; one at depth 64 is still read and one at 65 refused,
        // which bounds the recursion.
        if (depth > 64) return false;
        skipBlanks();
        if (at >= text.size()) return false;
        char c = text[at];
        if (c == '"') return string();
        if (c == '{') return object(depth);
        if (c == '[') return array(depth);
        if (c == 't') return literal("true");
        if (c == 'f') return literal("false");
        if (c == 'n') return literal("null");
        return number();
    }
    bool string() {
        ++at;
        while (at < text.size()) {
            // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control
            // characters.
            auto c = static_cast<unsigned char>(text[at++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') continue;
            if (at >= text.size()) return false;
            char e = text[at++];
            if (e == 'u') {
                for (int i = 0; i < 4; ++i, ++at)
                    if (at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at]))) return false;
            } else if (!std::strchr("\"\\/bfnrt", e) || !e) {
                return false;
            }
        }
        return false;
    }
    bool number() {
        size_t start = at;
        if (at < text.size() && text[at] == '-') ++at;
        while (at < text.size() && std::strchr("0123456789.eE+-", text[at]) && text[at]) ++at;
        return at > start;
    }
    bool object(int depth) {
        ++at;
        if (take('}')) return true;
        do {
            skipBlanks();
            // string() skips its first character unchecked, so the quote is tested here.
            if (at >= text.size() || text[at] != '"' || !string() || !take(':') || !value(depth + 1)) return false;
        } while (take(','));
        return take('}');
    }
    bool array(int depth) {
        ++at;
        if (take(']')) return true;
        do {
            // After a comma another value must follow: in "[1,]" number() consumes nothing at the
            // bracket and fails.
            if (!value(depth + 1)) return false;
        } while (take(','));
        return take(']');
    }

    std::string_view text;
    size_t at = 0;
};

}  // namespace

bool isValidJson(std::string_view text) { return JsonReader(text).document(); }

}  // namespace QV::test
