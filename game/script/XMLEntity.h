#pragma once

#include <memory>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/XML.h"

namespace QV {
class DisplayObjectContainer;
}

class XMLEntity;

// Makes a new entity of one class for the element, or answers null; a
// creator may read the element to choose the class.
using EntityCreator = XMLEntity* (*)(const QV::XML* element);

// One row of an element table: an element name, compared byte for byte, and
// the class it makes.
struct EntityTypeRecord {
    QV::String name;
    EntityCreator creator = nullptr;
};

using EntityTypeTable = QV::Array<std::unique_ptr<EntityTypeRecord>>;

// The program-wide element table, filled once at start-up; the running game session's.
EntityTypeTable& entityTypeTable();

void addEntityType(EntityTypeTable& table, const char* name, EntityCreator creator);
// Deletes every row and empties the table.
void clearEntityTypeTable(EntityTypeTable& table);

template <class T>
XMLEntity* createEntity(const QV::XML* /*element*/) {
    return new T();
}

// One object of a location's scene script. Loading an element makes an
// entity of each child element the game knows (the class's own child table
// first, then the program-wide one), loads it in turn, and only then reads
// the element's own attributes. An entity owns its children; deleting a root
// deletes its tree and cancels the delayed calls each entity owned.
class XMLEntity : public QV::HandleSupported {
public:
    XMLEntity() = default;
    XMLEntity(const XMLEntity&) = delete;
    XMLEntity& operator=(const XMLEntity&) = delete;
    ~XMLEntity() override;

    virtual void enable() {}
    virtual void disable() {}
    virtual void load(const QV::XML* element);
    virtual bool isType(const QV::String& /*name*/) const { return false; }
    virtual bool isSpecial() const { return false; }
    virtual void parseAttributes(const QV::XML* /*element*/) {}
    // The class's first text field, which `getId` answers; empty in the base.
    virtual const QV::String& idField() const;

    // The display layer of the nearest container entity above this one, or null.
    QV::DisplayObjectContainer* findContainerDisplay() const;

    bool alive = true;
    // The target of the last portal action run in this entity's scope.
    QV::String portalTarget{""};
    XMLEntity* parent = nullptr;
    // Owned, in document order.
    QV::Array<XMLEntity*> children;
    // Elements known only inside this class.
    EntityTypeTable childTypes;
    // Kept by the root of a script tree: the unknown action names its runs
    // have logged already.
    QV::Array<QV::String> unknownActionsLogged;
};

// An entity under which other entities place their art.
class XMLEntityContainer : public XMLEntity {
public:
    virtual QV::DisplayObjectContainer* getDisplayContainer() { return nullptr; }
};

// Deletes every entity of an owned list and empties it. The list is empty
// while the entities are destroyed.
void deleteEntities(QV::Array<XMLEntity*>& list);

// The children answering to the element name of the entity, then of its
// parent and so on up to the root: nearest first. Empty for null.
QV::Array<XMLEntity*> findEntitiesByTag(const XMLEntity* entity, const QV::String& name);

// A copy of the entity's first text field; empty for null.
QV::String getId(const XMLEntity* entity);

// Helpers for the element classes.
inline QV::String attributeOf(const QV::XML* element, const char* name) {
    return element ? element->getAttribute(name) : QV::String("");
}
// A wrapper of the element that the entity keeps, or null.
inline std::unique_ptr<QV::XML> keepElement(const QV::XML* element) {
    return std::unique_ptr<QV::XML>(QV::XML::wrap(element));
}
// The first child of that name, or null.
inline std::unique_ptr<QV::XML> keepChild(const QV::XML* element, const char* name) {
    return std::unique_ptr<QV::XML>(element ? element->getChild(name) : nullptr);
}
