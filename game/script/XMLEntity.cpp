/*
 * Builds, searches and destroys the tree of script entities. load turns the known child elements
 * into entities, links them to their parent and recurses before the element's own attributes are
 * read. Searches climb those parent links, while destruction goes down through the children, after
 * the entity's timeouts and delays are cancelled.
 */
#include "game/script/XMLEntity.h"

#include <utility>

#include "engine/display/Timeout.h"
#include "game/app/GameSession.h"
#include "game/script/ScriptDelays.h"

namespace {

// The table of the running game session.
struct EntityTypes {
    EntityTypeTable table;
};

}  // namespace

EntityTypeTable& entityTypeTable() { return gameSession().part<EntityTypes>().table; }

void addEntityType(EntityTypeTable& table, const char* name, EntityCreator creator) {
    auto row = std::make_unique<EntityTypeRecord>();
    row->name = name;
    row->creator = creator;
    table.push(std::move(row));
}

void clearEntityTypeTable(EntityTypeTable& table) { table.clear(); }

namespace {

// The entity made for the element by the first row of that name, or null.
XMLEntity* createFromTable(const EntityTypeTable& table, const QV::String& name, const QV::XML* element) {
    for (const std::unique_ptr<EntityTypeRecord>& row : table) {
        // The first row of that name ends the search, even without a creator; load then still
        // tries the session's table.
        if (row && row->name == name) return row->creator ? row->creator(element) : nullptr;
    }
    return nullptr;
}

const QV::String& emptyText() {
    static const QV::String empty("");
    return empty;
}

}  // namespace

XMLEntity::~XMLEntity() {
    alive = false;
    QV::clearTimeoutsOf(static_cast<QV::HandleSupported*>(this));
    cancelDelaysOf(this);
    deleteEntities(children);
    clearEntityTypeTable(childTypes);
}

void XMLEntity::load(const QV::XML* element) {
    if (!element) return;
    int32_t count = element->getChildCount();
    for (int32_t i = 0; i < count; ++i) {
        // This wrapper lasts for one pass of the loop, so an entity that needs its element later
        // keeps its own through keepElement.
        std::unique_ptr<QV::XML> child(element->getChildAt(i));
        if (!child) continue;
        QV::String name = child->getName();
        XMLEntity* entity = createFromTable(childTypes, name, child.get());
        if (!entity) entity = createFromTable(entityTypeTable(), name, child.get());
        if (!entity) continue;
        // Linked before its own load, so descendants can already look up through parent, though
        // the attributes of their ancestors are still unread then.
        entity->parent = this;
        children.push(entity);
        entity->load(child.get());
    }
    parseAttributes(element);
}

const QV::String& XMLEntity::idField() const { return emptyText(); }

QV::DisplayObjectContainer* XMLEntity::findContainerDisplay() const {
    for (XMLEntity* e = parent; e; e = e->parent) {
        // The nearest container decides even when its display is null, as for a closed window;
        // none farther up is tried.
        if (auto* container = dynamic_cast<XMLEntityContainer*>(e)) return container->getDisplayContainer();
    }
    return nullptr;
}

void deleteEntities(QV::Array<XMLEntity*>& list) {
    QV::Array<XMLEntity*> doomed = std::move(list);
    list.clear();
    for (XMLEntity* entity : doomed) delete entity;
}

QV::Array<XMLEntity*> findEntitiesByTag(const XMLEntity* entity, const QV::String& name) {
    QV::Array<XMLEntity*> found;
    for (const XMLEntity* e = entity; e; e = e->parent) {
        // The starting entity itself turns up only as a child of its parent, after its own
        // matching children.
        for (XMLEntity* child : e->children) {
            if (child && child->isType(name)) found.push(child);
        }
    }
    return found;
}

QV::String getId(const XMLEntity* entity) { return entity ? entity->idField() : QV::String(""); }
