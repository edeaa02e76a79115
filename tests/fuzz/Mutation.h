#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QV::fuzz {

// What a format's mutations may write besides random bits and bytes.
struct MutationDictionary {
    // Whole little-endian words that matter to counts, sizes and offsets.
    std::vector<int32_t> words;
    // Pieces of text that matter to a text format (markup, quotes, odd bytes).
    std::vector<std::string> tokens;
};

// A deterministic change to an input file: one to three of bit flips, bytes
// set, dictionary words written (mostly aligned; sometimes the input's own
// size), dictionary tokens inserted, cuts, repeats of a stretch and removals.
std::string mutate(const std::string& input, uint64_t seed, const MutationDictionary& dictionary);

}  // namespace QV::fuzz
