#pragma once

#include <string>
#include <utility>
#include <vector>

namespace QV::sample {

class Canvas;
class GlyphRasterizer;
class SampleFolder;

// The lantern shop's two locks. The strongbox's dial takes a code; open, it
// gives the card cupboard's four suit pins, and the cupboard the brass key
// (tools/SampleSuitDoor.h). The key goes into the store-room door, whose lock is a
// floor of sixteen lamps: a lamp switches itself and its neighbours, and once
// all burn the bolt draws back, four bells ring and the door opens.
inline constexpr const char* kBrassKey = "brass_key";
// Set when the card cupboard gave its key.
inline constexpr const char* kBrassKeyTaken = "BRASS_KEY_TAKEN";
// Set when the key went into the store-room door.
inline constexpr const char* kStoreRoomKeyUsed = "STOREROOM_KEY_USED";
// Set when the lamps were all lit: the door is open for good.
inline constexpr const char* kStoreRoomUnlocked = "STOREROOM_UNLOCKED";
// The lamp lock's art: the floor selection puzzle's file.
inline constexpr const char* kLampLockArt = "data/swf/minigames/27_PUZ_FloorSelection.qvf";

// The shop's strongbox clip, its door open and empty.
Canvas openStrongboxPicture();
// The store-room door standing open.
Canvas openDoorPicture();

// A state of a scene object in the script: the clip's frame, the cursor and
// the tooltip it shows, and what a click on it does (nothing when empty).
std::string clickState(const std::string& id, const std::string& frame, const std::string& cursor,
                       const std::string& tooltip, const std::string& actions);

// A section that runs its actions only once the flag is set: what a location
// runs on arrival to show a thing as an earlier visit left it.
std::string sectionOnceSet(const std::string& id, const std::string& flag, const std::string& actions);

// The shop's script for the strongbox, its close-up and the pins it gives; in
// each block that shows the strongbox.
std::string strongboxScript();
// What the shop runs on arrival in such a block: a strongbox opened earlier
// shows open.
std::string strongboxArrival();
// The store-room door after the first chapter: locked, then the lamp lock,
// then the way through.
std::string storeRoomDoorScript();
// The door after the story's end: open, only the way to the store room.
std::string openStoreRoomDoorScript();

// The key's inventory picture, the lamp lock's art and the locks' sounds.
void writeLocks(SampleFolder& folder, const GlyphRasterizer& font);

// The locks' texts.
const std::vector<std::pair<const char*, const char*>>& lockStrings();

}  // namespace QV::sample
