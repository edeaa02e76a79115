#include "engine/display/XML.h"

#include <tinyxml.h>

#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/FileManager.h"

namespace QV {

XML::XML() = default;

XML::XML(std::shared_ptr<const TiXmlElement> e) : element(std::move(e)) {}

XML::~XML() = default;

XML* XML::load(String path) {
    std::FILE* stream = fileOpenStream(path, String::borrow("rb"));
    if (!stream) {
        std::string line = std::string("XML: cannot open ") + path.c_str();
        debugLog(line.c_str());
        return nullptr;
    }
    // Program-wide switch: text is kept exactly as written.
    TiXmlBase::SetCondenseWhiteSpace(false);
    auto document = std::make_shared<TiXmlDocument>();
    bool parsed = document->LoadFile(stream, TIXML_ENCODING_UTF8);
    std::fclose(stream);
    const TiXmlElement* root = parsed ? document->RootElement() : nullptr;
    if (!root) {
        std::string reason =
            parsed ? std::string("no root element")
                   : std::string(document->ErrorDesc()) + " at line " + std::to_string(document->ErrorRow());
        std::string line = std::string("XML: cannot parse ") + path.c_str() + ": " + reason;
        debugLog(line.c_str());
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
