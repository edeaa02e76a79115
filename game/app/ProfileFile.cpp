/*
 * Saves the game state and the options as one sequence of items and loads them back. Writing puts
 * a placeholder checksum first, then the items, and seals the real checksum at the end. Loading
 * resets the state, finds the file by its profile name, compares the checksums and only then runs
 * the table of item readers. No item is labelled in the file, so writeItems and kItemReaders must
 * agree on order and types, and a change to one needs the same change in the other. All reads and
 * writes share one open file and its position, which makes the order of calls part of the format.
 */
#include "game/app/ProfileFile.h"

#include <map>
#include <string>
#include <utility>

#include "engine/core/DebugLog.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/ProfileIO.h"
#include "game/app/ProfileManagement.h"

using QV::String;
using namespace profile_io;

namespace {

using LocationValues = std::map<String, std::map<String, String>>;

// Writing, item by item. Maps go in key order, lists in their own.

void writeList(const StringList& list) {
    // The count goes first so that readList knows where the list stops; an empty list is just a 0.
    writeInt(list.count());
    for (const String& text : list) writeString(text);
}

// A nested layout: one location with two objects is written as 1, the location, 2, then object,
// value, object, value.
void writeLocations(const LocationValues& locations) {
    writeInt(static_cast<int32_t>(locations.size()));
    for (const auto& [location, objects] : locations) {
        writeString(location);
        writeInt(static_cast<int32_t>(objects.size()));
        for (const auto& [object, value] : objects) {
            writeString(object);
            writeString(value);
        }
    }
}

// Only the flag and the items stored under the level's current reservedIndex are saved; those
// under other indexes are not written.
void writeHOLevels(const std::map<String, HOLevelState>& levels) {
    writeInt(static_cast<int32_t>(levels.size()));
    for (const auto& [key, level] : levels) {
        writeString(key);
        writeInt(level.reservedIndex);
        auto flag = level.reservedFlags.find(level.reservedIndex);
        // A level without a flag for this index is saved as false.
        writeBool(flag != level.reservedFlags.end() && flag->second);
        // Empty references are dropped before counting. Were they counted, the reader would take
        // the bytes of whatever follows for the absent items.
        HOItemList items;
        auto list = level.items.find(level.reservedIndex);
        if (list != level.items.end())
            for (const HOItemRef& item : list->second)
                if (item) items.push(item);
        writeInt(items.count());
        for (const HOItemRef& item : items) {
            writeString(item->name);
            writeBool(item->found);
            writeString(item->kind);
            writeInt(item->count);
        }
    }
}

// The value writer must match the value reader given to readMap for the same item.
template <typename Value, typename WriteValue>
void writeMap(const std::map<String, Value>& map, WriteValue writeValue) {
    writeInt(static_cast<int32_t>(map.size()));
    for (const auto& [key, value] : map) {
        writeString(key);
        writeValue(value);
    }
}

void writeItems(const String& name) {
    const GameState& state = gameState();
    // Holds the checksum's place, so the real one can later be written over it without moving
    // anything.
    writeChecksum(checksumPlaceholder);
    writeString(String::borrow(saveFormatVersion));
    writeInt(profileMagic);
    writeString(name);
    writeInt(state.goals.count());
    for (const Goal& goal : state.goals) {
        // Target before screen, unlike the record.
        writeString(goal.value);
        writeString(goal.target);
        writeString(goal.screen);
        writeString(goal.window);
    }
    writeList(state.removedGoals);
    writeLocations(state.mainChapter.screenValues);
    writeLocations(state.bonusChapter.screenValues);
    writeString(state.reservedString);
    writeHOLevels(state.hoLevels);
    writeList(state.startedBlocks);
    writeList(state.completedBlocks);
    writeMap(state.variables, [](const String& value) { writeString(value); });
    writeBool(gameSession().fullScreenOption);
    writeFloat(gameSession().soundVolumeOption);
    writeFloat(gameSession().musicVolumeOption);
    writeBool(gameSession().voiceOption);
    writeBool(gameSession().customCursorOption);
    writeBool(gameSession().animatedWindows);
    writeString(state.mainChapter.lastScreen);
    writeString(state.bonusChapter.lastScreen);
    writeString(state.mainChapter.previousScreen);
    writeString(state.bonusChapter.previousScreen);
    writeBool(gameSession().reservedOption);
    writeList(state.mainChapter.heldItems);
    writeList(state.bonusChapter.heldItems);
    writeList(state.usedItems);
    writeInt(gameSession().journalPage);
    writeList(state.journalPages);
    writeList(state.collectibles);
    writeMap(state.persistentInts, [](int32_t value) { writeInt(value); });
}

// Item 1 becomes the checksum of everything after the version string.
void sealChecksum() {
    // The two reads are there only to move the position past the checksum and the version, where
    // the summed bytes begin. The second seek returns to item 1 to overwrite the placeholder.
    seek(0);
    readChecksum();
    readString();
    int32_t sum = checksum();
    seek(0);
    writeChecksum(sum);
}

// Reading. Each reader answers false when a count cannot fit in the file.

bool readList(StringList& list) {
    // The count is checked before the list is cleared, so a refused count leaves the list as it
    // was.
    int32_t n;
    if (!readCount(n)) return false;
    list.clear();
    for (int32_t i = 0; i < n; ++i) list.push(readString());
    return true;
}

// Adds to the map without clearing it and relies on the store having been reset. An object named
// twice keeps the later value.
bool readLocations(LocationValues& locations) {
    int32_t n;
    if (!readCount(n)) return false;
    for (int32_t i = 0; i < n; ++i) {
        String location = readString();
        int32_t m;
        if (!readCount(m)) return false;
        // Creates the location even when it has no objects, so an empty one survives saving and
        // loading.
        auto& objects = locations[location];
        for (int32_t j = 0; j < m; ++j) {
            String object = readString();
            objects[object] = readString();
        }
    }
    return true;
}

bool readHOLevels(std::map<String, HOLevelState>& levels) {
    int32_t n;
    if (!readCount(n)) return false;
    for (int32_t i = 0; i < n; ++i) {
        String key = readString();
        HOLevelState level;
        // The index comes first because the flag and the items are filed under it: with index 2
        // they go to reservedFlags[2] and items[2].
        level.reservedIndex = readInt();
        level.reservedFlags[level.reservedIndex] = readBool();
        int32_t m;
        if (!readCount(m)) return false;
        HOItemList& items = level.items[level.reservedIndex];
        for (int32_t j = 0; j < m; ++j) {
            auto item = std::make_shared<HOItemState>();
            item->name = readString();
            item->found = readBool();
            item->kind = readString();
            item->count = readInt();
            items.push(std::move(item));
        }
        // The level is stored only once it is complete; a bad item count above drops it, while the
        // levels before it stay until loadProfile resets the store.
        levels[key] = std::move(level);
    }
    return true;
}

template <typename Value, typename ReadValue>
bool readMap(std::map<String, Value>& map, ReadValue readValue) {
    int32_t n;
    if (!readCount(n)) return false;
    for (int32_t i = 0; i < n; ++i) {
        // The key is read in a statement of its own so that it leaves the file before its value,
        // as it was written.
        String key = readString();
        map[key] = readValue();
    }
    return true;
}

// Both failures make loadProfile answer false, but only damaged empties the store again;
// noLastLocation keeps what was read.
enum class ReadResult { loaded, damaged, noLastLocation };

bool readGoals() {
    int32_t goalCount;
    if (!readCount(goalCount)) return false;
    // The cast turns a negative count into a huge one, so this one test would refuse it too. A
    // count of 1000 passes, 1001 does not.
    if (static_cast<uint32_t>(goalCount) > maxProfileGoals) {
        logLine("Profile: " + std::to_string(goalCount) + " goals, more than " + std::to_string(maxProfileGoals));
        return false;
    }
    for (int32_t i = 0; i < goalCount; ++i) {
        Goal goal;
        goal.value = readString();
        goal.target = readString();
        goal.screen = readString();
        goal.window = readString();
        // Appends to the list, so the goals must have been emptied by the reset beforehand.
        gameState().goals.push(std::move(goal));
    }
    return true;
}

// A single value has no count that could be wrong, so this and the similar readers always answer
// true; the result is there to fit the reader table.
bool readStringInto(String& text) {
    text = readString();
    return true;
}

bool readBoolInto(bool& option) {
    option = readBool();
    return true;
}

// The volumes reach the sound facade as soon as they are read.
bool readVolume(float& option, void (*setter)(float)) {
    option = readFloat();
    // Without a setter the volume is still kept in the option.
    if (setter) setter(option);
    return true;
}

// One row of the table: a name used for the log line and a plain function. The function takes no
// arguments, so the readers reach their targets through gameState and gameSession.
struct ItemReader {
    const char* item;
    bool (*read)();  // false when the file is damaged there
};

// Items 5 to 31 in file order, into the store just reset and the options.
const ItemReader kItemReaders[] = {
    {"goals", readGoals},
    {"removed goals", [] { return readList(gameState().removedGoals); }},
    {"location values", [] { return readLocations(gameState().mainChapter.screenValues); }},
    {"bonus location values", [] { return readLocations(gameState().bonusChapter.screenValues); }},
    {"reserved string", [] { return readStringInto(gameState().reservedString); }},
    {"hidden-object levels", [] { return readHOLevels(gameState().hoLevels); }},
    {"started blocks", [] { return readList(gameState().startedBlocks); }},
    {"completed blocks", [] { return readList(gameState().completedBlocks); }},
    {"variables", [] { return readMap(gameState().variables, [] { return readString(); }); }},
    {"full screen", [] { return readBoolInto(gameSession().fullScreenOption); }},
    {"sound volume", [] { return readVolume(gameSession().soundVolumeOption, gameSession().soundVolumeSetter); }},
    {"music volume", [] { return readVolume(gameSession().musicVolumeOption, gameSession().musicVolumeSetter); }},
    {"voice", [] { return readBoolInto(gameSession().voiceOption); }},
    {"custom cursor", [] { return readBoolInto(gameSession().customCursorOption); }},
    {"animated windows", [] { return readBoolInto(gameSession().animatedWindows); }},
    {"last location", [] { return readStringInto(gameState().mainChapter.lastScreen); }},
    {"bonus last location", [] { return readStringInto(gameState().bonusChapter.lastScreen); }},
    {"previous location", [] { return readStringInto(gameState().mainChapter.previousScreen); }},
    {"bonus previous location", [] { return readStringInto(gameState().bonusChapter.previousScreen); }},
    {"reserved flag", [] { return readBoolInto(gameSession().reservedOption); }},
    {"held items", [] { return readList(gameState().mainChapter.heldItems); }},
    {"bonus held items", [] { return readList(gameState().bonusChapter.heldItems); }},
    {"used items", [] { return readList(gameState().usedItems); }},
    {"journal page",
     [] {
         gameSession().journalPage = readInt();
         return true;
     }},
    {"journal pages", [] { return readList(gameState().journalPages); }},
    {"collectibles", [] { return readList(gameState().collectibles); }},
    {"named integers",
     [] {
         // readMap only adds or overwrites, so clearing here leaves just the file's entries. A
         // file that ends before this item never gets here and keeps the entries already in the
         // map.
         gameState().persistentInts.clear();
         return readMap(gameState().persistentInts, [] { return readInt(); });
     }},
};

// Every item the file holds is read, whatever the last location: a profile
// that has none still keeps its collectibles, held items and named integers
// for whoever reads them (the menu, the bonus content). A file that ends early
// gives what it holds; the rest keeps its reset values.
ReadResult readItems() {
    for (const ItemReader& reader : kItemReaders) {
        // The end is looked for only between items. A file that stops after the music volume is
        // logged as ending before its "voice", and the load goes on to the location check.
        if (atEnd()) {
            logLine(std::string("Profile: the file ends before its ") + reader.item);
            break;
        }
        if (!reader.read()) return ReadResult::damaged;
    }
    // No location to go back to: the caller starts the story afresh.
    if (gameState().mainChapter.lastScreen.isEmpty() && !getVariable(String::borrow("BONUS_CHAPTER")).equals("true")) {
        QV::debugLog("Profile: no last location outside the bonus chapter");
        return ReadResult::noLastLocation;
    }
    return ReadResult::loaded;
}

}  // namespace

