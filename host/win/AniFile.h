#pragma once

#include <string>
#include <vector>

#include "host/win/CursorImage.h"
#include "host/LittleEndian.h"

namespace QV::host::win {

// Decodes an animated cursor: a RIFF "ACON" file with its "anih" header,
// optional "rate" (per-step times in 1/60 s) and "seq " (per-step frame)
// tables and a "fram" list of ".cur" images. False with a reason on bad data.
bool decodeAniFile(ByteSpan file, std::vector<CursorFrame>& frames, std::vector<CursorStep>& steps, std::string& why);

}  // namespace QV::host::win
