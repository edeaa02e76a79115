#pragma once

#include <string>

namespace QV::sample {

// A block of the book's replay location: as it opens it hides the
// location's notice, runs what the replay needs first and starts its puzzle
// (the element `src`, under the id `game`).
std::string replayBlock(const std::string& block, const std::string& game, const std::string& src,
                        const std::string& onEntry = "");
// The story's entry for a replay block.
std::string replayStoryBlock(const std::string& block, const std::string& label);

}  // namespace QV::sample
