/*
 * Resolves the entities an action addresses by element name and id. findTargets filters the
 * entities in reach by targetId, keeps their order, and passes the matches through handlesOf so
 * that a caller can run script between them.
 */
#include "game/script/ScriptTargets.h"

#include "game/script/DialogEntity.h"
#include "game/script/InteractionEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/script/TutorialEntity.h"

QV::String targetId(const XMLEntity* entity) {
    // A null entity fails each cast and ends at getId, as does an entity of a class not tested
    // here.
    if (auto* d = dynamic_cast<const DialogEntity*>(entity)) return d->id;
    if (auto* i = dynamic_cast<const InteractionEntity*>(entity)) return i->id;
    if (auto* t = dynamic_cast<const TutorialEntity*>(entity)) return t->id;
    if (auto* m = dynamic_cast<const MinigameEntity*>(entity)) return m->id;
    return getId(entity);
}

QV::Array<QV::Handle<XMLEntity>> handlesOf(const QV::Array<XMLEntity*>& entities) {
    QV::Array<QV::Handle<XMLEntity>> handles;
    for (XMLEntity* e : entities) handles.push(QV::Handle<XMLEntity>(e));
    return handles;
}

QV::Array<QV::Handle<XMLEntity>> findTargets(const XMLEntity* scope, const char* element, const QV::String& id) {
    QV::Array<XMLEntity*> matches;
    for (XMLEntity* candidate : findEntitiesByTag(scope, element)) {
        if (targetId(candidate).equals(id)) matches.push(candidate);
    }
    return handlesOf(matches);
}
