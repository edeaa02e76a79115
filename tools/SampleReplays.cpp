/*
 * Assembles the XML text for a puzzle's four replays: replayBlocks makes the blocks that start the
 * games, replayStoryBlocks the labelled entries that name those blocks. Both number their output
 * from 1 while reading the array from 0, so a caller should give them the same array in the same
 * order.
 */
#include "tools/SampleReplays.h"

namespace QV::sample {

namespace {

// The strings are pasted in unescaped: block, game and src must be valid attribute text, onEntry
// whole elements.
std::string replayBlock(const std::string& block, const std::string& game, const std::string& src,
                        const std::string& onEntry) {
    return "  <block id=\"" + block + "\">\n" + "    <enterScreen><setState object=\"notice\" id=\"hidden\"/>" + onEntry +
           "<startGame id=\"" + game + "\"/></enterScreen>\n" +
           "    <object name=\"notice\"><state id=\"hidden\"><property name=\"visible\" value=\"false\"/>"
           "</state></object>\n" +
           "    <minigame id=\"" + game + "\" src=\"" + src + "\"/>\n  </block>\n";
}

}  // namespace

std::string replayBlocks(const char* const (&blocks)[4], const std::string& game, const std::string& src, bool numbered,
                         const std::string& onEntry) {
    std::string out;
    for (int v = 1; v <= 4; ++v) {
        const std::string n = std::to_string(v);
        // With game "rose_replay", numbered src "ALTER_CAGE" and v = 2: id rose_replay_2, source
        // ALTER_CAGE_2.
        out += replayBlock(blocks[v - 1], game + "_" + n, numbered ? src + "_" + n : src, onEntry);
    }
    return out;
}

std::string replayStoryBlocks(const char* const (&blocks)[4], const std::string& label) {
    std::string out;
    for (int v = 1; v <= 4; ++v)
        out += "    <block id=\"" + std::string(blocks[v - 1]) + "\" label=\"" + label + std::to_string(v) + "\"/>\n";
    return out;
}

}  // namespace QV::sample
