#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace QV::test {

// Everything a profile file holds, in file terms. The defaults are a new,
// empty profile. Maps are written in the order given here, so a test can also
// write them out of order.
struct ProfileContent {
    struct Goal {
        std::string value, target, screen, window;  // file order
    };
    struct HOItem {
        std::string name;
        bool found = false;
        std::string kind;
        int32_t count = 0;
    };
    struct HOLevel {
        std::string key;
        int32_t reservedIndex = 0;
        bool reservedFlag = false;
        std::vector<HOItem> items;
    };
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    using Locations = std::vector<std::pair<std::string, Pairs>>;
    using List = std::vector<std::string>;

    std::string version = "62";
    int32_t magic = 877768;
    std::string name;
    std::vector<Goal> goals;
    List removedGoals;
    Locations mainLocations, bonusLocations;
    std::string reservedString;
    std::vector<HOLevel> hoLevels;
    List startedBlocks, completedBlocks;
    Pairs variables;
    bool fullScreen = true;
    float soundVolume = 0.5f, musicVolume = 0.5f;
    bool voice = true, customCursor = true, animatedWindows = true;
    std::string lastMain, lastBonus, previousMain, previousBonus;
    bool reservedFlag = true;
    List heldMain, heldBonus, usedItems;
    int32_t journalPage = 1;
    List journalPages, collectibles;
    std::vector<std::pair<std::string, int32_t>> namedInts;
};

// Writes profile files item by item, so tests can stop anywhere and put
// damaged bytes in place of an item. Item 1 is written as the placeholder 481
// until sealed.
class ProfileBuilder {
public:
    static constexpr int kItems = 31;

    ProfileBuilder& int32(int32_t value);
    ProfileBuilder& float32(float value);
    ProfileBuilder& boolean(bool value);
    ProfileBuilder& string(const std::string& text);
    ProfileBuilder& list(const std::vector<std::string>& texts);
    ProfileBuilder& raw(const std::string& bytes);

    // Items first to last (1-based, as numbered in the file) of `content`.
    ProfileBuilder& items(const ProfileContent& content, int first = 1, int last = kItems);

    const std::string& bytes() const { return data; }
    // The bytes with item 1 set to the checksum of everything after the version string.
    std::string sealed() const;

private:
    std::string data;
};

// A whole sealed profile file.
std::string profileFile(const ProfileContent& content);

// The profile checksum: XOR over the bytes of (signed byte + its 1-based index).
int32_t profileChecksum(const std::string& bytes);

// The little-endian int32 at `offset`.
int32_t readLe32(const std::string& bytes, size_t offset);

}  // namespace QV::test
