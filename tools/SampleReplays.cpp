#include "tools/SampleReplays.h"

namespace QV::sample {

std::string replayBlock(const std::string& block, const std::string& game, const std::string& src,
                        const std::string& onEntry) {
    return "  <block id=\"" + block + "\">\n" + "    <enterScreen><setState object=\"notice\" id=\"hidden\"/>" + onEntry +
           "<startGame id=\"" + game + "\"/></enterScreen>\n" +
           "    <object name=\"notice\"><state id=\"hidden\"><property name=\"visible\" value=\"false\"/>"
           "</state></object>\n" +
           "    <minigame id=\"" + game + "\" src=\"" + src + "\"/>\n  </block>\n";
}

std::string replayStoryBlock(const std::string& block, const std::string& label) {
    return "    <block id=\"" + block + "\" label=\"" + label + "\"/>\n";
}

}  // namespace QV::sample
