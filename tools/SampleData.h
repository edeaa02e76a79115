#pragma once

#include <string>

namespace QV::sample {

// Writes the whole sample game into `folder` + "/data": art, fonts (rendered
// from the TrueType files of `fontFolder`), sounds, video, scripts and texts.
// Whatever was in that data folder before goes. False, with the reasons on
// standard error, when anything could not be made.
bool writeSampleData(const std::string& folder, const std::string& fontFolder);

}  // namespace QV::sample
