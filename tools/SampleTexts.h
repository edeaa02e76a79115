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

// Where a new game starts (the menu's Play asks for this block and location),
// and the block that follows once the lantern burns.
inline constexpr const char* kFirstBlock = "159";
inline constexpr const char* kEpilogueBlock = "160";
// The block the story's end starts: every location as the story left it,
// where Play goes on after the end, with nothing left to do.
inline constexpr const char* kAfterTheEndBlock = "161";
// The variable that ends the story: set, the game saves and returns to the
// menu, and the menu's bonus content opens to the player.
inline constexpr const char* kEndOfStory = "END_OF_HL_G";
inline constexpr const char* kFirstLocation = "01_NAV_BourbonStreet";
// The hidden-object scene behind the shop, open after the first chapter.
inline constexpr const char* kStoreRoom = "04_StoreRoom";

}  // namespace QV::sample
