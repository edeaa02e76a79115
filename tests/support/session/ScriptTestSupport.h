#pragma once

#include <memory>
#include <string>

#include "engine/core/File.h"
#include "engine/display/XML.h"
#include "game/script/EntityTypes.h"
#include "game/script/XMLEntity.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace QV::test {

// The element tables filled as at start-up, a file manager, and location
// scripts written as files and parsed.
class ScriptTables {
public:
    ScriptTables() { registerEntityTypes(); }
    ~ScriptTables() { clearEntityTypeTable(entityTypeTable()); }
    ScriptTables(const ScriptTables&) = delete;
    ScriptTables& operator=(const ScriptTables&) = delete;

    // The root element of the text, parsed from a file.
    std::unique_ptr<XML> parse(const std::string& xml) {
        std::string path = folder.write("script" + std::to_string(++files) + ".xml", xml);
        return std::unique_ptr<XML>(XML::load(path.c_str()));
    }

    TempFolder folder;
    File fileManager;

private:
    int files = 0;
};

// The element name an entity answers to, among every registered one.
inline std::string tagOf(const XMLEntity* entity) {
    static const char* const names[] = {
        "block",    "startBlock",  "exitBlock",   "object",   "section",  "minigame",    "completeBlock", "window",
        "speech",   "interaction", "audio",       "tutorial", "HOLevel",  "closeWindow", "dialog",        "message",
        "cutscene", "fade",        "enterScreen", "state",    "property", "event",       "content"};
    for (const char* name : names)
        if (entity->isType(name)) return name;
    return "?";
}

// The first entity under the root, depth first, of that element name and id; null when none.
inline XMLEntity* findEntity(const XMLEntity* root, const char* element, const char* id) {
    for (XMLEntity* child : root->children) {
        if (child->isType(element) && getId(child).equals(id)) return child;
        if (XMLEntity* found = findEntity(child, element, id)) return found;
    }
    return nullptr;
}

// "tag(id)[children...]" for each child, comma separated.
inline std::string dumpChildren(const XMLEntity* entity) {
    std::string out;
    for (const XMLEntity* child : entity->children) {
        if (!out.empty()) out += ", ";
        out += tagOf(child);
        std::string id = text(getId(child));
        if (!id.empty()) out += "(" + id + ")";
        if (!child->children.empty()) out += "[" + dumpChildren(child) + "]";
    }
    return out;
}

}  // namespace QV::test
