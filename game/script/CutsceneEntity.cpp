#include "game/script/CutsceneEntity.h"

#include "game/session/SessionArt.h"

namespace {

void deleteWrappers(QV::Array<QV::XML*>& list) {
    for (QV::XML* x : list) delete x;
    list.clear();
}

}  // namespace

CutsceneEntity::~CutsceneEntity() { deleteWrappers(texts); }

void CutsceneEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    src = attributeOf(e, "src");
    element = keepElement(e);
    deleteWrappers(texts);
    if (e) texts = e->getChildrenByName("cutsceneText");
}

void CutsceneEntity::start() { logUnavailable("The cutscene"); }
