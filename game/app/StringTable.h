#pragma once

#include <map>
#include <memory>

#include "engine/core/String.h"
#include "engine/display/XML.h"

// The localised strings of one language, by id. A missing id reads as the id
// itself, so an untranslated text shows its key instead of failing.
class StringTable {
public:
    // Adds the "string" children of the file's root under their "id" (the
    // first entry of an id wins). Does not empty the table first. False when
    // the file cannot be read or parsed.
    bool load(const QV::String& path);
    // The entry's text (empty when it starts with an element), else the id.
    QV::String get(const QV::String& id) const;
    bool has(const QV::String& id) const;
    // The attribute in lower case, else in upper case; an empty value counts
    // as missing. Empty for an id not in the table.
    QV::String getAttribute(const QV::String& id, const QV::String& attribute) const;
    void clear();

private:
    std::unique_ptr<QV::XML> document;
    std::map<QV::String, std::unique_ptr<QV::XML>> entries;
};

// The language file of a language code.
QV::String languageFilePath(const QV::String& code);

// The program-wide table.
StringTable& stringTable();
bool loadStrings(const QV::String& path);
QV::String getString(const QV::String& id);
bool hasString(const QV::String& id);
QV::String getStringAttribute(const QV::String& id, const QV::String& attribute);
void clearStrings();
