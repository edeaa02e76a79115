#pragma once

#include <string>

namespace QV::sample {

class SampleFolder;

// The front end's art: the publisher logo "data/swf/GUI_wrf_logo.qvf", the
// loading screen, the main menu, the credits and the message popup, with the
// clips, labels and text placeholders the front end drives; the titles are
// painted with the TrueType faces of the folder.
void writeFrontEnd(SampleFolder& folder, const std::string& fontFolder);

}  // namespace QV::sample
