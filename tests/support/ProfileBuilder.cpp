/*
 * Turns a ProfileContent into the bytes of a profile file and stamps a checksum over its first
 * four bytes. int32 is the base of the numeric output: float32, boolean and the length or count
 * words in front of strings and lists all go through it into one growing string. writeItem maps an
 * item number to the fields behind it, items() runs a range of those numbers, and sealed() works
 * on a copy, so a builder can go on appending afterwards. Nothing in the output tags an item, so a
 * reader can tell items apart by position alone.
 */
#include "tests/support/ProfileBuilder.h"

#include <cstring>

namespace QV::test {

namespace {

// Counts nest: the locations, then for each one its name, its object count and the pairs. One
// location "a" holding the pair "b", "c" takes 4 + 5 + 4 + 5 + 5 = 23 bytes.
void writeLocations(ProfileBuilder& b, const ProfileContent::Locations& locations) {
    b.int32(static_cast<int32_t>(locations.size()));
    for (const auto& [location, objects] : locations) {
        b.string(location).int32(static_cast<int32_t>(objects.size()));
        for (const auto& [object, value] : objects) b.string(object).string(value);
    }
}

void writePairs(ProfileBuilder& b, const ProfileContent::Pairs& pairs) {
    b.int32(static_cast<int32_t>(pairs.size()));
    for (const auto& [key, value] : pairs) b.string(key).string(value);
}

void writeItem(ProfileBuilder& b, const ProfileContent& c, int item) {
    switch (item) {
        case 1:
            // Has to stay exactly four bytes long, because sealed() overwrites offsets 0 to 3 and
            // looks for the version's length at offset 4.
            b.int32(481);
            break;
        case 2:
            // Must directly follow item 1: sealed() finds the start of the checksummed bytes from
            // this string's length.
            b.string(c.version);
            break;
        case 3:
            b.int32(c.magic);
            break;
        case 4:
            b.string(c.name);
            break;
        case 5:
            b.int32(static_cast<int32_t>(c.goals.size()));
            for (const auto& g : c.goals) b.string(g.value).string(g.target).string(g.screen).string(g.window);
            break;
        case 6:
            b.list(c.removedGoals);
            break;
        case 7:
            writeLocations(b, c.mainLocations);
            break;
        case 8:
            writeLocations(b, c.bonusLocations);
            break;
        case 9:
            b.string(c.reservedString);
            break;
        case 10:
            b.int32(static_cast<int32_t>(c.hoLevels.size()));
            for (const auto& level : c.hoLevels) {
                b.string(level.key).int32(level.reservedIndex).boolean(level.reservedFlag);
                b.int32(static_cast<int32_t>(level.items.size()));
                for (const auto& i : level.items) b.string(i.name).boolean(i.found).string(i.kind).int32(i.count);
            }
            break;
        case 11:
            b.list(c.startedBlocks);
            break;
        case 12:
            b.list(c.completedBlocks);
            break;
        case 13:
            writePairs(b, c.variables);
            break;
        case 14:
            b.boolean(c.fullScreen);
            break;
        case 15:
            b.float32(c.soundVolume);
            break;
        case 16:
            b.float32(c.musicVolume);
            break;
        case 17:
            b.boolean(c.voice);
            break;
        case 18:
            b.boolean(c.customCursor);
            break;
        case 19:
            b.boolean(c.animatedWindows);
            break;
        case 20:
            b.string(c.lastMain);
            break;
        case 21:
            b.string(c.lastBonus);
            break;
        case 22:
            b.string(c.previousMain);
            break;
        case 23:
            b.string(c.previousBonus);
            break;
        case 24:
            b.boolean(c.reservedFlag);
            break;
        case 25:
            b.list(c.heldMain);
            break;
        case 26:
            b.list(c.heldBonus);
            break;
        case 27:
            b.list(c.usedItems);
            break;
        case 28:
            b.int32(c.journalPage);
            break;
        case 29:
            b.list(c.journalPages);
            break;
        case 30:
            b.list(c.collectibles);
            break;
        case 31:
            b.int32(static_cast<int32_t>(c.namedInts.size()));
            for (const auto& [name, value] : c.namedInts) b.string(name).int32(value);
            break;
        // Numbers outside 1 to 31 append nothing, so a range that runs past the end does no harm
        // to the bytes before it.
        default:
            break;
    }
}

}  // namespace

ProfileBuilder& ProfileBuilder::int32(int32_t value) {
    uint32_t u = static_cast<uint32_t>(value);
    // Lowest byte first: 481 is 0x1E1 and becomes E1 01 00 00. The shifts work on the unsigned
    // copy, so negative values give their two's complement bytes.
    for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<char>(u >> shift));
    return *this;
}

ProfileBuilder& ProfileBuilder::float32(float value) {
    int32_t word;
    // Copies the bit pattern without converting the number: 0.5f is stored as the word 0x3F000000.
    std::memcpy(&word, &value, sizeof word);
    return int32(word);
}

ProfileBuilder& ProfileBuilder::boolean(bool value) { return int32(value ? 1 : 0); }

ProfileBuilder& ProfileBuilder::string(const std::string& text) {
    // The length counts bytes and no terminator follows, so an empty string is just a zero word
    // and embedded zero bytes survive.
    int32(static_cast<int32_t>(text.size()));
    data += text;
    return *this;
}

ProfileBuilder& ProfileBuilder::list(const std::vector<std::string>& texts) {
    int32(static_cast<int32_t>(texts.size()));
    for (const std::string& text : texts) string(text);
    return *this;
}

ProfileBuilder& ProfileBuilder::raw(const std::string& bytes) {
    data += bytes;
    return *this;
}

// With first greater than last the loop does not run and nothing is appended.
ProfileBuilder& ProfileBuilder::items(const ProfileContent& content, int first, int last) {
    for (int item = first; item <= last; ++item) writeItem(*this, content, item);
    return *this;
}

std::string ProfileBuilder::sealed() const {
    std::string out = data;
    // Eight bytes hold item 1 and the version's length. Anything shorter is returned unchanged,
    // with the placeholder still in it.
    if (out.size() < 8) return out;
    // For the default version "62" the length is 2, so the checksum starts at offset 10. A length
    // that reaches past the data also leaves the bytes unsealed.
    size_t versionEnd = 8 + static_cast<uint32_t>(readLe32(out, 4));
    if (versionEnd > out.size()) return out;
    int32_t sum = profileChecksum(out.substr(versionEnd));
    uint32_t u = static_cast<uint32_t>(sum);
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(u >> (8 * i));
    return out;
}

std::string profileFile(const ProfileContent& content) { return ProfileBuilder().items(content).sealed(); }

int32_t profileChecksum(const std::string& bytes) {
    uint32_t sum = 0;
    // The bytes 65 and 66 give 65 + 1 = 66 and 66 + 2 = 68, and 66 XOR 68 is 6. The int8_t cast
    // makes 0xFF count as -1 whether or not plain char is signed. Empty input gives 0.
    for (size_t k = 0; k < bytes.size(); ++k)
        sum ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(bytes[k])) + static_cast<int32_t>(k + 1));
    return static_cast<int32_t>(sum);
}

int32_t readLe32(const std::string& bytes, size_t offset) {
    if (offset + 4 > bytes.size()) return 0;
    uint32_t u = 0;
    // Goes from the highest byte down. The unsigned char cast keeps bytes from 0x80 up from
    // sign-extending over the bits already gathered.
    for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
    return static_cast<int32_t>(u);
}

}  // namespace QV::test
