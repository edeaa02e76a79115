#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/particles/EffectDescription.h"

namespace QV::host::particles {

// Parses a whole ".pyro" file. False, with the reason in error, for anything
// that is not a well-formed version-1 file within the format's limits.
bool parseEffect(const uint8_t* data, size_t size, EffectDescription& out, std::string& error);

// Reads and parses the file at a path of the program's (normalised, and
// looked up ignoring case when it does not exist as written).
bool readEffectFile(const std::string& path, EffectDescription& out, std::string& error);

}  // namespace QV::host::particles
