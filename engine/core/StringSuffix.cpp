/*
 * Compares raw bytes, so case matters; checking sizes first keeps the unsigned subtraction from
 * wrapping.
 */
#include "engine/core/StringSuffix.h"

#include <string_view>

namespace QV {

bool endsWith(const String& text, const char* suffix) {
    const std::string_view whole = text.view();
    const std::string_view end(suffix ? suffix : "");
    return whole.size() >= end.size() && whole.substr(whole.size() - end.size()) == end;
}

}  // namespace QV
