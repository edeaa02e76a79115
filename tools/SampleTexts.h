#pragma once

#include <string>

namespace QV::sample {

class SampleFolder;

// The English string table "data/xml/language_en.xml".
void writeLanguageFile(SampleFolder& folder);
// The story blocks "data/xml/levels/start.xml", the task list
// "data/xml/tasks.xml" and the strategy guide "data/xml/guide.xml".
void writeStoryFiles(SampleFolder& folder);

// Text made safe for an XML attribute or element.
std::string xmlEscaped(const std::string& text);

// The story block every location's interactive content starts in, and the
// one that follows once the lantern burns.
inline constexpr const char* kFirstBlock = "village";
inline constexpr const char* kEpilogueBlock = "epilogue";
inline constexpr const char* kFirstLocation = "01_VillageSquare";

}  // namespace QV::sample
