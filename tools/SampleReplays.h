#pragma once

#include <string>

namespace QV::sample {

// The four blocks of a puzzle entry on the book's replay location. As block
// v opens it hides the location's notice, runs what the replay needs first
// and starts `src` followed by "_" and v (or `src` as it stands, for a puzzle
// with one board) under the id `game`_v.
std::string replayBlocks(const char* const (&blocks)[4], const std::string& game, const std::string& src, bool numbered,
                         const std::string& onEntry = "");
// Their entries in the story, labelled with the label followed by v.
std::string replayStoryBlocks(const char* const (&blocks)[4], const std::string& label);

}  // namespace QV::sample
