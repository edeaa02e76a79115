#pragma once

#include <string>
#include <utility>
#include <vector>

namespace QV::sample {

class GlyphRasterizer;
class SampleFolder;

// The journal's book ("data/swf/GUI_Journal.qvf"): the two tabs, a page clip
// "page" + id with its text placeholder for each journal page the story adds,
// the illusions page and the buttons, under the names the journal looks for.
// The pages are ruled for the journal's font (journalFont).
void writeJournal(SampleFolder& folder, const GlyphRasterizer& labelFont, const GlyphRasterizer& journalFont,
                  const std::vector<std::string>& pageIds);

// The journal's own texts.
const std::vector<std::pair<const char*, const char*>>& journalStrings();

}  // namespace QV::sample
