#include "engine/display/XML.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/FileManager.h"

namespace QV {

XML::XML() = default;

XML::XML(std::shared_ptr<const TiXmlElement> e) : element(std::move(e)) {}

XML::~XML() = default;

namespace {

// The parser can step a whole UTF-8 sequence (up to four bytes) from a lead
// byte without looking for the terminating NUL, so the text ends in more NULs
// than one step can pass.
constexpr size_t kEndPadding = 8;

void logWithPath(const char* what, const String& path, const std::string& reason = std::string()) {
    std::string line = std::string(what) + path.c_str() + reason;
    debugLog(line.c_str());
}

// The whole stream, its line ends made "\n" as the parser's own file reading
// does; false when it cannot be read.
bool readText(std::FILE* stream, std::string& text) {
    char chunk[8192];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) text.append(chunk, got);
    if (std::ferror(stream)) return false;
    size_t out = 0;
    for (size_t in = 0; in < text.size(); ++in) {
        if (text[in] != '\r') {
            text[out++] = text[in];
            continue;
        }
        text[out++] = '\n';
        if (in + 1 < text.size() && text[in + 1] == '\n') ++in;
    }
    text.resize(out);
    return true;
}

}  // namespace

XML* XML::load(String path) {
    std::FILE* stream = fileOpenStream(path, String::borrow("rb"));
    if (!stream) {
        logWithPath("XML: cannot open ", path);
        return nullptr;
    }
    std::string text;
    const bool read = readText(stream, text);
    std::fclose(stream);
    if (!read) {
        logWithPath("XML: cannot read ", path);
        return nullptr;
    }
    // Text after a NUL byte would be cut off unseen, or parsed as if it were more of the file.
    if (text.find('\0') != std::string::npos) {
        logWithPath("XML: cannot parse ", path, ": NUL byte in the text");
        return nullptr;
    }
    text.append(kEndPadding, '\0');
    // Program-wide switch: text is kept exactly as written.
    TiXmlBase::SetCondenseWhiteSpace(false);
    auto document = std::make_shared<TiXmlDocument>();
    document->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const bool parsed = !document->Error();
    const TiXmlElement* root = parsed ? document->RootElement() : nullptr;
    if (!root) {
        std::string reason =
            parsed ? std::string("no root element")
                   : std::string(document->ErrorDesc()) + " at line " + std::to_string(document->ErrorRow());
        logWithPath("XML: cannot parse ", path, ": " + reason);
        return nullptr;
    }
    return new XML(std::shared_ptr<const TiXmlElement>(document, root));
}

XML* XML::wrap(const XML* other) { return other ? new XML(other->element) : nullptr; }

String XML::getName() const { return element ? String(element->Value()) : String(); }

int32_t XML::getChildCount() const {
    int32_t count = 0;
    if (element)
        for (const TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement()) ++count;
    return count;
}

XML* XML::getChildAt(int32_t index) const {
    if (!element || index < 0) return nullptr;
    for (const TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement())
        if (index-- == 0) return new XML(std::shared_ptr<const TiXmlElement>(element, c));
    return nullptr;
}

XML* XML::getChild(String name) const {
    if (!element) return nullptr;
    for (const TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement())
        if (name.equals(c->Value())) return new XML(std::shared_ptr<const TiXmlElement>(element, c));
    return nullptr;
}

Array<XML*> XML::getChildrenByName(String name) const {
    Array<XML*> found;
    if (!element) return found;
    for (const TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement())
        if (name.equals(c->Value())) found.push(new XML(std::shared_ptr<const TiXmlElement>(element, c)));
    return found;
}

Array<XML*> XML::getChildren() const {
    Array<XML*> found;
    if (!element) return found;
    for (const TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement())
        found.push(new XML(std::shared_ptr<const TiXmlElement>(element, c)));
    return found;
}

String XML::getAttribute(String name) const {
    const char* value = element && !name.isNull() ? element->Attribute(name.c_str()) : nullptr;
    return String(value ? value : "");
}

String XML::getText() const {
    const TiXmlNode* first = element ? element->FirstChild() : nullptr;
    const TiXmlText* text = first ? first->ToText() : nullptr;
    return String(text ? text->Value() : "");
}

}  // namespace QV
