#pragma once

#include <string>
#include <vector>

namespace QV::fuzz {

// Well-formed inputs of each reader, made by the test writers: the starting
// points for mutation. The art files are in QvfSeedArt.h.
std::vector<std::string> qvpSeeds();
std::vector<std::string> fontSeeds();
std::vector<std::string> cursorSeeds();
std::vector<std::string> profileSeeds();
std::vector<std::string> sceneScriptSeeds();
std::vector<std::string> recordingSeeds();
std::vector<std::string> pyroSeeds();
std::vector<std::string> theoraSeeds();

}  // namespace QV::fuzz
