#pragma once

#include <string>
#include <vector>

namespace QV::sample {

class GlyphRasterizer;
class SampleFolder;

// What the locations' scripts play, by path inside the data folder.
inline constexpr const char* kPickupSound = "data/audio/SFX/CH1/sfx_pickup.ogg";
inline constexpr const char* kDoorSound = "data/audio/SFX/CH1/sfx_door_creak.ogg";
inline constexpr const char* kLanternSound = "data/audio/SFX/CH1/sfx_lantern_light.ogg";
inline constexpr const char* kRefusedSound = "data/audio/SFX/CH1/sfx_locked.ogg";
inline constexpr const char* kVillageMusic = "data/audio/Music/MUS_Village.ogg";

// The ids of the sample game's locations.
std::vector<std::string> sampleLocationIds();

// Every location's art ("data/swf/screens/ID.qvf") and scene script
// ("data/xml/screens/ID.xml"); the art's titles and signs use the font.
void writeLocations(SampleFolder& folder, const GlyphRasterizer& signFont);

}  // namespace QV::sample
