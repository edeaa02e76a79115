#pragma once

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "game/script/XMLEntity.h"

// How actions find the elements they address: by element name among the
// scope's children and up its ancestors (nearest first), then by id.

// Handles of the entities of the list, in order, for a walk over entities
// whose calls may run script that deletes some of them.
QV::Array<QV::Handle<XMLEntity>> handlesOf(const QV::Array<XMLEntity*>& entities);

// The id an action compares: the "id" of dialogues, interactions, tutorials
// and puzzles, whose first text field is something else for some of them;
// `getId` for every other class (the "name" of an object).
QV::String targetId(const XMLEntity* entity);

// Every entity of that element name in reach of the scope whose id equals
// `id`, nearest first. Handles, so that an action that runs script on one
// match skips a later match that this removed.
QV::Array<QV::Handle<XMLEntity>> findTargets(const XMLEntity* scope, const char* element, const QV::String& id);

// The first of them, as the class that element makes; null when none.
template <class T>
T* firstTarget(const XMLEntity* scope, const char* element, const QV::String& id) {
    for (const QV::Handle<XMLEntity>& h : findTargets(scope, element, id)) {
        if (T* t = dynamic_cast<T*>(h.get())) return t;
    }
    return nullptr;
}

// Calls run(T*) on every match still alive, in order.
template <class T, class Run>
void forEachTarget(const XMLEntity* scope, const char* element, const QV::String& id, Run run) {
    for (const QV::Handle<XMLEntity>& h : findTargets(scope, element, id)) {
        if (T* t = dynamic_cast<T*>(h.get())) run(t);
    }
}
