#pragma once

namespace QV {

// UTF-8 <-> UTF-16 at the platform boundary. The output buffer holds the
// text with its terminator, is allocated with new[] and belongs to the
// caller. False (and nothing allocated) when there is no input.
// Malformed input becomes U+FFFD.
bool utf8ToWide(const char* text, char16_t** out);
bool wideToUtf8(const char16_t* text, char** out);

}  // namespace QV
