/*
 * Looks up texts by id in one shared table filled from XML files. Loads add up: ids from a later
 * file join those already held until clearStrings empties the table. The free functions at the end
 * forward to that table.
 */
#include "game/app/StringTable.h"

#include <utility>

using QV::String;
using QV::XML;

bool StringTable::load(const String& path) {
    std::unique_ptr<XML> root(XML::load(path));
    if (!root) return false;
    for (XML* child : root->getChildrenByName(String::borrow("string"))) {
        std::unique_ptr<XML> entry(child);
        String id = entry->getAttribute(String::borrow("id"));
        // The first text for an id wins, within a file and across files; a duplicate is not moved
        // in and is freed at the end of the pass.
        entries.try_emplace(std::move(id), std::move(entry));
    }
    // Entries keep their own share of the tree, so the previous file's
    // entries stay valid when this replaces its document.
    document = std::move(root);
    return true;
}

String StringTable::get(const String& id) const {
    auto it = entries.find(id);
    // A missing id comes back as its own text, so only has can tell the two apart.
    return it != entries.end() ? it->second->getText() : id;
}

bool StringTable::has(const String& id) const { return entries.count(id) != 0; }

String StringTable::getAttribute(const String& id, const String& attribute) const {
    auto it = entries.find(id);
    if (it == entries.end()) return String("");
    String value = it->second->getAttribute(attribute.toLowerCase());
    // An empty lower-case value counts as missing too, and leads to the second spelling.
    if (value.isEmpty()) value = it->second->getAttribute(attribute.toUpperCase());
    return value;
}

void StringTable::clear() {
    entries.clear();
    document.reset();
}

String languageFilePath(const String& code) {
    String path("data\\xml\\language_");
    path.append(code);
    path.append(".xml");
    return path;
}

StringTable& stringTable() {
    static StringTable table;
    return table;
}

bool loadStrings(const String& path) { return stringTable().load(path); }

String getString(const String& id) { return stringTable().get(id); }

bool hasString(const String& id) { return stringTable().has(id); }

String getStringAttribute(const String& id, const String& attribute) {
    return stringTable().getAttribute(id, attribute);
}

void clearStrings() { stringTable().clear(); }
