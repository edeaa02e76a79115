#pragma once

#include <string>

#include "host/win/CursorImage.h"
#include "host/LittleEndian.h"

namespace QV::host::win {

// Largest cursor side the icon and cursor formats can describe.
constexpr int kMaxCursorSide = 256;

// Decodes a ".cur" (or ".ico") file: the directory entry nearest 32 x 32,
// stored as a device-independent bitmap with its mask, or as PNG. Cursors
// carry their hot spot; icons take the centre. False with a reason on bad data.
bool decodeIconFile(ByteSpan file, CursorFrame& out, std::string& why);

}  // namespace QV::host::win
