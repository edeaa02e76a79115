#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/String.h"

class TiXmlElement;

namespace QV {

// A handle on one element of a parsed XML file. Only element nodes count as
// children; missing children answer null or an empty list, missing attributes
// and texts the empty string. Every wrapper returned is new and the caller
// deletes it; a parsed tree lives as long as any wrapper into it.
class XML : public HandleSupported {
public:
    XML();
    ~XML() override;

    // The root element of the file, text whitespace kept as written and line
    // ends read as "\n"; null (logged) when the file cannot be read or parsed,
    // or holds a NUL byte.
    static XML* load(String path);
    // Another wrapper of the same element; null for null.
    static XML* wrap(const XML* other);

    String getName() const;
    int32_t getChildCount() const;
    XML* getChildAt(int32_t index) const;
    XML* getChild(String name) const;
    Array<XML*> getChildrenByName(String name) const;
    // Every child in order, in one walk; where getChildAt walks from the first each time.
    Array<XML*> getChildren() const;
    String getAttribute(String name) const;
    // The first child node's text when that node is text; otherwise empty.
    String getText() const;

private:
    explicit XML(std::shared_ptr<const TiXmlElement> element);

    // Shares ownership of the whole parsed tree.
    std::shared_ptr<const TiXmlElement> element;
};

}  // namespace QV
