#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace QV::fuzz {

// Feeds one input to the ".qvf" reader the way game code meets art: loaded
// through the image loader as "fuzz.qvf" (from memory), its "content" played
// for a few frames and sent to labels, every symbol of the library
// instanced once (bitmaps decoded), then everything deleted and purged.
// The process-wide setup (file manager, image loader, render device) is made
// on first use. Answers whether the art loaded.
bool runQvfInput(const uint8_t* data, size_t size);

// A deterministic change to an art file: bits, bytes and whole words set to
// values that matter to counts and offsets, cuts, repeats and removals.
std::string mutateQvf(const std::string& input, uint64_t seed);

}  // namespace QV::fuzz
