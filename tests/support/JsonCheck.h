#pragma once

#include <string_view>

namespace QV::test {

// True when text is exactly one well-formed JSON value (RFC 8259): strings
// without raw control characters and with valid escapes, and nothing after it.
bool isValidJson(std::string_view text);

}  // namespace QV::test