bool writeProfile() {
    String name = currentProfileName();
    // Nobody has a profile yet (a first start): there is nowhere to save.
    if (name.isEmpty()) return false;
    String path = profilePath(name);
    if (path.isEmpty()) return false;
    // Sealing has to follow the last item, since the sum covers all of them. Both steps run inside
    // writeReplacing, so the file that takes the old one's place already has its real checksum.
    return writeReplacing(path, [&name] {
        writeItems(name);
        sealChecksum();
    });
}

// Drops the answer; a caller that must know whether the save succeeded needs writeProfile.
void saveProfile() { writeProfile(); }

// The reset and the change of current profile come before the search, so even a failed load leaves
// an emptied store and this name as the current profile.
bool loadProfile(const String& name, bool includeTemporary) {
    resetGameState();
    gameSession().currentProfile = name;
    String path;
    // Each entry pairs a path with a stored name. The first match is taken, so of two profiles
    // with the same name the one listed earlier is loaded.
    for (const ProfileEntry& entry : listProfiles(includeTemporary))
        if (entry.second == name) {
            path = entry.first;
            break;
        }
    if (path.isEmpty()) {
        logLine(std::string("Profile: none is named ") + name.c_str());
        return false;
    }
    // Refused at once: reading on would take zeros for the options.
    if (!openForReading(path)) return false;
    ProfileHeader header = readHeader(true);
    // Compared before any item is read, so a file whose bytes do not match its checksum changes
    // neither the store nor the options through the item readers.
    if (header.computedChecksum != header.storedChecksum) {
        close();
        logLine(std::string("Profile: checksum does not match, refused: ") + path.c_str());
        return false;
    }
    QV::debugLog(header.name.c_str());
    ReadResult result = readItems();
    close();
    // The items before the damaged one are already in the store, so it is reset a second time to
    // avoid leaving a half-filled game.
    if (result == ReadResult::damaged) {
        logLine(std::string("Profile: damaged, refused: ") + path.c_str());
        resetGameState();
    }
    return result == ReadResult::loaded;
}
